// The Options, About and information windows, message boxes, file dialogs and the help viewer of
// the native window. Each box and dialog is owned by the window it belongs to.

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <filesystem>

#include "base/file_output.h"
#include "idf/idf_preview.h"
#include "idf/idf_reader.h"
#include "text/file_path.h"
#include "win32ui/export_window.h"
#include "win32ui/win32_text.h"
#include "window/file_filter.h"
#include "window/help_command.h"

namespace corvane::win32ui {

using window::SubWindow;

namespace {

constexpr DWORD kSubStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// "IDF Layout files (*.EMN) |*.EMN" as the dialog wants it: description, NUL, the patterns
// separated by ";", two NULs.
std::wstring DialogFilter(const std::string& filter) {
    const window::FileFilter parts = window::SplitFileFilter(filter);
    std::string patterns;
    for (const std::string& pattern : parts.patterns) patterns += (patterns.empty() ? "" : ";") + pattern;
    std::wstring result = Wide(parts.description);
    result.push_back(L'\0');
    result += Wide(patterns);
    result.push_back(L'\0');
    result.push_back(L'\0');
    return result;
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(text::PathFromUtf8(path), error);
}


}  // namespace

bool StartProcess(const std::wstring& commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

std::wstring SystemHelpViewer() {
    wchar_t viewer[MAX_PATH] = {};
    return SearchPathW(nullptr, L"winhlp32.exe", nullptr, MAX_PATH, viewer, nullptr) > 0 ? viewer : L"";
}

std::wstring SystemBrowser() {
    wchar_t browser[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    return SUCCEEDED(AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, L".html", L"open", browser, &size)) ? browser
                                                                                                           : L"";
}

HWND ExportIdfWindow::CreateSub(SubWindow which) {
    const int i = static_cast<int>(which);
    if (subs_[i]) return subs_[i];
    static const char* const kTitles[] = {"Options", "About the Corvane Cadstar to IDF Translator", "Drisko Info"};
    static const SIZE kSizes[] = {{250, 130}, {360, 250}, {380, 300}};
    HWND owner = which == SubWindow::Info ? CreateSub(SubWindow::About) : hwnd_;
    RECT frame{0, 0, kSizes[i].cx, kSizes[i].cy};
    AdjustWindowRectEx(&frame, kSubStyle, FALSE, 0);
    RECT ownerRect{};
    GetWindowRect(owner, &ownerRect);
    HWND sub = CreateWindowExW(WS_EX_DLGMODALFRAME, kSubClass, Wide(kTitles[i]).c_str(), kSubStyle, ownerRect.left + 30,
                               ownerRect.top + 40, frame.right - frame.left, frame.bottom - frame.top, owner, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(sub, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    subs_[i] = sub;
    subTips_[i] = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, sub,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    switch (which) {
    case SubWindow::Options: BuildOptions(sub); break;
    case SubWindow::About: BuildAbout(sub); break;
    case SubWindow::Info: BuildInfo(sub); break;
    }
    return sub;
}

void ExportIdfWindow::BuildOptions(HWND hwnd) {
    Add(WC_BUTTONW, "Always on top", kChild | WS_TABSTOP | BS_3STATE, kIdAlwaysOnTop, 12, 12, 200, 18,
        "Keep the application on top of other windows", hwnd);
    Add(WC_BUTTONW, "Large Fonts", kChild | WS_TABSTOP | BS_3STATE, kIdLargeFonts, 12, 36, 200, 18,
        "Support the 'Large Fonts' desktop setting", hwnd);
    Add(WC_BUTTONW, "Update INI File", kChild | WS_TABSTOP, kIdUpdateIni, 12, 90, 96, 26, nullptr, hwnd);
    Add(WC_BUTTONW, "Close", kChild | WS_TABSTOP, kIdSubClose, 114, 90, 60, 26, nullptr, hwnd);
    Add(WC_BUTTONW, "Help", kChild | WS_TABSTOP, kIdSubHelp, 180, 90, 60, 26, nullptr, hwnd);
}

void ExportIdfWindow::BuildAbout(HWND hwnd) {
    HWND heading = Add(WC_STATICW, "Corvane", kChild | SS_CENTER, -1, 10, 12, 340, 36, nullptr, hwnd);
    SendMessageW(heading, WM_SETFONT, reinterpret_cast<WPARAM>(headingFont_), FALSE);
    HWND subtitle = Add(WC_STATICW, "Cadstar to IDF Translator", kChild | SS_CENTER, -1, 10, 52, 340, 18, nullptr,
                        hwnd);
    SendMessageW(subtitle, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), FALSE);
    Add(WC_STATICW, "Version: ", kChild | SS_RIGHT, -1, 10, 80, 170, 16, nullptr, hwnd);
    Add(WC_STATICW, base::kProgramVersion, kChild, kIdVersion, 182, 80, 100, 16, nullptr, hwnd);
    Add(WC_STATICW,
        "Corvane Cadstar to IDF Translator is a product of Drisko. Click here for more information about our other "
        "products and services.",
        kChild | SS_NOTIFY | SS_CENTER, kIdNotice, 20, 110, 320, 60, nullptr, hwnd);
    Add(WC_BUTTONW, "Help", kChild | WS_TABSTOP, kIdSubHelp, 190, 210, 76, 26, "Open the Quadrill Help file", hwnd);
    Add(WC_BUTTONW, "Close", kChild | WS_TABSTOP, kIdSubClose, 272, 210, 76, 26, "Close this window", hwnd);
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
    int y = 48;
    for (const char* text : paragraphs) {
        HWND arrow = Add(WC_STATICW, "->", kChild, -1, 12, y, 20, 16, nullptr, hwnd);
        SendMessageW(arrow, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), FALSE);
        Add(WC_STATICW, text, kChild, -1, 36, y, 332, 46, nullptr, hwnd);
        y += 56;
    }
    Add(WC_STATICW, "On the web: www.drisko.example", kChild, -1, 12, y + 4, 300, 16, nullptr, hwnd);
    Add(WC_BUTTONW, "Close", kChild | WS_TABSTOP, kIdSubClose, 300, 266, 70, 26, nullptr, hwnd);
}

void ExportIdfWindow::ShowWindow(SubWindow which, bool shown) {
    HWND sub = shown ? CreateSub(which) : Sub(which);
    if (!sub) return;
    ::ShowWindow(sub, shown ? SW_SHOW : SW_HIDE);
    if (shown) SetForegroundWindow(sub);
}

void ExportIdfWindow::ShowOptionValue(window::OptionBox box, int16_t value) {
    HWND options = CreateSub(SubWindow::Options);
    const int id = box == window::OptionBox::AlwaysOnTop ? kIdAlwaysOnTop : kIdLargeFonts;
    SendMessageW(GetDlgItem(options, id), BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

LRESULT CALLBACK ExportIdfWindow::SubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<ExportIdfWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
        for (int i = 0; i < 3; ++i)
            if (self->subs_[i] == hwnd) return self->OnSubMessage(static_cast<SubWindow>(i), hwnd, msg, wParam, lParam);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT ExportIdfWindow::OnSubMessage(SubWindow which, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: OnSubCommand(which, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_CLOSE: OnSubCommand(which, kIdSubClose, BN_CLICKED); return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void ExportIdfWindow::OnSubCommand(SubWindow which, int id, int code) {
    if (id == kIdNotice && code == STN_CLICKED) {
        model_.NoticeClicked();
        return;
    }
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
    for (SubWindow which : {SubWindow::Options, SubWindow::About})
        if (Sub(which) && IsWindowVisible(Sub(which))) return Sub(which);
    return hwnd_ && IsWindowVisible(hwnd_) ? hwnd_ : nullptr;
}

base::MsgResult ExportIdfWindow::MessageBox(const std::string& text, const std::string& title, base::MsgIcon icon,
                                            base::MsgButtons buttons) {
    // A line break inside a message is a lone carriage return; the box wants CR LF.
    std::wstring body;
    for (wchar_t c : Wide(text)) {
        body.push_back(c);
        if (c == L'\r') body.push_back(L'\n');
    }
    UINT flags = buttons == base::MsgButtons::YesNo ? MB_YESNO : MB_OK;
    switch (icon) {
    case base::MsgIcon::Information: flags |= MB_ICONINFORMATION; break;
    case base::MsgIcon::Critical: flags |= MB_ICONSTOP; break;
    case base::MsgIcon::Exclamation: flags |= MB_ICONEXCLAMATION; break;
    case base::MsgIcon::None: break;
    }
    const int answer = ::MessageBoxW(DialogOwner(), body.c_str(), Wide(title).c_str(), flags);
    if (buttons != base::MsgButtons::YesNo) return base::MsgResult::Ok;
    return answer == IDYES ? base::MsgResult::Yes : base::MsgResult::No;
}

namespace {

std::string FileDialog(HWND owner, const base::FileDialogRequest& request, bool save) {
    const std::wstring filter = DialogFilter(request.filter);
    const std::wstring title = Wide(request.title);
    std::wstring extension = Wide(request.defaultExtension);
    if (!extension.empty() && extension.front() == L'.') extension.erase(0, 1);
    // A design made elsewhere may name a directory that does not exist here; the dialog then starts
    // where it would anyway.
    const std::wstring directory = IsDirectory(request.initialDirectory) ? Wide(request.initialDirectory) : L"";
    std::wstring name = Wide(request.initialName);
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
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    // After a refused overwrite another existing file is confirmed here; Browse picks an existing
    // file as the usual case, and the export asks before it overwrites anything.
    if (save && !request.initialName.empty()) ofn.Flags |= OFN_OVERWRITEPROMPT;
    if (!save) ofn.Flags |= OFN_FILEMUSTEXIST;
    const BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) return std::string();
    return Utf8(std::wstring(name.c_str()));
}

}  // namespace

std::string ExportIdfWindow::SaveFileDialog(const base::FileDialogRequest& request) {
    return FileDialog(DialogOwner(), request, true);
}

std::string ExportIdfWindow::OpenFileDialog(const base::FileDialogRequest& request) {
    if (env_.openDialog) return env_.openDialog(request);
    return FileDialog(DialogOwner(), request, false);
}

bool ExportIdfWindow::StartHelpViewer(int topic) {
    const auto findViewer = env_.findHelpViewer ? env_.findHelpViewer : SystemHelpViewer;
    const auto findBrowser = env_.findBrowser ? env_.findBrowser : SystemBrowser;
    const auto start = env_.startProcess ? env_.startProcess : StartProcess;
    const window::HelpCommand command = window::HelpCommandFor(topic, env_.programDirectory, Utf8(findViewer()));
    // Paths quoted, since the program's folder may hold spaces; the topic's switch as it is.
    const auto quoted = [](const std::string& argument) {
        return argument.rfind('-', 0) == 0 ? Wide(argument) : L"\"" + Wide(argument) + L"\"";
    };
    if (!command.program.empty()) {
        std::wstring line = quoted(command.program);
        for (const std::string& argument : command.arguments) line += L" " + quoted(argument);
        return start(line);
    }
    // Without the old viewer: the help page in the default browser, at the topic. The browser is
    // started with the address itself: opening a file address through the shell drops the part
    // after "#".
    const std::wstring browser = findBrowser();
    if (command.page.empty() || browser.empty()) return false;
    std::wstring page = Wide(command.page);
    std::replace(page.begin(), page.end(), L'\\', L'/');
    return start(L"\"" + browser + L"\" \"file:///" + page + L"#" + Wide(command.anchor) + L"\"");
}

void ExportIdfWindow::OpenPreview(const std::string& boardFile, const std::string& libraryFile) {
    // The picture of the two files, written to the temporary folder and shown by the system's
    // viewer for SVG pictures.
    wchar_t temp[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, temp) == 0) return;
    const std::filesystem::path picture = std::filesystem::path(temp) / "corvane-idf-preview.svg";
    std::string svg;
    try {
        svg = idf::PreviewSvgFromFiles(boardFile, libraryFile);
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Preview", base::MsgIcon::Information, base::MsgButtons::Ok);
        return;
    }
    const std::string pictureName = Utf8(picture.wstring());
    if (int error = 0; !base::WriteWholeFile(pictureName, svg, error)) {
        MessageBox("Cannot write " + pictureName + ": " + base::SystemReason(error), "Preview", base::MsgIcon::Information,
                   base::MsgButtons::Ok);
        return;
    }
    ShellExecuteW(hwnd_, L"open", picture.wstring().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace corvane::win32ui
