// The native window on the test automation server's design, in this process, driven through
// window messages as a user's clicks and typing arrive: the controls' states follow the window
// model, and an export writes the same bytes as the command line for the same choices.

// First: it keeps the API's MessageBox macro away from the interaction seam's member.
#include "win32ui/export_window.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "base/output_files.h"
#include "cli/cli_app.h"
#include "served_design.h"
#include "test_support.h"
#include "win32ui/win32_text.h"

namespace fs = std::filesystem;
using namespace corvane;
using win32ui::ExportIdfWindow;
using window::SubWindow;

namespace {

std::string ReadFile(const fs::path& path) { return testing_support::ReadWholeFile(path); }

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A window over a program directory of its own, which also holds the design's output files.
struct Fixture {
    explicit Fixture(const char* settings, bool realBoxes = false)
        : regional('.', base::DateTime{2026, 12, 13, 9, 5, 7}) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::absolute(fs::path(::testing::TempDir()) / (std::string("win32ui-") + info->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteFile(dir / "quadrill.ini", settings);
        // The demo design, named inside this directory so that the default output names land here.
        std::string text = ReadFile(fs::path(CORVANE_SOURCE_DIR) / "examples" / "demo-board.json");
        std::string name = (dir / "demo-board.pcb").string();
        std::string escaped;
        for (char c : name) {
            if (c == '\\') escaped += '\\';
            escaped += c;
        }
        text = std::regex_replace(text, std::regex("\"name\"\\s*:\\s*\"[^\"]*\""), "\"name\": \"" + escaped + "\"",
                                  std::regex_constants::format_first_only);
        snapshot = dir / "demo-board.json";
        WriteFile(snapshot, text);
        served = std::make_unique<testing_support::ServedDesign>(snapshot);
        host = served->Attach()();

        win32ui::WindowEnvironment env;
        env.programDirectory = dir.string();
        env.runningHost = host.get();
        env.ui = realBoxes ? nullptr : &ui;
        env.regional = &regional;
        env.quitOnEnd = false;
        env.findHelpViewer = [this] { return helpViewer; };
        env.findBrowser = [] { return std::wstring(L"C:\\Browser\\browser.exe"); };
        env.startProcess = [this](const std::wstring& commandLine) {
            started.push_back(win32ui::Utf8(commandLine));
            return true;
        };
        window = std::make_unique<ExportIdfWindow>(env);
        window->Load();
        Pump();
    }
    ~Fixture() {
        window.reset();
        host.reset();
        served.reset();
        std::error_code error;
        fs::remove_all(dir, error);
    }

    // Handles what is queued (painting, tooltips); never waits.
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    HWND Control(int id) const { return window->Control(id); }
    void Click(int id, HWND parent = nullptr) {
        SendMessageW(parent ? GetDlgItem(parent, id) : Control(id), BM_CLICK, 0, 0);
        Pump();
    }
    void Type(int id, const char* text) {
        SetWindowTextW(Control(id), win32ui::Wide(text).c_str());
        Pump();
    }
    void Select(int id, int index) {
        HWND combo = Control(id);
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        Pump();
    }
    bool Checked(int id) const { return SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    std::string Text(int id) const { return win32ui::WindowText(Control(id)); }
    bool Visible(SubWindow which) const { return window->Sub(which) && IsWindowVisible(window->Sub(which)); }
    RECT Frame() const {
        RECT r{};
        GetWindowRect(window->Handle(), &r);
        return r;
    }

    testing_support::ComApartment com;
    fs::path dir, snapshot;
    base::FixedRegional regional;
    test::RecordingInteraction ui;
    std::unique_ptr<testing_support::ServedDesign> served;
    std::unique_ptr<design::Application> host;
    std::unique_ptr<ExportIdfWindow> window;
    std::wstring helpViewer;            // what the window finds as winhlp32.exe
    std::vector<std::string> started;   // the command lines it started
};

const char* const kSmall = "[Settings]\r\nAlwaysOnTop=0\r\nLargeFonts=0\r\n";
const char* const kLargeOnTop = "[Settings]\r\nAlwaysOnTop=1\r\nLargeFonts=1\r\n";

TEST(Win32Window, StartsFromTheHostsDesignInTheSmallSize) {
    Fixture f(kSmall);
    EXPECT_EQ(win32ui::WindowText(f.window->Handle()), "Corvane Cadstar-IDF Translator 5.1.2");
    const RECT r = f.Frame();
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right - r.left, 390);
    EXPECT_EQ(r.bottom - r.top, 400);
    EXPECT_FALSE(GetWindowLongPtrW(f.window->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(IsWindowVisible(f.window->Handle()));
    EXPECT_TRUE(IsWindowEnabled(f.Control(win32ui::kIdStartProcessing)));
    EXPECT_EQ(f.Text(win32ui::kIdIDFDesignFile), (f.dir / "demo-board.emn").string());
    EXPECT_EQ(f.Text(win32ui::kIdIDFSyntax), "2.0");
    EXPECT_TRUE(f.Checked(win32ui::kIdUnit0));
    EXPECT_FALSE(IsWindowVisible(f.Control(win32ui::kIdUnit0 + 2)));  // cm is not offered
    EXPECT_FALSE(IsWindowVisible(f.Control(win32ui::kIdPreview)));
    // The layer lists come from the design, and the field shows the model's choice.
    EXPECT_GT(SendMessageW(f.Control(win32ui::kIdIDFLayer), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(f.Text(win32ui::kIdIDFLayer), f.window->Model().Options().IDFLayer);
}

TEST(Win32Window, ClicksTypingAndSelectionsReachTheModel) {
    Fixture f(kSmall);
    // Enabling rules: the stems follow their box, the default height field its box.
    for (int round = 0; round < 2; ++round) {
        f.Click(win32ui::kIdChkExcludeNames);
        EXPECT_EQ(IsWindowEnabled(f.Control(win32ui::kIdExclusion1)) != 0, f.window->Model().StemsEnabled());
        EXPECT_EQ(f.Checked(win32ui::kIdChkExcludeNames), f.window->Model().Options().chkExcludeNames == 1);
    }
    f.Click(win32ui::kIdChkDefaultHeight);
    EXPECT_EQ(IsWindowEnabled(f.Control(win32ui::kIdDefaultHeight)) != 0, f.window->Model().DefaultHeightEnabled());
    f.Type(win32ui::kIdDefaultHeight, "0.25");
    EXPECT_EQ(f.window->Model().Options().DefaultHeight, "0.25");
    // The unit rule rewrites the thickness.
    f.Click(win32ui::kIdUnit0 + 1);
    EXPECT_EQ(f.Text(win32ui::kIdBoardThickness), "62");
    EXPECT_FALSE(f.Checked(win32ui::kIdUnit0));
    f.Select(win32ui::kIdIDFSyntax, 1);
    EXPECT_EQ(f.window->Model().Options().IDFSyntax, "3.0");
    // The caution on "+ Pins".
    f.Click(win32ui::kIdChkExportPins);
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text, window::kPinsCautionText);
    // Browse: the chosen name goes to the field and the held name.
    const std::string chosen = (f.dir / "other.emn").string();
    f.ui.dialogAnswers.push_back(chosen);
    f.Click(win32ui::kIdBrowseDesign);
    ASSERT_EQ(f.ui.dialogs.size(), 1u);
    EXPECT_EQ(f.ui.dialogs[0].filter, "IDF Design files (*.emn) |*.emn");
    EXPECT_EQ(f.Text(win32ui::kIdIDFDesignFile), chosen);
    EXPECT_EQ(f.window->Model().HeldFileNames().BoardFileName, chosen);
}

TEST(Win32Window, OptionsAboutAndInformationWindowsHoldTheMainWindow) {
    Fixture f(kSmall);
    HWND main = f.window->Handle();
    f.Click(win32ui::kIdOptions);
    ASSERT_TRUE(f.Visible(SubWindow::Options));
    EXPECT_FALSE(IsWindowEnabled(main));
    HWND options = f.window->Sub(SubWindow::Options);
    EXPECT_EQ(GetWindow(options, GW_OWNER), main);
    EXPECT_EQ(SendMessageW(GetDlgItem(options, win32ui::kIdLargeFonts), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // Large Fonts on clears Always on top.
    f.Click(win32ui::kIdAlwaysOnTop, options);
    f.Click(win32ui::kIdLargeFonts, options);
    EXPECT_EQ(SendMessageW(GetDlgItem(options, win32ui::kIdAlwaysOnTop), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    f.Click(win32ui::kIdUpdateIni, options);
    EXPECT_NE(ReadFile(f.dir / "quadrill.ini").find("LargeFonts=1\r\n"), std::string::npos);
    // Closed through its own close control: hidden, the main window usable again.
    SendMessageW(options, WM_CLOSE, 0, 0);
    EXPECT_FALSE(f.Visible(SubWindow::Options));
    EXPECT_TRUE(IsWindowEnabled(main));

    f.Click(win32ui::kIdAbout);
    HWND about = f.window->Sub(SubWindow::About);
    ASSERT_TRUE(f.Visible(SubWindow::About));
    EXPECT_EQ(win32ui::WindowText(GetDlgItem(about, win32ui::kIdVersion)), "5.1.2");
    SendMessageW(about, WM_COMMAND, MAKEWPARAM(win32ui::kIdNotice, STN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(about, win32ui::kIdNotice)));
    ASSERT_TRUE(f.Visible(SubWindow::Info));
    EXPECT_EQ(GetWindow(f.window->Sub(SubWindow::Info), GW_OWNER), about);
    // While About is open the main window refuses to close.
    SendMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_FALSE(f.window->Ended());
    f.Click(win32ui::kIdSubClose, about);
    EXPECT_FALSE(f.Visible(SubWindow::About));
    EXPECT_TRUE(IsWindowEnabled(main));
    EXPECT_TRUE(f.Visible(SubWindow::Info));
    f.Click(win32ui::kIdSubClose, f.window->Sub(SubWindow::Info));
    EXPECT_FALSE(f.Visible(SubWindow::Info));
    f.Click(win32ui::kIdClose);
    EXPECT_TRUE(f.window->Ended());
}

TEST(Win32Window, LargeFontsGiveTheLargeWindow) {
    Fixture f(kLargeOnTop);
    const RECT r = f.Frame();
    EXPECT_EQ(r.right - r.left, 490);
    EXPECT_EQ(r.bottom - r.top, 500);
    // Asked of SetWindowPos as HWND_TOPMOST; Wine 8 accepts the call but does not show the state in
    // the window's extended style, so only the model's side is checked here.
    EXPECT_TRUE(f.window->Model().CurrentSettings().KeepOnTop);
    // The controls grow with the window: the progress bar still spans it.
    RECT bar{}, client{};
    GetWindowRect(f.Control(win32ui::kIdProgress), &bar);
    GetClientRect(f.window->Handle(), &client);
    EXPECT_GT(bar.right - bar.left, (client.right - client.left) * 9 / 10);
}

TEST(Win32Window, HelpStartsTheViewerOrTheHelpPageAtTheWindowsTopic) {
    Fixture f(kSmall);
    const std::string dir = f.dir.string();
    f.helpViewer = L"C:\\windows\\winhlp32.exe";
    f.Click(win32ui::kIdHelp);
    f.Click(win32ui::kIdOptions);
    f.Click(win32ui::kIdSubHelp, f.window->Sub(SubWindow::Options));
    f.Click(win32ui::kIdSubClose, f.window->Sub(SubWindow::Options));
    f.Click(win32ui::kIdAbout);
    f.Click(win32ui::kIdSubHelp, f.window->Sub(SubWindow::About));
    f.Click(win32ui::kIdSubClose, f.window->Sub(SubWindow::About));
    // F1 on a control of the main window, as the program's message loop hands it over.
    MSG key{f.Control(win32ui::kIdBoardThickness), WM_KEYDOWN, VK_F1, 0, 0, {}};
    EXPECT_TRUE(f.window->PreTranslate(key));
    // Without the viewer: the help page beside the program, in the browser at the topic's anchor.
    f.helpViewer.clear();
    WriteFile(f.dir / "help.html", "<html></html>");
    f.Click(win32ui::kIdHelp);
    std::string page = (f.dir / "help.html").generic_string();
    const std::vector<std::string> expected = {
        "\"C:\\windows\\winhlp32.exe\" -N13 \"" + dir + "\\qvrax.hlp\"",
        "\"C:\\windows\\winhlp32.exe\" -N11 \"" + dir + "\\qvrax.hlp\"",
        "\"C:\\windows\\winhlp32.exe\" -N12 \"" + dir + "\\qvrax.hlp\"",
        "\"C:\\windows\\winhlp32.exe\" -N13 \"" + dir + "\\qvrax.hlp\"",
        "\"C:\\Browser\\browser.exe\" \"file:///" + page + "#topic-13\"",
    };
    EXPECT_EQ(f.started, expected);
    EXPECT_TRUE(f.ui.messages.empty());
}

// The message boxes the window shows while a test waits in them: each is answered by a timer of
// this thread (the box's own message loop runs it) and recorded with its owner and title.
struct SeenBox {
    HWND owner;
    std::string title;
};
std::vector<SeenBox> seenBoxes;

BOOL CALLBACK AnswerBox(HWND hwnd, LPARAM) {
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 16);
    if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
    seenBoxes.push_back({GetWindow(hwnd, GW_OWNER), win32ui::WindowText(hwnd)});
    PostMessageW(hwnd, WM_COMMAND, IDOK, 0);
    return FALSE;
}

void CALLBACK LookForBox(HWND, UINT, UINT_PTR, DWORD) { EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0); }

TEST(Win32Window, MessageBoxesBelongToTheirWindow) {
    Fixture f(kSmall, true);
    seenBoxes.clear();
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookForBox);
    f.Click(win32ui::kIdChkExportPins);
    ASSERT_EQ(seenBoxes.size(), 1u);
    EXPECT_EQ(seenBoxes[0].title, "CAUTION!!");
    EXPECT_EQ(seenBoxes[0].owner, f.window->Handle());
    // With Options open the box belongs to Options: the main window is disabled then.
    f.Click(win32ui::kIdOptions);
    fs::remove(f.dir / "quadrill.ini");
    f.Click(win32ui::kIdUpdateIni, f.window->Sub(SubWindow::Options));
    KillTimer(nullptr, timer);
    ASSERT_EQ(seenBoxes.size(), 2u);
    EXPECT_EQ(seenBoxes[1].title, "Create INI File");
    EXPECT_EQ(seenBoxes[1].owner, f.window->Sub(SubWindow::Options));
    EXPECT_TRUE(fs::exists(f.dir / "quadrill.ini"));
}

// The same choices made in the window and given to the command line write the same bytes, the 3D
// model's included.
TEST(Win32Window, ExportEqualsTheCommandLineByteForByte) {
    Fixture f(kSmall);
    f.Select(win32ui::kIdIDFSyntax, 1);
    f.Click(win32ui::kIdUnit0 + 3);
    f.Click(win32ui::kIdChkExcludeNames);
    f.Click(win32ui::kIdSinglePinCompToHole);
    f.Click(win32ui::kIdChkDefaultHeight);
    f.Type(win32ui::kIdDefaultHeight, "0.1");
    f.Click(win32ui::kIdChkStepModel);
    const std::vector<std::string> flags = {"export", f.snapshot.string(), "--idf", "3.0", "--units", "inch",
                                            "--no-name-stems", "--no-single-pin-holes", "--default-height", "0.1",
                                            "--step"};
    std::ostringstream out, err;
    cli::CliEnvironment env;
    env.regional = &f.regional;
    env.programDirectory = f.dir.string();
    ASSERT_EQ(cli::RunCli(flags, out, err, env), cli::kExitOk) << err.str();
    const base::OutputFileNames names = f.window->Model().HeldFileNames();
    const std::string files[4] = {names.BoardFileName, names.LibraryFileName, names.ReportFileName,
                                  base::StepFileNameFor(names.BoardFileName)};
    std::string expected[4];
    for (int i = 0; i < 4; ++i) {
        expected[i] = ReadFile(files[i]);
        ASSERT_FALSE(expected[i].empty()) << files[i];
        fs::remove(files[i]);
    }

    f.Click(win32ui::kIdStartProcessing);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ReadFile(files[i]), expected[i]) << files[i];
    EXPECT_NE(expected[2].find("\r\n3D model: "), std::string::npos);
    EXPECT_TRUE(IsWindowVisible(f.Control(win32ui::kIdPreview)));
}

}  // namespace

