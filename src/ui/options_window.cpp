#include "ui/options_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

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
    // Only the file can make a box grey; a click afterwards cycles between checked and unchecked.
    box->setTristate(value == 2);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

QCheckBox* Box(const char* name, const QString& caption, const QString& tip) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    return box;
}

}  // namespace

OptionsWindow::OptionsWindow(Settings& settings, QWidget* owner, std::function<void()> updateIni,
                             std::function<void(int)> showHelp)
    : settings_(settings), owner_(owner) {
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);

    AlwaysOnTop_ = Box("AlwaysOnTop", QStringLiteral("Always on top"),
                       QStringLiteral("Keep the application on top of other windows"));
    chkLargeFonts_ = Box("chkLargeFonts", QStringLiteral("Large Fonts"),
                         QStringLiteral("Support the 'Large Fonts' desktop setting"));
    auto* updateButton = new QPushButton(QStringLiteral("Update INI File"));
    updateButton->setObjectName(QStringLiteral("cmdUpdateIni"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    auto* helpButton = new QPushButton(QStringLiteral("Help"));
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

    connect(AlwaysOnTop_, &QCheckBox::clicked, this, [this] {
        AlwaysOnTop_->setTristate(false);
        settings_.AlwaysOnTop = BoxValue(AlwaysOnTop_);
    });
    connect(chkLargeFonts_, &QCheckBox::clicked, this, [this] {
        chkLargeFonts_->setTristate(false);
        settings_.chkLargeFonts = BoxValue(chkLargeFonts_);
        LargeFontsChanged(settings_);
        ShowValues();
    });
    connect(updateButton, &QPushButton::clicked, this, [updateIni = std::move(updateIni)] { updateIni(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { this->close(); });
    connect(helpButton, &QPushButton::clicked, this, [showHelp] { showHelp(11); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, [showHelp] { showHelp(11); });

    setFixedSize(sizeHint());
    // Above the main window without being its Qt child: a child of a disabled window is disabled too.
    winId();
    owner_->winId();
    windowHandle()->setTransientParent(owner_->windowHandle());
}

void OptionsWindow::ShowValues() {
    SetBoxValue(AlwaysOnTop_, settings_.AlwaysOnTop);
    SetBoxValue(chkLargeFonts_, settings_.chkLargeFonts);
}

void OptionsWindow::Open() {
    ShowValues();
    show();
    raise();
    activateWindow();
}

void OptionsWindow::closeEvent(QCloseEvent* event) {
    owner_->setEnabled(true);
    event->accept();  // hidden, not destroyed: the record keeps the values either way
}

}  // namespace corvane::ui
