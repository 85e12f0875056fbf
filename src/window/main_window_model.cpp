#include "window/main_window_model.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <filesystem>

#include "base/number_format.h"
#include "design/snapshot_loader.h"
#include "driver/export_driver.h"
#include "driver/host_connection.h"
#include "text/file_path.h"
#include "window/help_command.h"

namespace corvane::window {

namespace {

namespace fs = std::filesystem;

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

bool NotThere(const std::string& path) {
    std::error_code ec;
    return fs::status(text::PathFromUtf8(path), ec).type() == fs::file_type::not_found;
}

// "Written at 09:05:07: board.emn, board.emp, board.irp in /home/pcb": the three files of an export
// that ran to its end, with the folder they share, or each with its own.
std::string WrittenText(const base::OutputFileNames& files, const std::string& time) {
    std::error_code ec;
    std::vector<fs::path> written;
    for (const std::string* name : {&files.BoardFileName, &files.LibraryFileName, &files.ReportFileName})
        written.push_back(fs::absolute(text::PathFromUtf8(*name), ec).lexically_normal());
    const fs::path folder = written[0].parent_path();
    const bool shared = std::all_of(written.begin(), written.end(),
                                    [&](const fs::path& file) { return file.parent_path() == folder; });
    std::string text = "Written at " + time + ": ";
    for (size_t i = 0; i < written.size(); ++i)
        text += (i ? ", " : "") + text::Utf8FromPath(shared ? written[i].filename() : written[i]);
    if (shared) text += " in " + text::Utf8FromPath(folder);
    return text;
}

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

std::string NewPicturePath(const std::string& folder, const std::string& boardFile) {
    std::u8string stem = text::PathFromUtf8(boardFile).stem().u8string();
    if (stem.empty()) stem = u8"board";
    // A folder that cannot be searched would answer no name as free: the count stops somewhere.
    constexpr int kMaxTries = 100000;
    fs::path picture;
    for (int n = 1; n <= kMaxTries; ++n) {
        const std::string number = n == 1 ? std::string() : " " + std::to_string(n);
        picture = text::PathFromUtf8(folder) / (stem + u8" preview" + std::u8string(number.begin(), number.end()) + u8".svg");
        std::error_code ec;
        if (fs::status(picture, ec).type() == fs::file_type::not_found) break;
    }
    return text::Utf8FromPath(picture);
}

std::string FitText(const std::string& text, const std::function<bool(const std::string&)>& fits) {
    if (fits(text)) return text;
    // Where each character starts: a cut never splits one.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(text.size());
    const size_t count = starts.size() - 1;
    const auto without = [&](size_t cut) {
        const size_t first = (count - cut) / 2;  // characters kept before the cut
        return text.substr(0, starts[first]) + "\u2026" + text.substr(starts[first + cut]);
    };
    // The fewest characters to leave out; fewer never fit where more do not.
    size_t low = 1, high = count;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (fits(without(mid))) high = mid;
        else low = mid + 1;
    }
    return without(low);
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
    view_.ShowStatus(status_);
    view_.ShowSnapshotOffer(snapshotOffered_);
    view_.ShowPreviewAvailable(previewAvailable_);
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
    ShowDesignState();
}

// A running host first; otherwise a snapshot file plays it. When neither gives a host the
// connection has said so, and the user may pick a snapshot, which goes through the same
// connection. A snapshot that cannot be loaded has said why; the host message would only repeat it.
void MainWindowModel::Connect(const HostSource& source) {
    if (!source.runningHost && !source.snapshotPath.empty()) {
        if (auto snapshot = LoadSnapshotHost(source.snapshotPath)) {
            ConnectSnapshot(std::move(snapshot), source.snapshotPath);
            return;
        }
        // A name that is not there was mistyped: said as such, then the user may pick another.
        // One that is there but cannot be read has said why, and the window keeps its offer.
        if (!NotThere(source.snapshotPath)) return;
    } else {
        runningHost_ = source.runningHost != nullptr;
        driver::ConnectToHost(host_, source.runningHost, ui_, settings_.AllSheets);
        if (host_.HostConnected || source.runningHost) return;
    }
    const std::string chosen = view_.OpenFileDialog({kSnapshotDialogTitle, kSnapshotFilter, ".json", "", ""});
    if (chosen.empty()) return;
    if (auto snapshot = LoadSnapshotHost(chosen)) ConnectSnapshot(std::move(snapshot), chosen);
}

// Null after a message that names the file and says why it cannot be used.
std::unique_ptr<design::Application> MainWindowModel::LoadSnapshotHost(const std::string& path) {
    if (NotThere(path)) {
        ui_.MessageBox("The design snapshot was not found: " + path, base::kAppTitle, base::MsgIcon::Critical,
                       base::MsgButtons::Ok);
        return nullptr;
    }
    try {
        return design::LoadSnapshot(path);
    } catch (const design::SnapshotError& e) {
        ui_.MessageBox(e.what(), base::kAppTitle, base::MsgIcon::Critical, base::MsgButtons::Ok);
        return nullptr;
    }
}

// The snapshot plays the host from now on; the connection to a snapshot opened before (one without
// a PCB design) is let go before that snapshot is.
void MainWindowModel::ConnectSnapshot(std::unique_ptr<design::Application> snapshot, const std::string& path) {
    host_ = base::HostConnection{};
    snapshotHost_ = std::move(snapshot);
    snapshotPath_ = path;
    runningHost_ = false;
    driver::ConnectToHost(host_, snapshotHost_.get(), ui_, settings_.AllSheets);
}

// A snapshot opened after the start-up goes the start-up's way: the design's defaults and the
// default names; the choices made meanwhile (the IDF version among them) stay.
void MainWindowModel::OpenSnapshot(const std::string& path) {
    if (!snapshotOffered_ || exporting_) return;
    auto snapshot = LoadSnapshotHost(path);
    if (!snapshot) return;
    ConnectSnapshot(std::move(snapshot), path);
    layers_ = driver::LayerLists{};
    layersKnown_ = false;
    if (host_.HostConnected) ReadDesign();
    base::ExportOptions kept = options_;
    driver::ApplyFormatDefaults(kept, host_, files_);
    PlaceDefaultNames();
    ShowDesignState();
}

void MainWindowModel::OpenSnapshotClicked() {
    if (!snapshotOffered_ || exporting_) return;
    const std::string chosen = view_.OpenFileDialog({kSnapshotDialogTitle, kSnapshotFilter, ".json", "", ""});
    if (!chosen.empty()) OpenSnapshot(chosen);
}

bool MainWindowModel::AcceptsDrop(const std::string& path) const {
    return snapshotOffered_ && !exporting_ && base::EqualsNoCase(text::Utf8FromPath(text::PathFromUtf8(path).extension()), ".json");
}

void MainWindowModel::SnapshotDropped(const std::string& path) {
    if (AcceptsDrop(path)) OpenSnapshot(path);
}

// The offer of a snapshot stays until a PCB design is open; a running host that was reached is
// kept, design or not, as there is no later reconnection. The status line says which it is, and
// the focus goes where the user goes on from there.
void MainWindowModel::ShowDesignState() {
    snapshotOffered_ = !startEnabled_ && !(runningHost_ && host_.HostConnected);
    view_.ShowSnapshotOffer(snapshotOffered_);
    if (snapshotOffered_) {
        SetStatus(kNoDesignStatus);
        view_.ShowFocus(Control::cmdOpenSnapshot);
        return;
    }
    if (!startEnabled_) {
        SetStatus("No PCB design is open in Cadstar: load one there, then start the translator again.");
        return;
    }
    const std::string name = host_.DesignDirectory + host_.DesignFileName;
    if (!snapshotPath_.empty()) SetStatus("Design snapshot: " + snapshotPath_);
    else SetStatus(name.empty() ? std::string("A PCB design is open in Cadstar.") : "Design: " + name);
    view_.ShowFocus(Control::cmdStartProcessing);
}

void MainWindowModel::SetStatus(const std::string& text) {
    status_ = text;
    view_.ShowStatus(text);
}

void MainWindowModel::ReadDesign() {
    try {
        if (!host_.CurrentDesign) throw design::HostError("no open design");
        if (host_.CurrentDesign->GetType() == design::kPcbDesignType) {
            SetStartEnabled(true);
            LoadDesignDefaults();
            ReadLayerNames();
        } else {
            SetStartEnabled(false);
            ShowCheckCadstar();
        }
    } catch (const std::exception&) {
        // "Start Processing" keeps the state it had when the failure came.
        ShowCheckCadstar();
    }
}

// Every layer name of the design, for the check of a typed layer name. A host that cannot give them
// leaves them unknown, and then no name is flagged.
void MainWindowModel::ReadLayerNames() {
    designLayers_.clear();
    layersKnown_ = false;
    try {
        auto all = host_.CurrentDesign->GetLayers();
        design::Layer* layer = nullptr;
        while (all->Next(layer)) designLayers_.push_back(layer->Name());
        layersKnown_ = true;
    } catch (const std::exception&) {
        designLayers_.clear();
    }
    FlagLayer(Field::IDFLayer);
    FlagLayer(Field::BotIDFLayer);
}

// A name the design does not have finds no outlines: the export would generate every shape or
// leave the parts out. Layer names compare without regard to letter case, as the export does.
void MainWindowModel::FlagLayer(Field field) {
    const std::string& name = field == Field::IDFLayer ? options_.IDFLayer : options_.BotIDFLayer;
    const bool known = std::any_of(designLayers_.begin(), designLayers_.end(),
                                   [&](const std::string& layer) { return base::EqualsNoCase(layer, name); });
    view_.ShowFlag(field, layersKnown_ && !name.empty() && !known ? "The design has no layer named " + name
                                                                   : std::string());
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
    PlaceDefaultNames();
    view_.ShowText(Field::IDFSyntax, options_.IDFSyntax);
}

// A snapshot from another machine names a design folder that is not here: the default names go
// beside the snapshot, as on the command line, not into the current folder. All three fields show
// the result, the report's too, which the format defaults do not touch but the move does.
void MainWindowModel::PlaceDefaultNames() {
    if (!snapshotPath_.empty()) driver::RelocateDefaultOutputs(host_, files_, snapshotPath_);
    ShowFileNames();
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
    if (field == Field::IDFLayer || field == Field::BotIDFLayer) FlagLayer(field);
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

void MainWindowModel::BrowseReportFile() {
    std::string name = ui_.SaveFileDialog(
        {"Select or type Report file name", "Report files (*.irp) |*.irp", ".irp", host_.DesignDirectory, ""});
    if (name.empty()) return;
    files_.ReportFileName = name;
    view_.ShowText(Field::txtExportIDFReportFileName, name);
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
    // Success is otherwise silent unless shapes were generated: the status line says what went where.
    const std::string time = regional_.LongTime(regional_.Now());
    if (finished) {
        ++finishedExports_;
        SetStatus(WrittenText(files_, time));
    } else {
        SetStatus("The export stopped at " + time + "; its message said what is on disk.");
    }
    exporting_ = false;
}

void MainWindowModel::SetPreviewAvailable(bool available) {
    previewAvailable_ = available;
    view_.ShowPreviewAvailable(available);
}

void MainWindowModel::PreviewClicked() {
    if (previewAvailable_) view_.OpenPreview(files_.BoardFileName, files_.LibraryFileName);
}

// The help error box, with what was tried: the places the help page was looked for, or the viewer or
// page that would not start and why.
void MainWindowModel::ShowHelpTopic(int topic) {
    const HelpStart start = view_.StartHelpViewer(topic);
    if (start.started) return;
    std::string text = kHelpErrorText;
    if (start.target.empty()) {
        text += "\rThe help page help.html is in none of these places:";
        for (const std::string& place : HelpPagePlaces(programDirectory_)) text += "\r" + place;
    } else {
        text += "\r" + start.target + (start.reason.empty() ? std::string() : ": " + start.reason);
    }
    ui_.MessageBox(text, "File Error", base::MsgIcon::Information, base::MsgButtons::Ok);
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
