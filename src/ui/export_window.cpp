/*
 * Implements the main export window's side of the window model: user actions go to the model
 * through signal handlers, and the model sends what to display back through the Show* overrides,
 * which write to the widgets. The constructor builds the controls, lets the model show the start
 * values and only then connects the signals, so those values never come back to the model as if
 * typed. The Options and About windows are created on first show and kept afterwards. The Preview
 * window is held through a QPointer that becomes null once it deletes itself. The status text is
 * kept whole in status_ and shortened again whenever the label's size or font changes.
 */
#include "ui/export_window.h"

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "ui/about_window.h"
#include "ui/options_window.h"
#include "ui/preview_window.h"
#include "ui/qt_interaction.h"
#include "ui/stacking.h"

namespace corvane::ui {

using window::Box;
using window::Field;

ExportIDF::ExportIDF(WindowEnvironment env)
    : env_(std::move(env)),
      ownUi_(env_.ui ? nullptr : std::make_unique<QtInteraction>([this] { return DialogOwner(); })),
      first_(std::make_unique<First>()),
      model_(*this, env_.ui ? *env_.ui : *ownUi_, env_.regional ? *env_.regional : systemRegional_,
             env_.programDirectory) {
    setObjectName(QStringLiteral("ExportIDF"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
    setAcceptDrops(true);
    BuildControls();
    model_.ShowStartValues();
    ConnectControls();
}

ExportIDF::~ExportIDF() {
    // The override cursor is an application-wide stack: a wait pointer still set here would
    // outlive the window.
    if (waiting_) QApplication::restoreOverrideCursor();
    // Not a Qt child (it stays usable while this window is disabled): it goes with this window.
    delete preview_.data();
}

void ExportIDF::ConnectControls() {
    // Each handler only forwards to the model, which decides what happens and answers through the
    // Show* methods.
    connect(cmdStartProcessing, &QPushButton::clicked, this, [this] { model_.StartProcessing(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmdOptions, &QPushButton::clicked, this, [this] { model_.OptionsClicked(); });
    connect(cmdAbout, &QPushButton::clicked, this, [this] { model_.AboutClicked(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { model_.HelpClicked(); });
    connect(cmdPreview, &QPushButton::clicked, this, [this] { model_.PreviewClicked(); });
    connect(cmdOpenSnapshot, &QPushButton::clicked, this, [this] { model_.OpenSnapshotClicked(); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { model_.HelpKeyPressed(); });
    connect(cmdBrowseDesign, &QPushButton::clicked, this, [this] { model_.BrowseBoardFile(); });
    connect(cmdBrowseLibrary, &QPushButton::clicked, this, [this] { model_.BrowseLibraryFile(); });
    connect(cmdBrowseReport, &QPushButton::clicked, this, [this] { model_.BrowseReportFile(); });
    connect(IDFUnits, &QButtonGroup::idClicked, this, [this](int member) { model_.UnitClicked(member); });
    // Each box's enum value is captured by value, so one lambda per box reports which box was
    // clicked and its new state.
    for (Box box : {Box::chkAutoGen, Box::chkDefaultHeight, Box::chkExcludeHoleParts, Box::chkExcludeNames,
                    Box::chkOutputDrilledHoles, Box::chkExportPins, Box::blnSinglePinCompToHole,
                    Box::chkExportIDFReport, Box::chkStrictIdf, Box::chkOmitProperties,
                    Box::chkStepModel})
        connect(CheckBox(box), &QCheckBox::clicked, this, [this, box](bool checked) { model_.BoxClicked(box, checked); });
    for (Field field : {Field::BoardThickness, Field::HeightAttribName, Field::DefaultHeight, Field::Exclusion1,
                        Field::Exclusion2, Field::Exclusion3, Field::Exclusion4})
        connect(TextField(field), &QLineEdit::textChanged, this,
                [this, field](const QString& text) { model_.TextChanged(field, S(text)); });
    // The editable drop-downs report through their edit text, which covers both typing and
    // choosing from the list.
    connect(IDFLayer, &QComboBox::editTextChanged, this,
            [this](const QString& text) { model_.TextChanged(Field::IDFLayer, S(text)); });
    connect(BotIDFLayer, &QComboBox::editTextChanged, this,
            [this](const QString& text) { model_.TextChanged(Field::BotIDFLayer, S(text)); });
    connect(IDFSyntax, &QComboBox::editTextChanged, this,
            [this](const QString& text) { model_.TextChanged(Field::IDFSyntax, S(text)); });
}

void ExportIDF::Load() { model_.Load({env_.runningHost, env_.snapshotPath}); }

QLineEdit* ExportIDF::TextField(Field field) const {
    // The drop-downs answer with their own line edit, so ShowText works for them as for plain
    // fields.
    switch (field) {
    case Field::IDFLayer: return IDFLayer->lineEdit();
    case Field::BotIDFLayer: return BotIDFLayer->lineEdit();
    case Field::IDFSyntax: return IDFSyntax->lineEdit();
    case Field::BoardThickness: return BoardThickness;
    case Field::HeightAttribName: return HeightAttribName;
    case Field::DefaultHeight: return DefaultHeight;
    case Field::Exclusion1: return Exclusion[0];
    case Field::Exclusion2: return Exclusion[1];
    case Field::Exclusion3: return Exclusion[2];
    case Field::Exclusion4: return Exclusion[3];
    case Field::IDFDesignFile: return IDFDesignFile;
    case Field::IDFLibraryFile: return IDFLibraryFile;
    case Field::txtExportIDFReportFileName: return txtExportIDFReportFileName;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

QCheckBox* ExportIDF::CheckBox(Box box) const {
    switch (box) {
    case Box::chkAutoGen: return chkAutoGen;
    case Box::chkDefaultHeight: return chkDefaultHeight;
    case Box::chkExcludeHoleParts: return chkExcludeHoleParts;
    case Box::chkExcludeNames: return chkExcludeNames;
    case Box::chkOutputDrilledHoles: return chkOutputDrilledHoles;
    case Box::chkExportPins: return chkExportPins;
    case Box::blnSinglePinCompToHole: return blnSinglePinCompToHole;
    case Box::chkExportIDFReport: return chkExportIDFReport;
    case Box::chkStrictIdf: return chkStrictIdf;
    case Box::chkOmitProperties: return chkOmitProperties;
    case Box::chkStepModel: return chkStepModel;
    }
    return nullptr;
}

void ExportIDF::ShowText(Field field, const std::string& text) {
    QLineEdit* edit = TextField(field);
    edit->setText(Q(text));
    // Paths are longer than their fields: the end, where the file name is, is what shows, and the
    // whole path is the tip.
    edit->setCursorPosition(static_cast<int>(edit->text().size()));
    // Only read-only fields, the file names, get the full path as their tip; typed fields keep
    // their caption tip.
    if (edit->isReadOnly()) edit->setToolTip(edit->text());
}

void ExportIDF::ShowList(Field field, const std::vector<std::string>& items, const std::string& text) {
    QComboBox* box = field == Field::IDFLayer ? IDFLayer : BotIDFLayer;
    // Copied first: clearing the list reports an empty text to the model, which holds text.
    const QString shown = Q(text);
    box->clear();
    for (const auto& item : items) box->addItem(Q(item));
    // The list highlights the item the field shows: the last one of that name.
    int selected = -1;
    // Searching from the end picks the last match. For example, items {"A","B","A"} with text "A"
    // select index 2. With no match the index stays -1, nothing is selected, and the next line
    // still shows the text.
    for (int i = box->count() - 1; i >= 0 && selected < 0; --i)
        if (box->itemText(i) == shown) selected = i;
    box->setCurrentIndex(selected);
    box->setEditText(shown);
}

void ExportIDF::ShowChecked(Box box, bool checked) { CheckBox(box)->setChecked(checked); }

void ExportIDF::ShowPreviewAvailable(bool available) { cmdPreview->setVisible(available); }

void ExportIDF::ShowStatus(const std::string& text) {
    status_ = Q(text);
    lblStatus->setToolTip(status_);
    ElideStatus();
}

// The line takes two lines of text, wrapped at spaces; what does not fit loses its middle. Two lines
// measured as the text is, with the label's own font: a line of text can be a pixel taller than
// the font's line spacing.
void ExportIDF::ElideStatus() {
    const QFontMetrics metrics = lblStatus->fontMetrics();
    // "Xg" covers both ascender and descender. The 65536-pixel box is large enough not to limit
    // the measurement.
    const int twoLines =
        metrics.boundingRect(QRect(0, 0, 1 << 16, 1 << 16), 0, QStringLiteral("Xg\nXg")).height();
    // Set only on change, since a fixed height on every call would relayout the window each time.
    if (lblStatus->height() != twoLines) lblStatus->setFixedHeight(twoLines);
    const int width = lblStatus->width();
    // A candidate fits when, wrapped at the label's width, it is no wider than the label and no
    // taller than two lines. FitText shortens the full status text until this holds.
    const auto fits = [&](const std::string& text) {
        const QRect needs = metrics.boundingRect(QRect(0, 0, width, 1 << 16), Qt::TextWordWrap, Q(text));
        return needs.width() <= width && needs.height() <= twoLines;
    };
    lblStatus->setText(Q(window::FitText(S(status_), fits)));
}

bool ExportIDF::eventFilter(QObject* watched, QEvent* event) {
    // The fit depends on the label's width and font, so either change redoes it. The event still
    // goes on to the base filter.
    if (watched == lblStatus && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        ElideStatus();
    return QWidget::eventFilter(watched, event);
}

void ExportIDF::ShowSnapshotOffer(bool offered) { cmdOpenSnapshot->setVisible(offered); }

void ExportIDF::ShowFocus(window::Control control) {
    QWidget* target = control == window::Control::cmdOpenSnapshot ? cmdOpenSnapshot : cmdStartProcessing;
    target->setFocus(Qt::OtherFocusReason);
}

// A flagged layer name shows in red, its tip saying why; the list's own tip returns when cleared.
void ExportIDF::ShowFlag(Field field, const std::string& reason) {
    QComboBox* box = field == Field::IDFLayer ? IDFLayer : field == Field::BotIDFLayer ? BotIDFLayer : nullptr;
    if (!box) return;
    // The list's own tip is saved once, on the first call, so a later reason never replaces it.
    if (!box->property("plainTip").isValid()) box->setProperty("plainTip", box->toolTip());
    const bool flagged = !reason.empty();
    box->setProperty("flagged", flagged);
    box->lineEdit()->setStyleSheet(flagged ? QStringLiteral("color: #c00000;") : QString());
    box->setToolTip(flagged ? Q(reason) : box->property("plainTip").toString());
    // Cleared with an empty reason, so a screen reader hears the reason only while the name is
    // flagged.
    box->lineEdit()->setAccessibleDescription(Q(reason));
}

void ExportIDF::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only a single local file that the model accepts lets the drop go ahead. Anything else leaves
    // the event unaccepted and shows a no-drop cursor.
    if (urls.size() == 1 && urls[0].isLocalFile() && model_.AcceptsDrop(S(urls[0].toLocalFile())))
        event->acceptProposedAction();
}

void ExportIDF::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    // Qt delivers the drop only after dragEnterEvent accepted it, so the model's check is not
    // repeated here.
    if (urls.size() != 1 || !urls[0].isLocalFile()) return;
    event->acceptProposedAction();
    model_.SnapshotDropped(S(urls[0].toLocalFile()));
}

// One Preview window: a second click reads the files again into the window already open.
void ExportIDF::OpenPreview(const std::string& boardFile, const std::string& libraryFile) {
    if (!preview_) {
        preview_ = OpenPreviewWindow(this, boardFile, libraryFile);
        return;
    }
    preview_->Load(boardFile, libraryFile);
    // Clearing only the minimized bit keeps a maximized state, and the window comes back in front.
    preview_->setWindowState(preview_->windowState() & ~Qt::WindowMinimized);
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
}

void ExportIDF::ShowUnit(int member) {
    // Ids 0 to 3 are those the button group was built with. Any other member finds no button and
    // changes nothing.
    if (QAbstractButton* button = IDFUnits->button(member)) button->setChecked(true);
}

void ExportIDF::ShowEnabled(window::Control control, bool enabled) {
    switch (control) {
    case window::Control::cmdStartProcessing: cmdStartProcessing->setEnabled(enabled); break;
    case window::Control::DefaultHeight: DefaultHeight->setEnabled(enabled); break;
    case window::Control::Exclusions:
        // The four stem fields follow one switch together.
        for (QLineEdit* stem : Exclusion) stem->setEnabled(enabled);
        break;
    case window::Control::cmdOpenSnapshot: cmdOpenSnapshot->setEnabled(enabled); break;
    }
}

void ExportIDF::ShowTitle(const std::string& title) { setWindowTitle(Q(title)); }

void ExportIDF::Place(const window::Placement& placement) {
    ApplyWindowFont(placement.largeFonts);
    setWindowFlag(Qt::WindowStaysOnTopHint, placement.onTop);
    // The placement fixes the size, so the user cannot resize the window.
    setFixedSize(placement.width, placement.height);
    move(placement.x, placement.y);
    show();
}

void ExportIDF::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Fonts larger than the window was made for push the lower controls out of view rather than
    // squeeze them.
    const int areaHeight = std::max(height(), visibleArea_->minimumSizeHint().height());
    visibleArea_->setGeometry(0, 0, width(), areaHeight);
    // Placed 4 pixels under the area with 8-pixel side margins, its height taken from its wrapped
    // text at that width.
    lblLargeFonts->setGeometry(8, areaHeight + 4, width() - 16, lblLargeFonts->heightForWidth(width() - 16));
}

void ExportIDF::ShowMainEnabled(bool enabled) { setEnabled(enabled); }

void ExportIDF::ShowWindow(window::SubWindow which, bool shown) {
    QWidget* target = nullptr;
    QWidget* owner = this;
    switch (which) {
    case window::SubWindow::Options:
        // Hiding never creates the Options window. Showing creates it first if needed.
        target = shown ? &EnsureOptions() : options_.get();
        break;
    case window::SubWindow::About:
        if (!about_ && shown) about_ = std::make_unique<AboutWindow>(model_, this, *first_);
        target = about_.get();
        break;
    case window::SubWindow::Info:
        // Info belongs to About, so it exists only once About does, and About is its owner.
        if (about_) {
            target = about_->Info(shown);
            owner = about_.get();
        }
        break;
    }
    // A request to hide a window that was never made ends here.
    if (!target) return;
    if (!shown) {
        target->hide();
        return;
    }
    ShowAbove(target, owner);
    // The keys work at once: the focus starts on "Close", which Enter and Escape both press.
    if (auto* close = target->findChild<QPushButton*>(QStringLiteral("cmdClose"))) close->setFocus(Qt::OtherFocusReason);
}

// The Options window exists from its first use on: the model gives it its values before it shows.
OptionsWindow& ExportIDF::EnsureOptions() {
    if (!options_) options_ = std::make_unique<OptionsWindow>(model_, this);
    return *options_;
}

// The Options window is made here too, so values can arrive before it is first shown.
void ExportIDF::ShowOptionValue(window::OptionBox box, int16_t value) { EnsureOptions().ShowValue(box, value); }

void ExportIDF::ShowProgress(int percent) {
    IDFProgress->setValue(percent);
    // The export runs without handling events: the bar is painted now or not at all.
    IDFProgress->repaint();
}

void ExportIDF::ShowWaitPointer(bool wait) {
    // Equal requests are ignored so each set is matched by exactly one restore on the cursor
    // stack.
    if (wait == waiting_) return;
    waiting_ = wait;
    if (wait) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

window::HelpStart ExportIDF::StartHelpViewer(int topic) {
    return ui::StartHelpViewer(topic, Q(env_.programDirectory), env_.help);
}

std::string ExportIDF::OpenFileDialog(const base::FileDialogRequest& request) {
    // A dialog given by the environment replaces the Qt one.
    if (env_.openDialog) return env_.openDialog(request);
    QFileDialog dialog(DialogOwner(), Q(request.title), Q(request.initialDirectory));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QtNameFilter(request.filter));
    // Cancel, or closing with no selection, returns an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return S(dialog.selectedFiles().constFirst());
}

QWidget* ExportIDF::DialogOwner() {
    // Options is checked before About, and the first visible one owns the dialog.
    for (QWidget* sub : {static_cast<QWidget*>(options_.get()), static_cast<QWidget*>(about_.get())})
        if (sub && sub->isVisible()) return sub;
    // Before the window is shown there is no owner, and a dialog opens as a window of its own.
    return isVisible() ? this : nullptr;
}

// Returns from the application's event loop.
void ExportIDF::EndProgram() { QCoreApplication::quit(); }

void ExportIDF::closeEvent(QCloseEvent* event) {
    // Closing ends the program, but not while Options or About holds this window disabled.
    if (model_.CloseRequested()) event->accept();
    else event->ignore();
}

}  // namespace corvane::ui
