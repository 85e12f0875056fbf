#pragma once
// The main export window as a native Windows window: standard and common controls, created in code
// at the pixel positions of the small window and scaled for the large one. It only shows what the
// window model tells it and feeds the user's actions back; the rules live in the model.

#include <windows.h>
// The interaction seam has a member of this name; the API is called by its wide name.
#undef MessageBox

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/regional.h"
#include "base/user_interaction.h"
#include "window/main_window_model.h"

namespace corvane::win32ui {

// The window class of the Options, About and information windows, registered with the main one.
inline constexpr wchar_t kSubClass[] = L"CorvaneExportIDFSub";

// Control identifiers; tests find the controls by them.
enum ControlId : int {
    kIdIDFLayer = 100,
    kIdBotIDFLayer,
    kIdBoardThickness,
    kIdHeightAttribName,
    kIdDefaultHeight,
    kIdExclusion1,
    kIdExclusion2,
    kIdExclusion3,
    kIdExclusion4,
    kIdIDFSyntax,
    kIdIDFDesignFile,
    kIdIDFLibraryFile,
    kIdReportFileName,
    kIdChkAutoGen = 200,
    kIdChkDefaultHeight,
    kIdChkExcludeHoleParts,
    kIdChkExcludeNames,
    kIdChkOutputDrilledHoles,
    kIdChkExportPins,
    kIdSinglePinCompToHole,
    kIdChkExportIDFReport,
    kIdChkStrictIdf,
    kIdChkOmitProperties,
    kIdChkStepModel,
    kIdUnit0 = 300,  // mm, thou, cm (hidden), inch: the model's members 0 to 3
    kIdStartProcessing = 400,
    kIdClose,
    kIdOptions,
    kIdAbout,
    kIdHelp,
    kIdPreview,
    kIdBrowseDesign,
    kIdBrowseLibrary,
    kIdProgress,
    kIdLargeFontsLabel,
    kIdBrowseReport,
    kIdOpenSnapshot,
    kIdStatus,
    // Sub-windows.
    kIdAlwaysOnTop = 500,
    kIdLargeFonts,
    kIdUpdateIni,
    kIdSubClose,
    kIdSubHelp,
    kIdNotice,
    kIdVersion,
};

struct WindowEnvironment {
    std::string programDirectory;
    std::string snapshotPath;                 // given as the program's argument
    design::Application* runningHost = nullptr;
    base::UserInteraction* ui = nullptr;       // tests answer the boxes; null: real message boxes
    const base::Regional* regional = nullptr;  // null: the system's
    std::function<std::string(const base::FileDialogRequest&)> openDialog;  // tests; null: the system's
    bool quitOnEnd = true;                    // the program ends its message loop on close
    // How help starts; tests replace them. The full path of winhlp32.exe or of the program that
    // opens .html files, empty when there is none; starting a command line.
    std::function<std::wstring()> findHelpViewer;
    std::function<std::wstring()> findBrowser;
    std::function<bool(const std::wstring& commandLine)> startProcess;
    // How the picture of an export is shown; tests replace them. The folder it is written to (the
    // system's temporary folder), the program that shows .svg files (empty when there is none),
    // and handing the picture to it, false with the system's reason when that fails.
    std::function<std::string()> pictureFolder;
    std::function<std::wstring()> findSvgViewer;
    std::function<bool(const std::wstring& picture, std::string& reason)> showPicture;
};

// The system's: winhlp32.exe on the search path, the program registered for .html files, and
// CreateProcess; the program registered for .svg files and the shell's "open".
std::wstring SystemHelpViewer();
std::wstring SystemBrowser();
bool StartProcess(const std::wstring& commandLine);
std::wstring SystemSvgViewer();
bool ShellOpen(const std::wstring& file, std::string& reason);
// The system's message for an error number of GetLastError.
std::string SystemErrorText(DWORD error);

class ExportIdfWindow final : public window::MainWindowView, public base::UserInteraction {
public:
    explicit ExportIdfWindow(WindowEnvironment env);
    ~ExportIdfWindow() override;
    ExportIdfWindow(const ExportIdfWindow&) = delete;
    ExportIdfWindow& operator=(const ExportIdfWindow&) = delete;

    void Load();
    HWND Handle() const { return hwnd_; }
    HWND Control(int id) const { return GetDlgItem(hwnd_, id); }
    // The sub-window, once it has been created; null before.
    HWND Sub(window::SubWindow which) const { return subs_[static_cast<int>(which)]; }
    window::MainWindowModel& Model() { return model_; }
    bool Ended() const { return ended_; }
    // Dispatches F1 for the main window and the sub-windows; true when the message was used.
    bool PreTranslate(MSG& msg);

    // window::MainWindowView
    void ShowText(window::Field field, const std::string& text) override;
    void ShowList(window::Field field, const std::vector<std::string>& items, const std::string& text) override;
    void ShowChecked(window::Box box, bool checked) override;
    void ShowUnit(int member) override;
    void ShowEnabled(window::Control control, bool enabled) override;
    void ShowTitle(const std::string& title) override;
    void Place(const window::Placement& placement) override;
    void ShowMainEnabled(bool enabled) override;
    void ShowWindow(window::SubWindow which, bool shown) override;
    void ShowOptionValue(window::OptionBox box, int16_t value) override;
    void ShowProgress(int percent) override;
    void ShowWaitPointer(bool wait) override;
    window::HelpStart StartHelpViewer(int topic) override;
    std::string OpenFileDialog(const base::FileDialogRequest& request) override;
    void EndProgram() override;
    void ShowPreviewAvailable(bool available) override;
    void OpenPreview(const std::string& boardFile, const std::string& libraryFile) override;
    void ShowStatus(const std::string& text) override;
    void ShowSnapshotOffer(bool offered) override;
    void ShowFocus(window::Control control) override;
    void ShowFlag(window::Field field, const std::string& reason) override;

    // The picture the last Preview wrote; empty before.
    const std::string& PicturePath() const { return picture_; }

    // base::UserInteraction: boxes and save dialogs owned by the window they belong to.
    base::MsgResult MessageBox(const std::string& text, const std::string& title, base::MsgIcon icon,
                               base::MsgButtons buttons) override;
    std::string SaveFileDialog(const base::FileDialogRequest& request) override;
    void SetPointer(int pointerCode) override;
    void SetProgress(double value) override;

private:
    struct Layout;
    static LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SubProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT OnSubMessage(window::SubWindow which, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code, HWND control);
    void OnSubCommand(window::SubWindow which, int id, int code);
    void BuildControls();
    void Arrange(double scale);
    void ArrangeChildren(HWND parent);
    HWND Add(const wchar_t* cls, const std::string& text, DWORD style, int id, int x, int y, int w, int h,
             const char* tip = nullptr, HWND parent = nullptr);
    HWND CreateSub(window::SubWindow which);
    void BuildOptions(HWND hwnd);
    void BuildAbout(HWND hwnd);
    void BuildInfo(HWND hwnd);
    void SetFonts(bool largeFonts);
    void FitStatus();
    bool PressFocusedButton(HWND window);
    void OnDrop(HDROP drop);
    HWND DialogOwner() const;
    int FieldId(window::Field field) const;

    WindowEnvironment env_;
    std::unique_ptr<base::Regional> systemRegional_;
    window::MainWindowModel model_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND subs_[3] = {nullptr, nullptr, nullptr};
    HWND subTips_[3] = {nullptr, nullptr, nullptr};
    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    HFONT headingFont_ = nullptr;
    double scale_ = 1.0;
    // Each control's place in the small window, in pixels of its client area; scaled when placed.
    std::map<HWND, RECT> places_;
    bool waiting_ = false;
    bool ended_ = false;
    bool building_ = true;
    std::string status_;                       // the status line's whole text
    std::map<HWND, std::string> flags_;        // flagged drop-downs and why
    std::map<HWND, std::string> tips_;         // each control's own tip, for a flag's return
    HWND focus_[4] = {nullptr, nullptr, nullptr, nullptr};  // the focus each window had when left
    int picturedExport_ = 0;                   // the export whose picture picture_ is
    std::string picture_;
};

}  // namespace corvane::win32ui
