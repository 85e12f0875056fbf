#include "ui/options_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/stacking.h"
#include "ui/window_keys.h"

namespace corvane::ui {

namespace {

// Check box values as the settings file holds them: 0, 1 and 2 for the grey state.
int16_t BoxValue(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    case Qt::Unchecked: break;
    }
    return 0;
}

void SetBoxValue(QCheckBox* box, int16_t value) {
    box->setTristate(value == 2);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

QCheckBox* Box(const char* name, const QString& tip) {
    auto* box = new QCheckBox(Caption(window::CaptionWindow::Options, name));
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    return box;
}

}  // namespace

OptionsWindow::OptionsWindow(window::MainWindowModel& model, QWidget* owner) : model_(model) {
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Options"));
    OwnBy(this, owner);

    AlwaysOnTop_ = Box("AlwaysOnTop", QStringLiteral("Keep the application on top of other windows"));
    chkLargeFonts_ = Box("chkLargeFonts", QStringLiteral("Support the 'Large Fonts' desktop setting"));
    auto* updateButton = new QPushButton(Caption(window::CaptionWindow::Options, "cmdUpdateIni"));
    updateButton->setObjectName(QStringLiteral("cmdUpdateIni"));
    auto* closeButton = new QPushButton(Caption(window::CaptionWindow::Options, "cmdClose"));
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    auto* helpButton = new QPushButton(Caption(window::CaptionWindow::Options, "cmdHelp"));
    helpButton->setObjectName(QStringLiteral("cmdHelp"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AlwaysOnTop_);
    layout->addWidget(chkLargeFonts_);
    layout->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(updateButton);
    buttons->addWidget(closeButton);
    buttons->addWidget(helpButton);
    layout->addLayout(buttons);

    // Only the file can make a box grey; a click afterwards cycles between checked and unchecked.
    connect(AlwaysOnTop_, &QCheckBox::clicked, this, [this] {
        AlwaysOnTop_->setTristate(false);
        model_.OptionClicked(window::OptionBox::AlwaysOnTop, BoxValue(AlwaysOnTop_));
    });
    connect(chkLargeFonts_, &QCheckBox::clicked, this, [this] {
        chkLargeFonts_->setTristate(false);
        model_.OptionClicked(window::OptionBox::chkLargeFonts, BoxValue(chkLargeFonts_));
    });
    connect(updateButton, &QPushButton::clicked, this, [this] { model_.UpdateIniClicked(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    connect(helpButton, &QPushButton::clicked, this, [this] { model_.OptionsHelpClicked(); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { model_.OptionsHelpClicked(); });
    GiveDialogKeys(this, closeButton);

    setFixedSize(sizeHint());
}

void OptionsWindow::ShowValue(window::OptionBox box, int16_t value) {
    SetBoxValue(box == window::OptionBox::AlwaysOnTop ? AlwaysOnTop_ : chkLargeFonts_, value);
}

void OptionsWindow::closeEvent(QCloseEvent* event) {
    model_.OptionsClosed();
    event->accept();  // hidden, not destroyed: the model keeps the values either way
}

}  // namespace corvane::ui
