#include "ui/export_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <cmath>

#include "design/host_connection.h"
#include "run/export_driver.h"
#include "ui/about_window.h"
#include "ui/options_window.h"
#include "ui/qt_interaction.h"

namespace corvane::ui {

namespace {

constexpr QSize kNormalSize(390, 400);
constexpr QSize kLargeFontsSize(490, 500);

int16_t Value(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

void ShowList(QComboBox* box, const std::vector<std::string>& items, const std::string& text) {
    box->clear();
    for (const auto& item : items) box->addItem(Q(item));
    box->setEditText(Q(text));
}

// What the export shows goes to the injected interaction; the pointer and the progress bar are
// this window's own. The export runs without handling events, so the bar repaints at once.
class WindowInteraction final : public run::UserInteraction {
public:
    WindowInteraction(run::UserInteraction& inner, QProgressBar* bar) : inner_(inner), bar_(bar) {}
    ~WindowInteraction() override { SetWaitCursor(false); }

    run::MsgResult MessageBox(const std::string& text, const std::string& title, run::MsgIcon icon,
                              run::MsgButtons buttons) override {
        return inner_.MessageBox(text, title, icon, buttons);
    }
    std::string SaveFileDialog(const run::FileDialogRequest& request) override {
        return inner_.SaveFileDialog(request);
    }
    void SetPointer(int code) override {
        SetWaitCursor(code == run::kPointerHourglass);
        inner_.SetPointer(code);
    }
    void SetProgress(double value) override {
        bar_->setValue(static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0))));
        bar_->repaint();
        inner_.SetProgress(value);
    }

private:
    void SetWaitCursor(bool wait) {
        if (wait == waiting_) return;
        waiting_ = wait;
        if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    }

    run::UserInteraction& inner_;
    QProgressBar* bar_;
    bool waiting_ = false;
};

}  // namespace

ExportIDF::ExportIDF(WindowEnvironment env) : env_(std::move(env)), first_(std::make_unique<First>()) {
    if (env_.ui) {
        ui_ = env_.ui;
    } else {
        ownUi_ = std::make_unique<QtInteraction>();
        ui_ = ownUi_.get();
    }
    setObjectName(QStringLiteral("ExportIDF"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
    BuildControls();
    ConnectControls();
}

ExportIDF::~ExportIDF() = default;

std::string ExportIDF::SettingsPath() const { return SettingsFilePath(env_.programDirectory); }

void ExportIDF::ConnectControls() {
    connect(cmdStartProcessing, &QPushButton::clicked, this, [this] { StartProcessing(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdOptions, &QPushButton::clicked, this, [this] { OpenOptions(); });
    connect(cmdAbout, &QPushButton::clicked, this, [this] { OpenAbout(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(13); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { ShowHelpTopic(helpTopic_); });
    connect(cmdBrowseDesign, &QPushButton::clicked, this, [this] { BrowseBoardFile(); });
    connect(cmdBrowseLibrary, &QPushButton::clicked, this, [this] { BrowseLibraryFile(); });
    connect(IDFUnits, &QButtonGroup::idClicked, this, [this] { UnitsChanged(); });
    connect(chkExportPins, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked)
            ui_->MessageBox("CAUTION: Setting this option can make the program run slowly and may\r"
                            "create a file that cannot be read into your mechanical CAD program",
                            "CAUTION!!", run::MsgIcon::Information, run::MsgButtons::Ok);
    });
    connect(chkExcludeNames, &QCheckBox::clicked, this, [this](bool checked) {
        for (QLineEdit* stem : Exclusion) stem->setEnabled(checked);
    });
    connect(chkDefaultHeight, &QCheckBox::clicked, this, [this](bool checked) { DefaultHeight->setEnabled(checked); });
    connect(HeightAttribName, &QLineEdit::textChanged, this,
            [this](const QString& text) { settings_.IDFHeightAttribName = S(text); });
}

void ExportIDF::Load() {
    design::ConnectToHost(host_, env_.runningHost, *ui_, settings_.AllSheets);
    if (host_.HostConnected) {
        try {
            if (!host_.CurrentDesign) throw design::HostError("no open design");
            if (host_.CurrentDesign->GetType() == 1) {
                cmdStartProcessing->setEnabled(true);
                LoadDesignDefaults();
            } else {
                cmdStartProcessing->setEnabled(false);
                ShowCheckCadstar();
            }
        } catch (const std::exception&) {
            // "Start Processing" keeps the state it had when the failure came.
            ShowCheckCadstar();
        }
    }
    helpTopic_ = 13;
    setWindowTitle(QString::fromLatin1(run::kAppTitle) + QLatin1Char(' ') + first_->Version());
    ApplyFormatDefaults();
    ReadSettings(settings_, SettingsPath(), *ui_, Regional());
    if (settings_.IDFHeightAttribName.empty()) settings_.IDFHeightAttribName = "height";
    HeightAttribName->setText(Q(settings_.IDFHeightAttribName));
    PlaceWindow();
}

void ExportIDF::ShowCheckCadstar() {
    ui_->MessageBox("Please ensure Cadstar is running and a PCB Design is loaded", "Check Cadstar",
                    run::MsgIcon::Information, run::MsgButtons::Ok);
}

void ExportIDF::PlaceWindow() {
    const bool largeFonts = settings_.chkLargeFonts == 1;
    const QSize outer = largeFonts ? kLargeFontsSize : kNormalSize;
    ApplyWindowFont(largeFonts);
    setWindowFlag(Qt::WindowStaysOnTopHint, settings_.KeepOnTop);
    setFixedSize(outer);
    move(50, 50);
    show();
}

void ExportIDF::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Fonts larger than the window was made for push the lower controls out of view rather than
    // squeeze them.
    const int areaHeight = std::max(height(), visibleArea_->minimumSizeHint().height());
    visibleArea_->setGeometry(0, 0, width(), areaHeight);
    lblLargeFonts->setGeometry(8, areaHeight + 4, width() - 16, lblLargeFonts->heightForWidth(width() - 16));
}

run::ExportOptions ExportIDF::OptionsFromControls() const {
    run::ExportOptions o = fixed_;
    o.IDFSyntax = S(IDFSyntax->currentText());
    o.IDFUnits = IDFUnits->checkedId() >= 0 ? IDFUnits->checkedId() : 3;
    o.BoardThickness = S(BoardThickness->text());
    o.IDFLayer = S(IDFLayer->currentText());
    o.BotIDFLayer = S(BotIDFLayer->currentText());
    o.chkAutoGen = Value(chkAutoGen);
    o.chkExportIDFReport = Value(chkExportIDFReport);
    o.chkOutputDrilledHoles = Value(chkOutputDrilledHoles);
    o.blnSinglePinCompToHole = Value(blnSinglePinCompToHole);
    o.chkExportPins = Value(chkExportPins);
    o.chkExcludeNames = Value(chkExcludeNames);
    o.Exclusion1 = S(Exclusion[0]->text());
    o.Exclusion2 = S(Exclusion[1]->text());
    o.Exclusion3 = S(Exclusion[2]->text());
    o.Exclusion4 = S(Exclusion[3]->text());
    o.chkExcludeHoleParts = Value(chkExcludeHoleParts);
    o.chkDefaultHeight = Value(chkDefaultHeight);
    o.DefaultHeight = S(DefaultHeight->text());
    o.HeightAttribName = S(HeightAttribName->text());
    o.IDFHeightAttribName = settings_.IDFHeightAttribName;
    o.IDFCompSeparator = settings_.IDFCompSeparator;
    return o;
}

void ExportIDF::ShowFileNames() {
    IDFDesignFile->setText(Q(files_.BoardFileName));
    IDFLibraryFile->setText(Q(files_.LibraryFileName));
    txtExportIDFReportFileName->setText(Q(files_.ReportFileName));
}

void ExportIDF::ShowDesignValues(const run::ExportOptions& o) {
    ShowFileNames();
    ShowList(IDFLayer, layers_.IDFLayer, o.IDFLayer);
    ShowList(BotIDFLayer, layers_.BotIDFLayer, o.BotIDFLayer);
    BoardThickness->setText(Q(o.BoardThickness));
}

void ExportIDF::LoadDesignDefaults() {
    run::ExportOptions o = OptionsFromControls();
    try {
        run::LoadDesignDefaults(o, host_, files_, layers_, Regional().DecimalSeparator());
    } catch (...) {
        ShowDesignValues(o);  // what was read before the failure stays
        throw;
    }
    ShowDesignValues(o);
}

void ExportIDF::ApplyFormatDefaults() {
    run::ExportOptions o = OptionsFromControls();
    run::ApplyFormatDefaults(o, host_, files_);
    IDFSyntax->setEditText(Q(o.IDFSyntax));
    IDFDesignFile->setText(Q(files_.BoardFileName));
    IDFLibraryFile->setText(Q(files_.LibraryFileName));
}

void ExportIDF::UnitsChanged() {
    run::ExportOptions o = OptionsFromControls();
    const char separator = Regional().DecimalSeparator();
    try {
        run::UnitsChanged(o, host_, layers_, separator);
    } catch (const std::exception&) {
        // The layer's thickness is overwritten by 1.6 mm before the conversion anyway, so a host
        // that cannot give it changes nothing: convert without asking it.
        run::UnitsChanged(o, host_, run::LayerLists{}, separator);
    }
    BoardThickness->setText(Q(o.BoardThickness));
}

void ExportIDF::BrowseBoardFile() {
    std::string name = ui_->SaveFileDialog(
        {"Select or type design file", "IDF Design files (*.emn) |*.emn", ".emn", host_.DesignDirectory, ""});
    if (name.empty()) return;
    files_.BoardFileName = name;
    IDFDesignFile->setText(Q(name));
}

void ExportIDF::BrowseLibraryFile() {
    std::string name = ui_->SaveFileDialog(
        {"Select or type IDF library file", "IDF Library files (*.emp) |*.emp", ".emp", host_.DesignDirectory, ""});
    if (name.empty()) return;
    files_.LibraryFileName = name;
    IDFLibraryFile->setText(Q(name));
}

void ExportIDF::StartProcessing() {
    if (exporting_) return;
    exporting_ = true;
    WriteSettings(settings_, SettingsPath(), *ui_, Regional());
    run::ExportOptions options = OptionsFromControls();
    const run::OutputFileNames before = files_;
    {
        WindowInteraction windowUi(*ui_, IDFProgress);
        run::ExportContext ctx{options, run_, host_, files_, channels_, windowUi, Regional(), {}};
        run::RunExport(ctx);
    }
    // The export's file questions may have chosen other names; text typed into a field that the
    // export did not replace stays as typed.
    if (files_.BoardFileName != before.BoardFileName) IDFDesignFile->setText(Q(files_.BoardFileName));
    if (files_.LibraryFileName != before.LibraryFileName) IDFLibraryFile->setText(Q(files_.LibraryFileName));
    txtExportIDFReportFileName->setText(Q(files_.ReportFileName));
    exporting_ = false;
}

void ExportIDF::ShowHelpTopic(int topic) {
    ui::ShowHelpTopic(topic, Q(env_.programDirectory), *ui_, env_.help);
}

void ExportIDF::OpenOptions() {
    if (!options_) {
        options_ = std::make_unique<OptionsWindow>(
            settings_, this, [this] { WriteSettings(settings_, SettingsPath(), *ui_, Regional()); },
            [this](int topic) { ShowHelpTopic(topic); });
    }
    setEnabled(false);
    options_->Open();
}

void ExportIDF::OpenAbout() {
    if (!about_) about_ = std::make_unique<AboutWindow>(this, *first_, [this](int topic) { ShowHelpTopic(topic); });
    setEnabled(false);
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void ExportIDF::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program: every other window goes with it.
    if (options_) options_->hide();
    if (about_) {
        if (about_->Info()) about_->Info()->hide();
        about_->hide();
    }
    event->accept();
    QCoreApplication::quit();
}

}  // namespace corvane::ui
