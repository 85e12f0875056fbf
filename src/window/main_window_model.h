#pragma once
// The main export window's behaviour without a toolkit: start values, start-up, enabling rules, the
// unit and format rules, Browse, the caution on "+ Pins", Start Processing with the status line it
// leaves, opening a design snapshot while no design is open, the settings round trip and the
// Options, About and information windows. A front end builds the controls, shows what the model
// tells its view and feeds every user action back as an event.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/export_options.h"
#include "base/line_writer.h"
#include "base/regional.h"
#include "base/run_state.h"
#include "base/user_interaction.h"
#include "design/design_model.h"
#include "driver/design_defaults.h"
#include "settings/settings_file.h"

namespace corvane::window {

// The main window's text fields and drop-downs, by the window's own names.
enum class Field {
    IDFLayer,
    BotIDFLayer,
    BoardThickness,
    HeightAttribName,
    DefaultHeight,
    Exclusion1,
    Exclusion2,
    Exclusion3,
    Exclusion4,
    IDFSyntax,
    IDFDesignFile,
    IDFLibraryFile,
    txtExportIDFReportFileName,
};

enum class Box {
    chkAutoGen,
    chkDefaultHeight,
    chkExcludeHoleParts,
    chkExcludeNames,
    chkOutputDrilledHoles,
    chkExportPins,
    blnSinglePinCompToHole,
    chkExportIDFReport,
    chkStrictIdf,  // "IDF strict", kept in the settings file
    chkOmitProperties,  // "Omit property lines", kept in the settings file
    chkStepModel,       // "3D model (STEP)", kept in the settings file
};

// Controls whose enabled state follows a rule (Exclusions stands for the four stem fields), and the
// ones that take the keyboard focus first.
enum class Control { cmdStartProcessing, DefaultHeight, Exclusions, cmdOpenSnapshot };

enum class SubWindow { Options, About, Info };

// The Options window's two check boxes: 0, 1, or 2 for the grey state a file can give them.
enum class OptionBox { AlwaysOnTop, chkLargeFonts };

// Where the main window goes at start-up, in pixels of the screen; the size is the outer one.
struct Placement {
    int x = 50;
    int y = 50;
    int width = 390;
    int height = 400;
    bool onTop = false;
    bool largeFonts = false;
};

// Help topics of the windows.
inline constexpr int kHelpAboutWindow = 1;
inline constexpr int kHelpOptions = 11;
inline constexpr int kHelpAboutButton = 12;
inline constexpr int kHelpMainWindow = 13;

// What came of starting help: started, or what would not start and why.
struct HelpStart {
    bool started = false;
    std::string target;  // the viewer or help page that would not start; empty when neither was found
    std::string reason;  // the system's reason, where it gave one
};

// What the model asks of the window that shows it. Message boxes and save dialogs go through the
// base::UserInteraction the model is given, like the export's own.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;
    virtual void ShowText(Field field, const std::string& text) = 0;
    // A drop-down's list and its field's text; the item with that text (the last such) is the
    // selected one.
    virtual void ShowList(Field field, const std::vector<std::string>& items, const std::string& text) = 0;
    virtual void ShowChecked(Box box, bool checked) = 0;
    virtual void ShowUnit(int member) = 0;  // 0 mm, 1 thou, 2 cm, 3 inch
    virtual void ShowEnabled(Control control, bool enabled) = 0;
    virtual void ShowTitle(const std::string& title) = 0;
    virtual void Place(const Placement& placement) = 0;
    virtual void ShowMainEnabled(bool enabled) = 0;
    // Shows a sub-window above the window it belongs to (Options and About above the main window,
    // the information window above About), or hides it.
    virtual void ShowWindow(SubWindow window, bool shown) = 0;
    virtual void ShowOptionValue(OptionBox box, int16_t value) = 0;
    virtual void ShowProgress(int percent) = 0;  // 0 to 100
    virtual void ShowWaitPointer(bool wait) = 0;
    // Starts the help viewer at a topic, as HelpCommandFor (window/help_command.h) says.
    virtual HelpStart StartHelpViewer(int topic) = 0;
    // An open-file dialog; the chosen name, or an empty text when cancelled.
    virtual std::string OpenFileDialog(const base::FileDialogRequest& request) = 0;
    // Every window closes and the program ends.
    virtual void EndProgram() = 0;
    // Whether the preview of the last export can be opened (shown as the "Preview" button beside
    // the status line).
    virtual void ShowPreviewAvailable(bool available) = 0;
    // Opens the preview of the two files in a window of its own, beside the main window.
    virtual void OpenPreview(const std::string& boardFile, const std::string& libraryFile) = 0;
    // The status line under the buttons: what is open, what the last export wrote and where.
    virtual void ShowStatus(const std::string& text) = 0;
    // Whether a design snapshot may be opened: the "Open snapshot..." button beside the status
    // line, and a .json file dropped on the window.
    virtual void ShowSnapshotOffer(bool offered) = 0;
    // Gives the keyboard focus to a control.
    virtual void ShowFocus(Control control) = 0;
    // Marks a field whose text the design cannot use, with the reason; an empty reason clears it.
    virtual void ShowFlag(Field field, const std::string& reason) = 0;
};

// Where the start-up finds the design: a running host, else a snapshot file that plays it.
struct HostSource {
    design::Application* runningHost = nullptr;
    std::string snapshotPath;  // empty: none given
};

class MainWindowModel {
public:
    MainWindowModel(MainWindowView& view, base::UserInteraction& ui, const base::Regional& regional,
                    std::string programDirectory);
    ~MainWindowModel();
    MainWindowModel(const MainWindowModel&) = delete;
    MainWindowModel& operator=(const MainWindowModel&) = delete;

    // Shows every control's start value; the front end calls it once, after building them.
    void ShowStartValues();
    // The start-up sequence: connect (offering a snapshot when no host is reached), defaults from
    // the design, title, format defaults, settings file, height attribute name, placement.
    void Load(const HostSource& source);

    // Events of the main window.
    void TextChanged(Field field, const std::string& text);
    void BoxClicked(Box box, bool checked);
    void UnitClicked(int member);
    void BrowseBoardFile();
    void BrowseLibraryFile();
    void BrowseReportFile();
    void StartProcessing();
    void OptionsClicked();
    void AboutClicked();
    void HelpClicked();      // the "Help" button
    void HelpKeyPressed();   // the window's own help topic
    void PreviewClicked();   // opens the preview while one is available
    // While no design is open: "Open snapshot..." asks for a snapshot; a file dropped on the window
    // is opened when AcceptsDrop says so. Once a design is open neither does anything.
    void OpenSnapshotClicked();
    void SnapshotDropped(const std::string& path);
    bool AcceptsDrop(const std::string& path) const;
    // The "Close" button or the window's own close control. Refused (false) while Options or
    // About is open: the main window is disabled then and must stay.
    bool CloseRequested();

    // Events of the Options window.
    void OptionClicked(OptionBox box, int16_t value);
    void UpdateIniClicked();
    void OptionsClosed();  // its "Close" button or its own close control
    void OptionsHelpClicked();

    // Events of the About and information windows.
    void AboutHelpClicked();
    void AboutHelpKeyPressed();
    void NoticeClicked();
    void AboutClosed();  // its "Close" button or its own close control
    void InfoClosed();

    const base::ExportOptions& Options() const { return options_; }
    const base::OutputFileNames& HeldFileNames() const { return files_; }
    const base::HostConnection& Host() const { return host_; }
    const driver::LayerLists& Layers() const { return layers_; }
    settings::Settings& CurrentSettings() { return settings_; }
    const settings::Settings& CurrentSettings() const { return settings_; }
    bool IsShown(SubWindow window) const;
    bool StartEnabled() const { return startEnabled_; }
    bool DefaultHeightEnabled() const { return defaultHeightEnabled_; }
    bool StemsEnabled() const { return stemsEnabled_; }
    int HelpTopic() const { return helpTopic_; }
    // The preview is available after an export that ran to its end, until the next one starts.
    bool PreviewAvailable() const { return previewAvailable_; }
    // How many exports have run to their end: each one's preview is a picture of its own.
    int FinishedExports() const { return finishedExports_; }
    // Whether a design snapshot may still be opened: until a PCB design is open, unless a running
    // host was reached (there is no later reconnection).
    bool SnapshotOffered() const { return snapshotOffered_; }
    const std::string& Status() const { return status_; }
    std::string SettingsPath() const;
    std::string Title() const;

private:
    class ExportInteraction;

    void Connect(const HostSource& source);
    std::unique_ptr<design::Application> LoadSnapshotHost(const std::string& path);
    void ConnectSnapshot(std::unique_ptr<design::Application> snapshot, const std::string& path);
    void OpenSnapshot(const std::string& path);
    void ReadDesign();
    void ReadLayerNames();
    void FlagLayer(Field field);
    void ShowDesignState();
    void SetStatus(const std::string& text);
    void ShowCheckCadstar();
    void SetStartEnabled(bool enabled);
    void LoadDesignDefaults();
    void ApplyFormatDefaults();
    void PlaceDefaultNames();
    void UnitsChanged();
    void ShowFileNames();
    void ShowDesignValues();
    void ShowHelpTopic(int topic);
    void WriteSettingsFile();
    void ShowSub(SubWindow window, bool shown);
    void SetPreviewAvailable(bool available);

    MainWindowView& view_;
    base::UserInteraction& ui_;
    const base::Regional& regional_;
    std::string programDirectory_;

    base::ExportOptions options_;  // the controls' values, the fixed settings among them
    base::HostConnection host_;
    std::unique_ptr<design::Application> snapshotHost_;  // a snapshot playing the host
    std::string snapshotPath_;                           // its file; empty for a running host
    bool runningHost_ = false;                           // the connection is to a running host
    std::vector<std::string> designLayers_;              // every layer name of the design, once read
    bool layersKnown_ = false;                           // designLayers_ holds them
    base::OutputFileNames files_;
    driver::LayerLists layers_;
    base::ExportRun run_;
    base::OutputChannels channels_;
    settings::Settings settings_;

    bool startEnabled_ = false;
    bool stemsEnabled_ = true;
    bool defaultHeightEnabled_ = true;  // enabled at start whatever its box shows
    bool shown_[3] = {false, false, false};
    int helpTopic_ = 0;
    int progress_ = 0;
    bool exporting_ = false;
    bool previewAvailable_ = false;
    int finishedExports_ = 0;
    bool snapshotOffered_ = false;
    std::string status_;
};

// Completes the save dialog that follows a refused overwrite: a relative held name is resolved
// against the current folder, so the dialog opens in the folder of the file it would replace, and
// a dialog without a default extension gets the one of its filter's pattern ("*.EMN" gives ".emn").
base::FileDialogRequest CompleteSaveRequest(base::FileDialogRequest request);

// Where the Win32 window writes the picture of an export for the system's viewer: in folder, named
// after the board file, "board preview.svg", else "board preview 2.svg" and on: the first name no
// file has, so that one export's picture never replaces another's. UTF-8 paths.
std::string NewPicturePath(const std::string& folder, const std::string& boardFile);

// The status line's text as the room under the buttons takes it: whole when fits says so, else with
// as little of its middle as needed replaced by "…", so that its start still says what happened and
// its end names the folder. UTF-8, cut between characters.
std::string FitText(const std::string& text, const std::function<bool(const std::string&)>& fits);

// The message texts and the captions the window shows.
inline constexpr const char* kPinsCautionText =
    "CAUTION: Setting this option can make the program run slowly and may\r"
    "create a file that cannot be read into your mechanical CAD program";
inline constexpr const char* kSnapshotDialogTitle = "Open design snapshot...";
inline constexpr const char* kSnapshotFilter = "Design snapshots (*.json) |*.json";
inline constexpr const char* kHelpErrorText = "An error occurred trying to open the Help file";
inline constexpr const char* kNoDesignStatus =
    "No PCB design is open: open a design snapshot (.json), or drop one on this window.";

}  // namespace corvane::window
