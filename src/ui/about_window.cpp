#include "ui/about_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWindow>

#include "run/export_options.h"

namespace corvane::ui {

namespace {

// The maker's notice: a label that opens the information window when clicked.
class NoticeLabel final : public QLabel {
public:
    NoticeLabel(const QString& text, std::function<void()> onClick) : QLabel(text), onClick_(std::move(onClick)) {
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        onClick_();
    }

private:
    std::function<void()> onClick_;
};

QLabel* BoldLabel(const QString& text, double scale = 1.0) {
    auto* label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * scale);
    label->setFont(font);
    return label;
}

// Shown above the window it belongs to without being its Qt child: a child of a disabled window
// would be disabled with it.
void StackAbove(QWidget* window, QWidget* below) {
    window->winId();
    below->winId();
    window->windowHandle()->setTransientParent(below->windowHandle());
}

}  // namespace

First::First() : lblVersion_(new QLabel(QString::fromLatin1(run::kProgramVersion), this)) {
    setObjectName(QStringLiteral("First"));
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
}

InfoWindow::InfoWindow() {
    setObjectName(QStringLiteral("InfoWindow"));
    setWindowTitle(QStringLiteral("Drisko Info"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral(
        "Drisko builds links between electrical and mechanical design tools. Besides this "
        "translator we offer:"));
    heading->setWordWrap(true);
    layout->addWidget(heading);

    const QString paragraphs[] = {
        QStringLiteral("Translators for further PCB design systems, writing IDF 2.0 and 3.0 board and "
                       "library files for the common mechanical CAD packages."),
        QStringLiteral("Import of IDF files back into the PCB design, so that outlines, keep-outs and "
                       "component positions changed by the mechanical designer return to the board."),
        QStringLiteral("Custom versions of our translators, training and support for design teams that "
                       "exchange data between the two disciplines."),
    };
    auto* grid = new QGridLayout;
    int row = 0;
    for (const QString& text : paragraphs) {
        auto* arrow = BoldLabel(QStringLiteral("->"));
        arrow->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        auto* paragraph = new QLabel(text);
        paragraph->setWordWrap(true);
        grid->addWidget(arrow, row, 0);
        grid->addWidget(paragraph, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* address = new QLabel(QStringLiteral("On the web: www.drisko.example"));
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(address);

    auto* buttons = new QHBoxLayout;
    auto* closeButton = new QPushButton(QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);

    setFixedSize(360, sizeHint().height() + 40);
}

AboutWindow::AboutWindow(QWidget* owner, const First& first, std::function<void(int)> showHelp)
    : owner_(owner), showHelp_(std::move(showHelp)) {
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About the Corvane Cadstar to IDF Translator"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BoldLabel(QStringLiteral("Corvane"), 2.0), 0, Qt::AlignHCenter);
    layout->addWidget(BoldLabel(QStringLiteral("Cadstar to IDF Translator")), 0, Qt::AlignHCenter);
    auto* versionRow = new QHBoxLayout;
    auto* version = new QLabel(first.Version());
    version->setObjectName(QStringLiteral("lblVersion"));
    versionRow->addStretch();
    versionRow->addWidget(new QLabel(QStringLiteral("Version: ")));
    versionRow->addWidget(version);
    versionRow->addStretch();
    layout->addLayout(versionRow);
    layout->addSpacing(8);
    auto* notice = new NoticeLabel(
        QStringLiteral("Corvane Cadstar to IDF Translator is a product of Drisko. Click here for more "
                       "information about our other products and services."),
        [this] { ShowInfo(); });
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setAlignment(Qt::AlignHCenter);
    layout->addWidget(notice);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* helpButton = new QPushButton(QStringLiteral("Help"));
    helpButton->setObjectName(QStringLiteral("cmdHelp"));
    helpButton->setToolTip(QStringLiteral("Open the Quadrill Help file"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    closeButton->setToolTip(QStringLiteral("Close this window"));
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(helpButton, &QPushButton::clicked, this, [this] { showHelp_(12); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    // The window's own help topic.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, [this] { showHelp_(1); });

    setFixedSize(320, sizeHint().height() + 20);
    StackAbove(this, owner_);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::ShowInfo() {
    if (!info_) {
        info_ = std::make_unique<InfoWindow>();
        StackAbove(info_.get(), this);
    }
    info_->show();
    info_->raise();
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    // The information window stays open until its own "Close".
    owner_->setEnabled(true);
    event->accept();  // a top-level window is hidden, not destroyed
}

}  // namespace corvane::ui
