// The window model's rules, driven through a recording view as any front end would drive them.

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "design/memory_design.h"
#include "test_support.h"
#include "window/captions.h"
#include "window/help_command.h"
#include "window/main_window_model.h"

using namespace corvane;
using test::RecordingInteraction;
using window::Box;
using window::Field;
using window::SubWindow;

namespace {

class RecordingView final : public window::MainWindowView {
public:
    void ShowText(Field field, const std::string& text) override { texts[field] = text; }
    void ShowList(Field field, const std::vector<std::string>& items, const std::string& text) override {
        lists[field] = items;
        texts[field] = text;
    }
    void ShowChecked(Box box, bool checked) override { boxes[box] = checked; }
    void ShowUnit(int member) override { unit = member; }
    void ShowEnabled(window::Control control, bool on) override { enabled[control] = on; }
    void ShowTitle(const std::string& text) override { title = text; }
    void Place(const window::Placement& where) override { placement = where; }
    void ShowMainEnabled(bool on) override { mainEnabled = on; }
    void ShowWindow(SubWindow window, bool shown) override { windows[window] = shown; }
    void ShowOptionValue(window::OptionBox box, int16_t value) override { optionValues[box] = value; }
    void ShowProgress(int percent) override { progress.push_back(percent); }
    void ShowWaitPointer(bool wait) override { waits.push_back(wait); }
    window::HelpStart StartHelpViewer(int topic) override {
        helpTopics.push_back(topic);
        return helpStart;
    }
    std::string OpenFileDialog(const base::FileDialogRequest& request) override {
        openDialogs.push_back(request);
        if (openAnswers.empty()) return std::string();
        std::string answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    void EndProgram() override { ++ended; }
    void ShowPreviewAvailable(bool available) override { previewShown = available; }
    void OpenPreview(const std::string& board, const std::string& library) override {
        previews.push_back(board + "|" + library);
    }
    void ShowStatus(const std::string& text) override { status = text; }
    void ShowSnapshotOffer(bool offered) override { offer = offered; }
    void ShowFocus(window::Control control) override { focus.push_back(control); }
    void ShowFlag(Field field, const std::string& reason) override { flags[field] = reason; }

    std::map<Field, std::string> texts;
    std::map<Field, std::vector<std::string>> lists;
    std::map<Box, bool> boxes;
    int unit = -1;
    std::map<window::Control, bool> enabled;
    std::string title;
    window::Placement placement;
    bool mainEnabled = true;
    std::map<SubWindow, bool> windows;
    std::map<window::OptionBox, int16_t> optionValues;
    std::vector<int> progress;
    std::vector<bool> waits;
    std::vector<int> helpTopics;
    window::HelpStart helpStart{true, "", ""};
    std::vector<base::FileDialogRequest> openDialogs;
    std::deque<std::string> openAnswers;
    int ended = 0;
    bool previewShown = false;
    std::vector<std::string> previews;
    std::string status;
    bool offer = false;
    std::vector<window::Control> focus;
    std::map<Field, std::string> flags;
};

// The option a settings-file box stands for.
const int16_t* BoxOption(const window::MainWindowModel& m, Box box) {
    switch (box) {
    case Box::chkStrictIdf: return &m.Options().chkStrictIdf;
    case Box::chkOmitProperties: return &m.Options().chkOmitProperties;
    case Box::chkStepModel: return &m.Options().chkStepModel;
    default: return nullptr;
    }
}

// A snapshot of a PCB design whose components all get generated shapes (their only outline is
// open), so that an export ends with the completion message.
std::string Snapshot(const std::string& designName, int components) {
    // The name is a JSON string: a Windows path's "\" must be escaped.
    std::string quoted;
    for (char c : designName) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    std::ostringstream s;
    s << R"({"host": {"version": "5.1.23"}, "design": {"name": ")" << quoted << R"(", "type": 1,
        "layers": [{"name": "Assembly Top", "type": 4, "physicalLayer": 1},
                   {"name": "Silk Top", "type": 4, "physicalLayer": 1},
                   {"name": "Board", "type": 5, "thickness": 160000}],
        "board": [[0, 0, 0], [5000000, 0, 0], [5000000, 5000000, 0], [0, 5000000, 0], [0, 0, 1]],
        "components": [)";
    for (int i = 0; i < components; ++i) {
        s << (i ? "," : "") << R"({"name": "U)" << i << R"(", "refName": "PKG)" << i % 7 << R"(", "partName": "P)"
          << i % 5 << R"(", "x": 1000000, "y": 1000000, "lowerLeft": [900000, 900000], "size": [200000, 100000],
            "pins": [{"side": 1, "x": 1000000, "y": 1000000}, {"side": 1, "x": 1100000, "y": 1000000}],
            "outlines": [{"layer": "Silk Top", "open": true, "points": [[0, 0, 0], [10, 0, 0]]}]})";
    }
    s << "]}}";
    return s.str();
}

class WindowModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("corvane-window-" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> titles;
        for (const auto& m : ui.messages) titles.push_back(m.title);
        return titles;
    }

    // The model over the test's directory with a quiet settings file unless one was written.
    window::MainWindowModel& Start(window::HostSource source = {}) {
        if (!std::filesystem::exists(Path("quadrill.ini")))
            Write("quadrill.ini", "[Settings]\r\nAlwaysOnTop=0\r\nLargeFonts=0\r\n");
        model = std::make_unique<window::MainWindowModel>(view, ui, regional, dir.string());
        model->ShowStartValues();
        model->Load(source);
        return *model;
    }
    window::MainWindowModel& StartWithDesign(int components = 2) {
        Write("board.json", Snapshot(Path("board.pcb"), components));
        return Start({nullptr, Path("board.json")});
    }

    std::filesystem::path dir;
    RecordingView view;
    RecordingInteraction ui;
    base::FixedRegional regional{'.', base::DateTime{2026, 12, 13, 9, 5, 7}};
    std::unique_ptr<window::MainWindowModel> model;
};

TEST_F(WindowModelTest, StartValuesAreTheControlsInitialValues) {
    window::MainWindowModel& m = Start();
    EXPECT_EQ(view.texts[Field::BoardThickness], "1.6");
    EXPECT_EQ(view.texts[Field::Exclusion1], "TP");
    EXPECT_EQ(view.texts[Field::Exclusion2], "H");
    EXPECT_EQ(view.texts[Field::IDFSyntax], "2.0");
    EXPECT_EQ(view.texts[Field::HeightAttribName], "height");
    EXPECT_EQ(view.unit, 0);
    const std::map<Box, bool> boxes = {
        {Box::chkAutoGen, true},           {Box::chkDefaultHeight, false},      {Box::chkExcludeHoleParts, false},
        {Box::chkExcludeNames, true},      {Box::chkOutputDrilledHoles, true},  {Box::chkExportPins, false},
        {Box::blnSinglePinCompToHole, true}, {Box::chkExportIDFReport, true}, {Box::chkStrictIdf, false},
        {Box::chkOmitProperties, false},   {Box::chkStepModel, false}};
    EXPECT_EQ(view.boxes, boxes);
    // No host: Start Processing stays disabled; the stems and the default height start enabled.
    EXPECT_FALSE(view.enabled[window::Control::cmdStartProcessing]);
    EXPECT_TRUE(view.enabled[window::Control::Exclusions]);
    EXPECT_TRUE(view.enabled[window::Control::DefaultHeight]);
    EXPECT_EQ(view.title, "Corvane Cadstar-IDF Translator 5.1.2");
    EXPECT_EQ(m.HelpTopic(), window::kHelpMainWindow);
}

TEST_F(WindowModelTest, PlacementFollowsTheSettingsFile) {
    struct Row {
        const char* file;
        int width, height;
        bool onTop;
    } rows[] = {
        {"[Settings]\r\nAlwaysOnTop=1\r\nLargeFonts=1\r\n", 490, 500, true},
        {"[Settings]\r\nAlwaysOnTop=1\r\nLargeFonts=0\r\n", 390, 400, true},
        {"[Settings]\r\nAlwaysOnTop=2\r\nLargeFonts=0\r\n", 390, 400, false},  // grey is not on top
        {"[Settings]\r\nAlwaysOnTop=0\r\nLargeFonts=1\r\n", 490, 500, false},
    };
    for (const Row& row : rows) {
        Write("quadrill.ini", row.file);
        Start();
        EXPECT_EQ(view.placement.x, 50) << row.file;
        EXPECT_EQ(view.placement.y, 50) << row.file;
        EXPECT_EQ(view.placement.width, row.width) << row.file;
        EXPECT_EQ(view.placement.height, row.height) << row.file;
        EXPECT_EQ(view.placement.onTop, row.onTop) << row.file;
        EXPECT_EQ(view.placement.largeFonts, row.width == 490) << row.file;
    }
}

TEST_F(WindowModelTest, EnablingRulesAndThePinsCaution) {
    window::MainWindowModel& m = Start();
    ui.messages.clear();
    struct Row {
        Box box;
        bool checked;
        window::Control control;  // the control that follows the box
        bool caution;
    } rows[] = {
        {Box::chkExcludeNames, false, window::Control::Exclusions, false},
        {Box::chkExcludeNames, true, window::Control::Exclusions, false},
        {Box::chkDefaultHeight, true, window::Control::DefaultHeight, false},
        {Box::chkDefaultHeight, false, window::Control::DefaultHeight, false},
        {Box::chkExportPins, true, window::Control::cmdStartProcessing, true},
        {Box::chkExportPins, false, window::Control::cmdStartProcessing, false},
    };
    for (const Row& row : rows) {
        ui.messages.clear();
        m.BoxClicked(row.box, row.checked);
        if (row.box != Box::chkExportPins) {
            EXPECT_EQ(view.enabled[row.control], row.checked);
        }
        ASSERT_EQ(ui.messages.size(), row.caution ? 1u : 0u);
        if (row.caution) {
            EXPECT_EQ(ui.messages[0].title, "CAUTION!!");
            EXPECT_EQ(ui.messages[0].text, window::kPinsCautionText);
            EXPECT_EQ(ui.messages[0].icon, base::MsgIcon::Information);
        }
    }
    // The stems keep their texts while disabled, and the options follow every click.
    EXPECT_EQ(m.Options().Exclusion1, "TP");
    EXPECT_EQ(m.Options().chkExportPins, 0);
    EXPECT_EQ(m.Options().chkDefaultHeight, 0);
}

TEST_F(WindowModelTest, UnitsRewriteTheThickness) {
    struct Row {
        std::vector<int> clicks;
        const char* thickness;
    } rows[] = {{{1}, "62"}, {{3}, "0.062"}, {{2}, "0.16"}, {{1, 0}, "1.6"}};
    for (const Row& row : rows) {
        window::MainWindowModel& m = StartWithDesign();
        m.TextChanged(Field::BoardThickness, "7");
        for (int member : row.clicks) m.UnitClicked(member);
        EXPECT_EQ(view.texts[Field::BoardThickness], row.thickness);
        EXPECT_EQ(m.Options().BoardThickness, row.thickness);
        EXPECT_EQ(m.Options().IDFUnits, row.clicks.back());
    }
}

TEST_F(WindowModelTest, HeightAttributeNameGoesToTheSettings) {
    window::MainWindowModel& m = Start();
    m.TextChanged(Field::HeightAttribName, "HGT");
    EXPECT_EQ(m.CurrentSettings().IDFHeightAttribName, "HGT");
    EXPECT_EQ(m.Options().HeightAttribName, "HGT");
    m.UpdateIniClicked();
    EXPECT_NE(Read(Path("quadrill.ini")).find("\r\nIDFHeightAttribName=HGT\r\n"), std::string::npos);
}

// A host that cannot be reached: after its message the user may pick a snapshot, which then goes
// through the same start-up as one given when the program starts.
TEST_F(WindowModelTest, OpenDesignSnapshotWhenNoHostIsReached) {
    Write("chosen.json", Snapshot(Path("chosen.pcb"), 2));
    Write("broken.json", "{\"design\": ");
    struct Row {
        const char* name;
        std::string given;        // the snapshot named at start
        std::string chosen;       // the answer of the offered dialog; empty: cancelled
        bool offered;
        std::vector<std::string> titles;
        bool startEnabled;
    } rows[] = {
        {"no snapshot, cancelled", "", "", true, {"Cadstar OLE Server Not Found"}, false},
        {"no snapshot, one chosen", "", Path("chosen.json"), true, {"Cadstar OLE Server Not Found"}, true},
        // A mistyped name is said as such, not as a host that is not running, and another is offered.
        {"a missing snapshot", Path("missing.json"), Path("chosen.json"), true, {"Corvane Cadstar-IDF Translator"}, true},
        {"a broken one chosen", "", Path("broken.json"), true,
         {"Cadstar OLE Server Not Found", "Corvane Cadstar-IDF Translator"}, false},
        {"a broken snapshot given", Path("broken.json"), "", false, {"Corvane Cadstar-IDF Translator"}, false},
        {"a good snapshot given", Path("chosen.json"), "", false, {}, true},
    };
    std::vector<Row> all(std::begin(rows), std::end(rows));
#ifndef _WIN32  // a symbolic link needs a privilege on Windows that a test does not have
    // There but not to be examined: said with the reason, not taken for a host that is not running.
    std::filesystem::create_symlink("loop.json", dir / "loop.json");
    all.push_back({"a snapshot that cannot be examined", Path("loop.json"), "", false, {"Corvane Cadstar-IDF Translator"}, false});
#endif
    for (const Row& row : all) {
        SCOPED_TRACE(row.name);
        ui.messages.clear();
        view.openDialogs.clear();
        view.openAnswers = {row.chosen};
        window::MainWindowModel& m = Start({nullptr, row.given});
        EXPECT_EQ(Titles(), row.titles);
        ASSERT_EQ(view.openDialogs.size(), row.offered ? 1u : 0u);
        if (row.offered) {
            EXPECT_EQ(view.openDialogs[0].title, "Open design snapshot...");
            EXPECT_EQ(view.openDialogs[0].filter, "Design snapshots (*.json) |*.json");
        }
        EXPECT_EQ(m.StartEnabled(), row.startEnabled);
        EXPECT_EQ(view.enabled[window::Control::cmdStartProcessing], row.startEnabled);
        if (row.startEnabled) {
            EXPECT_EQ(m.HeldFileNames().BoardFileName, Path("chosen.emn"));
            EXPECT_EQ(view.texts[Field::txtExportIDFReportFileName], Path("chosen.irp"));
            EXPECT_EQ(view.lists[Field::IDFLayer], (std::vector<std::string>{"Assembly Top", "Silk Top"}));
            EXPECT_EQ(view.texts[Field::IDFLayer], "Silk Top");
        }
        if (!row.titles.empty() && row.titles.back() == base::kAppTitle) {  // the message names the file
            const std::string& named = row.given.empty() ? row.chosen : row.given;
            const std::string& text = ui.messages.back().text;
            std::error_code ec;
            if (std::filesystem::status(named, ec).type() != std::filesystem::file_type::not_found)
                EXPECT_EQ(text.rfind(named, 0), 0u) << text;
            else EXPECT_EQ(text, "The design snapshot was not found: " + named);
        }
        // No dead end: until a PCB design is open the window keeps offering a snapshot, and the
        // focus goes to where the user goes on.
        EXPECT_EQ(m.SnapshotOffered(), !row.startEnabled);
        EXPECT_EQ(view.offer, !row.startEnabled);
        EXPECT_EQ(view.status, row.startEnabled ? "Design snapshot: " + Path("chosen.json") : window::kNoDesignStatus);
        ASSERT_FALSE(view.focus.empty());
        EXPECT_EQ(view.focus.back(), row.startEnabled ? window::Control::cmdStartProcessing : window::Control::cmdOpenSnapshot);
    }
}

// Options and About hold the main window disabled, and it cannot be closed then.
TEST_F(WindowModelTest, SubWindowsDisableTheMainWindowAndKeepItOpen) {
    window::MainWindowModel& m = Start();
    struct Step {
        void (window::MainWindowModel::*event)();
        bool mainEnabled;
        bool options, about, info;
        bool closes;
    } steps[] = {
        {&window::MainWindowModel::OptionsClicked, false, true, false, false, false},
        {&window::MainWindowModel::OptionsClosed, true, false, false, false, true},
        {&window::MainWindowModel::AboutClicked, false, false, true, false, false},
        {&window::MainWindowModel::NoticeClicked, false, false, true, true, false},
        {&window::MainWindowModel::InfoClosed, false, false, true, false, false},
        {&window::MainWindowModel::NoticeClicked, false, false, true, true, false},
        // About closed with the information window open: the main window is enabled, the
        // information window stays.
        {&window::MainWindowModel::AboutClosed, true, false, false, true, true},
    };
    int step = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(step++);
        (m.*s.event)();
        EXPECT_EQ(view.mainEnabled, s.mainEnabled);
        EXPECT_EQ(m.IsShown(SubWindow::Options), s.options);
        EXPECT_EQ(view.windows[SubWindow::Options], s.options);
        EXPECT_EQ(view.windows[SubWindow::About], s.about);
        EXPECT_EQ(view.windows[SubWindow::Info], s.info);
        EXPECT_EQ(m.CloseRequested(), s.closes);
        EXPECT_EQ(view.ended, s.closes ? 1 : 0);
        view.ended = 0;
        if (s.closes && s.info) m.NoticeClicked();  // closing hid it; the next steps expect it open
    }
}

TEST_F(WindowModelTest, OptionsShowTheSettingsAndLargeFontsClearsAlwaysOnTop) {
    Write("quadrill.ini", "[Settings]\r\nAlwaysOnTop=1\r\nLargeFonts=0\r\n");
    window::MainWindowModel& m = Start();
    m.OptionsClicked();
    EXPECT_EQ(view.optionValues[window::OptionBox::AlwaysOnTop], 1);
    EXPECT_EQ(view.optionValues[window::OptionBox::chkLargeFonts], 0);
    m.OptionClicked(window::OptionBox::chkLargeFonts, 1);
    EXPECT_EQ(view.optionValues[window::OptionBox::AlwaysOnTop], 0);
    EXPECT_FALSE(m.CurrentSettings().KeepOnTop);
    m.UpdateIniClicked();
    EXPECT_NE(Read(Path("quadrill.ini")).find("\r\nAlwaysOnTop=0\r\nAllSheets=False\r\nLargeFonts=1\r\n"),
              std::string::npos);
    m.OptionsHelpClicked();
    m.AboutHelpClicked();
    m.AboutHelpKeyPressed();
    m.HelpClicked();
    EXPECT_EQ(view.helpTopics, (std::vector<int>{11, 12, 1, 13}));
    // Help that cannot start says what was tried: where the page was looked for, or what would not
    // start and why.
    std::string places;
    for (const std::string& place : window::HelpPagePlaces(dir.string())) places += "\r" + place;
    const struct {
        window::HelpStart start;
        std::string text;
    } failures[] = {
        {{false, "", ""}, "An error occurred trying to open the Help file\rThe help page help.html is in none of these places:" + places},
        {{false, "/doc/help.html", "no program opens .html files"},
         "An error occurred trying to open the Help file\r/doc/help.html: no program opens .html files"},
        {{false, "C:\\Windows\\winhlp32.exe", ""}, "An error occurred trying to open the Help file\rC:\\Windows\\winhlp32.exe"},
    };
    for (const auto& failure : failures) {
        view.helpStart = failure.start;
        ui.messages.clear();
        m.HelpKeyPressed();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, failure.text);
        EXPECT_EQ(ui.messages[0].title, "File Error");
    }
}

TEST(CompleteSaveRequest, ResolvesTheHeldNameAndGivesTheFileKindsExtension) {
    const std::string here = std::filesystem::current_path().string();
#ifdef _WIN32
    // The dialog is given the folder in the system's own form, whichever separator the name used.
    const std::string out = here + "\\out", absoluteName = "C:\\r/board.irp", absoluteFolder = "C:\\r";
#else
    const std::string out = here + "/out", absoluteName = "/tmp/r/board.irp", absoluteFolder = "/tmp/r";
#endif
    struct Row {
        base::FileDialogRequest given;
        std::string directory, name, extension;
    } rows[] = {
        {{"t", "IDF Layout files (*.EMN) |*.EMN", "", "", "out/board.emn"}, out, "board.emn", ".emn"},
        {{"t", "IDF Library files (*.EMP) |*.EMP", "", "", "board.emp"}, here, "board.emp", ".emp"},
        {{"t", "Report files (*.irp) |*.irp", "", "", absoluteName}, absoluteFolder, "board.irp", ".irp"},
        // What a caller already says is kept.
        {{"t", "IDF Design files (*.emn) |*.emn", ".brd", "/d", ""}, "/d", "", ".brd"},
        {{"t", "All files |*", "", "", ""}, "", "", ""},
    };
    for (const Row& row : rows) {
        const base::FileDialogRequest r = window::CompleteSaveRequest(row.given);
        EXPECT_EQ(r.initialDirectory, row.directory) << row.given.initialName;
        EXPECT_EQ(r.initialName, row.name) << row.given.initialName;
        EXPECT_EQ(r.defaultExtension, row.extension) << row.given.filter;
        EXPECT_EQ(r.title, "t");
        EXPECT_EQ(r.filter, row.given.filter);
    }
}

// The save dialog after "No" gets the completed request.
TEST_F(WindowModelTest, SaveDialogAfterNoOpensInTheHeldNamesFolder) {
    window::MainWindowModel& m = StartWithDesign();
    m.StartProcessing();
    ui.answers = {base::MsgResult::No};
    ui.dialogAnswers = {Path("other.emn")};
    m.StartProcessing();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "Select IDF Design file for output");
    EXPECT_EQ(ui.dialogs[0].initialDirectory, dir.string());
    EXPECT_EQ(ui.dialogs[0].initialName, "board.emn");
    EXPECT_EQ(ui.dialogs[0].defaultExtension, ".emn");
    EXPECT_EQ(m.HeldFileNames().BoardFileName, Path("other.emn"));
    EXPECT_EQ(view.texts[Field::IDFDesignFile], Path("other.emn"));
}

// The completion message sends the user to the report: it is complete on disk, in its place, when
// the message shows. In strict IDF the check adds its line to the report after the last section,
// so the message must wait for the end of the run.
TEST_F(WindowModelTest, ReportIsOnDiskWhenTheCompletionMessageShows) {
    struct ReadingInteraction final : base::UserInteraction {
        base::MsgResult MessageBox(const std::string& text, const std::string& title, base::MsgIcon,
                                   base::MsgButtons) override {
            if (title == "Completion Status Report") {
                shownWith = text;
                reportThen = Read(reportPath);
            }
            return base::MsgResult::Yes;
        }
        std::string SaveFileDialog(const base::FileDialogRequest&) override { return std::string(); }
        void SetPointer(int) override {}
        void SetProgress(double) override {}
        std::string reportPath, shownWith, reportThen;
    } reading;
    reading.reportPath = Path("board.irp");
    Write("board.json", Snapshot(Path("board.pcb"), 2));
    Write("quadrill.ini", "[Settings]\r\nAlwaysOnTop=0\r\nLargeFonts=0\r\n");
    window::MainWindowModel m(view, reading, regional, dir.string());
    m.Load({nullptr, Path("board.json")});
    m.BoxClicked(Box::chkStrictIdf, true);
    m.StartProcessing();

    EXPECT_EQ(reading.shownWith, "Auto-generated 2 of 2 part types\r\rPlease view the report file for details");
    const std::string report = Read(Path("board.irp"));
    EXPECT_EQ(reading.reportThen, report);
    EXPECT_NE(report.find("\r\nIDF check: "), std::string::npos);
    EXPECT_GE(report.size(), 2u);
    EXPECT_EQ(report.substr(report.size() - 2), "\r\n");
}

// The export tells the view of the bar only when the whole percentage changes (and not more often
// than a few dozen times a second): a design of many components does not repaint the bar once per
// component.
TEST_F(WindowModelTest, ProgressIsShownOnlyWhenItsPercentChanges) {
    window::MainWindowModel& m = StartWithDesign(1500);
    view.progress.clear();
    m.StartProcessing();
    ASSERT_FALSE(view.progress.empty());
    EXPECT_LE(view.progress.size(), 202u);
    for (size_t i = 1; i < view.progress.size(); ++i) EXPECT_NE(view.progress[i], view.progress[i - 1]);
    EXPECT_EQ(view.progress.back(), 0);  // the bar is reset at the end
    EXPECT_GT(ui.progress.size(), 1500u);  // the interaction still hears every value
    EXPECT_EQ(view.waits, (std::vector<bool>{true, false}));
}


// The "IDF strict", "Omit property lines" and "3D model (STEP)" boxes are three more values of the
// settings file, on its last three lines; a file written before a line reads as its box off.
TEST_F(WindowModelTest, StrictOmitPropertiesAndStepBoxesAreTheSettingsFilesLastLines) {
    window::MainWindowModel& m = Start();
    const Box boxes[] = {Box::chkStrictIdf, Box::chkOmitProperties, Box::chkStepModel};
    for (Box box : boxes) {
        EXPECT_EQ(*BoxOption(m, box), 0);
        EXPECT_FALSE(view.boxes[box]);
        m.BoxClicked(box, true);
        EXPECT_EQ(*BoxOption(m, box), 1);
    }
    m.UpdateIniClicked();
    std::string text = Read(Path("quadrill.ini"));
    const std::string last = "IDFStrict=1\r\nIDFOmitProperties=1\r\nIDFStepModel=1\r\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last) << text;

    view.boxes.clear();
    window::MainWindowModel& again = Start();
    for (Box box : boxes) {
        EXPECT_EQ(*BoxOption(again, box), 1);
        EXPECT_TRUE(view.boxes[box]);
    }

    // The files as the program wrote them before each later box: the line before it is the last.
    for (const char* line : {"IDFStepModel=1\r\n", "IDFOmitProperties=1\r\n"}) {
        SCOPED_TRACE(line);
        text.resize(text.size() - std::string(line).size());
        {
            std::ofstream out(Path("quadrill.ini"), std::ios::binary | std::ios::trunc);
            out << text;
        }
        view.boxes.clear();
        window::MainWindowModel& older = Start();
        EXPECT_EQ(older.Options().chkStrictIdf, 1);
        EXPECT_EQ(older.Options().chkOmitProperties, std::string(line) == "IDFStepModel=1\r\n" ? 1 : 0);
        EXPECT_EQ(older.Options().chkStepModel, 0);
        EXPECT_FALSE(view.boxes[Box::chkStepModel]);
    }
}

// The preview opens the files of an export that ran to its end, and only then: not before any
// export, nor after one that was refused (strict IDF in inch writes no file).
TEST_F(WindowModelTest, PreviewOnlyAfterAnExportThatRanToItsEnd) {
    window::MainWindowModel& m = StartWithDesign();
    EXPECT_FALSE(m.PreviewAvailable());
    m.PreviewClicked();
    EXPECT_TRUE(view.previews.empty());

    m.StartProcessing();
    EXPECT_TRUE(m.PreviewAvailable());
    EXPECT_TRUE(view.previewShown);
    m.PreviewClicked();
    ASSERT_EQ(view.previews.size(), 1u);
    EXPECT_EQ(view.previews[0], m.HeldFileNames().BoardFileName + "|" + m.HeldFileNames().LibraryFileName);

    std::filesystem::remove(m.HeldFileNames().BoardFileName);
    ui.messages.clear();
    m.BoxClicked(Box::chkStrictIdf, true);
    m.UnitClicked(base::kUnitsInch);
    m.StartProcessing();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "IDF strict writes MM or THOU only: IDF has no inch unit. Choose mm or thou, or turn IDF strict off.");
    EXPECT_FALSE(std::filesystem::exists(m.HeldFileNames().BoardFileName));
    EXPECT_FALSE(m.PreviewAvailable());
    EXPECT_FALSE(view.previewShown);
}

}  // namespace

namespace {

// The default output names follow the design's folder where it exists on this machine; a design
// named from another machine (a Windows host's C:\pcb\) puts them beside the snapshot instead.
TEST_F(WindowModelTest, ForeignDesignFolderPutsTheDefaultNamesBesideTheSnapshot) {
    std::filesystem::create_directories(dir / "designs");
    std::filesystem::create_directories(dir / "snaps");
    struct Row {
        const char* what;
        std::string designName;  // as written in the snapshot (JSON text)
        std::string folder;      // where the three default names go
    } rows[] = {
        {"a folder of this machine", Path("designs/board.pcb"), Path("designs")},
        {"a Windows host's folder", "C:\\\\pcb\\\\board.pcb", Path("snaps")},
        {"a folder that is gone", Path("gone/board.pcb"), Path("snaps")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Write("snaps/board.json", Snapshot(row.designName, 2));
        window::MainWindowModel& m = Start({nullptr, Path("snaps/board.json")});
        const auto in = [&](const char* leaf) { return (std::filesystem::path(row.folder) / leaf).string(); };
        // The design's folder keeps the separator its name was written with ("/" beside "\" on
        // Windows); compared in the system's own form.
        const auto preferred = [](const std::string& path) { return std::filesystem::path(path).make_preferred().string(); };
        EXPECT_EQ(preferred(m.HeldFileNames().BoardFileName), in("board.emn"));
        EXPECT_EQ(preferred(m.HeldFileNames().LibraryFileName), in("board.emp"));
        EXPECT_EQ(preferred(m.HeldFileNames().ReportFileName), in("board.irp"));
        EXPECT_EQ(preferred(view.texts[Field::IDFDesignFile]), in("board.emn"));
        // The report field shows where the report goes, moved beside the snapshot with the others.
        EXPECT_EQ(preferred(view.texts[Field::txtExportIDFReportFileName]), in("board.irp"));
        m.StartProcessing();
        EXPECT_TRUE(std::filesystem::exists(in("board.emn")));
        EXPECT_TRUE(m.PreviewAvailable());
        for (const char* leaf : {"board.emn", "board.emp", "board.irp"}) std::filesystem::remove(in(leaf));
    }
}

// An output chosen onto the snapshot the window opened is refused before any file is opened, as on
// the command line: the snapshot stays as it was.
TEST_F(WindowModelTest, OutputOntoTheOpenedSnapshotIsRefused) {
    window::MainWindowModel& m = StartWithDesign();
    const std::string before = Read(Path("board.json"));
    ui.dialogAnswers = {Path("board.json")};
    m.BrowseBoardFile();
    ui.messages.clear();
    m.StartProcessing();
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].text, "The Layout file is the design snapshot itself: " + Path("board.json"));
    EXPECT_EQ(Read(Path("board.json")), before);
    EXPECT_FALSE(std::filesystem::exists(Path("board.emp")));
    EXPECT_FALSE(m.PreviewAvailable());
}

}  // namespace

namespace {

// Every file of the test's folder with its content.
std::map<std::string, std::string> Listing(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files[entry.path().filename().string()] = entry.is_directory() ? "(folder)" : text.str();
    }
    return files;
}

// With a good export on disk: a cancel in any of the three save dialogs is no error and changes
// nothing on disk, and a report name that is a folder is refused before any question is asked.
// The settings file, written before every export, is the one file that may change.
TEST_F(WindowModelTest, CancelOrARefusedNameLeavesTheGoodFilesAsTheyAre) {
    struct Row {
        const char* what;
        std::deque<base::MsgResult> answers;
        std::vector<std::string> titles;  // of every box the run shows
        std::string last;
        base::MsgIcon icon;
    };
    const std::string cancelled = "No output file, processing cancelled";
    const std::string verify = "Verify Output file";
    const std::vector<Row> rows = {
        {"cancelled at the board dialog", {base::MsgResult::No}, {verify, base::kAppTitle}, cancelled, base::MsgIcon::None},
        {"cancelled at the library dialog", {base::MsgResult::Yes, base::MsgResult::No}, {verify, verify, base::kAppTitle},
         cancelled, base::MsgIcon::None},
        {"cancelled at the report dialog", {base::MsgResult::Yes, base::MsgResult::Yes, base::MsgResult::No},
         {verify, verify, verify, base::kAppTitle}, cancelled, base::MsgIcon::None},
        {"a folder named like the report", {}, {base::kAppTitle}, "The Report file is a folder: " + Path("board.irp"),
         base::MsgIcon::Critical},
    };
    window::MainWindowModel& m = StartWithDesign();
    m.StartProcessing();
    ASSERT_TRUE(m.PreviewAvailable());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.icon == base::MsgIcon::Critical) {
            std::filesystem::remove(Path("board.irp"));
            std::filesystem::create_directories(dir / "board.irp" / "inside");
        }
        std::map<std::string, std::string> before = Listing(dir);
        before.erase("quadrill.ini");
        ui.messages.clear();
        ui.answers = row.answers;
        m.StartProcessing();
        EXPECT_EQ(Titles(), row.titles);
        EXPECT_EQ(ui.messages.back().text, row.last);
        EXPECT_EQ(ui.messages.back().icon, row.icon);
        std::map<std::string, std::string> after = Listing(dir);
        after.erase("quadrill.ini");
        EXPECT_EQ(after, before);
        EXPECT_FALSE(m.PreviewAvailable());
    }
}

}  // namespace

namespace {

// No dead ends: while no PCB design is open a snapshot can be opened, by the button or by dropping a
// .json file on the window, and one without a PCB design keeps the offer. Once a design is open
// nothing changes: there is no later reconnection.
TEST_F(WindowModelTest, SnapshotOfferStaysUntilAPcbDesignIsOpen) {
    std::string notPcb = Snapshot(Path("other.pcb"), 1);
    notPcb.replace(notPcb.find("\"type\": 1"), 9, "\"type\": 2");
    Write("other.json", notPcb);
    Write("chosen.json", Snapshot(Path("chosen.pcb"), 2));
    Write("broken.json", "{\"design\": ");
    window::MainWindowModel& m = Start();  // no host, and the dialog offered at start cancelled
    ASSERT_TRUE(m.SnapshotOffered());
    m.TextChanged(Field::IDFSyntax, "3.0");  // a choice made meanwhile, which the design keeps
    view.texts[Field::IDFSyntax] = "3.0";    // as the field shows it

    for (const auto& [path, accepted] : {std::pair{Path("board.json"), true}, {Path("BOARD.JSON"), true},
                                         {Path("board.emn"), false}, {Path("json"), false}})
        EXPECT_EQ(m.AcceptsDrop(path), accepted) << path;

    const struct {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> titles;
        bool designOpen;
    } steps[] = {
        {"a broken snapshot dropped", [&] { m.SnapshotDropped(Path("broken.json")); }, {base::kAppTitle}, false},
        {"a file of another kind dropped", [&] { m.SnapshotDropped(Path("board.emn")); }, {}, false},
        {"a design that is not a PCB", [&] { m.SnapshotDropped(Path("other.json")); }, {"Check Cadstar"}, false},
        {"the dialog cancelled", [&] { m.OpenSnapshotClicked(); }, {}, false},
        {"a PCB design chosen", [&] {
             view.openAnswers = {Path("chosen.json")};
             m.OpenSnapshotClicked();
         }, {}, true},
        // From here on the open design stays.
        {"the button once a design is open", [&] { m.OpenSnapshotClicked(); }, {}, true},
        {"a drop once a design is open", [&] { m.SnapshotDropped(Path("other.json")); }, {}, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ui.messages.clear();
        view.openDialogs.clear();
        step.act();
        EXPECT_EQ(Titles(), step.titles);
        EXPECT_EQ(m.StartEnabled(), step.designOpen);
        EXPECT_EQ(view.enabled[window::Control::cmdStartProcessing], step.designOpen);
        EXPECT_EQ(view.offer, !step.designOpen);
        EXPECT_EQ(m.AcceptsDrop(Path("board.json")), !step.designOpen);
        EXPECT_EQ(view.status, step.designOpen ? "Design snapshot: " + Path("chosen.json") : window::kNoDesignStatus);
    }
    EXPECT_EQ(view.focus.back(), window::Control::cmdStartProcessing);
    EXPECT_EQ(m.HeldFileNames().BoardFileName, Path("chosen.emn"));
    EXPECT_EQ(view.texts[Field::txtExportIDFReportFileName], Path("chosen.irp"));
    EXPECT_EQ(view.lists[Field::IDFLayer], (std::vector<std::string>{"Assembly Top", "Silk Top"}));
    EXPECT_EQ(view.texts[Field::IDFSyntax], "3.0");
    EXPECT_EQ(m.Options().IDFSyntax, "3.0");
    m.StartProcessing();
    EXPECT_TRUE(m.PreviewAvailable());
    EXPECT_TRUE(std::filesystem::exists(Path("chosen.emn")));
}

// A running host that was reached stays the design source, with or without a PCB design; the status
// line then says where the way on lies.
TEST_F(WindowModelTest, RunningHostIsNeverReplaced) {
    design::memory::MemApplication host;
    host.design = std::make_unique<design::memory::MemDesign>();
    host.design->name = "C:\\pcb\\board.sch";
    host.design->type = 2;
    window::MainWindowModel& m = Start({&host, ""});
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Check Cadstar"}));
    EXPECT_TRUE(view.openDialogs.empty());
    EXPECT_FALSE(m.SnapshotOffered());
    EXPECT_FALSE(view.offer);
    EXPECT_FALSE(m.AcceptsDrop(Path("board.json")));
    EXPECT_EQ(view.status, "No PCB design is open in Cadstar: load one there, then start the translator again.");
}

// An export that ends says so on the status line: what was written and where, or that it stopped.
TEST_F(WindowModelTest, StatusLineSaysWhatTheExportWroteAndWhere) {
    window::MainWindowModel& m = StartWithDesign();
    m.StartProcessing();
    EXPECT_EQ(view.status, "Written at 09:05:07: board.emn, board.emp, board.irp in " + dir.string());
    EXPECT_EQ(m.FinishedExports(), 1);

    // Files in folders of their own are named whole; Browse chose them.
    std::filesystem::create_directories(dir / "lib");
    std::filesystem::create_directories(dir / "rep");
    ui.dialogAnswers = {Path("lib/parts.emp"), Path("rep/run.irp")};
    m.BrowseLibraryFile();
    m.BrowseReportFile();
    ASSERT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ui.dialogs[1].title, "Select or type Report file name");
    EXPECT_EQ(ui.dialogs[1].filter, "Report files (*.irp) |*.irp");
    EXPECT_EQ(ui.dialogs[1].defaultExtension, ".irp");
    EXPECT_EQ(view.texts[Field::txtExportIDFReportFileName], Path("rep/run.irp"));
    ui.answers = {base::MsgResult::Yes};  // the board file is there from the first run
    m.StartProcessing();
    // Named as the system writes paths: "\\" between the folders on Windows.
    EXPECT_EQ(view.status, "Written at 09:05:07: " + Path("board.emn") + ", " + (dir / "lib" / "parts.emp").string() +
                               ", " + (dir / "rep" / "run.irp").string());
    EXPECT_TRUE(std::filesystem::exists(Path("rep/run.irp")));

    // Stopped: cancelled at the first question's dialog.
    ui.answers = {base::MsgResult::No};
    m.StartProcessing();
    EXPECT_EQ(view.status, "The export stopped at 09:05:07; its message said what is on disk.");
    EXPECT_EQ(m.FinishedExports(), 2);
}

// A layer name typed in the Min or Max list that the design does not have is flagged there, in
// whatever letter case the design writes it; nothing is flagged before a design is open.
TEST_F(WindowModelTest, TypedLayerTheDesignDoesNotHaveIsFlagged) {
    window::MainWindowModel& none = Start();
    none.TextChanged(Field::IDFLayer, "Nowhere");
    EXPECT_EQ(view.flags[Field::IDFLayer], "");

    window::MainWindowModel& m = StartWithDesign();
    EXPECT_EQ(view.flags[Field::IDFLayer], "");
    const struct {
        Field field;
        const char* typed;
        std::string flag;
    } rows[] = {
        {Field::IDFLayer, "Assembly Top", ""},
        {Field::IDFLayer, "silk top", ""},
        {Field::IDFLayer, "Board", ""},  // a layer of the design, though of another kind
        {Field::IDFLayer, "Silk Tpo", "The design has no layer named Silk Tpo"},
        {Field::IDFLayer, "", ""},
        {Field::BotIDFLayer, "Assembly Bottom", "The design has no layer named Assembly Bottom"},
        {Field::BotIDFLayer, "ASSEMBLY TOP", ""},
    };
    for (const auto& row : rows) {
        m.TextChanged(row.field, row.typed);
        EXPECT_EQ(view.flags[row.field], row.flag) << row.typed;
    }
}

// Each window's access keys are its own: one per caption, none used twice in a window.
TEST(Captions, EveryCaptionHasAnAccessKeyOfItsOwn) {
    std::map<std::pair<window::CaptionWindow, char>, std::string> seen;
    for (const window::Caption& caption : window::Captions()) {
        const char key = window::AccessKey(caption.text);
        EXPECT_NE(key, 0) << caption.name;
        const auto [at, inserted] = seen.emplace(std::pair{caption.window, key}, std::string(caption.name));
        EXPECT_TRUE(inserted) << caption.name << " and " << at->second << " share Alt+" << key;
    }
    EXPECT_EQ(window::PlainText("Single Pin Comp's &to Holes"), "Single Pin Comp's to Holes");
    EXPECT_EQ(window::PlainText("R&&D"), "R&D");
    EXPECT_EQ(window::AccessKey("R&&D"), 0);
    EXPECT_EQ(window::CaptionText(window::CaptionWindow::Main, "cmdStartProcessing"), "&Start Processing");
    EXPECT_THROW(window::CaptionText(window::CaptionWindow::About, "cmdStartProcessing"), std::out_of_range);
}

// The status line leaves out the middle of what does not fit, between characters, never more than
// needed.
TEST(FitText, LeavesOutTheMiddleOfWhatDoesNotFit) {
    const auto within = [](size_t bytes) { return [bytes](const std::string& text) { return text.size() <= bytes; }; };
    EXPECT_EQ(window::FitText("Written in /home/pcb", within(40)), "Written in /home/pcb");
    EXPECT_EQ(window::FitText("Written in /home/pcb", within(15)), "Writte\u2026me/pcb");
    // "é" is two bytes: whole characters go, never a part of one.
    EXPECT_EQ(window::FitText("ab\u00e9\u00e9cd", within(7)), "ab\u2026cd");
    EXPECT_EQ(window::FitText("abcdef", within(0)), "\u2026");
}

// Each export's picture gets a name no file has yet.
TEST_F(WindowModelTest, EveryPictureGetsANameOfItsOwn) {
    const std::string board = Path("out/demo-board.emn");
    EXPECT_EQ(window::NewPicturePath(dir.string(), board), Path("demo-board preview.svg"));
    Write("demo-board preview.svg", "<svg/>");
    Write("demo-board preview 2.svg", "<svg/>");
    EXPECT_EQ(window::NewPicturePath(dir.string(), board), Path("demo-board preview 3.svg"));
    EXPECT_EQ(window::NewPicturePath(dir.string(), ""), Path("board preview.svg"));
}

}  // namespace
