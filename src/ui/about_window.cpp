#include "ui/about_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <functional>

#include "base/export_options.h"
#include "ui/stacking.h"
#include "ui/window_keys.h"

namespace corvane::ui {

namespace {

// The maker's notice: a label that opens the information window when clicked.
class NoticeLabel final : public QLabel {
public:
    NoticeLabel(const QString& text, std::function<void()> onClick) : QLabel(text), onClick_(std::move(onClick)) {
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
        // The whole notice is the link; its words are drawn as one so that it reads as such.
        setTextFormat(Qt::RichText);
        setTextInteractionFlags(Qt::NoTextInteraction);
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

}  // namespace

First::First() : lblVersion_(new QLabel(QString::fromLatin1(base::kProgramVersion), this)) {
    setObjectName(QStringLiteral("First"));
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
}

InfoWindow::InfoWindow(window::MainWindowModel& model) : model_(model) {
    setObjectName(QStringLiteral("InfoWindow"));
    setWindowTitle(QStringLiteral("Drisko Info"));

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
    auto* closeButton = new QPushButton(Caption(window::CaptionWindow::Info, "cmdClose"));
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    GiveDialogKeys(this, closeButton);

    setFixedSize(360, sizeHint().height() + 40);
}

void InfoWindow::closeEvent(QCloseEvent* event) {
    model_.InfoClosed();
    event->accept();  // hidden, not destroyed
}

AboutWindow::AboutWindow(window::MainWindowModel& model, QWidget* owner, const First& first) : model_(model) {
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About the Corvane Cadstar to IDF Translator"));
    OwnBy(this, owner);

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
        QStringLiteral("Corvane Cadstar to IDF Translator is a product of Drisko. <a href=\"#info\">Click here</a> "
                       "for more information about our other products and services."),
        [this] { model_.NoticeClicked(); });
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setAlignment(Qt::AlignHCenter);
    layout->addWidget(notice);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* helpButton = new QPushButton(Caption(window::CaptionWindow::About, "cmdHelp"));
    helpButton->setObjectName(QStringLiteral("cmdHelp"));
    helpButton->setToolTip(QStringLiteral("Open the Quadrill Help file"));
    auto* closeButton = new QPushButton(Caption(window::CaptionWindow::About, "cmdClose"));
    closeButton->setObjectName(QStringLiteral("cmdClose"));
    closeButton->setToolTip(QStringLiteral("Close this window"));
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(helpButton, &QPushButton::clicked, this, [this] { model_.AboutHelpClicked(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { model_.AboutHelpKeyPressed(); });
    GiveDialogKeys(this, closeButton);

    setFixedSize(440, sizeHint().height() + 20);  // wide enough for its whole title beside the title bar buttons
}

AboutWindow::~AboutWindow() = default;

InfoWindow* AboutWindow::Info(bool create) {
    if (!info_ && create) {
        info_ = std::make_unique<InfoWindow>(model_);
        OwnBy(info_.get(), this);
    }
    return info_.get();
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    model_.AboutClosed();
    event->accept();  // a top-level window is hidden, not destroyed
}

}  // namespace corvane::ui
