#include "win32ui/export_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cmath>

#include "win32ui/win32_text.h"
#include "window/captions.h"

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
    if (tip) tips_[control] = tip;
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

namespace {

std::string Cap(const char* name) { return std::string(window::CaptionText(window::CaptionWindow::Main, name)); }

}  // namespace

// Positions in pixels of the small window's client area; the large window scales them. Every
// caption fits its control in both sizes, which the window's test measures.
void ExportIdfWindow::BuildControls() {
    Add(WC_BUTTONW, "Selections ", kGroup, -1, 4, 0, 376, 146);
    Add(WC_BUTTONW, "Layers for component outlines ", kGroup, -1, 10, 13, 180, 78);
    Add(WC_STATICW, Cap("lblMin"), kLabel, -1, 16, 30, 26, 16);
    Add(WC_COMBOBOXW, "", kCombo, kIdIDFLayer, 44, 27, 140, 150, "Component layer to Min (top) side components");
    Add(WC_STATICW, Cap("lblMax"), kLabel, -1, 16, 53, 26, 16);
    Add(WC_COMBOBOXW, "", kCombo, kIdBotIDFLayer, 44, 50, 140, 150,
        "Component layer to Max (bottom) side components");
    Add(WC_BUTTONW, Cap("chkAutoGen"), kCheck, kIdChkAutoGen, 16, 73, 170, 16,
        "Auto-generate component shapes if Closed Outlines are not found on selected layers");
    Add(WC_BUTTONW, "Board ", kGroup, -1, 10, 93, 180, 49);
    Add(WC_STATICW, Cap("lblThickness"), kLabel, -1, 16, 112, 56, 16);
    Add(WC_EDITW, "", kEdit, kIdBoardThickness, 74, 110, 70, 20, "Specify a thickness for the board");

    Add(WC_BUTTONW, "Height ", kGroup, -1, 196, 13, 174, 58);
    Add(WC_STATICW, "Attribute name", kLabel, -1, 202, 29, 76, 16);
    Add(WC_EDITW, "", kEdit, kIdHeightAttribName, 280, 27, 84, 20, "Specify the attribute name for height values");
    Add(WC_BUTTONW, Cap("chkDefaultHeight"), kCheck, kIdChkDefaultHeight, 202, 51, 112, 16,
        "Add a default height to all Parts without a specified value");
    Add(WC_EDITW, "", kEdit, kIdDefaultHeight, 316, 49, 48, 20, "Set the default height value");
    Add(WC_BUTTONW, "Exclusions ", kGroup, -1, 196, 73, 174, 69);
    Add(WC_BUTTONW, Cap("chkExcludeHoleParts"), kCheck, kIdChkExcludeHoleParts, 202, 87, 164, 16,
        "Disable output of Parts with a 'hole' attribute");
    Add(WC_BUTTONW, Cap("chkExcludeNames"), kCheck, kIdChkExcludeNames, 202, 104, 160, 16,
        "Do not output Parts with the specified name stem(s)");
    // The four stems get a row of their own under their box: beside it they would be too narrow
    // for two letters.
    for (int i = 0; i < 4; ++i) Add(WC_EDITW, "", kEdit, kIdExclusion1 + i, 218 + i * 37, 121, 35, 19);

    Add(WC_BUTTONW, "Output ", kGroup, -1, 4, 148, 376, 156);
    Add(WC_BUTTONW, "IDF ", kGroup, -1, 10, 161, 84, 50, "Select the IDF format to suit your target MCAD software");
    HWND syntax = Add(WC_COMBOBOXW, "", kCombo, kIdIDFSyntax, 16, 175, 48, 80);
    for (const wchar_t* item : {L"2.0", L"3.0"})
        SendMessageW(syntax, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    Add(WC_BUTTONW, Cap("chkStrictIdf"), kCheck, kIdChkStrictIdf, 16, 195, 74, 15,
        "Write files every conforming IDF reader accepts (mm or thou) and check them");
    Add(WC_BUTTONW, "Units ", kGroup, -1, 98, 161, 92, 50, "Select either Metric (mm) or Imperial (thou) untis for output");
    Add(WC_BUTTONW, "mm", kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kIdUnit0, 104, 177, 38, 15);
    Add(WC_BUTTONW, "thou", kChild | BS_AUTORADIOBUTTON, kIdUnit0 + 1, 144, 177, 44, 15);
    // cm exists but is not offered.
    Add(WC_BUTTONW, "cm", WS_CHILD | BS_AUTORADIOBUTTON, kIdUnit0 + 2, 104, 193, 38, 15);
    Add(WC_BUTTONW, "inch", kChild | BS_AUTORADIOBUTTON, kIdUnit0 + 3, 144, 193, 44, 15);
    Add(WC_BUTTONW, "Drilled Holes ", kGroup | WS_GROUP, -1, 194, 161, 176, 50);
    Add(WC_BUTTONW, Cap("chkOutputDrilledHoles"), kCheck, kIdChkOutputDrilledHoles, 200, 177, 90, 15,
        "Output components with a 'Hole' attribute as Drilled Holes");
    Add(WC_BUTTONW, Cap("chkExportPins"), kCheck, kIdChkExportPins, 294, 177, 70, 15, "Output all Thru pins as Drilled Holes");
    Add(WC_BUTTONW, Cap("blnSinglePinCompToHole"), kCheck, kIdSinglePinCompToHole, 200, 193, 166, 15,
        "Convert all single pin components to Drilled Holes");

    // The output names are chosen with Browse; typing into their fields would mislead.
    Add(WC_BUTTONW, "File Names ", kGroup, -1, 10, 213, 360, 87);
    Add(WC_STATICW, "Design file", kLabel, -1, 16, 230, 58, 16);
    Add(WC_EDITW, "", kEdit | ES_READONLY, kIdIDFDesignFile, 76, 228, 108, 20);
    Add(WC_BUTTONW, Cap("cmdBrowseDesign"), kButton, kIdBrowseDesign, 186, 227, 56, 22);
    // The fixed window has no room beside "IDF strict": a box that changes one file sits on that
    // file's row, right of its Browse; the 3D model takes the board file's name.
    Add(WC_BUTTONW, Cap("chkStepModel"), kCheck, kIdChkStepModel, 246, 230, 120, 16,
        "Also write the board's 3D model as STEP, under the board file's name with .step");
    Add(WC_STATICW, "Library file", kLabel, -1, 16, 252, 58, 16);
    Add(WC_EDITW, "", kEdit | ES_READONLY, kIdIDFLibraryFile, 76, 250, 108, 20);
    Add(WC_BUTTONW, Cap("cmdBrowseLibrary"), kButton, kIdBrowseLibrary, 186, 249, 56, 22);
    Add(WC_BUTTONW, Cap("chkOmitProperties"), kCheck, kIdChkOmitProperties, 246, 252, 120, 16,
        "Leave every property (PROP) line out of the library file, for importers that stop at the first one");
    Add(WC_BUTTONW, Cap("chkExportIDFReport"), kCheck, kIdChkExportIDFReport, 16, 274, 58, 16);
    Add(WC_EDITW, "", kEdit | ES_READONLY, kIdReportFileName, 76, 272, 108, 20);
    Add(WC_BUTTONW, Cap("cmdBrowseReport"), kButton, kIdBrowseReport, 186, 271, 56, 22);

    Add(WC_BUTTONW, Cap("cmdStartProcessing"), kButton | WS_DISABLED, kIdStartProcessing, 4, 306, 124, 23);
    Add(WC_BUTTONW, Cap("cmdClose"), kButton, kIdClose, 132, 306, 60, 23);
    Add(WC_BUTTONW, Cap("cmdOptions"), kButton, kIdOptions, 196, 306, 60, 23);
    Add(WC_BUTTONW, Cap("cmdAbout"), kButton, kIdAbout, 260, 306, 58, 23);
    Add(WC_BUTTONW, Cap("cmdHelp"), kButton, kIdHelp, 322, 306, 58, 23);
    // The status line takes two lines of text; the button beside it leads on from what it says.
    Add(WC_STATICW, "", kLabel | SS_NOPREFIX, kIdStatus, 4, 331, 274, 30);
    Add(WC_BUTTONW, Cap("cmdPreview"), WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, kIdPreview, 280, 334, 100, 23,
        "Show a picture of the files the last export wrote");
    Add(WC_BUTTONW, Cap("cmdOpenSnapshot"), WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, kIdOpenSnapshot, 280, 334, 100, 23,
        "Open a design snapshot (.json) as the design to export");
    HWND bar = Add(PROGRESS_CLASSW, "", kChild, kIdProgress, 4, 363, 376, 10);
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
    ArrangeChildren(hwnd_);
    FitStatus();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Places the controls of one window at the current scale; a control with a font of its own (the
// About window's heading and bold labels) keeps it.
void ExportIdfWindow::ArrangeChildren(HWND parent) {
    auto s = [this](LONG v) { return static_cast<int>(std::lround(static_cast<double>(v) * scale_)); };
    for (const auto& [control, r] : places_) {
        if (GetParent(control) != parent) continue;
        MoveWindow(control, s(r.left), s(r.top), s(r.right - r.left), s(r.bottom - r.top), FALSE);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        if (font == boldFont_ || font == headingFont_) continue;
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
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
    case window::Control::cmdOpenSnapshot: EnableWindow(Control(kIdOpenSnapshot), enabled); break;
    }
}

void ExportIdfWindow::ShowStatus(const std::string& text) {
    status_ = text;
    FitStatus();
}

// The line wraps its text at spaces, two lines at most; what does not fit loses its middle.
void ExportIdfWindow::FitStatus() {
    HWND line = Control(kIdStatus);
    RECT room{};
    GetClientRect(line, &room);
    HDC dc = GetDC(line);
    HGDIOBJ before = SelectObject(dc, font_);
    const auto fits = [&](const std::string& text) {
        const std::wstring wide = Wide(text);
        RECT needs{0, 0, room.right, 0};
        DrawTextW(dc, wide.c_str(), -1, &needs, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        return needs.right <= room.right && needs.bottom <= room.bottom;
    };
    const std::string shown = window::FitText(status_, fits);
    SelectObject(dc, before);
    ReleaseDC(line, dc);
    SetWindowTextW(line, Wide(shown).c_str());
}

// While the offer stands, a .json file dropped from the desktop is the snapshot to open.
void ExportIdfWindow::ShowSnapshotOffer(bool offered) {
    ::ShowWindow(Control(kIdOpenSnapshot), offered ? SW_SHOW : SW_HIDE);
    DragAcceptFiles(hwnd_, offered);
}

void ExportIdfWindow::OnDrop(HDROP drop) {
    std::wstring path;
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
        path.resize(length + 1);
        DragQueryFileW(drop, 0, path.data(), length + 1);
        path.resize(length);
    }
    DragFinish(drop);
    if (!path.empty()) model_.SnapshotDropped(Utf8(path));
}

void ExportIdfWindow::ShowFocus(window::Control control) {
    SetFocus(Control(control == window::Control::cmdOpenSnapshot ? kIdOpenSnapshot : kIdStartProcessing));
}

// A flagged layer name shows in red (WM_CTLCOLOREDIT), its tip saying why; the list's own tip
// returns when the flag is cleared.
void ExportIdfWindow::ShowFlag(Field field, const std::string& reason) {
    if (field != Field::IDFLayer && field != Field::BotIDFLayer) return;
    HWND combo = Control(FieldId(field));
    flags_[combo] = reason;
    std::wstring tip = Wide(reason.empty() ? tips_[combo] : reason);
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.hwnd = hwnd_;
    info.uId = reinterpret_cast<UINT_PTR>(combo);
    info.lpszText = tip.data();
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
    if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr)) {
        info.hwnd = combo;
        info.uId = reinterpret_cast<UINT_PTR>(edit);
        SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
        InvalidateRect(edit, nullptr, TRUE);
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
    case WM_DROPFILES: OnDrop(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_ACTIVATE:
        // The control that had the focus gets it back when the window is active again.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus)) focus_[0] = focus;
        } else if (!HIWORD(wParam) && focus_[0] && IsWindow(focus_[0])) {
            SetFocus(focus_[0]);
            return 0;
        }
        break;
    case WM_CTLCOLOREDIT: {
        // A drop-down passes on what its edit field asks.
        const auto flag = flags_.find(GetParent(reinterpret_cast<HWND>(lParam)));
        if (flag == flags_.end() || flag->second.empty()) break;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0xC0, 0, 0));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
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

// Enter in a window that is no dialog arrives as IDOK, whichever button has the focus; that button
// is the one pressed.
bool ExportIdfWindow::PressFocusedButton(HWND window) {
    HWND focus = GetFocus();
    if (!focus || !IsChild(window, focus) || !IsWindowEnabled(focus)) return false;
    wchar_t cls[16] = {};
    GetClassNameW(focus, cls, 16);
    const LONG_PTR type = GetWindowLongPtrW(focus, GWL_STYLE) & BS_TYPEMASK;
    if (std::wstring(cls) != L"Button" || (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)) return false;
    SendMessageW(focus, BM_CLICK, 0, 0);
    return true;
}

void ExportIdfWindow::OnCommand(int id, int code, HWND control) {
    if (id == IDOK) {
        PressFocusedButton(hwnd_);
        return;
    }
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
    case kIdBrowseReport: model_.BrowseReportFile(); break;
    case kIdOpenSnapshot: model_.OpenSnapshotClicked(); break;
    default: break;
    }
}

}  // namespace corvane::win32ui
