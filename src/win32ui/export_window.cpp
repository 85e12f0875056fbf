#include "win32ui/export_window.h"

#include <commctrl.h>

#include <cmath>

#include "win32ui/win32_text.h"

namespace corvane::win32ui {

using window::Box;
using window::Field;

namespace {

constexpr wchar_t kMainClass[] = L"CorvaneExportIDF";

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;
constexpr DWORD kCheck = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kEdit = kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kCombo = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kLabel = kChild | SS_LEFT;

struct BoxId {
    Box box;
    int id;
};
constexpr BoxId kBoxes[] = {
    {Box::chkAutoGen, kIdChkAutoGen},
    {Box::chkDefaultHeight, kIdChkDefaultHeight},
    {Box::chkExcludeHoleParts, kIdChkExcludeHoleParts},
    {Box::chkExcludeNames, kIdChkExcludeNames},
    {Box::chkOutputDrilledHoles, kIdChkOutputDrilledHoles},
    {Box::chkExportPins, kIdChkExportPins},
    {Box::blnSinglePinCompToHole, kIdSinglePinCompToHole},
    {Box::chkExportIDFReport, kIdChkExportIDFReport},
    {Box::chkStrictIdf, kIdChkStrictIdf},
    {Box::chkOmitProperties, kIdChkOmitProperties},
    {Box::chkStepModel, kIdChkStepModel},
};

void RegisterClasses(HINSTANCE instance, WNDPROC mainProc, WNDPROC subProc) {
    static bool registered = false;
    if (registered) return;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = mainProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kMainClass;
    RegisterClassExW(&wc);
    wc.lpfnWndProc = subProc;
    wc.lpszClassName = kSubClass;
    RegisterClassExW(&wc);
    registered = true;
}

}  // namespace

ExportIdfWindow::ExportIdfWindow(WindowEnvironment env)
    : env_(std::move(env)),
      systemRegional_(env_.regional ? nullptr : std::make_unique<base::SystemRegional>()),
      model_(*this, env_.ui ? *env_.ui : *this, env_.regional ? *env_.regional : *systemRegional_,
             env_.programDirectory) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterClasses(instance, MainProc, SubProc);
    hwnd_ = CreateWindowExW(0, kMainClass, L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                            50, 50, 390, 400, nullptr, nullptr, instance, this);
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               hwnd_, nullptr, instance, nullptr);
    SetFonts(false);
    BuildControls();
    Arrange(1.0);
    model_.ShowStartValues();
    building_ = false;
}

ExportIdfWindow::~ExportIdfWindow() {
    for (HWND sub : subs_)
        if (sub) DestroyWindow(sub);
    if (hwnd_) DestroyWindow(hwnd_);
    for (HFONT font : {font_, boldFont_, headingFont_})
        if (font) DeleteObject(font);
}

void ExportIdfWindow::Load() { model_.Load({env_.runningHost, env_.snapshotPath}); }

HWND ExportIdfWindow::Add(const wchar_t* cls, const std::string& text, DWORD style, int id, int x, int y, int w,
                          int h, const char* tip, HWND parent) {
    HWND owner = parent ? parent : hwnd_;
    HWND control = CreateWindowExW(0, cls, Wide(text).c_str(), style, x, y, w, h, owner,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    places_[control] = RECT{x, y, x + w, y + h};
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    HWND tips = parent ? nullptr : tooltip_;
    for (int i = 0; i < 3 && parent; ++i)
        if (subs_[i] == parent) tips = subTips_[i];
    if (tip && tips) {
        TTTOOLINFOW info{};
        info.cbSize = sizeof(info);
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = owner;
        info.uId = reinterpret_cast<UINT_PTR>(control);
        std::wstring wide = Wide(tip);
        info.lpszText = wide.data();
        SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        // A drop-down's pointer rests on its edit field, a tool of its own.
        if (HWND edit = FindWindowExW(control, nullptr, L"Edit", nullptr)) {
            info.uId = reinterpret_cast<UINT_PTR>(edit);
            info.hwnd = control;
            SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
        }
    }
    return control;
}

// Positions in pixels of the small window's client area; the large window scales them.
void ExportIdfWindow::BuildControls() {
    Add(WC_BUTTONW, "Selections ", kGroup, -1, 4, 0, 372, 150);
    Add(WC_BUTTONW, "Layers for component outlines ", kGroup, -1, 10, 14, 180, 82);
    Add(WC_STATICW, "Min", kLabel, -1, 16, 33, 26, 14);
    Add(WC_COMBOBOXW, "", kCombo, kIdIDFLayer, 44, 29, 140, 150, "Component layer to Min (top) side components");
    Add(WC_STATICW, "Max", kLabel, -1, 16, 56, 26, 14);
    Add(WC_COMBOBOXW, "", kCombo, kIdBotIDFLayer, 44, 52, 140, 150,
        "Component layer to Max (bottom) side components");
    Add(WC_BUTTONW, "Autogen component shapes", kCheck, kIdChkAutoGen, 16, 76, 170, 16,
        "Auto-generate component shapes if Closed Outlines are not found on selected layers");
    Add(WC_BUTTONW, "Board ", kGroup, -1, 10, 98, 180, 46);
    Add(WC_STATICW, "Thickness", kLabel, -1, 16, 119, 56, 14);
    Add(WC_EDITW, "", kEdit, kIdBoardThickness, 74, 115, 70, 20, "Specify a thickness for the board");

    Add(WC_BUTTONW, "Height ", kGroup, -1, 196, 14, 174, 68);
    Add(WC_STATICW, "Attribute name", kLabel, -1, 202, 34, 76, 14);
    Add(WC_EDITW, "", kEdit, kIdHeightAttribName, 280, 30, 84, 20, "Specify the attribute name for height values");
    Add(WC_BUTTONW, "Add default value ..", kCheck, kIdChkDefaultHeight, 202, 56, 112, 16,
        "Add a default height to all Parts without a specified value");
    Add(WC_EDITW, "", kEdit, kIdDefaultHeight, 316, 54, 48, 20, "Set the default height value");
    Add(WC_BUTTONW, "Exclusions ", kGroup, -1, 196, 84, 174, 60);
    Add(WC_BUTTONW, "Parts with 'Hole' attribute", kCheck, kIdChkExcludeHoleParts, 202, 100, 164, 16,
        "Disable output of Parts with a 'hole' attribute");
    Add(WC_BUTTONW, "Name stems", kCheck, kIdChkExcludeNames, 202, 121, 78, 16,
        "Do not output Parts with the specified name stem(s)");
    for (int i = 0; i < 4; ++i) Add(WC_EDITW, "", kEdit, kIdExclusion1 + i, 282 + i * 21, 119, 20, 20);

    Add(WC_BUTTONW, "Output ", kGroup, -1, 4, 150, 372, 160);
    Add(WC_BUTTONW, "IDF ", kGroup, -1, 10, 164, 56, 46, "Select the IDF format to suit your target MCAD software");
    HWND syntax = Add(WC_COMBOBOXW, "", kCombo, kIdIDFSyntax, 16, 182, 44, 80);
    for (const wchar_t* item : {L"2.0", L"3.0"})
        SendMessageW(syntax, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    Add(WC_BUTTONW, "Units ", kGroup, -1, 70, 164, 100, 46,
        "Select either Metric (mm) or Imperial (thou) untis for output");
    Add(WC_BUTTONW, "mm", kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kIdUnit0, 76, 178, 40, 15);
    Add(WC_BUTTONW, "thou", kChild | BS_AUTORADIOBUTTON, kIdUnit0 + 1, 120, 178, 46, 15);
    // cm exists but is not offered.
    Add(WC_BUTTONW, "cm", WS_CHILD | BS_AUTORADIOBUTTON, kIdUnit0 + 2, 76, 193, 40, 15);
    Add(WC_BUTTONW, "inch", kChild | BS_AUTORADIOBUTTON, kIdUnit0 + 3, 120, 193, 46, 15);
    Add(WC_BUTTONW, "Drilled Holes ", kGroup | WS_GROUP, -1, 174, 164, 196, 46);
    Add(WC_BUTTONW, "Output Holes", kCheck, kIdChkOutputDrilledHoles, 180, 178, 92, 15,
        "Output components with a 'Hole' attribute as Drilled Holes");
    Add(WC_BUTTONW, "+ Pins", kCheck, kIdChkExportPins, 280, 178, 70, 15, "Output all Thru pins as Drilled Holes");
    Add(WC_BUTTONW, "Single Pin Comp's to Holes", kCheck, kIdSinglePinCompToHole, 180, 193, 180, 15,
        "Convert all single pin components to Drilled Holes");

    Add(WC_BUTTONW, "File Names ", kGroup, -1, 10, 212, 360, 94);
    Add(WC_STATICW, "Design file", kLabel, -1, 16, 231, 58, 14);
    Add(WC_EDITW, "", kEdit, kIdIDFDesignFile, 76, 228, 102, 20);
    Add(WC_BUTTONW, "Browse", kButton, kIdBrowseDesign, 182, 227, 56, 22);
    Add(WC_STATICW, "Library file", kLabel, -1, 16, 255, 58, 14);
    Add(WC_EDITW, "", kEdit, kIdIDFLibraryFile, 76, 252, 102, 20);
    Add(WC_BUTTONW, "Browse", kButton, kIdBrowseLibrary, 182, 251, 56, 22);
    // "3D model (STEP)" sits over the two boxes beside the report's name: the fixed window has no
    // room for a third beside them.
    Add(WC_BUTTONW, "3D model (STEP)", kCheck, kIdChkStepModel, 242, 254, 122, 16,
        "Also write the board's 3D model as STEP, under the board file's name with .step");
    Add(WC_BUTTONW, "Report", kCheck, kIdChkExportIDFReport, 16, 279, 58, 16);
    Add(WC_EDITW, "", kEdit, kIdReportFileName, 76, 277, 94, 20);
    // "IDF strict" and "Omit property lines" sit beside the report's name, where the fixed window
    // has room for them.
    Add(WC_BUTTONW, "IDF strict", kCheck, kIdChkStrictIdf, 174, 279, 64, 16,
        "Write files every conforming IDF reader accepts (mm or thou) and check them");
    Add(WC_BUTTONW, "Omit property lines", kCheck, kIdChkOmitProperties, 242, 279, 122, 16,
        "Leave every property (PROP) line out of the library file, for importers that stop at the first one");

    Add(WC_BUTTONW, "Start Processing", kButton | WS_DISABLED, kIdStartProcessing, 4, 314, 98, 24);
    Add(WC_BUTTONW, "Preview", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, kIdPreview, 104, 314, 52, 24,
        "Show a picture of the files the last export wrote");
    Add(WC_BUTTONW, "Close", kButton, kIdClose, 158, 314, 52, 24);
    Add(WC_BUTTONW, "Options", kButton, kIdOptions, 212, 314, 56, 24);
    Add(WC_BUTTONW, "About", kButton, kIdAbout, 270, 314, 52, 24);
    Add(WC_BUTTONW, "Help", kButton, kIdHelp, 324, 314, 52, 24);
    HWND bar = Add(PROGRESS_CLASSW, "", kChild, kIdProgress, 4, 342, 372, 12);
    SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    // Lies below what the window's size shows; it comes into view only when the window's size and
    // the screen's font scaling disagree.
    Add(WC_STATICW,
        "If this area is visible please select the Options button, change the setting of the 'Large Fonts' switch, "
        "select the 'Update INI File' button and restart the program. Thank You!",
        kLabel, kIdLargeFontsLabel, 8, 386, 364, 44);
}

namespace {

int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool FaceInstalled(const std::wstring& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    face.copy(wanted.lfFaceName, face.size());
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, dc);
    return found;
}

// The desktop's dialog face; where it is missing (Wine without its own fonts) a face of the same
// width, so that the captions fit the fixed layout.
std::wstring DialogFace() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    std::wstring system;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        system = metrics.lfMessageFont.lfFaceName;
    for (const wchar_t* face : {system.c_str(), L"Tahoma", L"Arial", L"Nimbus Sans"})
        if (FaceInstalled(face)) return face;
    return system;
}

}  // namespace

void ExportIdfWindow::SetFonts(bool largeFonts) {
    for (HFONT font : {font_, boldFont_, headingFont_})
        if (font) DeleteObject(font);
    // 8 points, or a quarter larger with the larger window, as the desktop's large fonts make it.
    const int height = largeFonts ? -13 : -11;
    static const std::wstring face = DialogFace();
    auto make = [](int h, int weight) {
        return CreateFontW(h, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face.c_str());
    };
    font_ = make(height, FW_NORMAL);
    boldFont_ = make(height, FW_BOLD);
    headingFont_ = make(height * 2, FW_BOLD);
}

void ExportIdfWindow::Arrange(double scale) {
    scale_ = scale;
    auto s = [scale](LONG v) { return static_cast<int>(std::lround(static_cast<double>(v) * scale)); };
    for (const auto& [control, r] : places_) {
        if (GetParent(control) != hwnd_) continue;
        MoveWindow(control, s(r.left), s(r.top), s(r.right - r.left), s(r.bottom - r.top), FALSE);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    InvalidateRect(hwnd_, nullptr, TRUE);
}

int ExportIdfWindow::FieldId(Field field) const {
    switch (field) {
    case Field::IDFLayer: return kIdIDFLayer;
    case Field::BotIDFLayer: return kIdBotIDFLayer;
    case Field::BoardThickness: return kIdBoardThickness;
    case Field::HeightAttribName: return kIdHeightAttribName;
    case Field::DefaultHeight: return kIdDefaultHeight;
    case Field::Exclusion1: return kIdExclusion1;
    case Field::Exclusion2: return kIdExclusion2;
    case Field::Exclusion3: return kIdExclusion3;
    case Field::Exclusion4: return kIdExclusion4;
    case Field::IDFSyntax: return kIdIDFSyntax;
    case Field::IDFDesignFile: return kIdIDFDesignFile;
    case Field::IDFLibraryFile: return kIdIDFLibraryFile;
    case Field::txtExportIDFReportFileName: return kIdReportFileName;
    }
    return 0;
}

void ExportIdfWindow::ShowText(Field field, const std::string& text) {
    HWND control = Control(FieldId(field));
    SetWindowTextW(control, Wide(text).c_str());
    // Paths are longer than their fields: the end, where the file name is, is what shows.
    if (field == Field::IDFDesignFile || field == Field::IDFLibraryFile || field == Field::txtExportIDFReportFileName) {
        const auto end = static_cast<WPARAM>(GetWindowTextLengthW(control));
        SendMessageW(control, EM_SETSEL, end, static_cast<LPARAM>(end));
    }
}

void ExportIdfWindow::ShowList(Field field, const std::vector<std::string>& items, const std::string& text) {
    HWND combo = Control(FieldId(field));
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    LRESULT selected = CB_ERR;
    for (const std::string& item : items) {
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
        if (item == text) selected = index;  // the last one of that name
    }
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SetWindowTextW(combo, Wide(text).c_str());
}

void ExportIdfWindow::ShowChecked(Box box, bool checked) {
    for (const BoxId& b : kBoxes)
        if (b.box == box) SendMessageW(Control(b.id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ExportIdfWindow::ShowUnit(int member) {
    for (int i = 0; i < 4; ++i)
        SendMessageW(Control(kIdUnit0 + i), BM_SETCHECK, i == member ? BST_CHECKED : BST_UNCHECKED, 0);
}

void ExportIdfWindow::ShowEnabled(window::Control control, bool enabled) {
    switch (control) {
    case window::Control::cmdStartProcessing: EnableWindow(Control(kIdStartProcessing), enabled); break;
    case window::Control::DefaultHeight: EnableWindow(Control(kIdDefaultHeight), enabled); break;
    case window::Control::Exclusions:
        for (int i = 0; i < 4; ++i) EnableWindow(Control(kIdExclusion1 + i), enabled);
        break;
    }
}

void ExportIdfWindow::ShowTitle(const std::string& title) { SetWindowTextW(hwnd_, Wide(title).c_str()); }

void ExportIdfWindow::Place(const window::Placement& placement) {
    SetFonts(placement.largeFonts);
    Arrange(placement.largeFonts ? 1.25 : 1.0);
    // Placed before it is first shown, so that the window manager never sees another size; the
    // stacking is set once it shows, as Wine leaves it unset on a hidden window.
    SetWindowPos(hwnd_, nullptr, placement.x, placement.y, placement.width, placement.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(hwnd_, SW_SHOW);
    SetWindowPos(hwnd_, placement.onTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(hwnd_);
}

void ExportIdfWindow::ShowMainEnabled(bool enabled) { EnableWindow(hwnd_, enabled); }

void ExportIdfWindow::ShowProgress(int percent) {
    HWND bar = Control(kIdProgress);
    SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    // The export runs without handling messages: the bar is painted now or not at all.
    UpdateWindow(bar);
}

void ExportIdfWindow::ShowWaitPointer(bool wait) {
    waiting_ = wait;
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(wait ? IDC_WAIT : IDC_ARROW)));
}

void ExportIdfWindow::SetPointer(int pointerCode) { ShowWaitPointer(pointerCode == base::kPointerHourglass); }

void ExportIdfWindow::SetProgress(double value) { ShowProgress(static_cast<int>(value)); }

void ExportIdfWindow::ShowPreviewAvailable(bool available) {
    ::ShowWindow(Control(kIdPreview), available ? SW_SHOW : SW_HIDE);
}

void ExportIdfWindow::EndProgram() {
    ended_ = true;
    ::ShowWindow(hwnd_, SW_HIDE);
    if (env_.quitOnEnd) PostQuitMessage(0);
}

bool ExportIdfWindow::PreTranslate(MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
        HWND top = GetAncestor(msg.hwnd, GA_ROOT);
        if (top == hwnd_) model_.HelpKeyPressed();
        else if (top == Sub(window::SubWindow::About)) model_.AboutHelpKeyPressed();
        else if (top == Sub(window::SubWindow::Options)) model_.OptionsHelpClicked();
        else return false;
        return true;
    }
    for (HWND top : {hwnd_, subs_[0], subs_[1], subs_[2]})
        if (top && IsDialogMessageW(top, &msg)) return true;
    return false;
}

LRESULT CALLBACK ExportIdfWindow::MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<ExportIdfWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ExportIdfWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wParam, lParam);
    return self->OnMessage(msg, wParam, lParam);
}

LRESULT ExportIdfWindow::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (!building_) OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CLOSE:
        // Closing ends the program, but not while Options or About holds this window disabled.
        model_.CloseRequested();
        return 0;
    case WM_SETCURSOR:
        if (waiting_) {
            SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
            return TRUE;
        }
        break;
    case WM_DESTROY:
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        hwnd_ = nullptr;
        return 0;
    default: break;
    }
    return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

void ExportIdfWindow::OnCommand(int id, int code, HWND control) {
    if (id >= kIdIDFLayer && id <= kIdReportFileName) {
        Field field = Field::IDFLayer;
        for (int f = 0; f <= static_cast<int>(Field::txtExportIDFReportFileName); ++f)
            if (FieldId(static_cast<Field>(f)) == id) field = static_cast<Field>(f);
        if (code == EN_CHANGE || code == CBN_EDITCHANGE) {
            model_.TextChanged(field, WindowText(control));
        } else if (code == CBN_SELCHANGE) {
            // The field takes the item's text only after this notification.
            const LRESULT index = SendMessageW(control, CB_GETCURSEL, 0, 0);
            if (index == CB_ERR) return;
            const LRESULT length = SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
            std::wstring item(static_cast<size_t>(length) + 1, L'\0');
            SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
            item.resize(static_cast<size_t>(length));
            model_.TextChanged(field, Utf8(item));
        }
        return;
    }
    if (code != BN_CLICKED) return;
    for (const BoxId& b : kBoxes) {
        if (b.id == id) {
            model_.BoxClicked(b.box, SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED);
            return;
        }
    }
    if (id >= kIdUnit0 && id < kIdUnit0 + 4) {
        model_.UnitClicked(id - kIdUnit0);
        return;
    }
    switch (id) {
    case kIdStartProcessing: model_.StartProcessing(); break;
    case kIdClose: model_.CloseRequested(); break;
    case kIdOptions: model_.OptionsClicked(); break;
    case kIdAbout: model_.AboutClicked(); break;
    case kIdHelp: model_.HelpClicked(); break;
    case kIdPreview: model_.PreviewClicked(); break;
    case kIdBrowseDesign: model_.BrowseBoardFile(); break;
    case kIdBrowseLibrary: model_.BrowseLibraryFile(); break;
    default: break;
    }
}

}  // namespace corvane::win32ui
