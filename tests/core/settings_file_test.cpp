#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "test_support.h"
#include "base/export_options.h"
#include "settings/settings_file.h"

using namespace corvane;
using corvane::test::RecordingInteraction;

namespace {

const char* const kInitialFile =
    "Control file for Cadstar - IDF Translator version 5.1.2\r\n"
    "Last updated at 09:05:07 on 13/12/2026\r\n"
    "\r\n"
    "[Settings]\r\n"
    "Editor=Text1\r\n"
    "AlwaysOnTop=1\r\n"
    "AllSheets=False\r\n"
    "LargeFonts=1\r\n"
    "IDFHeightAttribName=\r\n"
    "RegionalSetting=False\r\n"
    "IDFCompSeparator=&\r\n"
    "\r\n"
    "IDFStrict=0\r\n"
    "IDFOmitProperties=0\r\n"
    "IDFStepModel=0\r\n";

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("corvane-settings-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        path = settings::SettingsFilePath(dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void WriteFile(const std::string& text) const {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::string ReadFile() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path dir;
    std::string path;
    RecordingInteraction ui;
    base::FixedRegional regional{'.', base::DateTime{2026, 12, 13, 9, 5, 7}};
};

TEST_F(SettingsFileTest, FirstStartShowsTheMessageOnceAndWritesTheInitialValues) {
    settings::Settings s;
    ASSERT_TRUE(settings::ReadSettings(s, path, ui, regional));

    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Create INI File");
    EXPECT_EQ(ui.messages[0].icon, base::MsgIcon::Information);
    EXPECT_EQ(ui.messages[0].text,
              "Creating new INI file\r\rPlease select the Options button and set up program settings the "
              "first time\r\rIf your screen resolution is set up to use Large Fonts please check the "
              "'Large Fonts' option\r\rWhen you have finished setting up Options please press 'Update "
              "INI File' button then\r restart the application to confirm your new settings");
    EXPECT_EQ(ReadFile(), kInitialFile);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left";

    // Reading its own file back changes nothing and asks nothing.
    EXPECT_EQ(s.AlwaysOnTop, 1);
    EXPECT_EQ(s.chkLargeFonts, 1);
    EXPECT_TRUE(s.KeepOnTop);
    EXPECT_EQ(s.IDFHeightAttribName, "");
    EXPECT_EQ(s.IDFCompSeparator, "&");

    // An existing file is replaced without the first-run message.
    settings::WriteSettings(s, path, ui, regional);
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ReadFile(), kInitialFile);
}

struct ReadRow {
    const char* name;
    const char* file;
    int16_t alwaysOnTop;
    bool keepOnTop;
    int16_t largeFonts;
    bool allSheets;
    bool regional;
    const char* heightName;
    const char* separator;
    bool readError;
};

const ReadRow kReads[] = {
    {"both boxes checked keep the window on top", "AlwaysOnTop=1\r\nLargeFonts=1\r\n", 1, true, 1, false, false, "",
     "", false},
    {"last line without line end", "IDFHeightAttribName=hgt\r\nIDFCompSeparator=_", 1, false, 1, false, false, "hgt",
     "_", false},
    {"lines ended by a lone LF", "AlwaysOnTop=0\nIDFCompSeparator=+\n", 0, false, 1, false, false, "", "+", false},
    {"AlwaysOnTop=2 is the grey state", "AlwaysOnTop=2\r\n", 2, false, 1, false, false, "", "", false},
    {"keys are case-sensitive", "alwaysontop=1\r\n IDFCompSeparator=x\r\n", 1, false, 1, false, false, "", "", false},
    {"the last of a repeated key wins", "IDFHeightAttribName=a\r\nIDFHeightAttribName=b\r\n", 1, false, 1, false,
     false, "b", "", false},
    {"an empty separator value is kept empty", "IDFCompSeparator=_\r\nIDFCompSeparator=\r\n", 1, false, 1, false,
     false, "", "", false},
    {"booleans as words or numbers", "AllSheets=tRUE\r\nRegionalSetting=-1\r\n", 1, false, 1, true, true, "", "",
     false},
    {"zero is false", "AllSheets=True\r\nAllSheets=0\r\n", 1, false, 1, false, false, "", "", false},
    {"Large Fonts checked again clears always on top", "AlwaysOnTop=1\r\nLargeFonts=0\r\nLargeFonts=1\r\n", 0,
     false, 1, false, false, "", "", false},
    {"Large Fonts unchanged keeps always on top", "LargeFonts=0\r\nAlwaysOnTop=1\r\n", 1, true, 0, false, false, "",
     "", false},
    {"a bad check box value stops the reading", "IDFHeightAttribName=h1\r\nAlwaysOnTop=x\r\nIDFCompSeparator=_\r\n",
     1, false, 1, false, false, "h1", "", true},
    {"a check box cannot take 3", "LargeFonts=3\r\n", 1, false, 1, false, false, "", "", true},
    {"an empty check box value", "AlwaysOnTop=\r\n", 1, false, 1, false, false, "", "", true},
    {"a boolean that is no word and no number", "RegionalSetting=maybe\r\n", 1, false, 1, false, false, "", "", true},
};

TEST_F(SettingsFileTest, ReadsEachKeyAsTheFileSays) {
    for (const ReadRow& row : kReads) {
        SCOPED_TRACE(row.name);
        WriteFile(row.file);
        ui.messages.clear();
        settings::Settings s;
        EXPECT_EQ(settings::ReadSettings(s, path, ui, regional), !row.readError);
        EXPECT_EQ(s.AlwaysOnTop, row.alwaysOnTop);
        EXPECT_EQ(s.KeepOnTop, row.keepOnTop);
        EXPECT_EQ(s.chkLargeFonts, row.largeFonts);
        EXPECT_EQ(s.AllSheets, row.allSheets);
        EXPECT_EQ(s.RegionalSetting, row.regional);
        EXPECT_EQ(s.IDFHeightAttribName, row.heightName);
        EXPECT_EQ(s.IDFCompSeparator, row.separator);
        if (row.readError) {
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, "An error occurred reading the INI file");
            EXPECT_EQ(ui.messages[0].title, "File Access Error");
            EXPECT_EQ(ui.messages[0].icon, base::MsgIcon::Information);
        } else {
            EXPECT_TRUE(ui.messages.empty());
        }
    }
}

TEST_F(SettingsFileTest, HandEditedSeparatorIsWrittenBackAndAnEmptyOneBecomesAmpersand) {
    WriteFile("IDFCompSeparator=_\r\nAllSheets=1\r\nIDFHeightAttribName=Höhe mm\r\n");
    settings::Settings s;
    ASSERT_TRUE(settings::ReadSettings(s, path, ui, regional));
    ASSERT_TRUE(settings::WriteSettings(s, path, ui, regional));
    std::string text = ReadFile();
    EXPECT_NE(text.find("\r\nIDFCompSeparator=_\r\n\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nAllSheets=True\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nIDFHeightAttribName=Höhe mm\r\n"), std::string::npos);

    s.IDFCompSeparator.clear();
    ASSERT_TRUE(settings::WriteSettings(s, path, ui, regional));
    EXPECT_EQ(s.IDFCompSeparator, "&");
    EXPECT_NE(ReadFile().find("\r\nIDFCompSeparator=&\r\n"), std::string::npos);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SettingsFileTest, AFileThatCannotBeWrittenShowsTheAccessErrorAndTheReadErrorAfterIt) {
    const std::string unreachable = (dir / "missing" / "quadrill.ini").string();
    settings::Settings s;
    EXPECT_FALSE(settings::WriteSettings(s, unreachable, ui, regional));
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].title, "Create INI File");
    EXPECT_EQ(ui.messages[1].text, "The INI file cannot be updated, please check that you have access rights\r"
                                   "to save / edit " + unreachable + "\rNo such file or directory");
    EXPECT_EQ(ui.messages[1].title, "File Access Error");
    EXPECT_EQ(ui.messages[1].icon, base::MsgIcon::Critical);

    // At start-up the reader then finds no file either.
    ui.messages.clear();
    EXPECT_FALSE(settings::ReadSettings(s, unreachable, ui, regional));
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[2].text, "An error occurred reading the INI file");

    // The command line reads an existing file only and says nothing when there is none.
    ui.messages.clear();
    EXPECT_FALSE(settings::ReadSettings(s, unreachable, ui, regional, false));
    EXPECT_TRUE(ui.messages.empty());
}

// The window and the command line take the same values from the file into an export.
TEST(ApplySettings, HeightAttributeNameAndSeparatorGoIntoTheOptions) {
    const struct Row {
        const char* fileHeightName;
        const char* separator;
        const char* heightName;  // in the options and kept in the settings
    } rows[] = {{"HGT", "_", "HGT"}, {"", "", "height"}, {"Höhe mm", "(", "Höhe mm"}};
    for (const Row& row : rows) {
        settings::Settings s;
        s.IDFHeightAttribName = row.fileHeightName;
        s.IDFCompSeparator = row.separator;
        base::ExportOptions options;
        options.HeightAttribName = "before";
        settings::ApplySettings(s, options);
        EXPECT_EQ(options.HeightAttribName, row.heightName) << row.fileHeightName;
        EXPECT_EQ(options.IDFHeightAttribName, row.heightName) << row.fileHeightName;
        EXPECT_EQ(s.IDFHeightAttribName, row.heightName) << row.fileHeightName;
        EXPECT_EQ(options.IDFCompSeparator, row.separator) << row.fileHeightName;
    }
}

}  // namespace
