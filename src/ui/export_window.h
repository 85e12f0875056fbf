#pragma once
// ExportIDF, the main export window: the Qt face of the window model. It builds the controls,
// shows what the model says and passes every user action to it.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "base/regional.h"
#include "base/user_interaction.h"
#include "design/design_model.h"
#include "ui/help_topic.h"
#include "ui/preview_window.h"
#include "window/main_window_model.h"

class QButtonGroup;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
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
    base::UserInteraction* ui = nullptr;          // null: Qt message boxes and file dialogs
    const base::Regional* regional = nullptr;     // null: the process locale and the system clock
    std::string programDirectory;                // where the settings file and the help file live
    design::Application* runningHost = nullptr;  // null: no host is running
    std::string snapshotPath;                    // a snapshot playing the host when none is running
    HelpLauncher help = SystemHelpLauncher();
    // The open-file dialog of "Open design snapshot..."; null: the Qt dialog.
    std::function<std::string(const base::FileDialogRequest&)> openDialog;
};

class ExportIDF final : public QWidget, private window::MainWindowView {
public:
    explicit ExportIDF(WindowEnvironment env);
    ~ExportIDF() override;

    // The start-up sequence (the model's); places and shows the window.
    void Load();

    window::MainWindowModel& Model() { return model_; }
    const base::OutputFileNames& HeldFileNames() const { return model_.HeldFileNames(); }
    const base::HostConnection& Host() const { return model_.Host(); }
    settings::Settings& CurrentSettings() { return model_.CurrentSettings(); }
    OptionsWindow* Options() const { return options_.get(); }
    AboutWindow* About() const { return about_.get(); }
    PreviewWindow* Preview() const { return preview_.data(); }  // null until opened, and once closed

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A design snapshot dropped on the window opens while no design is open.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // window::MainWindowView
    void ShowText(window::Field field, const std::string& text) override;
    void ShowList(window::Field field, const std::vector<std::string>& items, const std::string& text) override;
    void ShowChecked(window::Box box, bool checked) override;
    void ShowUnit(int member) override;
    void ShowEnabled(window::Control control, bool enabled) override;
    void ShowTitle(const std::string& title) override;
    void Place(const window::Placement& placement) override;
    void ShowMainEnabled(bool enabled) override;
    void ShowWindow(window::SubWindow window, bool shown) override;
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

    void BuildControls();
    void ElideStatus();
    void ConnectControls();
    void ApplyWindowFont(bool largeFonts);
    QLineEdit* TextField(window::Field field) const;
    QCheckBox* CheckBox(window::Box box) const;
    OptionsWindow& EnsureOptions();
    // The window that boxes and dialogs belong to: the open sub-window, else this one once shown.
    QWidget* DialogOwner();

    WindowEnvironment env_;
    std::unique_ptr<base::UserInteraction> ownUi_;
    base::SystemRegional systemRegional_;
    std::unique_ptr<First> first_;
    window::MainWindowModel model_;
    bool waiting_ = false;

    std::unique_ptr<OptionsWindow> options_;
    std::unique_ptr<AboutWindow> about_;
    QPointer<PreviewWindow> preview_;  // deletes itself when closed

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
    QCheckBox* chkStrictIdf = nullptr;
    QCheckBox* chkOmitProperties = nullptr;
    QCheckBox* chkStepModel = nullptr;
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
    QPushButton* cmdBrowseReport = nullptr;
    QPushButton* cmdStartProcessing = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdOptions = nullptr;
    QPushButton* cmdAbout = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdPreview = nullptr;       // shown after an export that ran to its end
    QPushButton* cmdOpenSnapshot = nullptr;  // shown while no design is open
    QLabel* lblStatus = nullptr;             // the status line under the buttons
    QString status_;                         // its whole text; the line shows what fits
    QProgressBar* IDFProgress = nullptr;
    QLabel* lblLargeFonts = nullptr;
};

}  // namespace corvane::ui
