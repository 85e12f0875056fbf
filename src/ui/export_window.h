#pragma once
// ExportIDF, the main export window: every control of the export options, the held output file
// names, the start-up from the design and the start of an export.

#include <QWidget>
#include <memory>
#include <string>

#include "design/design_model.h"
#include "run/design_defaults.h"
#include "run/export_options.h"
#include "run/line_writer.h"
#include "run/regional.h"
#include "run/run_state.h"
#include "run/user_interaction.h"
#include "ui/help_topic.h"
#include "ui/settings_file.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace corvane::ui {

class AboutWindow;
class First;
class OptionsWindow;

struct WindowEnvironment {
    run::UserInteraction* ui = nullptr;          // null: Qt message boxes and file dialogs
    const run::Regional* regional = nullptr;     // null: the process locale and the system clock
    std::string programDirectory;                // where the settings file and the help file live
    design::Application* runningHost = nullptr;  // null: no host is running
    HelpLauncher help = SystemHelpLauncher();
};

class ExportIDF final : public QWidget {
public:
    explicit ExportIDF(WindowEnvironment env);
    ~ExportIDF() override;

    // The start-up sequence: connect, defaults from the design, title, format defaults, settings
    // file, height attribute name; then places and shows the window.
    void Load();

    void LoadDesignDefaults();
    void ApplyFormatDefaults();
    void UnitsChanged();
    void BrowseBoardFile();
    void BrowseLibraryFile();
    // Writes the settings file, then runs the export with the wait cursor.
    void StartProcessing();
    void ShowHelpTopic(int topic);

    const run::OutputFileNames& HeldFileNames() const { return files_; }
    const run::HostConnection& Host() const { return host_; }
    Settings& CurrentSettings() { return settings_; }
    OptionsWindow* Options() const { return options_.get(); }
    AboutWindow* About() const { return about_.get(); }
    std::string SettingsPath() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildControls();
    void ConnectControls();
    void PlaceWindow();
    void ApplyWindowFont(bool largeFonts);
    void ShowCheckCadstar();
    void ShowFileNames();
    void ShowDesignValues(const run::ExportOptions& options);
    void OpenOptions();
    void OpenAbout();
    run::ExportOptions OptionsFromControls() const;
    const run::Regional& Regional() const { return env_.regional ? *env_.regional : systemRegional_; }

    WindowEnvironment env_;
    std::unique_ptr<run::UserInteraction> ownUi_;
    run::UserInteraction* ui_;
    run::SystemRegional systemRegional_;

    run::ExportOptions fixed_;  // the fixed settings: held, never shown, never changed
    run::HostConnection host_;
    run::OutputFileNames files_;
    run::LayerLists layers_;    // BoardLayer is the hidden list
    run::ExportRun run_;
    run::OutputChannels channels_;
    Settings settings_;
    int helpTopic_ = 0;
    bool exporting_ = false;

    std::unique_ptr<First> first_;
    std::unique_ptr<OptionsWindow> options_;
    std::unique_ptr<AboutWindow> about_;

    // Controls, named as the window names them.
    QWidget* visibleArea_ = nullptr;
    QComboBox* IDFLayer = nullptr;
    QComboBox* BotIDFLayer = nullptr;
    QCheckBox* chkAutoGen = nullptr;
    QLineEdit* BoardThickness = nullptr;
    QLineEdit* HeightAttribName = nullptr;
    QCheckBox* chkDefaultHeight = nullptr;
    QLineEdit* DefaultHeight = nullptr;
    QCheckBox* chkExcludeHoleParts = nullptr;
    QCheckBox* chkExcludeNames = nullptr;
    QLineEdit* Exclusion[4] = {};
    QComboBox* IDFSyntax = nullptr;
    QButtonGroup* IDFUnits = nullptr;
    QCheckBox* chkOutputDrilledHoles = nullptr;
    QCheckBox* chkExportPins = nullptr;
    QCheckBox* blnSinglePinCompToHole = nullptr;
    QLineEdit* IDFDesignFile = nullptr;
    QLineEdit* IDFLibraryFile = nullptr;
    QCheckBox* chkExportIDFReport = nullptr;
    QLineEdit* txtExportIDFReportFileName = nullptr;
    QPushButton* cmdBrowseDesign = nullptr;
    QPushButton* cmdBrowseLibrary = nullptr;
    QPushButton* cmdStartProcessing = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdOptions = nullptr;
    QPushButton* cmdAbout = nullptr;
    QPushButton* cmdHelp = nullptr;
    QProgressBar* IDFProgress = nullptr;
    QLabel* lblLargeFonts = nullptr;
};

}  // namespace corvane::ui
