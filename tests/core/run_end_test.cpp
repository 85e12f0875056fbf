// What each way an export can end leaves on disk, against files that were there before and against
// none: only a run that reaches its end replaces anything; a stopped run keeps what it wrote as
// NAME.partial beside untouched targets; a cancelled or refused one changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "board/placement.h"
#include "driver/export_driver.h"
#include "test_support.h"

namespace corvane::driver {
namespace {

using namespace base;
namespace fs = std::filesystem;
using test::TestExport;

const char* const kCancelled = "No output file, processing cancelled";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using Listing = std::map<std::string, std::string>;

// Every entry of a folder with its content.
Listing ListFolder(const fs::path& dir) {
    Listing files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = entry.is_directory() ? "(folder)" : ReadFile(entry.path());
    return files;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

class RunEndTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("corvane_run_end_" + std::string(info->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // A board with an outline and two parts whose shapes are generated: a whole run writes every
    // section and ends with the completion message.
    void Prepare(TestExport& e) const {
        e.files = {Path("board.emn"), Path("board.emp"), Path("board.irp")};
        auto& points = e.design().board.points;
        for (auto [x, y, type] : {std::tuple{0, 0, 0}, {1000000, 0, 0}, {1000000, 500000, 0}, {0, 0, 1}})
            points.emplace_back(x, y, static_cast<int16_t>(type));
        for (const char* name : {"U1", "U2"}) {
            design::memory::MemComponent& c = e.design().components.emplace_back();
            c.name = name;
            c.partName = std::string("P") + name;
            c.refName = "SO8";
            c.sizeX = c.sizeY = 200000;
            c.outlines.resize(1);
            c.outlines[0].layer = "Silkscreen";  // no chosen layer: the extent gives the shape
        }
    }
    void WriteBefore() const {
        for (const char* name : {"board.emn", "board.emp", "board.irp"})
            std::ofstream(dir / name, std::ios::binary) << "good " << name << "\r\n";
        // What an earlier stopped run kept.
        std::ofstream(dir / "board.emn.partial", std::ios::binary) << "stale\r\n";
    }

    fs::path dir;
};

enum class Ending { Replaced, KeptPartial, Unchanged };

TEST_F(RunEndTest, EachWayARunEndsLeavesTheDiskAsItShould) {
    const std::string kept = "Nothing was replaced. What the export wrote is kept as:\r" + Path("board.emn.partial") +
                             "\r" + Path("board.emp.partial") + "\r" + Path("board.irp.partial");
    const std::string completion = "Auto-generated 2 of 2 part types\r\rPlease view the report file for details";
    struct Row {
        const char* what;
        bool needsBefore;  // a question, and so a dialog, comes only for a file that exists
        std::function<void(TestExport&)> setup;
        Ending ending;
        std::string lastMessage;
    };
    auto cancelAt = [](size_t file) {
        return [file](TestExport& e) {
            e.ui.answers.assign(file + 1, MsgResult::Yes);
            e.ui.answers[file] = MsgResult::No;  // and the dialog that follows is cancelled
        };
    };
    const Row rows[] = {
        {"the end", false, [](TestExport&) {}, Ending::Replaced, completion},
        {"strict, to the end", false, [](TestExport& e) { e.options.chkStrictIdf = 1; }, Ending::Replaced, completion},
        {"a section stop", false,
         [](TestExport& e) { e.design().board.points.back().type = 5; },  // an arc centre with no end
         Ending::KeptPartial, kept},
        {"a host failure", false, [](TestExport& e) { e.design().components[1].fails.FailOn("GetPositionX"); },
         Ending::KeptPartial, kept},
        {"cancelled at the board dialog", true, cancelAt(0), Ending::Unchanged, kCancelled},
        {"cancelled at the library dialog", true, cancelAt(1), Ending::Unchanged, kCancelled},
        {"cancelled at the report dialog", true, cancelAt(2), Ending::Unchanged, kCancelled},
        {"strict in inch, refused", false,
         [](TestExport& e) {
             e.options.chkStrictIdf = 1;
             e.options.IDFUnits = kUnitsInch;
         },
         Ending::Unchanged, "IDF strict writes MM or THOU only: IDF has no inch unit. Choose mm or thou, or turn IDF strict off."},
    };
    for (const Row& row : rows) {
        for (const bool before : {true, false}) {
            if (row.needsBefore && !before) continue;
            SCOPED_TRACE(std::string(row.what) + (before ? ", files there before" : ", no files before"));
            fs::remove_all(dir);
            fs::create_directories(dir);
            if (before) WriteBefore();
            const Listing old = ListFolder(dir);
            TestExport e('.', false);
            Prepare(e);
            row.setup(e);

            EXPECT_EQ(RunExport(e.ctx), row.ending == Ending::Replaced);
            ASSERT_FALSE(e.ui.messages.empty());
            EXPECT_EQ(e.ui.messages.back().text, row.lastMessage);
            const Listing now = ListFolder(dir);
            switch (row.ending) {
            case Ending::Replaced: {
                // The three new files and nothing else: no temporary file, no partial file.
                ASSERT_EQ(now.size(), 3u);
                EXPECT_TRUE(StartsWith(now.at("board.emn"), ".HEADER\r\nBOARD_FILE "));
                EXPECT_NE(now.at("board.emn").find(".END_PLACEMENT\r\n"), std::string::npos);
                EXPECT_TRUE(StartsWith(now.at("board.emp"), ".HEADER\r\nLIBRARY_FILE "));
                EXPECT_TRUE(StartsWith(now.at("board.irp"), "Report file for IDF Export\r\n"));
                break;
            }
            case Ending::KeptPartial: {
                // The targets as they were; what the run wrote beside them.
                Listing expected = old;
                expected.erase("board.emn.partial");
                for (const char* name : {"board.emn", "board.emp", "board.irp"}) {
                    const std::string partial = std::string(name) + ".partial";
                    ASSERT_TRUE(now.count(partial)) << partial;
                    expected[partial] = now.at(partial);
                }
                EXPECT_EQ(now, expected);
                EXPECT_TRUE(StartsWith(now.at("board.emn.partial"), ".HEADER\r\n"));
                EXPECT_TRUE(StartsWith(now.at("board.irp.partial"), "Report file for IDF Export\r\n"));
                break;
            }
            case Ending::Unchanged:
                EXPECT_EQ(now, old);
                break;
            }
        }
    }
}

// The 3D model is a fourth output settled with the three: in place only at the run's end, with its
// lines at the end of the report; a stop keeps the earlier model and what was written beside it; a
// "no" to its question, the fourth, and a cancelled dialog leave everything as it was.
TEST_F(RunEndTest, TheThreeDModelIsAFourthOutputSettledWithTheOthers) {
    // The two parts have no height: each entry is made 0.01 mm high, with a line.
    const std::string summary = "3D model: 3 solids written (the board and 2 of 2 parts); 2 left out or changed\r\n" +
                                Path("board.emp") + ":4: library entry \"PU1\" \"SO8\" has height 0: made 0.01 mm high\r\n" +
                                Path("board.emp") + ":12: library entry \"PU2\" \"SO8\" has height 0: made 0.01 mm high\r\n";
    struct Row {
        const char* what;
        std::function<void(TestExport&)> setup;
        Ending ending;
    };
    const Row rows[] = {
        {"the end", [](TestExport&) {}, Ending::Replaced},
        {"strict, to the end", [](TestExport& e) { e.options.chkStrictIdf = 1; }, Ending::Replaced},
        {"a host failure", [](TestExport& e) { e.design().components[1].fails.FailOn("GetPositionX"); },
         Ending::KeptPartial},
        {"cancelled at the STEP dialog", [](TestExport& e) { e.ui.answers = {MsgResult::Yes, MsgResult::Yes, MsgResult::Yes, MsgResult::No}; },
         Ending::Unchanged},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteBefore();
        std::ofstream(dir / "board.step", std::ios::binary) << "good board.step\r\n";
        const Listing old = ListFolder(dir);
        TestExport e('.', false);
        Prepare(e);
        e.options.chkStepModel = 1;
        row.setup(e);

        EXPECT_EQ(RunExport(e.ctx), row.ending == Ending::Replaced);
        EXPECT_EQ(e.files.StepFileName, Path("board.step"));
        // Its question comes after the three, in their words.
        std::vector<std::string> questions;
        for (const auto& m : e.ui.messages)
            if (m.buttons == MsgButtons::YesNo) questions.push_back(m.text);
        ASSERT_EQ(questions.size(), 4u);
        EXPECT_EQ(questions[3], "STEP file " + Path("board.step") + " already exists, overwrite?");
        const Listing now = ListFolder(dir);
        switch (row.ending) {
        case Ending::Replaced: {
            ASSERT_EQ(now.size(), 4u);
            EXPECT_TRUE(StartsWith(now.at("board.step"), "ISO-10303-21;"));
            const std::string& report = now.at("board.irp");
            EXPECT_NE(report.find("IDF Library filename  : " + Path("board.emp") + "\r\nSTEP model filename   : " +
                                  Path("board.step") + "\r\n"),
                      std::string::npos);
            // The model's lines end the report, after the strict check's.
            ASSERT_GE(report.size(), summary.size());
            EXPECT_EQ(report.substr(report.size() - summary.size()), summary);
            if (e.options.Strict()) {
                ASSERT_NE(report.find("IDF check: "), std::string::npos) << report;
                EXPECT_LT(report.find("IDF check: "), report.find("3D model: "));
            }
            break;
        }
        case Ending::KeptPartial:
            EXPECT_EQ(now.at("board.step"), old.at("board.step"));
            ASSERT_TRUE(now.count("board.step.partial"));
            EXPECT_EQ(now.at("board.step.partial"), "");  // the run stopped before the model was made
            EXPECT_NE(e.ui.messages.back().text.find(Path("board.step.partial")), std::string::npos);
            break;
        case Ending::Unchanged:
            EXPECT_EQ(now, old);
            EXPECT_EQ(e.ui.messages.back().text, kCancelled);
            break;
        }
    }
}

// A later run that reaches its end removes what an earlier stopped one kept of its own targets,
// and only of those.
TEST_F(RunEndTest, ARunThatEndsRemovesThePartialFilesOfItsOwnTargets) {
    TestExport stopped('.', false);
    Prepare(stopped);
    stopped.design().board.points.back().type = 5;
    EXPECT_FALSE(RunExport(stopped.ctx));
    std::ofstream(dir / "other.emn.partial", std::ios::binary) << "another target's";
    ASSERT_EQ(ListFolder(dir).size(), 4u);

    TestExport whole('.', false);
    Prepare(whole);
    EXPECT_TRUE(RunExport(whole.ctx));
    const Listing now = ListFolder(dir);
    EXPECT_EQ(now.size(), 4u);
    for (const char* name : {"board.emn", "board.emp", "board.irp", "other.emn.partial"}) EXPECT_TRUE(now.count(name)) << name;
}

// A file that cannot take its target's place stops the run there. The library and the report go in
// first and the board last, so a reader never meets a new board file beside an old library; the
// message says which files were replaced and which not, whose new content is kept.
TEST_F(RunEndTest, AFailedReplacementNamesTheFilesReplacedAndThoseNot) {
    for (const char* name : {"board.emn", "board.emp"})
        std::ofstream(dir / name, std::ios::binary) << "good " << name << "\r\n";
    TestExport e('.', false);
    Prepare(e);
    ExportSections sections = DefaultSections();
    // After the last section a folder takes the report's name, which no file can replace.
    sections.WritePlacement = [this](ExportContext& ctx) {
        board::WritePlacement(ctx);
        fs::create_directories(dir / "board.irp" / "inside");
    };
    EXPECT_FALSE(RunExport(e.ctx, sections));

    ASSERT_FALSE(e.ui.messages.empty());
    const test::RecordedMessage& m = e.ui.messages.back();
    EXPECT_EQ(m.title, "Write Error");
    EXPECT_EQ(m.icon, MsgIcon::Critical);
    const std::string failed = Path("board.irp") + " could not be replaced: ";
    ASSERT_TRUE(StartsWith(m.text, failed)) << m.text;
    const std::string rest = m.text.substr(m.text.find('\r'));
    EXPECT_EQ(rest, "\rReplaced: " + Path("board.emp") + "\rNot replaced: " + Path("board.irp") + ", " +
                        Path("board.emn") + "\rWhat was written for them is kept as: " + Path("board.irp.partial") +
                        ", " + Path("board.emn.partial"));
#ifndef _WIN32
    EXPECT_EQ(m.text.substr(failed.size(), m.text.find('\r') - failed.size()), SystemReason(EISDIR));
#endif
    const Listing now = ListFolder(dir);
    EXPECT_EQ(now.size(), 5u);
    EXPECT_EQ(now.at("board.emn"), "good board.emn\r\n");
    EXPECT_TRUE(StartsWith(now.at("board.emp"), ".HEADER\r\nLIBRARY_FILE "));
    EXPECT_EQ(now.at("board.irp"), "(folder)");
    EXPECT_TRUE(StartsWith(now.at("board.emn.partial"), ".HEADER\r\nBOARD_FILE "));
    EXPECT_TRUE(StartsWith(now.at("board.irp.partial"), "Report file for IDF Export\r\n"));
    // No completion message for a run whose files are not all in place.
    for (const test::RecordedMessage& shown : e.ui.messages) EXPECT_NE(shown.title, "Completion Status Report");
}

// The completion message sends the user to the report: every file is in place, whole, when it
// shows. Strict IDF adds the check's line to the report after the last section, so the report at
// that moment is the final one only if the message waits for the end.
TEST_F(RunEndTest, TheCompletionMessageComesAfterTheFilesAreInPlace) {
    struct Watching final : UserInteraction {
        MsgResult MessageBox(const std::string&, const std::string& title, MsgIcon, MsgButtons) override {
            if (title == "Completion Status Report") {
                for (const char* name : {"board.emn", "board.emp", "board.irp"}) seen[name] = ReadFile(dir / name);
                seenFolder = ListFolder(dir).size();
            }
            return MsgResult::Ok;
        }
        std::string SaveFileDialog(const FileDialogRequest&) override { return std::string(); }
        void SetPointer(int) override {}
        void SetProgress(double) override {}
        fs::path dir;
        Listing seen;
        size_t seenFolder = 0;
    } watching;
    watching.dir = dir;
    TestExport e('.', false);
    Prepare(e);
    e.options.chkStrictIdf = 1;
    ExportContext ctx{e.options, e.run, e.host, e.files, e.out, watching, e.regional, {}};
    EXPECT_TRUE(RunExport(ctx));
    ASSERT_EQ(watching.seen.size(), 3u);
    EXPECT_EQ(watching.seenFolder, 3u);  // no temporary file left beside them
    for (const auto& [name, text] : watching.seen) EXPECT_EQ(text, ReadFile(dir / name)) << name;
    EXPECT_NE(watching.seen["board.irp"].find("IDF check: "), std::string::npos);
}

}  // namespace
}  // namespace corvane::driver
