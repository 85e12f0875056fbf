// The native window on the test automation server's design, in this process, driven through
// window messages as a user's clicks and typing arrive: the controls' states follow the window
// model, and an export writes the same bytes as the command line for the same choices.

// First: it keeps the API's MessageBox macro away from the interaction seam's member.
#include "win32ui/export_window.h"

#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>

#include "base/output_files.h"
#include "cli/cli_app.h"
#include "served_design.h"
#include "test_support.h"
#include "win32ui/win32_text.h"
#include "window/captions.h"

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
    // withHost: the served design plays the running host; without, no host is running and the
    // offered snapshot dialog is cancelled.
    explicit Fixture(const char* settings, bool realBoxes = false, bool withHost = true)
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
        if (withHost) {
            served = std::make_unique<testing_support::ServedDesign>(snapshot);
            host = served->Attach()();
        }

        win32ui::WindowEnvironment env;
        env.programDirectory = dir.string();
        env.runningHost = host.get();
        env.openDialog = [this](const base::FileDialogRequest& request) {
            openDialogs.push_back(request.title);
            return std::string();
        };
        env.pictureFolder = [this] { return dir.string(); };
        env.findSvgViewer = [this] { return svgViewer; };
        env.showPicture = [this](const std::wstring& picture, std::string& reason) {
            shownPictures.push_back(win32ui::Utf8(picture));
            reason = "the viewer failed";
            return pictureShows;
        };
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
    std::vector<std::string> openDialogs;    // titles of the open-file dialogs, each cancelled
    std::wstring svgViewer = L"C:\\Viewer\\svg.exe";  // the program for .svg files; empty: none
    bool pictureShows = true;
    std::vector<std::string> shownPictures;  // the pictures handed to it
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


// What a text needs in a control's own font: the widest line and the height, wrapped at wrapWidth
// when flags ask for it.
SIZE TextExtent(HWND control, const std::wstring& text, LONG wrapWidth, UINT flags) {
    HDC dc = GetDC(control);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT needs{0, 0, wrapWidth, 0};
    DrawTextW(dc, text.c_str(), -1, &needs, DT_CALCRECT | flags);
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    return {needs.right, needs.bottom};
}

// The visible controls of a window whose text does not fit them, or that reach past the window's
// client area (the Large Fonts notice, which lies there on purpose, aside). Paths in read-only
// fields show their end by design and are not measured.
std::vector<std::string> TextProblems(HWND window) {
    std::vector<std::string> problems;
    RECT client{};
    GetClientRect(window, &client);
    for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c) || GetDlgCtrlID(c) == win32ui::kIdLargeFontsLabel) continue;
        wchar_t cls[32] = {};
        GetClassNameW(c, cls, 32);
        const std::wstring kind = cls;
        const std::string text = win32ui::WindowText(c);
        const std::wstring wide = win32ui::Wide(text);
        const LONG_PTR style = GetWindowLongPtrW(c, GWL_STYLE);
        RECT room{}, placed{};
        GetClientRect(c, &room);
        GetWindowRect(c, &placed);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
        if (placed.right > client.right || placed.bottom > client.bottom)
            problems.push_back("\"" + text + "\" reaches past the window");
        LONG need = 0, height = 0;
        if (kind == L"Button") {
            const LONG_PTR type = style & BS_TYPEMASK;
            const SIZE size = TextExtent(c, wide, 0, DT_SINGLELINE);
            if (type == BS_GROUPBOX) need = size.cx + 12;
            else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) need = size.cx + 8;
            else need = size.cx + GetSystemMetrics(SM_CXMENUCHECK) + 4;
            height = size.cy;
        } else if (kind == L"Static") {
            if ((style & SS_TYPEMASK) > SS_RIGHT) continue;
            const SIZE size = TextExtent(c, wide, room.right, DT_WORDBREAK | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0));
            need = size.cx;
            height = size.cy;
        } else if (kind == L"Edit" || kind == L"ComboBox") {
            HWND edit = kind == L"Edit" ? c : FindWindowExW(c, nullptr, L"Edit", nullptr);
            if (!edit || (style & ES_READONLY)) continue;
            GetClientRect(edit, &room);
            const DWORD margins = static_cast<DWORD>(SendMessageW(edit, EM_GETMARGINS, 0, 0));
            need = TextExtent(edit, wide, 0, DT_SINGLELINE | DT_NOPREFIX).cx + LOWORD(margins) + HIWORD(margins);
        } else {
            continue;
        }
        if (need > room.right || height > room.bottom)
            problems.push_back("\"" + text + "\" needs " + std::to_string(need) + "x" + std::to_string(height) + ", has " +
                               std::to_string(room.right) + "x" + std::to_string(room.bottom));
    }
    return problems;
}

// Every caption and field text fits its control, in the small window and the large one, in the
// main window and in Options, About and the information window; nothing reaches past a window.
TEST(Win32Window, EveryTextFitsAtNormalAndLargeFonts) {
    for (const char* settings : {kSmall, kLargeOnTop}) {
        SCOPED_TRACE(settings);
        Fixture f(settings);
        f.Click(win32ui::kIdStartProcessing);  // the status line says what was written, where
        EXPECT_EQ(f.Text(win32ui::kIdStatus).rfind("Written at 09:05:07: demo-board.emn, ", 0), 0u)
            << f.Text(win32ui::kIdStatus);
        f.Click(win32ui::kIdChkExcludeNames);  // the stems keep their texts, disabled or not
        EXPECT_EQ(TextProblems(f.window->Handle()), std::vector<std::string>{});
        f.Click(win32ui::kIdOptions);
        EXPECT_EQ(TextProblems(f.window->Sub(SubWindow::Options)), std::vector<std::string>{});
        f.Click(win32ui::kIdSubClose, f.window->Sub(SubWindow::Options));
        f.Click(win32ui::kIdAbout);
        SendMessageW(f.window->Sub(SubWindow::About), WM_COMMAND, MAKEWPARAM(win32ui::kIdNotice, STN_CLICKED), 0);
        EXPECT_EQ(TextProblems(f.window->Sub(SubWindow::About)), std::vector<std::string>{});
        EXPECT_EQ(TextProblems(f.window->Sub(SubWindow::Info)), std::vector<std::string>{});
    }
}

// A file dropped from the desktop, as WM_DROPFILES brings it.
void Drop(HWND window, const fs::path& file) {
    const std::wstring path = file.wstring();
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);  // the window frees it
}

// No running host and the offered dialog cancelled: the window keeps "Open snapshot..." with the
// focus on it and takes a dropped snapshot; once the design is open, both are gone.
TEST(Win32Window, WithoutAHostASnapshotCanStillBeOpened) {
    Fixture f(kSmall, false, false);
    HWND main = f.window->Handle();
    EXPECT_EQ(f.openDialogs, std::vector<std::string>{"Open design snapshot..."});
    EXPECT_FALSE(IsWindowEnabled(f.Control(win32ui::kIdStartProcessing)));
    EXPECT_TRUE(IsWindowVisible(f.Control(win32ui::kIdOpenSnapshot)));
    EXPECT_EQ(GetFocus(), f.Control(win32ui::kIdOpenSnapshot));
    EXPECT_TRUE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_EQ(f.Text(win32ui::kIdStatus).rfind("No PCB design is open", 0), 0u);

    Drop(main, f.snapshot);
    f.Pump();
    EXPECT_TRUE(IsWindowEnabled(f.Control(win32ui::kIdStartProcessing)));
    EXPECT_FALSE(IsWindowVisible(f.Control(win32ui::kIdOpenSnapshot)));
    EXPECT_FALSE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_EQ(GetFocus(), f.Control(win32ui::kIdStartProcessing));
    EXPECT_EQ(f.Text(win32ui::kIdIDFDesignFile), (f.dir / "demo-board.emn").string());
    // The output names are chosen with Browse, not typed.
    for (int id : {win32ui::kIdIDFDesignFile, win32ui::kIdIDFLibraryFile, win32ui::kIdReportFileName})
        EXPECT_TRUE(GetWindowLongPtrW(f.Control(id), GWL_STYLE) & ES_READONLY) << id;
}

// The keys as the program's message loop hands them over: Alt and a letter on every button and box,
// Escape and Enter in the sub-windows; the first focus is on "Start Processing".
TEST(Win32Window, KeysReachEveryButtonAndCloseTheSubWindows) {
    Fixture f(kSmall);
    EXPECT_EQ(GetFocus(), f.Control(win32ui::kIdStartProcessing));
    const auto key = [&](UINT message, WPARAM code) {
        MSG msg{GetFocus(), message, code, message == WM_SYSCHAR ? LPARAM{1} << 29 : 0, 0, {}};
        if (!f.window->PreTranslate(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        f.Pump();
    };
    // The main window gets the focus back once the system has activated it again, which under
    // Wine comes a moment after a sub-window is gone; a key before that reaches no control of it.
    const auto focusBack = [&] {
        for (int i = 0; i < 200; ++i) {
            const HWND focus = GetFocus();
            if (focus && (focus == f.window->Handle() || IsChild(f.window->Handle(), focus))) return;
            Sleep(10);
            f.Pump();
        }
    };
    key(WM_KEYDOWN, VK_RETURN);  // the export runs
    EXPECT_EQ(f.Text(win32ui::kIdStatus).rfind("Written at ", 0), 0u) << f.Text(win32ui::kIdStatus);
    key(WM_SYSCHAR, 'o');
    ASSERT_TRUE(f.Visible(SubWindow::Options));
    key(WM_SYSCHAR, 'l');  // "Large Fonts"
    EXPECT_EQ(SendMessageW(GetDlgItem(f.window->Sub(SubWindow::Options), win32ui::kIdLargeFonts), BM_GETCHECK, 0, 0),
              BST_CHECKED);
    key(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(f.Visible(SubWindow::Options));
    EXPECT_TRUE(IsWindowEnabled(f.window->Handle()));
    focusBack();
    key(WM_SYSCHAR, 'a');
    ASSERT_TRUE(f.Visible(SubWindow::About));
    key(WM_KEYDOWN, VK_RETURN);  // "Close" is the default
    EXPECT_FALSE(f.Visible(SubWindow::About));
    focusBack();
    key(WM_SYSCHAR, 'n');  // "Name stems"
    EXPECT_FALSE(f.Checked(win32ui::kIdChkExcludeNames));
    EXPECT_FALSE(IsWindowEnabled(f.Control(win32ui::kIdExclusion1)));

    // Every button and box of the three windows has its key.
    f.Click(win32ui::kIdOptions);
    f.Click(win32ui::kIdSubClose, f.window->Sub(SubWindow::Options));
    f.Click(win32ui::kIdAbout);
    for (HWND window : {f.window->Handle(), f.window->Sub(SubWindow::Options), f.window->Sub(SubWindow::About)}) {
        for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            wchar_t cls[16] = {};
            GetClassNameW(c, cls, 16);
            const LONG_PTR type = GetWindowLongPtrW(c, GWL_STYLE) & BS_TYPEMASK;
            const int id = GetDlgCtrlID(c);
            // The option buttons of the units: every letter of theirs is taken, and the arrows move between them.
            if (std::wstring(cls) != L"Button" || type == BS_GROUPBOX || (id >= win32ui::kIdUnit0 && id < win32ui::kIdUnit0 + 4))
                continue;
            EXPECT_NE(window::AccessKey(win32ui::WindowText(c)), 0) << win32ui::WindowText(c);
        }
    }
}

// Each export's picture goes to the viewer under a name of its own; without a viewer for SVG
// pictures, or when it fails, the window says so and where the picture is.
TEST(Win32Window, PreviewPicturesNeverReplaceEachOther) {
    Fixture f(kSmall);
    f.Click(win32ui::kIdStartProcessing);
    f.Click(win32ui::kIdPreview);
    const std::string first = f.window->PicturePath();
    EXPECT_EQ(first, (f.dir / "demo-board preview.svg").string());
    f.Click(win32ui::kIdPreview);  // the same export: the same picture
    EXPECT_EQ(f.shownPictures, (std::vector<std::string>{first, first}));
    EXPECT_TRUE(f.ui.messages.empty());

    f.ui.answers = {base::MsgResult::Yes, base::MsgResult::Yes, base::MsgResult::Yes};
    f.Click(win32ui::kIdStartProcessing);
    f.ui.messages.clear();
    f.svgViewer.clear();
    f.Click(win32ui::kIdPreview);
    const std::string second = f.window->PicturePath();
    EXPECT_EQ(second, (f.dir / "demo-board preview 2.svg").string());
    EXPECT_TRUE(fs::exists(first) && fs::exists(second));
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].text,
              "No program on this computer shows SVG pictures, so the preview cannot be shown. The picture is saved as " +
                  second);

    f.svgViewer = L"C:\\Viewer\\svg.exe";
    f.pictureShows = false;
    f.Click(win32ui::kIdPreview);
    ASSERT_EQ(f.ui.messages.size(), 2u);
    EXPECT_EQ(f.ui.messages[1].text, "C:\\Viewer\\svg.exe could not show the picture " + second + ": the viewer failed");
}

// A layer name typed in the Min list that the design does not have is flagged there: its tip says so.
TEST(Win32Window, TypedLayerTheDesignDoesNotHaveIsFlagged) {
    Fixture f(kSmall);
    HWND combo = f.Control(win32ui::kIdIDFLayer);
    HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    ASSERT_TRUE(edit);
    const auto tip = [&] {
        wchar_t text[256] = {};
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.hwnd = f.window->Handle();
        info.uId = reinterpret_cast<UINT_PTR>(combo);
        info.lpszText = text;
        HWND tooltip = nullptr;
        for (HWND w = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); w;
             w = FindWindowExW(nullptr, w, TOOLTIPS_CLASSW, nullptr))
            if (GetWindow(w, GW_OWNER) == f.window->Handle()) tooltip = w;
        SendMessageW(tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&info));
        return win32ui::Utf8(text);
    };
    // Typed as the keyboard types: the field's text replaced character by character.
    const auto type = [&](const std::wstring& text) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
        for (wchar_t c : text) SendMessageW(edit, WM_CHAR, c, 1);
        f.Pump();
    };
    type(L"Nowhere");
    EXPECT_EQ(f.window->Model().Options().IDFLayer, "Nowhere");
    EXPECT_EQ(tip(), "The design has no layer named Nowhere");
    type(L"assembly top");
    EXPECT_EQ(tip(), "Component layer to Min (top) side components");
}

}  // namespace

