// The controls of the main window and their arrangement: captions and tooltips. Their start
// values come from the window model.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/export_window.h"
#include "ui/window_keys.h"

namespace corvane::ui {

namespace {

QString Caption(const char* name) { return ui::Caption(window::CaptionWindow::Main, name); }

// The window is small and fixed in size, so every group keeps its frame tight.
constexpr int kGroupMargin = 4;
constexpr int kSpacing = 2;

template <class Layout>
Layout* Tight(Layout* layout) {
    layout->setContentsMargins(kGroupMargin, 1, kGroupMargin, 3);
    layout->setSpacing(kSpacing);
    return layout;
}

QGroupBox* Group(const char* name, const char* caption, const char* tip = nullptr) {
    auto* group = new QGroupBox(QString::fromLatin1(caption));
    group->setObjectName(QString::fromLatin1(name));
    if (tip) group->setToolTip(QString::fromLatin1(tip));
    return group;
}

QCheckBox* Box(const char* name, const char* tip = nullptr) {
    auto* box = new QCheckBox(Caption(name));
    box->setObjectName(QString::fromLatin1(name));
    if (tip) box->setToolTip(QString::fromLatin1(tip));
    return box;
}

QLineEdit* Field(const char* name, const char* tip = nullptr) {
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    if (tip) field->setToolTip(QString::fromLatin1(tip));
    return field;
}

QComboBox* DropDown(const char* name, const char* tip = nullptr) {
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Layer names can be long; the field shows what fits and the list shows them whole.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(3);
    if (tip) box->setToolTip(QString::fromLatin1(tip));
    return box;
}

// Enter presses the button that has the focus, as in a dialog.
QPushButton* Button(const char* name) {
    auto* button = new QPushButton(Caption(name));
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(true);
    return button;
}

// A label whose access key takes the focus to its field.
QLabel* Label(const char* name, QWidget* field) {
    auto* label = new QLabel(Caption(name));
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(field);
    return label;
}

// The output names are chosen with Browse; typing into their fields would mislead.
QLineEdit* FileField(const char* name) {
    QLineEdit* field = Field(name);
    field->setReadOnly(true);
    return field;
}

}  // namespace

void ExportIDF::BuildControls() {
    visibleArea_ = new QWidget(this);
    visibleArea_->setObjectName(QStringLiteral("visibleArea"));

    // Selections: outline layers and board on the left, height and exclusions on the right.
    IDFLayer = DropDown("IDFLayer", "Component layer to Min (top) side components");
    BotIDFLayer = DropDown("BotIDFLayer", "Component layer to Max (bottom) side components");
    chkAutoGen = Box("chkAutoGen", "Auto-generate component shapes if Closed Outlines are not found on selected layers");
    auto* layers = Group("fraLayers", "Layers for component outlines ");
    auto* layersGrid = Tight(new QGridLayout(layers));
    layersGrid->addWidget(Label("lblMin", IDFLayer), 0, 0);
    layersGrid->addWidget(IDFLayer, 0, 1);
    layersGrid->addWidget(Label("lblMax", BotIDFLayer), 1, 0);
    layersGrid->addWidget(BotIDFLayer, 1, 1);
    layersGrid->addWidget(chkAutoGen, 2, 0, 1, 2);
    layersGrid->setColumnStretch(1, 1);

    BoardThickness = Field("BoardThickness", "Specify a thickness for the board");
    auto* board = Group("fraBoard", "Board ");
    auto* boardRow = Tight(new QHBoxLayout(board));
    boardRow->addWidget(Label("lblThickness", BoardThickness));
    boardRow->addWidget(BoardThickness);

    HeightAttribName = Field("HeightAttribName", "Specify the attribute name for height values");
    chkDefaultHeight = Box("chkDefaultHeight", "Add a default height to all Parts without a specified value");
    DefaultHeight = Field("DefaultHeight", "Set the default height value");
    auto* height = Group("fraHeight", "Height ");
    // Two rows of their own: the attribute name gets the width that the longer box caption below
    // it does not need.
    auto* heightBox = Tight(new QVBoxLayout(height));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Attribute name")));
    nameRow->addWidget(HeightAttribName, 1);
    auto* defaultRow = new QHBoxLayout;
    defaultRow->addWidget(chkDefaultHeight);
    defaultRow->addWidget(DefaultHeight, 1);
    heightBox->addLayout(nameRow);
    heightBox->addLayout(defaultRow);

    chkExcludeHoleParts = Box("chkExcludeHoleParts", "Disable output of Parts with a 'hole' attribute");
    chkExcludeNames = Box("chkExcludeNames", "Do not output Parts with the specified name stem(s)");
    auto* exclusions = Group("fraExclusions", "Exclusions ");
    auto* exclusionsBox = Tight(new QVBoxLayout(exclusions));
    // The four stems get a row of their own under their box: beside it they would be too narrow
    // for two letters in this window.
    auto* stemRow = new QHBoxLayout;
    stemRow->setSpacing(2);
    stemRow->setContentsMargins(18, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        Exclusion[i] = Field(("Exclusion" + std::to_string(i + 1)).c_str());
        Exclusion[i]->setMinimumWidth(24);
        stemRow->addWidget(Exclusion[i]);
    }
    exclusionsBox->addWidget(chkExcludeHoleParts);
    exclusionsBox->addWidget(chkExcludeNames);
    exclusionsBox->addLayout(stemRow);

    auto* selections = Group("fraSelections", "Selections ");
    auto* selectionsRow = Tight(new QHBoxLayout(selections));
    auto* left = new QVBoxLayout;
    left->setSpacing(kSpacing);
    left->addWidget(layers);
    left->addWidget(board);
    auto* right = new QVBoxLayout;
    right->setSpacing(kSpacing);
    right->addWidget(height);
    right->addWidget(exclusions);
    selectionsRow->addLayout(left, 1);
    selectionsRow->addLayout(right, 1);

    // Output: version and strictness, units and drilled holes on top, the file names under them.
    IDFSyntax = DropDown("IDFSyntax");
    IDFSyntax->addItems({QStringLiteral("2.0"), QStringLiteral("3.0")});
    chkStrictIdf = Box("chkStrictIdf", "Write files every conforming IDF reader accepts (mm or thou) and check them");
    auto* idf = Group("fraIDF", "IDF ", "Select the IDF format to suit your target MCAD software");
    auto* idfBox = Tight(new QVBoxLayout(idf));
    idfBox->addWidget(IDFSyntax, 0, Qt::AlignLeft);
    idfBox->addWidget(chkStrictIdf);

    IDFUnits = new QButtonGroup(this);
    IDFUnits->setObjectName(QStringLiteral("IDFUnits"));
    const char* unitCaptions[4] = {"mm", "thou", "cm", "inch"};
    QRadioButton* unit[4];
    for (int i = 0; i < 4; ++i) {
        unit[i] = new QRadioButton(QString::fromLatin1(unitCaptions[i]));
        unit[i]->setObjectName(QStringLiteral("IDFUnits%1").arg(i));
        IDFUnits->addButton(unit[i], i);
    }
    auto* units = Group("fraUnits", "Units ", "Select either Metric (mm) or Imperial (thou) untis for output");
    auto* unitsGrid = Tight(new QGridLayout(units));
    unitsGrid->addWidget(unit[0], 0, 0);
    unitsGrid->addWidget(unit[1], 0, 1);
    unitsGrid->addWidget(unit[3], 1, 1);
    unit[2]->setParent(units);  // cm exists but is not offered
    unit[2]->hide();

    chkOutputDrilledHoles = Box("chkOutputDrilledHoles", "Output components with a 'Hole' attribute as Drilled Holes");
    chkExportPins = Box("chkExportPins", "Output all Thru pins as Drilled Holes");
    blnSinglePinCompToHole = Box("blnSinglePinCompToHole", "Convert all single pin components to Drilled Holes");
    auto* holes = Group("fraDrilledHoles", "Drilled Holes ");
    auto* holesGrid = Tight(new QGridLayout(holes));
    holesGrid->addWidget(chkOutputDrilledHoles, 0, 0);
    holesGrid->addWidget(chkExportPins, 0, 1);
    holesGrid->addWidget(blnSinglePinCompToHole, 1, 0, 1, 2);

    IDFDesignFile = FileField("IDFDesignFile");
    IDFLibraryFile = FileField("IDFLibraryFile");
    chkExportIDFReport = Box("chkExportIDFReport");
    txtExportIDFReportFileName = FileField("txtExportIDFReportFileName");
    cmdBrowseDesign = Button("cmdBrowseDesign");
    cmdBrowseLibrary = Button("cmdBrowseLibrary");
    cmdBrowseReport = Button("cmdBrowseReport");
    auto* files = Group("fraFileNames", "File Names ");
    auto* filesGrid = Tight(new QGridLayout(files));
    filesGrid->addWidget(new QLabel(QStringLiteral("Design file")), 0, 0);
    filesGrid->addWidget(IDFDesignFile, 0, 1);
    filesGrid->addWidget(cmdBrowseDesign, 0, 2);
    filesGrid->addWidget(new QLabel(QStringLiteral("Library file")), 1, 0);
    filesGrid->addWidget(IDFLibraryFile, 1, 1);
    filesGrid->addWidget(cmdBrowseLibrary, 1, 2);
    // The fixed window has no room beside "IDF strict": a box that changes one file sits on that
    // file's row, right of its Browse.
    chkOmitProperties = Box("chkOmitProperties",
                            "Leave every property (PROP) line out of the library file, for importers that stop "
                            "at the first one");
    filesGrid->addWidget(chkOmitProperties, 1, 3);
    // The 3D model takes the board file's name.
    chkStepModel = Box("chkStepModel", "Also write the board's 3D model as STEP, under the board file's name with .step");
    filesGrid->addWidget(chkStepModel, 0, 3);
    filesGrid->addWidget(chkExportIDFReport, 2, 0);
    filesGrid->addWidget(txtExportIDFReportFileName, 2, 1);
    filesGrid->addWidget(cmdBrowseReport, 2, 2);
    filesGrid->setColumnStretch(1, 1);

    auto* output = Group("fraOutput", "Output ");
    auto* outputBox = Tight(new QVBoxLayout(output));
    auto* outputTop = new QHBoxLayout;
    outputTop->setSpacing(kSpacing);
    outputTop->addWidget(idf);
    outputTop->addWidget(units);
    outputTop->addWidget(holes, 1);
    outputBox->addLayout(outputTop);
    outputBox->addWidget(files);

    cmdStartProcessing = Button("cmdStartProcessing");
    cmdClose = Button("cmdClose");
    cmdOptions = Button("cmdOptions");
    cmdAbout = Button("cmdAbout");
    cmdHelp = Button("cmdHelp");
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kSpacing);
    for (QPushButton* b : {cmdStartProcessing, cmdClose, cmdOptions, cmdAbout, cmdHelp}) buttons->addWidget(b);
    buttons->setStretchFactor(cmdStartProcessing, 1);

    // The status line, with the button that leads on from what it says: "Open snapshot..." while no
    // design is open, "Preview" after an export that ran to its end.
    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lblStatus->setWordWrap(true);
    lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblStatus->installEventFilter(this);
    cmdPreview = Button("cmdPreview");
    cmdPreview->setToolTip(QStringLiteral("Show a picture of the files the last export wrote"));
    cmdPreview->hide();  // until an export has run to its end
    cmdOpenSnapshot = Button("cmdOpenSnapshot");
    cmdOpenSnapshot->setToolTip(QStringLiteral("Open a design snapshot (.json) as the design to export"));
    cmdOpenSnapshot->hide();  // while a design is open
    auto* status = new QHBoxLayout;
    status->setSpacing(kSpacing);
    status->addWidget(lblStatus, 1);
    status->addWidget(cmdPreview);
    status->addWidget(cmdOpenSnapshot);

    IDFProgress = new QProgressBar;
    IDFProgress->setObjectName(QStringLiteral("IDFProgress"));
    IDFProgress->setRange(0, 100);
    IDFProgress->setTextVisible(false);

    auto* page = new QVBoxLayout(visibleArea_);
    page->setContentsMargins(4, 2, 4, 4);
    page->setSpacing(3);
    page->addWidget(selections);
    page->addWidget(output);
    page->addLayout(buttons);
    page->addLayout(status);
    page->addWidget(IDFProgress);

    // Lies below what the window's size shows; it comes into view only when the window's size and
    // the screen's font scaling disagree.
    lblLargeFonts = new QLabel(
        QStringLiteral("If this area is visible please select the Options button, change the setting of the 'Large "
                       "Fonts' switch, select the 'Update INI File' button and restart the program. Thank You!"),
        this);
    lblLargeFonts->setObjectName(QStringLiteral("lblLargeFonts"));
    lblLargeFonts->setWordWrap(true);
}

void ExportIDF::ApplyWindowFont(bool largeFonts) {
    // The window's size is fixed, so its type is too: 8 points, or a quarter larger with the larger
    // window, as the desktop's large fonts would make it.
    const double points = largeFonts ? 10.0 : 8.0;
    QFont windowFont = font();
    windowFont.setPointSizeF(points);
    setFont(windowFont);
    // Captions sit on the frame line, as in the classic dialogs this window copies, which leaves
    // room for every row. A style sheet stops the font reaching the controls, so it names the size.
    visibleArea_->setStyleSheet(
        QStringLiteral("* { font-size: %1pt; }"
                       "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 0.6em;"
                       " padding-top: 0.35em; }"
                       "QCheckBox, QRadioButton { spacing: 3px; }"
                       "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 5px;"
                       " padding: 0 1px; }")
            .arg(points));

    // The style's own minimum sizes are made for roomier windows: fields as high as their text
    // needs, buttons as wide as their caption, text fields and lists free to narrow.
    const QFontMetrics metrics(windowFont);
    const int fieldHeight = metrics.height() + 7;
    for (QLineEdit* field : visibleArea_->findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(field->parentWidget())) continue;  // a drop-down's own text
        field->setFixedHeight(fieldHeight);
        field->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("WW")) + 8);
    }
    for (QComboBox* box : visibleArea_->findChildren<QComboBox*>()) {
        box->setFixedHeight(fieldHeight);
        box->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("3.0")) + 34);
    }
    for (QPushButton* button : visibleArea_->findChildren<QPushButton*>())
        button->setMinimumWidth(metrics.horizontalAdvance(button->text()) + 16);
    IDFProgress->setFixedHeight(metrics.height() - 2);
    lblStatus->ensurePolished();
    ElideStatus();  // sets the line's height from the font the style sheet gave it
}

}  // namespace corvane::ui
