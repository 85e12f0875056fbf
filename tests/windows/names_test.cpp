// Names a user has, as the Windows build meets them: characters outside the ANSI code page (u with
// umlaut, a Han character), blanks, and a name Windows keeps for a device. They come in through
// the command line's arguments, the live host's design name, the folder of the settings file, the
// output folder, the window's argument and its Open dialog, and each must reach the file system
// whole. The command-line rows run corvane-idf.exe as a user would, some attached to the test
// server in a process of its own (one ProgID: these tests never run in parallel).

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "served_design.h"
#include "test_support.h"
#include "text/file_path.h"
#include "text/utf16.h"
#include "win32ui/command_line.h"
#include "window/main_window_model.h"

namespace {

using namespace corvane;
using namespace corvane::testing_support;
namespace fs = std::filesystem;
using text::PathFromUtf8;
using text::Utf8FromPath;

const fs::path kSmallDesign = fs::path(CORVANE_TEST_DIR) / "windows" / "small-design.json";

// Written with escapes, as the sources are read in any code page.
const std::string kZurich = "Z\xC3\xBCrich";  // u with umlaut: in the ANSI code page of the West
const std::string kBoard = "\xE6\x9D\xBF";    // a Han character: in no Western ANSI code page
const std::string kSnapshotFolder = kZurich + " " + kBoard;            // blank, umlaut and Han
const std::string kDesignFolder = kZurich + "_" + kBoard;              // a live design's own folder
const std::string kProgramFolder = "J\xC3\xBCrgen " + kBoard + " tools";  // where a copy of the program runs

// The scratch folder's full path stands for "@" in the rows.
std::string Expand(const std::string& text, const std::string& scratch) {
    std::string out;
    for (char c : text) {
        if (c == '@') out += scratch;
        else out += c;
    }
    return out;
}

void WriteUtf8Named(const std::string& path, const std::string& content) {
    if (const fs::path folder = PathFromUtf8(path).parent_path(); !folder.empty()) fs::create_directories(folder);
    std::ofstream(PathFromUtf8(path), std::ios::binary) << content;
}

// The small design under another name (a Windows path), as a snapshot.
std::string SmallDesignNamed(const std::string& designName) {
    std::string json;
    for (char c : designName) json += c == '\\' ? std::string("\\\\") : std::string(1, c);
    std::string text = ReadWholeFile(kSmallDesign);
    const std::string from = "\"/boards/small.pcb\"";
    text.replace(text.find(from), from.size(), "\"" + json + "\"");
    return text;
}

// A settings file whose height attribute is the components' "Value": RES_10K's height becomes its
// value, "10k", where the file is read.
const char* const kSettings =
    "Control file for Cadstar - IDF Translator version 5.1.2\r\nLast updated\r\n\r\n[Settings]\r\nEditor=Text1\r\n"
    "AlwaysOnTop=1\r\nAllSheets=False\r\nLargeFonts=0\r\nIDFHeightAttribName=Value\r\nRegionalSetting=False\r\n"
    "IDFCompSeparator=&\r\n\r\n";

// Each test's folder holds a snapshot in a folder named with every kind of character, the folder
// of a live design, a folder for designs named like devices, and a copy of the program in a folder
// of such a name with its settings file beside it.
std::string MakeScratch() {
    EnterScratchDirectory();
    const std::string scratch = Utf8FromPath(fs::current_path());
    WriteUtf8Named(kSnapshotFolder + "\\design.json", ReadWholeFile(kSmallDesign));
    WriteUtf8Named("design.json", ReadWholeFile(kSmallDesign));
    WriteUtf8Named("device.json", SmallDesignNamed(scratch + "\\devices\\NUL.pcb"));
    fs::create_directories(PathFromUtf8(kDesignFolder));
    fs::create_directories("devices");
    fs::create_directories(PathFromUtf8(kProgramFolder));
    fs::copy_file(CORVANE_IDF_EXE, PathFromUtf8(kProgramFolder) / "corvane-idf.exe");
    WriteUtf8Named(kProgramFolder + "\\quadrill.ini", kSettings);
    return scratch;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(PathFromUtf8(path), ec);
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

struct NameRow {
    std::string name;
    std::string hostDesign;          // the live host's design name; empty: no host runs
    std::vector<std::string> args;   // after "export"
    bool copiedProgram;              // run the copy in kProgramFolder
    std::vector<std::string> files;  // what the run leaves, relative to the scratch folder
    std::string error;               // a line of the error stream; empty: the stream says nothing
    std::string output;              // a line of the standard output, or empty
    std::string report;              // a line of the report (the files' last, .irp), or empty
    std::string library;             // a line of the library file (.emp), or empty
};

void PrintTo(const NameRow& row, std::ostream* os) { *os << row.name; }

class NamesReachTheFileSystem : public testing::TestWithParam<NameRow> {};

TEST_P(NamesReachTheFileSystem, TheFilesAreWhereTheNamesSay) {
    const NameRow& row = GetParam();
    const std::string scratch = MakeScratch();
    std::unique_ptr<HostProcess> host;
    if (!row.hostDesign.empty()) {
        WriteUtf8Named("live.json", SmallDesignNamed(Expand(row.hostDesign, scratch)));
        host = std::make_unique<HostProcess>(fs::absolute("live.json"));
        ASSERT_TRUE(host->Ready());
    }
    std::vector<std::string> args = {"export"};
    for (const std::string& arg : row.args) args.push_back(Expand(arg, scratch));
    const fs::path program = row.copiedProgram ? PathFromUtf8(kProgramFolder) / "corvane-idf.exe" : fs::path(CORVANE_IDF_EXE);
    const ProcessResult run = RunProgram(program, args, 120);

    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // Redirected, the error stream never gets the progress line: it says only what the row says.
    EXPECT_EQ(run.errors, row.error.empty() ? std::string() : Expand(row.error, scratch) + "\n");
    EXPECT_TRUE(row.output.empty() || Holds(run.output, Expand(row.output, scratch) + "\n")) << run.output;
    for (const std::string& file : row.files) EXPECT_TRUE(Exists(file)) << file << "\n" << run.output << run.errors;
    EXPECT_TRUE(row.report.empty() || Holds(ReadWholeFile(PathFromUtf8(row.files.back())), row.report + "\r\n"));
    EXPECT_TRUE(row.library.empty() || Holds(ReadWholeFile(PathFromUtf8(row.files[1])), row.library + "\r\n"));
}

std::vector<std::string> Outputs(const std::string& base) { return {base + ".emn", base + ".emp", base + ".irp"}; }

const std::string kBeside = "corvane-idf: the design's folder /boards/ does not exist here; the output files go beside "
                            "the snapshot in @\\";

INSTANTIATE_TEST_SUITE_P(
    Rows, NamesReachTheFileSystem,
    testing::Values(
        // The snapshot's path as an argument, and the folder of its outputs.
        NameRow{"snapshot_path", "", {kSnapshotFolder + "\\design.json"}, false, Outputs(kSnapshotFolder + "\\small"),
                kBeside + kSnapshotFolder, "Board file:   @\\" + kSnapshotFolder + "\\small.emn", "", ""},
        // A new output folder is made and the files go into it.
        NameRow{"new_output_folder", "", {"design.json", "--out-dir", "out " + kSnapshotFolder}, false,
                Outputs("out " + kSnapshotFolder + "\\small"), "", "Board file:   out " + kSnapshotFolder + "\\small.emn",
                "", ""},
        // Each file named on its own.
        NameRow{"given_file_names",
                "",
                {"design.json", "--board-file", kZurich + " " + kBoard + ".emn", "--library-file",
                 kBoard + " " + kZurich + ".emp", "--report-file", kSnapshotFolder + "\\report " + kBoard + ".irp"},
                false,
                {kZurich + " " + kBoard + ".emn", kBoard + " " + kZurich + ".emp",
                 kSnapshotFolder + "\\report " + kBoard + ".irp"},
                "",
                "",
                "",
                ""},
        // The settings file beside a program in a folder of such a name is read.
        NameRow{"settings_folder", "", {"design.json", "--out-dir", "out"}, true, Outputs("out\\small"), "", "", "",
                "\"RES_10K\"                    \"0805\"                             MM   10k"},
        // A design named like a device gets files, and its report says why.
        NameRow{"design_named_like_a_device", "", {"device.json"}, false, Outputs("devices\\NUL_"), "",
                "Board file:   @\\devices\\NUL_.emn",
                "Design name NUL.pcb is the Windows device name NUL, which cannot hold a file: the default output names "
                "are NUL_.emn, NUL_.emp and NUL_.irp",
                ""},
        // A device named on purpose is written as it is.
        NameRow{"device_named_on_purpose", "", {"design.json", "--board-file", "NUL", "--library-file", "lib.emp",
                                                "--report-file", "report.irp"},
                false, {"lib.emp", "report.irp"}, "", "Board file:   NUL", "", ""},
        // The live host's design in a folder of such a name: its files go beside it, named after it.
        NameRow{"live_design_folder", "@\\" + kDesignFolder + "\\" + kDesignFolder + ".pcb", {}, false,
                Outputs(kDesignFolder + "\\" + kDesignFolder), "",
                "Board file:   @\\" + kDesignFolder + "\\" + kDesignFolder + ".emn", "", ""},
        // The live host's design in a folder this machine does not have: the current folder, in full.
        NameRow{"live_design_folder_missing", "C:\\corvane-no-such-folder\\board.pcb", {}, false, Outputs("board"),
                "corvane-idf: the design's folder C:\\corvane-no-such-folder\\ does not exist here; the output files go "
                "to the current folder, @",
                "Board file:   @\\board.emn", "", ""},
        // The live host's design named like a device.
        NameRow{"live_design_named_like_a_device", "@\\devices\\CON.pcb", {}, false, Outputs("devices\\CON_"), "",
                "Board file:   @\\devices\\CON_.emn",
                "Design name CON.pcb is the Windows device name CON, which cannot hold a file: the default output names "
                "are CON_.emn, CON_.emp and CON_.irp",
                ""}),
    [](const testing::TestParamInfo<NameRow>& param) { return param.param.name; });

// The window's model, shown nowhere: it keeps what the fields show and answers the Open dialog.
class FieldsView final : public window::MainWindowView {
public:
    void ShowText(window::Field field, const std::string& text) override { fields[static_cast<int>(field)] = text; }
    void ShowList(window::Field, const std::vector<std::string>&, const std::string&) override {}
    void ShowChecked(window::Box, bool) override {}
    void ShowUnit(int) override {}
    void ShowEnabled(window::Control, bool) override {}
    void ShowTitle(const std::string&) override {}
    void Place(const window::Placement&) override {}
    void ShowMainEnabled(bool) override {}
    void ShowWindow(window::SubWindow, bool) override {}
    void ShowOptionValue(window::OptionBox, int16_t) override {}
    void ShowProgress(int) override {}
    void ShowWaitPointer(bool) override {}
    window::HelpStart StartHelpViewer(int) override { return {}; }
    std::string OpenFileDialog(const base::FileDialogRequest&) override { return openAnswer; }
    void EndProgram() override {}
    void ShowPreviewAvailable(bool) override {}
    void OpenPreview(const std::string&, const std::string&) override {}
    void ShowStatus(const std::string&) override {}
    void ShowSnapshotOffer(bool) override {}
    void ShowFocus(window::Control) override {}
    void ShowFlag(window::Field, const std::string&) override {}

    std::map<int, std::string> fields;
    std::string openAnswer;  // the name the Open dialog gives; empty: cancelled
};

std::string Field(const FieldsView& view, window::Field field) {
    const auto it = view.fields.find(static_cast<int>(field));
    return it == view.fields.end() ? std::string() : it->second;
}

std::vector<std::string> Titles(const test::RecordingInteraction& ui) {
    std::vector<std::string> titles;
    for (const test::RecordedMessage& message : ui.messages) titles.push_back(message.title);
    return titles;
}

// The window started with a snapshot as its argument, and with one chosen in its Open dialog
// after no host was found; its settings file in a program folder of such a name is read and
// written without a word.
TEST(WindowNames, ArgumentOpenDialogAndSettingsFolderReachTheirFiles) {
    const std::string scratch = MakeScratch();
    const std::string snapshot = scratch + "\\" + kSnapshotFolder + "\\design.json";
    const std::string board = scratch + "\\" + kSnapshotFolder + "\\small.emn";
    const std::string programFolder = scratch + "\\" + kProgramFolder;
    const base::FixedRegional regional('.', base::DateTime{2026, 12, 13, 9, 5, 7});

    const std::string argument =
        win32ui::SnapshotArgument(text::Wide("\"C:\\x y\\corvane-idf-gui.exe\" \"" + snapshot + "\"").c_str());
    EXPECT_EQ(argument, snapshot);
    {
        FieldsView view;
        test::RecordingInteraction ui;
        window::MainWindowModel model(view, ui, regional, programFolder);
        model.Load({nullptr, argument});
        EXPECT_EQ(Titles(ui), std::vector<std::string>{});
        EXPECT_EQ(Field(view, window::Field::IDFDesignFile), board);
        EXPECT_EQ(Field(view, window::Field::HeightAttribName), "Value");
        model.UpdateIniClicked();
        EXPECT_EQ(Titles(ui), std::vector<std::string>{});
        EXPECT_TRUE(Holds(ReadWholeFile(PathFromUtf8(programFolder + "\\quadrill.ini")), "IDFHeightAttribName=Value\r\n"));
    }
    {
        FieldsView view;
        view.openAnswer = snapshot;
        test::RecordingInteraction ui;
        window::MainWindowModel model(view, ui, regional, programFolder);
        model.Load({nullptr, ""});
        // Only the host's absence is said before the dialog; the chosen snapshot opens.
        EXPECT_EQ(Titles(ui), std::vector<std::string>{"Cadstar OLE Server Not Found"});
        EXPECT_EQ(Field(view, window::Field::IDFDesignFile), board);
    }
}

}  // namespace
