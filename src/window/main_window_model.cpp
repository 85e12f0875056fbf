#include "window/main_window_model.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "design/snapshot_loader.h"
#include "driver/export_driver.h"
#include "driver/host_connection.h"
#include "text/file_path.h"

namespace corvane::window {

namespace {

constexpr Placement kNormalPlacement{50, 50, 390, 400, false, false};
constexpr Placement kLargeFontsPlacement{50, 50, 490, 500, false, true};

int16_t Value(bool checked) { return checked ? 1 : 0; }

int16_t* BoxValue(base::ExportOptions& o, Box box) {
    switch (box) {
    case Box::chkAutoGen: return &o.chkAutoGen;
    case Box::chkDefaultHeight: return &o.chkDefaultHeight;
    case Box::chkExcludeHoleParts: return &o.chkExcludeHoleParts;
    case Box::chkExcludeNames: return &o.chkExcludeNames;
    case Box::chkOutputDrilledHoles: return &o.chkOutputDrilledHoles;
    case Box::chkExportPins: return &o.chkExportPins;
    case Box::blnSinglePinCompToHole: return &o.blnSinglePinCompToHole;
    case Box::chkExportIDFReport: return &o.chkExportIDFReport;
    case Box::chkStrictIdf: return &o.chkStrictIdf;
    case Box::chkOmitProperties: return &o.chkOmitProperties;
    case Box::chkStepModel: return &o.chkStepModel;
    }
    return nullptr;
}

// The option a text field carries; the file fields carry none (the held names are separate).
std::string* FieldValue(base::ExportOptions& o, Field field) {
    switch (field) {
    case Field::IDFLayer: return &o.IDFLayer;
    case Field::BotIDFLayer: return &o.BotIDFLayer;
    case Field::BoardThickness: return &o.BoardThickness;
    case Field::HeightAttribName: return &o.HeightAttribName;
    case Field::DefaultHeight: return &o.DefaultHeight;
    case Field::Exclusion1: return &o.Exclusion1;
    case Field::Exclusion2: return &o.Exclusion2;
    case Field::Exclusion3: return &o.Exclusion3;
    case Field::Exclusion4: return &o.Exclusion4;
    case Field::IDFSyntax: return &o.IDFSyntax;
    case Field::IDFDesignFile:
    case Field::IDFLibraryFile:
    case Field::txtExportIDFReportFileName: break;
    }
    return nullptr;
}

constexpr Box kBoxes[] = {Box::chkAutoGen,          Box::chkDefaultHeight,       Box::chkExcludeHoleParts,
                          Box::chkExcludeNames,     Box::chkOutputDrilledHoles,  Box::chkExportPins,
                          Box::blnSinglePinCompToHole, Box::chkExportIDFReport, Box::chkStrictIdf,
                          Box::chkOmitProperties, Box::chkStepModel};
constexpr Field kOptionFields[] = {Field::BoardThickness, Field::HeightAttribName, Field::DefaultHeight,
                                   Field::Exclusion1,     Field::Exclusion2,       Field::Exclusion3,
                                   Field::Exclusion4,     Field::IDFSyntax};

}  // namespace

// What the export shows goes to the window's interaction; the pointer and the progress bar are the
// view's. The export runs without handling events, so each change of the bar is a repaint on the
// spot, which on a real desktop costs about half a millisecond: the bar is told only when the whole
// percentage it shows changes, and then at most every kRepaintInterval (its reset to 0 at once).
// What is still pending is shown when the export ends.
class MainWindowModel::ExportInteraction final : public base::UserInteraction {
public:
    static constexpr std::chrono::milliseconds kRepaintInterval{40};

    explicit ExportInteraction(MainWindowModel& model) : model_(model), pending_(model.progress_) {}
    ~ExportInteraction() override {
        if (pending_ != model_.progress_) Show(pending_);
        if (waiting_) model_.view_.ShowWaitPointer(false);
    }

    base::MsgResult MessageBox(const std::string& text, const std::string& title, base::MsgIcon icon,
                               base::MsgButtons buttons) override {
        return model_.ui_.MessageBox(text, title, icon, buttons);
    }
    std::string SaveFileDialog(const base::FileDialogRequest& request) override {
        return model_.ui_.SaveFileDialog(CompleteSaveRequest(request));
    }
    void SetPointer(int code) override {
        const bool wait = code == base::kPointerHourglass;
        if (wait != waiting_) model_.view_.ShowWaitPointer(wait);
        waiting_ = wait;
        model_.ui_.SetPointer(code);
    }
    void SetProgress(double value) override {
        pending_ = static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0)));
        if (pending_ != model_.progress_) {
            const auto now = std::chrono::steady_clock::now();
            if (pending_ == 0 || now - lastShown_ >= kRepaintInterval) {
                Show(pending_);
                lastShown_ = now;
            }
        }
        model_.ui_.SetProgress(value);
    }

private:
    void Show(int percent) {
        model_.progress_ = percent;
        model_.view_.ShowProgress(percent);
    }

    MainWindowModel& model_;
    int pending_;
    std::chrono::steady_clock::time_point lastShown_{};
    bool waiting_ = false;
};

base::FileDialogRequest CompleteSaveRequest(base::FileDialogRequest request) {
    if (request.defaultExtension.empty()) {
        const size_t star = request.filter.rfind("*.");
        if (star != std::string::npos) {
            std::string extension = request.filter.substr(star + 1);
            const size_t end = extension.find_first_of(" ;)|");
            if (end != std::string::npos) extension.resize(end);
            // The program's own names carry lower-case extensions, as Browse gives them.
            for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (extension.size() > 1) request.defaultExtension = extension;
        }
    }
    if (!request.initialName.empty() && request.initialDirectory.empty()) {
        std::error_code ec;
        std::filesystem::path held = std::filesystem::absolute(text::PathFromUtf8(request.initialName), ec);
        // The dialog takes the folder in the system's own form ("\\" on Windows, whatever was typed).
        held.make_preferred();
        if (!ec && held.has_filename()) {
            request.initialDirectory = text::Utf8FromPath(held.parent_path());
            request.initialName = text::Utf8FromPath(held.filename());
        }
    }
    return request;
}

MainWindowModel::MainWindowModel(MainWindowView& view, base::UserInteraction& ui, const base::Regional& regional,
                                 std::string programDirectory)
    : view_(view), ui_(ui), regional_(regional), programDirectory_(std::move(programDirectory)) {}

MainWindowModel::~MainWindowModel() = default;

std::string MainWindowModel::SettingsPath() const { return settings::SettingsFilePath(programDirectory_); }

std::string MainWindowModel::Title() const { return std::string(base::kAppTitle) + " " + base::kProgramVersion; }

bool MainWindowModel::IsShown(SubWindow window) const { return shown_[static_cast<int>(window)]; }

void MainWindowModel::ShowStartValues() {
    for (Field field : kOptionFields) view_.ShowText(field, *FieldValue(options_, field));
    view_.ShowList(Field::IDFLayer, layers_.IDFLayer, options_.IDFLayer);
    view_.ShowList(Field::BotIDFLayer, layers_.BotIDFLayer, options_.BotIDFLayer);
    for (Box box : kBoxes) view_.ShowChecked(box, *BoxValue(options_, box) == 1);
    view_.ShowUnit(options_.IDFUnits);
    ShowFileNames();
    view_.ShowEnabled(Control::cmdStartProcessing, startEnabled_);
    view_.ShowEnabled(Control::DefaultHeight, defaultHeightEnabled_);
    view_.ShowEnabled(Control::Exclusions, stemsEnabled_);
    view_.ShowProgress(progress_);
}

void MainWindowModel::Load(const HostSource& source) {
    Connect(source);
    if (host_.HostConnected) ReadDesign();
    helpTopic_ = kHelpMainWindow;
    view_.ShowTitle(Title());
    ApplyFormatDefaults();
    settings::ReadSettings(settings_, SettingsPath(), ui_, regional_);
    settings::ApplySettings(settings_, options_);
    view_.ShowText(Field::HeightAttribName, options_.HeightAttribName);
    options_.chkStrictIdf = settings_.IDFStrict == 1 ? 1 : 0;
    view_.ShowChecked(Box::chkStrictIdf, options_.chkStrictIdf == 1);
    options_.chkOmitProperties = settings_.IDFOmitProperties == 1 ? 1 : 0;
    view_.ShowChecked(Box::chkOmitProperties, options_.chkOmitProperties == 1);
    options_.chkStepModel = settings_.IDFStepModel == 1 ? 1 : 0;
    view_.ShowChecked(Box::chkStepModel, options_.chkStepModel == 1);
    Placement placement = settings_.chkLargeFonts == 1 ? kLargeFontsPlacement : kNormalPlacement;
    placement.onTop = settings_.KeepOnTop;
    view_.Place(placement);
}

// A running host first; otherwise a snapshot file plays it. When neither gives a host the
// connection has said so, and the user may pick a snapshot, which goes through the same
// connection. A snapshot that cannot be loaded has said why; the host message would only repeat it.
void MainWindowModel::Connect(const HostSource& source) {
    design::Application* app = source.runningHost;
    // Only a snapshot that is not there stands for a host that is not running; one that is there
    // but cannot be examined or read says so, with the reason, through the loader.
    std::error_code ec;
    const bool snapshotThere = !source.snapshotPath.empty() &&
        std::filesystem::status(text::PathFromUtf8(source.snapshotPath), ec).type() !=
            std::filesystem::file_type::not_found;
    if (!app && snapshotThere) {
        if (!LoadSnapshotHost(source.snapshotPath)) return;
        app = snapshotHost_.get();
    }
    driver::ConnectToHost(host_, app, ui_, settings_.AllSheets);
    if (host_.HostConnected || app) return;

    const std::string chosen =
        view_.OpenFileDialog({kSnapshotDialogTitle, kSnapshotFilter, ".json", "", ""});
    if (chosen.empty() || !LoadSnapshotHost(chosen)) return;
    host_ = base::HostConnection{};
    driver::ConnectToHost(host_, snapshotHost_.get(), ui_, settings_.AllSheets);
}

bool MainWindowModel::LoadSnapshotHost(const std::string& path) {
    try {
        snapshotHost_ = design::LoadSnapshot(path);
        snapshotPath_ = path;
        return true;
    } catch (const design::SnapshotError& e) {
        ui_.MessageBox(e.what(), base::kAppTitle, base::MsgIcon::Critical, base::MsgButtons::Ok);
        return false;
    }
}

void MainWindowModel::ReadDesign() {
    try {
        if (!host_.CurrentDesign) throw design::HostError("no open design");
        if (host_.CurrentDesign->GetType() == design::kPcbDesignType) {
            SetStartEnabled(true);
            LoadDesignDefaults();
        } else {
            SetStartEnabled(false);
            ShowCheckCadstar();
        }
    } catch (const std::exception&) {
        // "Start Processing" keeps the state it had when the failure came.
        ShowCheckCadstar();
    }
}

void MainWindowModel::ShowCheckCadstar() {
    ui_.MessageBox("Please ensure Cadstar is running and a PCB Design is loaded", "Check Cadstar",
                   base::MsgIcon::Information, base::MsgButtons::Ok);
}

void MainWindowModel::SetStartEnabled(bool enabled) {
    startEnabled_ = enabled;
    view_.ShowEnabled(Control::cmdStartProcessing, enabled);
}

void MainWindowModel::ShowFileNames() {
    view_.ShowText(Field::IDFDesignFile, files_.BoardFileName);
    view_.ShowText(Field::IDFLibraryFile, files_.LibraryFileName);
    view_.ShowText(Field::txtExportIDFReportFileName, files_.ReportFileName);
}

void MainWindowModel::ShowDesignValues() {
    ShowFileNames();
    view_.ShowList(Field::IDFLayer, layers_.IDFLayer, options_.IDFLayer);
    view_.ShowList(Field::BotIDFLayer, layers_.BotIDFLayer, options_.BotIDFLayer);
    view_.ShowText(Field::BoardThickness, options_.BoardThickness);
}

void MainWindowModel::LoadDesignDefaults() {
    try {
        driver::LoadDesignDefaults(options_, host_, files_, layers_, regional_.DecimalSeparator());
    } catch (...) {
        ShowDesignValues();  // what was read before the failure stays
        throw;
    }
    ShowDesignValues();
}

void MainWindowModel::ApplyFormatDefaults() {
    driver::ApplyFormatDefaults(options_, host_, files_);
    // A snapshot from another machine names a design folder that is not here: the default names
    // go beside the snapshot, as on the command line, not into the current folder.
    if (!snapshotPath_.empty()) driver::RelocateDefaultOutputs(host_, files_, snapshotPath_);
    view_.ShowText(Field::IDFSyntax, options_.IDFSyntax);
    view_.ShowText(Field::IDFDesignFile, files_.BoardFileName);
    view_.ShowText(Field::IDFLibraryFile, files_.LibraryFileName);
}

void MainWindowModel::UnitsChanged() {
    const char separator = regional_.DecimalSeparator();
    try {
        driver::UnitsChanged(options_, host_, layers_, separator);
    } catch (const std::exception&) {
        // The layer's thickness is overwritten by 1.6 mm before the conversion anyway, so a host
        // that cannot give it changes nothing: convert without asking it.
        driver::UnitsChanged(options_, host_, driver::LayerLists{}, separator);
    }
    view_.ShowText(Field::BoardThickness, options_.BoardThickness);
}

void MainWindowModel::TextChanged(Field field, const std::string& text) {
    if (std::string* value = FieldValue(options_, field)) *value = text;
    // The field is the settings file's height attribute name too.
    if (field == Field::HeightAttribName) settings_.IDFHeightAttribName = options_.IDFHeightAttribName = text;
}

void MainWindowModel::BoxClicked(Box box, bool checked) {
    *BoxValue(options_, box) = Value(checked);
    switch (box) {
    case Box::chkExportPins:
        if (checked) ui_.MessageBox(kPinsCautionText, "CAUTION!!", base::MsgIcon::Information, base::MsgButtons::Ok);
        break;
    case Box::chkExcludeNames:
        stemsEnabled_ = checked;  // the stems keep their texts
        view_.ShowEnabled(Control::Exclusions, checked);
        break;
    case Box::chkDefaultHeight:
        defaultHeightEnabled_ = checked;
        view_.ShowEnabled(Control::DefaultHeight, checked);
        break;
    case Box::chkStrictIdf:
        settings_.IDFStrict = Value(checked);
        break;
    case Box::chkOmitProperties:
        settings_.IDFOmitProperties = Value(checked);
        break;
    case Box::chkStepModel:
        settings_.IDFStepModel = Value(checked);
        break;
    default: break;
    }
}

void MainWindowModel::UnitClicked(int member) {
    options_.IDFUnits = member;
    UnitsChanged();
}

void MainWindowModel::BrowseBoardFile() {
    std::string name = ui_.SaveFileDialog(
        {"Select or type design file", "IDF Design files (*.emn) |*.emn", ".emn", host_.DesignDirectory, ""});
    if (name.empty()) return;
    files_.BoardFileName = name;
    view_.ShowText(Field::IDFDesignFile, name);
}

void MainWindowModel::BrowseLibraryFile() {
    std::string name = ui_.SaveFileDialog(
        {"Select or type IDF library file", "IDF Library files (*.emp) |*.emp", ".emp", host_.DesignDirectory, ""});
    if (name.empty()) return;
    files_.LibraryFileName = name;
    view_.ShowText(Field::IDFLibraryFile, name);
}

void MainWindowModel::WriteSettingsFile() { settings::WriteSettings(settings_, SettingsPath(), ui_, regional_); }

void MainWindowModel::StartProcessing() {
    if (exporting_ || !startEnabled_) return;
    exporting_ = true;
    SetPreviewAvailable(false);
    WriteSettingsFile();
    base::ExportOptions options = options_;
    const base::OutputFileNames before = files_;
    bool finished = false;
    {
        ExportInteraction exportUi(*this);
        base::ExportContext ctx{options, run_, host_, files_, channels_, exportUi, regional_, {}};
        ctx.designFile = snapshotPath_;  // an output that is the snapshot itself is refused
        finished = driver::RunExport(ctx);
    }
    // The export's file questions may have chosen other names; text typed into a field that the
    // export did not replace stays as typed.
    if (files_.BoardFileName != before.BoardFileName) view_.ShowText(Field::IDFDesignFile, files_.BoardFileName);
    if (files_.LibraryFileName != before.LibraryFileName)
        view_.ShowText(Field::IDFLibraryFile, files_.LibraryFileName);
    view_.ShowText(Field::txtExportIDFReportFileName, files_.ReportFileName);
    SetPreviewAvailable(finished);
    exporting_ = false;
}

void MainWindowModel::SetPreviewAvailable(bool available) {
    previewAvailable_ = available;
    view_.ShowPreviewAvailable(available);
}

void MainWindowModel::PreviewClicked() {
    if (previewAvailable_) view_.OpenPreview(files_.BoardFileName, files_.LibraryFileName);
}

void MainWindowModel::ShowHelpTopic(int topic) {
    if (!view_.StartHelpViewer(topic))
        ui_.MessageBox("An error occurred trying to open the Help file", "File Error", base::MsgIcon::Information,
                       base::MsgButtons::Ok);
}

void MainWindowModel::HelpClicked() { ShowHelpTopic(kHelpMainWindow); }
void MainWindowModel::HelpKeyPressed() { ShowHelpTopic(helpTopic_); }

void MainWindowModel::ShowSub(SubWindow window, bool shown) {
    shown_[static_cast<int>(window)] = shown;
    view_.ShowWindow(window, shown);
}

// Options and About act as modal dialogs: the main window is disabled before they show and enabled
// again before they hide.
void MainWindowModel::OptionsClicked() {
    view_.ShowMainEnabled(false);
    view_.ShowOptionValue(OptionBox::AlwaysOnTop, settings_.AlwaysOnTop);
    view_.ShowOptionValue(OptionBox::chkLargeFonts, settings_.chkLargeFonts);
    ShowSub(SubWindow::Options, true);
}

void MainWindowModel::AboutClicked() {
    view_.ShowMainEnabled(false);
    ShowSub(SubWindow::About, true);
}

bool MainWindowModel::CloseRequested() {
    if (IsShown(SubWindow::Options) || IsShown(SubWindow::About)) return false;
    for (SubWindow window : {SubWindow::Options, SubWindow::About, SubWindow::Info})
        if (IsShown(window)) ShowSub(window, false);
    view_.EndProgram();
    return true;
}

void MainWindowModel::OptionClicked(OptionBox box, int16_t value) {
    if (box == OptionBox::AlwaysOnTop) {
        // Used at the next start only: KeepOnTop keeps what the file said.
        settings_.AlwaysOnTop = value;
        return;
    }
    settings_.chkLargeFonts = value;
    settings::LargeFontsChanged(settings_);
    view_.ShowOptionValue(OptionBox::AlwaysOnTop, settings_.AlwaysOnTop);
}

void MainWindowModel::UpdateIniClicked() { WriteSettingsFile(); }

void MainWindowModel::OptionsClosed() {
    view_.ShowMainEnabled(true);
    ShowSub(SubWindow::Options, false);
}

void MainWindowModel::OptionsHelpClicked() { ShowHelpTopic(kHelpOptions); }
void MainWindowModel::AboutHelpClicked() { ShowHelpTopic(kHelpAboutButton); }
void MainWindowModel::AboutHelpKeyPressed() { ShowHelpTopic(kHelpAboutWindow); }

void MainWindowModel::NoticeClicked() { ShowSub(SubWindow::Info, true); }

void MainWindowModel::AboutClosed() {
    // The information window stays open until its own "Close".
    view_.ShowMainEnabled(true);
    ShowSub(SubWindow::About, false);
}

void MainWindowModel::InfoClosed() { ShowSub(SubWindow::Info, false); }

}  // namespace corvane::window
