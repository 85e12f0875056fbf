// The Options, About and information windows, message boxes, file dialogs and the help viewer of
// the native window. Each box and dialog is owned by the window it belongs to.

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/file_output.h"
#include "idf/idf_preview.h"
#include "idf/idf_reader.h"
#include "text/file_path.h"
#include "win32ui/export_window.h"
#include "win32ui/win32_text.h"
#include "window/captions.h"
#include "window/file_filter.h"
#include "window/help_command.h"

namespace corvane::win32ui {

using window::SubWindow;

namespace {

// Popup windows with a caption and a system menu but no sizing border, so each sub-window keeps
// the size CreateSub gives it. CreateSub also passes this style to AdjustWindowRectEx, so the
// outer frame is worked out for this same style.
constexpr DWORD kSubStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Every control of a sub-window is a visible child. Tab stops and button styles are added control
// by control.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// "IDF Layout files (*.EMN) |*.EMN" as the dialog wants it: description, NUL, the patterns
// separated by ";", two NULs.
std::wstring DialogFilter(const std::string& filter) {
    // The filter text is split into its description and its patterns. The patterns are then joined
    // with ";", so the two patterns "*.EMN" and "*.EMP" give "*.EMN;*.EMP".
    const window::FileFilter parts = window::SplitFileFilter(filter);
    std::string patterns;
    for (const std::string& pattern : parts.patterns) patterns += (patterns.empty() ? "" : ";") + pattern;
    std::wstring result = Wide(parts.description);
    // Each NUL is pushed on its own, because joining a literal that holds a NUL would stop at it.
    // The last two pushed NULs end the whole list, as the open and save dialogs require.
    result.push_back(L'\0');
    result += Wide(patterns);
    result.push_back(L'\0');
    result.push_back(L'\0');
    return result;
}

// An empty path is refused before the file system is asked.
bool IsDirectory(const std::string& path) {
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    return !path.empty() && std::filesystem::is_directory(text::PathFromUtf8(path), error);
}

std::string Cap(window::CaptionWindow which, const char* name) { return std::string(window::CaptionText(which, name)); }

std::string TempFolder() {
    wchar_t temp[MAX_PATH + 1] = {};
    // GetTempPathW returns 0 on failure. That gives an empty folder, which is handed on to
    // NewPicturePath.
    return GetTempPathW(MAX_PATH + 1, temp) == 0 ? std::string() : Utf8(temp);
}

}  // namespace

// Runs a whole command line and does not wait for the child. On failure it returns false and
// leaves GetLastError for the caller to read.
bool StartProcess(const std::wstring& commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command-line buffer, so it gets a modifiable copy rather
    // than the caller's constant string.
    std::wstring line = commandLine;
    // With no application name, the first token of the line names the program. That is why
    // StartHelpViewer quotes the program path.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // The handles are closed at once, since nothing here tracks the child. The started program
    // keeps running.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::wstring SystemHelpViewer() {
    wchar_t viewer[MAX_PATH] = {};
    // A null search path means the system's usual search order. A result of 0 means the viewer was
    // not found, and the empty string returned then tells the help code there is no old viewer.
    return SearchPathW(nullptr, L"winhlp32.exe", nullptr, MAX_PATH, viewer, nullptr) > 0 ? viewer : L"";
}

std::string SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address in
    // text. It is released below with LocalFree.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // When the system has no text for the number, the message becomes "error " and the number, for
    // example "error 1234".
    std::wstring message = length && text ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text) LocalFree(text);
    // System messages end in a line break and sometimes a space. These are trimmed so the text can
    // sit inside a longer sentence, as OpenPreview and the help start do.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' '))
        message.pop_back();
    return Utf8(message);
}

std::wstring SystemSvgViewer() {
    wchar_t viewer[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    // Asks for the program registered for the "open" verb of .svg files. Any failure, including no
    // association, gives an empty string, which OpenPreview treats as no viewer.
    return SUCCEEDED(AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, L".svg", L"open", viewer, &size)) ? viewer
                                                                                                          : L"";
}

bool ShellOpen(const std::wstring& file, std::string& reason) {
    SHELLEXECUTEINFOW execute{};
    execute.cbSize = sizeof(execute);
    // The window says what went wrong, in its own box.
    execute.fMask = SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"open";
    execute.lpFile = file.c_str();
    execute.nShow = SW_SHOWNORMAL;
    // GetLastError is read right after the call fails, before any other call can change it.
    if (ShellExecuteExW(&execute)) return true;
    reason = SystemErrorText(GetLastError());
    return false;
}

std::wstring SystemBrowser() {
    wchar_t browser[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    // The same query for .html files. StartHelpViewer starts this program directly with a file
    // address.
    return SUCCEEDED(AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, L".html", L"open", browser, &size)) ? browser
                                                                                                           : L"";
}

// Creates a sub-window on first use and caches it in subs_ by the enum's value, so later calls
// return the same window and its controls are built only once.
HWND ExportIdfWindow::CreateSub(SubWindow which) {
    const int i = static_cast<int>(which);
    if (subs_[i]) return subs_[i];
    // Titles and client sizes are indexed by the SubWindow value, so their order must follow
    // Options, About, Info. The sizes are client pixels of the small window.
    static const char* const kTitles[] = {"Options", "About the Corvane Cadstar to IDF Translator", "Drisko Info"};
    static const SIZE kSizes[] = {{250, 130}, {360, 250}, {380, 300}};
    // The information window is owned by the About window, which is created first if needed. The
    // recursion ends because About is owned by the main window.
    HWND owner = which == SubWindow::Info ? CreateSub(SubWindow::About) : hwnd_;
    // Large fonts make these windows larger too, by the main window's scale.
    const auto scaled = [this](LONG v) { return static_cast<LONG>(std::lround(static_cast<double>(v) * scale_)); };
    // Client size scaled and rounded, then grown to the outer frame. For example, Options at scale
    // 1.25 asks for a client area of 313 by 163, from 312.5 and 162.5 rounded.
    RECT frame{0, 0, scaled(kSizes[i].cx), scaled(kSizes[i].cy)};
    AdjustWindowRectEx(&frame, kSubStyle, FALSE, 0);
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    // Placed 30 pixels right of and 40 below the owner's top-left corner.
    HWND sub = CreateWindowExW(WS_EX_DLGMODALFRAME, kSubClass, Wide(kTitles[i]).c_str(), kSubStyle, ownerRect.left + 30,
                               ownerRect.top + 40, frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    // The pointer is stored only after creation. Messages sent while the window is being created
    // therefore reach DefWindowProcW through SubProc.
    SetWindowLongPtrW(sub, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // SubProc recognizes the window by this entry, so it must be set before any message is meant
    // to reach OnSubMessage.
    subs_[i] = sub;
    // Each sub-window has its own tooltip control, kept in subTips_ at the same index.
    subTips_[i] = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, sub,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    switch (which) {
    case SubWindow::Options: BuildOptions(sub); break;
    case SubWindow::About: BuildAbout(sub); break;
    case SubWindow::Info: BuildInfo(sub); break;
    }
    // Called after every control exists, so all of them are placed for the current scale.
    ArrangeChildren(sub);
    return sub;
}

// In each sub-window "Close" is the default button: Enter on no other button closes it, as Escape does.
void ExportIdfWindow::BuildOptions(HWND hwnd) {
    using window::CaptionWindow;
    // BS_3STATE is not an automatic style, so a click does not change the box by itself.
    // OnSubCommand sets the new state and tells the model. This also lets the model show a grey
    // box through ShowOptionValue.
    Add(WC_BUTTONW, Cap(CaptionWindow::Options, "AlwaysOnTop"), kChild | WS_TABSTOP | BS_3STATE, kIdAlwaysOnTop, 12,
        12, 200, 18, "Keep the application on top of other windows", hwnd);
    Add(WC_BUTTONW, Cap(CaptionWindow::Options, "chkLargeFonts"), kChild | WS_TABSTOP | BS_3STATE, kIdLargeFonts, 12,
        36, 200, 18, "Support the 'Large Fonts' desktop setting", hwnd);
    // The three buttons share the bottom row at y 90. Close is the default button, so Enter on no
    // other button presses it.
    Add(WC_BUTTONW, Cap(CaptionWindow::Options, "cmdUpdateIni"), kChild | WS_TABSTOP, kIdUpdateIni, 12, 90, 96, 26,
        nullptr, hwnd);
    Add(WC_BUTTONW, Cap(CaptionWindow::Options, "cmdClose"), kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, kIdSubClose, 114,
        90, 60, 26, nullptr, hwnd);
    Add(WC_BUTTONW, Cap(CaptionWindow::Options, "cmdHelp"), kChild | WS_TABSTOP, kIdSubHelp, 180, 90, 60, 26, nullptr,
        hwnd);
}

void ExportIdfWindow::BuildAbout(HWND hwnd) {
    // An id of -1 marks static text that no code looks up. The font is set without a redraw
    // because the window is not shown yet.
    HWND heading = Add(WC_STATICW, "Corvane", kChild | SS_CENTER, -1, 10, 12, 340, 36, nullptr, hwnd);
    SendMessageW(heading, WM_SETFONT, reinterpret_cast<WPARAM>(headingFont_), FALSE);
    HWND subtitle = Add(WC_STATICW, "Cadstar to IDF Translator", kChild | SS_CENTER, -1, 10, 52, 340, 18, nullptr,
                        hwnd);
    SendMessageW(subtitle, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), FALSE);
    Add(WC_STATICW, "Version: ", kChild | SS_RIGHT, -1, 10, 80, 170, 16, nullptr, hwnd);
    // kIdVersion gives tests a way to find and read the version label.
    Add(WC_STATICW, base::kProgramVersion, kChild, kIdVersion, 182, 80, 100, 16, nullptr, hwnd);
    // SS_NOTIFY makes this static text send STN_CLICKED, which OnSubCommand passes to the model's
    // NoticeClicked.
    Add(WC_STATICW,
        "Corvane Cadstar to IDF Translator is a product of Drisko. Click here for more information about our other "
        "products and services.",
        kChild | SS_NOTIFY | SS_CENTER, kIdNotice, 20, 110, 320, 60, nullptr, hwnd);
    Add(WC_BUTTONW, Cap(window::CaptionWindow::About, "cmdHelp"), kChild | WS_TABSTOP, kIdSubHelp, 190, 210, 76, 26,
        "Open the Quadrill Help file", hwnd);
    Add(WC_BUTTONW, Cap(window::CaptionWindow::About, "cmdClose"), kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, kIdSubClose,
        272, 210, 76, 26, "Close this window", hwnd);
}

void ExportIdfWindow::BuildInfo(HWND hwnd) {
    Add(WC_STATICW,
        "Drisko builds links between electrical and mechanical design tools. Besides this translator we offer:",
        kChild, -1, 12, 10, 356, 32, nullptr, hwnd);
    const char* const paragraphs[] = {
        "Translators for further PCB design systems, writing IDF 2.0 and 3.0 board and library files for the common "
        "mechanical CAD packages.",
        "Import of IDF files back into the PCB design, so that outlines, keep-outs and component positions changed by "
        "the mechanical designer return to the board.",
        "Custom versions of our translators, training and support for design teams that exchange data between the two "
        "disciplines.",
    };
    // Paragraphs stack from y 48, 56 pixels apart, at 48, 104 and 160. Each text is 46 pixels
    // high, leaving a 10-pixel gap, and the web line follows at 220.
    int y = 48;
    for (const char* text : paragraphs) {
        HWND arrow = Add(WC_STATICW, "->", kChild, -1, 12, y, 20, 16, nullptr, hwnd);
        SendMessageW(arrow, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), FALSE);
        Add(WC_STATICW, text, kChild, -1, 36, y, 332, 46, nullptr, hwnd);
        y += 56;
    }
    Add(WC_STATICW, "On the web: www.drisko.example", kChild, -1, 12, y + 4, 300, 16, nullptr, hwnd);
    Add(WC_BUTTONW, Cap(window::CaptionWindow::Info, "cmdClose"), kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, kIdSubClose,
        300, 266, 70, 26, nullptr, hwnd);
}

void ExportIdfWindow::ShowWindow(SubWindow which, bool shown) {
    // Showing creates the window on demand. Hiding a window that was never created finds null and
    // does nothing.
    HWND sub = shown ? CreateSub(which) : Sub(which);
    if (!sub) return;
    ::ShowWindow(sub, shown ? SW_SHOW : SW_HIDE);
    if (!shown) return;
    // Brought to the front before the focus is set, so the keys go to this window at once.
    SetForegroundWindow(sub);
    // The keys work at once: the focus starts on "Close", which Enter and Escape both press.
    SetFocus(GetDlgItem(sub, kIdSubClose));
}

void ExportIdfWindow::ShowOptionValue(window::OptionBox box, int16_t value) {
    // Creates the Options window if needed, so the model can set its boxes before it is first
    // shown.
    HWND options = CreateSub(SubWindow::Options);
    const int id = box == window::OptionBox::AlwaysOnTop ? kIdAlwaysOnTop : kIdLargeFonts;
    // The value is used directly as the check state: 0 clear, 1 checked, 2 grey.
    SendMessageW(GetDlgItem(options, id), BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

LRESULT CALLBACK ExportIdfWindow::SubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Null until CreateSub stores it. Until then, and for any handle not in subs_, messages go to
    // DefWindowProcW.
    auto* self = reinterpret_cast<ExportIdfWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
        for (int i = 0; i < 3; ++i)
            if (self->subs_[i] == hwnd) return self->OnSubMessage(static_cast<SubWindow>(i), hwnd, msg, wParam, lParam);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT ExportIdfWindow::OnSubMessage(SubWindow which, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Slot 0 of focus_ is for the main window. Slots 1 to 3 hold the sub-windows in enum order.
    HWND& focus = focus_[1 + static_cast<int>(which)];
    switch (msg) {
    case WM_COMMAND: OnSubCommand(which, LOWORD(wParam), HIWORD(wParam)); return 0;
    // The caption's close box and Alt+F4 act like the Close button, so the model decides.
    // DefWindowProcW is skipped, so the window is not destroyed and stays cached.
    case WM_CLOSE: OnSubCommand(which, kIdSubClose, BN_CLICKED); return 0;
    case WM_ACTIVATE:
        // On leaving, the focused control is remembered, but only when it belongs to this window.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND now = GetFocus();
            if (now && IsChild(hwnd, now)) focus = now;
        } else if (!HIWORD(wParam) && focus && IsWindow(focus)) {
            SetFocus(focus);
            return 0;
        }
        break;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void ExportIdfWindow::OnSubCommand(SubWindow which, int id, int code) {
    // Escape (IDCANCEL) closes the window; Enter (IDOK) presses the button that has the focus, or
    // the default, "Close", when the focus is on no button.
    if (id == IDOK && PressFocusedButton(Sub(which))) return;
    if (id == IDCANCEL || id == IDOK) id = kIdSubClose;
    if (id == kIdNotice && code == STN_CLICKED) {
        model_.NoticeClicked();
        return;
    }
    // Notifications other than a click are ignored.
    if (code != BN_CLICKED) return;
    if (id == kIdAlwaysOnTop || id == kIdLargeFonts) {
        HWND box = GetDlgItem(Sub(which), id);
        // A click checks a cleared or grey box and clears a checked one.
        const int16_t value = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 0 : 1;
        SendMessageW(box, BM_SETCHECK, static_cast<WPARAM>(value), 0);
        model_.OptionClicked(id == kIdAlwaysOnTop ? window::OptionBox::AlwaysOnTop : window::OptionBox::chkLargeFonts,
                             value);
        return;
    }
    // The sub-window decides what the shared Close and Help ids mean. The information window has
    // no Help button, and any other id does nothing.
    switch (which) {
    case SubWindow::Options:
        if (id == kIdUpdateIni) model_.UpdateIniClicked();
        else if (id == kIdSubClose) model_.OptionsClosed();
        else if (id == kIdSubHelp) model_.OptionsHelpClicked();
        break;
    case SubWindow::About:
        if (id == kIdSubClose) model_.AboutClosed();
        else if (id == kIdSubHelp) model_.AboutHelpClicked();
        break;
    case SubWindow::Info:
        if (id == kIdSubClose) model_.InfoClosed();
        break;
    }
}

// The visible sub-window that holds the main window disabled, else the main window while shown.
HWND ExportIdfWindow::DialogOwner() const {
    // Options is checked before About. The information window is never chosen as owner.
    for (SubWindow which : {SubWindow::Options, SubWindow::About})
        if (Sub(which) && IsWindowVisible(Sub(which))) return Sub(which);
    // With the main window hidden or not yet created, there is no owner, so a box stands alone.
    return hwnd_ && IsWindowVisible(hwnd_) ? hwnd_ : nullptr;
}

base::MsgResult ExportIdfWindow::MessageBox(const std::string& text, const std::string& title, base::MsgIcon icon,
                                            base::MsgButtons buttons) {
    // A line break inside a message is a lone carriage return; the box wants CR LF.
    std::wstring body;
    // Each carriage return gets a line feed after it, so "A\rB" becomes "A\r\nB".
    for (wchar_t c : Wide(text)) {
        body.push_back(c);
        if (c == L'\r') body.push_back(L'\n');
    }
    // Any choice of buttons other than Yes and No shows a single OK button.
    UINT flags = buttons == base::MsgButtons::YesNo ? MB_YESNO : MB_OK;
    switch (icon) {
    case base::MsgIcon::Information: flags |= MB_ICONINFORMATION; break;
    case base::MsgIcon::Critical: flags |= MB_ICONSTOP; break;
    case base::MsgIcon::Exclamation: flags |= MB_ICONEXCLAMATION; break;
    case base::MsgIcon::None: break;
    }
    const int answer = ::MessageBoxW(DialogOwner(), body.c_str(), Wide(title).c_str(), flags);
    // A box with only OK always answers Ok. In a Yes/No box, any answer other than IDYES counts as
    // No.
    if (buttons != base::MsgButtons::YesNo) return base::MsgResult::Ok;
    return answer == IDYES ? base::MsgResult::Yes : base::MsgResult::No;
}

namespace {

std::string FileDialog(HWND owner, const base::FileDialogRequest& request, bool save) {
    const std::wstring filter = DialogFilter(request.filter);
    const std::wstring title = Wide(request.title);
    std::wstring extension = Wide(request.defaultExtension);
    // The dialog wants the default extension without its dot, so ".emn" becomes "emn".
    if (!extension.empty() && extension.front() == L'.') extension.erase(0, 1);
    // A design made elsewhere may name a directory that does not exist here; the dialog then starts
    // where it would anyway.
    const std::wstring directory = IsDirectory(request.initialDirectory) ? Wide(request.initialDirectory) : L"";
    std::wstring name = Wide(request.initialName);
    // The initial name is followed by NULs up to MAX_PATH * 4 characters. The dialog writes the
    // chosen path into this buffer, and nMaxFile gives its whole length in characters.
    name.resize(MAX_PATH * 4, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = name.data();
    ofn.nMaxFile = static_cast<DWORD>(name.size());
    ofn.lpstrTitle = title.c_str();
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    ofn.lpstrInitialDir = directory.empty() ? nullptr : directory.c_str();
    // OFN_NOCHANGEDIR keeps the dialog from changing the program's current directory.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    // After a refused overwrite another existing file is confirmed here; Browse picks an existing
    // file as the usual case, and the export asks before it overwrites anything.
    if (save && !request.initialName.empty()) ofn.Flags |= OFN_OVERWRITEPROMPT;
    // An open dialog accepts only a file that exists.
    if (!save) ofn.Flags |= OFN_FILEMUSTEXIST;
    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    // Cancel or failure returns an empty string, which callers take as nothing chosen.
    if (!chosen) return std::string();
    // Taking c_str() cuts the text at the first NUL, dropping the padding.
    return Utf8(std::wstring(name.c_str()));
}

}  // namespace

std::string ExportIdfWindow::SaveFileDialog(const base::FileDialogRequest& request) {
    return FileDialog(DialogOwner(), request, true);
}

std::string ExportIdfWindow::OpenFileDialog(const base::FileDialogRequest& request) {
    // A test hook replaces the system dialog entirely.
    if (env_.openDialog) return env_.openDialog(request);
    return FileDialog(DialogOwner(), request, false);
}

window::HelpStart ExportIdfWindow::StartHelpViewer(int topic) {
    // Each of the three hooks falls back to the system function when a test has not set it.
    const auto findViewer = env_.findHelpViewer ? env_.findHelpViewer : SystemHelpViewer;
    const auto findBrowser = env_.findBrowser ? env_.findBrowser : SystemBrowser;
    const auto start = env_.startProcess ? env_.startProcess : StartProcess;
    // Given the topic, the program folder and the viewer found, the command names either a program
    // with arguments, a page to open in a browser, or neither.
    const window::HelpCommand command = window::HelpCommandFor(topic, env_.programDirectory, Utf8(findViewer()));
    // Paths quoted, since the program's folder may hold spaces; the topic's switch as it is.
    const auto quoted = [](const std::string& argument) {
        // An argument starting with "-" stays bare, so "-n12" is passed as it is. Anything else is
        // quoted, so a path with spaces stays one argument.
        return argument.rfind('-', 0) == 0 ? Wide(argument) : L"\"" + Wide(argument) + L"\"";
    };
    if (!command.program.empty()) {
        std::wstring line = quoted(command.program);
        for (const std::string& argument : command.arguments) line += L" " + quoted(argument);
        if (start(line)) return {true, "", ""};
        // Gives what could not be started and the system's reason from GetLastError right after
        // the failure.
        return {false, command.program, SystemErrorText(GetLastError())};
    }
    // With neither a program nor a page, an empty result is returned.
    if (command.page.empty()) return {};
    // Without the old viewer: the help page in the default browser, at the topic. The browser is
    // started with the address itself: opening a file address through the shell drops the part
    // after "#".
    const std::wstring browser = findBrowser();
    if (browser.empty()) return {false, command.page, "no program is registered to open .html files"};
    std::wstring page = Wide(command.page);
    std::replace(page.begin(), page.end(), L'\\', L'/');
    if (start(L"\"" + browser + L"\" \"file:///" + page + L"#" + Wide(command.anchor) + L"\"")) return {true, "", ""};
    return {false, Utf8(browser), SystemErrorText(GetLastError())};
}

// The picture of the two files, handed to the system's viewer for SVG pictures. Each export's
// picture has a name of its own beside the earlier ones, so that one picture never replaces
// another; a second Preview of the same export writes its picture again under the same name.
void ExportIdfWindow::OpenPreview(const std::string& boardFile, const std::string& libraryFile) {
    // Boxes go the model's way, which tests answer.
    base::UserInteraction& ui = env_.ui ? *env_.ui : *this;
    std::string svg;
    try {
        // A file that cannot be read or drawn throws. Its message is shown and nothing is written.
        svg = idf::PreviewSvgFromFiles(boardFile, libraryFile);
    } catch (const std::exception& e) {
        ui.MessageBox(e.what(), "Preview", base::MsgIcon::Information, base::MsgButtons::Ok);
        return;
    }
    // A new name is chosen when there is none yet or when the model's count of finished exports
    // has changed. After export 2, the first Preview picks a name and records 2. Another Preview
    // while the count is 2 rewrites that file, and export 3 gets a new name.
    if (picture_.empty() || picturedExport_ != model_.FinishedExports()) {
        // A test folder, else the system's temporary folder. That folder is empty when
        // GetTempPathW fails.
        picture_ = window::NewPicturePath(env_.pictureFolder ? env_.pictureFolder() : TempFolder(), boardFile);
        picturedExport_ = model_.FinishedExports();
    }
    // WriteWholeFile fills in an error number on failure, which SystemReason turns into text for
    // the box.
    if (int error = 0; !base::WriteWholeFile(picture_, svg, error)) {
        ui.MessageBox("Cannot write " + picture_ + ": " + base::SystemReason(error), "Preview", base::MsgIcon::Information,
                   base::MsgButtons::Ok);
        return;
    }
    // The viewer lookup only decides whether to try. The picture itself is opened through the
    // shell or the test hook.
    const std::wstring viewer = env_.findSvgViewer ? env_.findSvgViewer() : SystemSvgViewer();
    if (viewer.empty()) {
        // The picture stays written, and its path is given so the user can open it some other way.
        ui.MessageBox("No program on this computer shows SVG pictures, so the preview cannot be shown. The picture is "
                   "saved as " + picture_,
                   "Preview", base::MsgIcon::Information, base::MsgButtons::Ok);
        return;
    }
    std::string reason;
    // The reason is filled only when showing fails, and it is shown in the box below.
    const bool shown = env_.showPicture ? env_.showPicture(Wide(picture_), reason) : ShellOpen(Wide(picture_), reason);
    if (!shown)
        ui.MessageBox(Utf8(viewer) + " could not show the picture " + picture_ + ": " + reason, "Preview",
                   base::MsgIcon::Information, base::MsgButtons::Ok);
}

}  // namespace corvane::win32ui
