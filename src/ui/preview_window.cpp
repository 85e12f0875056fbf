#include "ui/preview_window.h"

#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <new>

#include "base/file_output.h"
#include "idf/idf_input.h"
#include "idf/idf_preview.h"
#include "idf/preview_scene.h"
#include "ui/board_view.h"
#include "ui/stacking.h"

namespace corvane::ui {

namespace {

constexpr double kZoomStep = 1.25;
constexpr QSize kPreferredSize(900, 800);
const char* const kHint = "Wheel: zoom at the pointer. Drag: move. Click: a part's details. Ctrl+0: fit.";

QString FromFile(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A length of the file as text, with as many decimals as one pixel of the view can tell apart.
QString Length(double value, double pixelsPerUnit) {
    const int decimals = std::clamp(static_cast<int>(std::ceil(std::log10(std::max(pixelsPerUnit, 1e-9)))), 0, 6);
    return QString::number(value, 'f', decimals);
}

}  // namespace

PreviewWindow::PreviewWindow(QWidget* owner) : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Preview"));
    if (owner) OwnBy(this, owner, WindowSizing::Resizable);

    view_ = new BoardView;
    zoomIn_ = new QPushButton(QStringLiteral("Zoom &in"));
    zoomOut_ = new QPushButton(QStringLiteral("Zoom &out"));
    fit_ = new QPushButton(QStringLiteral("&Fit"));
    save_ = new QPushButton(QStringLiteral("&Save SVG..."));
    zoomIn_->setObjectName(QStringLiteral("cmdZoomIn"));
    zoomOut_->setObjectName(QStringLiteral("cmdZoomOut"));
    fit_->setObjectName(QStringLiteral("cmdFit"));
    save_->setObjectName(QStringLiteral("cmdSaveSvg"));
    zoomIn_->setToolTip(QStringLiteral("Zoom in (Ctrl++)"));
    zoomOut_->setToolTip(QStringLiteral("Zoom out (Ctrl+-)"));
    fit_->setToolTip(QStringLiteral("The whole board (Ctrl+0 or Home)"));
    save_->setToolTip(QStringLiteral("Save the picture as an SVG file"));
    zoomLabel_ = new QLabel;
    pointer_ = new QLabel;
    part_ = new QLabel;
    pointer_->setObjectName(QStringLiteral("lblPointer"));
    part_->setObjectName(QStringLiteral("lblPart"));
    part_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long line is cut at the window's edge rather than widening the window past the screen.
    part_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The coordinates change width as the pointer moves; room for them keeps the line still.
    pointer_->setMinimumWidth(pointer_->fontMetrics().horizontalAdvance(QStringLiteral("x -0000.0000  y -0000.0000 thou")));
    pointer_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    connect(zoomIn_, &QPushButton::clicked, this, [this] { view_->ZoomBy(kZoomStep); });
    connect(zoomOut_, &QPushButton::clicked, this, [this] { view_->ZoomBy(1 / kZoomStep); });
    connect(fit_, &QPushButton::clicked, this, &PreviewWindow::FitToWindow);
    connect(save_, &QPushButton::clicked, this, &PreviewWindow::SaveAs);
    connect(view_, &BoardView::ZoomChanged, this, [this] {
        ShowZoom();
        // The pointer's figures follow the zoom: the board moved under it, and the decimals change.
        if (view_->underMouse()) ShowPointer(view_->ToBoard(view_->mapFromGlobal(QCursor::pos())));
    });
    connect(view_, &BoardView::PointerMoved, this, [this](QPointF board) { ShowPointer(board); });
    connect(view_, &BoardView::PointerLeft, this, [this] { ShowPointer(std::nullopt); });
    connect(view_, &BoardView::PartClicked, this, &PreviewWindow::ShowPart);

    // Ctrl and "+" is Ctrl+Shift+= on most keyboards; Ctrl+= is taken as the same.
    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence::ZoomIn, [this] { view_->ZoomBy(kZoomStep); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { view_->ZoomBy(kZoomStep); });
    shortcut(QKeySequence::ZoomOut, [this] { view_->ZoomBy(1 / kZoomStep); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { FitToWindow(); });
    shortcut(QKeySequence(Qt::Key_Home), [this] { FitToWindow(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { close(); });
    const double step = 0.125;  // of the view, per arrow key
    shortcut(QKeySequence(Qt::Key_Left), [this, step] { view_->PanBy(QPointF(view_->width() * step, 0)); });
    shortcut(QKeySequence(Qt::Key_Right), [this, step] { view_->PanBy(QPointF(-view_->width() * step, 0)); });
    shortcut(QKeySequence(Qt::Key_Up), [this, step] { view_->PanBy(QPointF(0, view_->height() * step)); });
    shortcut(QKeySequence(Qt::Key_Down), [this, step] { view_->PanBy(QPointF(0, -view_->height() * step)); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zoomIn_);
    buttons->addWidget(zoomOut_);
    buttons->addWidget(fit_);
    buttons->addWidget(zoomLabel_);
    buttons->addStretch();
    buttons->addWidget(save_);
    auto* status = new QHBoxLayout;
    status->addWidget(part_, 1);
    status->addWidget(pointer_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 4);
    layout->addLayout(buttons);
    layout->addWidget(view_, 1);
    layout->addLayout(status);
    resize(kPreferredSize);
    view_->setFocus();
}

bool PreviewWindow::Load(const std::string& boardFile, const std::string& libraryFile) {
    boardFile_ = boardFile;
    const QFileInfo board(FromFile(boardFile));
    suggestedName_ = board.path() + QStringLiteral("/") + board.completeBaseName() + QStringLiteral(".svg");
    setWindowTitle(QStringLiteral("Preview - ") + board.completeBaseName());
    // The board shown before is let go first: a large one is not held twice while its files are read again.
    view_->ShowMessage(QString());
    try {
        view_->ShowBoard(idf::ReadPreviewFiles(boardFile, libraryFile));
    } catch (const idf::IdfReadError& e) {
        view_->ShowMessage(QStringLiteral("The preview cannot be drawn: ") + FromFile(e.what()));
    } catch (const std::bad_alloc&) {
        view_->ShowMessage(QStringLiteral("Not enough memory to draw the preview of ") + FromFile(boardFile));
    }
    const bool shown = view_->HasBoard();
    for (QPushButton* b : {zoomIn_, zoomOut_, fit_, save_}) b->setEnabled(shown);
    ShowPointer(std::nullopt);
    ShowPart(std::nullopt);
    return shown;
}

double PreviewWindow::Zoom() const { return view_->Zoom(); }

void PreviewWindow::FitToWindow() { view_->Fit(); }

std::string PreviewWindow::Svg() const {
    if (!view_->HasBoard()) return std::string();
    return idf::DrawPreviewSvg(view_->Models().board, view_->Models().library);
}

bool PreviewWindow::SaveTo(const QString& path, QString* reason) const {
    if (!view_->HasBoard()) return false;
    // Whole or not at all: a disk that fills on the way leaves the previous picture as it was.
    int error = 0;
    if (base::WriteWholeFile(path.toStdString(), Svg(), error)) return true;
    if (reason) *reason = QString::fromStdString(base::SystemReason(error));
    return false;
}

void PreviewWindow::SaveAs() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save preview"), suggestedName_,
                                                      QStringLiteral("SVG pictures (*.svg)"));
    if (path.isEmpty()) return;
    QString reason;
    if (!SaveTo(path, &reason))
        QMessageBox::information(this, QStringLiteral("Preview"),
                                 QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + reason);
}

QString PreviewWindow::PointerText() const { return pointer_->text(); }
QString PreviewWindow::PartText() const { return part_->text(); }

void PreviewWindow::ShowPointer(std::optional<QPointF> board) {
    if (!board || !view_->HasBoard()) {
        pointer_->clear();
        return;
    }
    const QString unit = FromFile(idf::UnitName(view_->Models().board.header.units));
    pointer_->setText(QStringLiteral("x %1  y %2 %3")
                          .arg(Length(board->x(), view_->Scale()), Length(board->y(), view_->Scale()), unit));
}

// "R12: part RES-0603, package R0603, top, height 0.6 mm": what a click on a part shows.
void PreviewWindow::ShowPart(std::optional<std::size_t> placement) {
    if (!view_->HasBoard()) {
        part_->clear();
        return;
    }
    const idf::PreviewModels& m = view_->Models();
    if (!placement || *placement >= m.board.placements.size()) {
        part_->setText(QString::fromLatin1(kHint));
        return;
    }
    const idf::Placement& p = m.board.placements[*placement];
    const idf::PlacedPart& placed = view_->Scene().parts[*placement];
    QString text = FromFile(p.refdes) + QStringLiteral(": part ") + FromFile(p.part) + QStringLiteral(", package ") +
                   FromFile(p.package) + (placed.bottom ? QStringLiteral(", bottom") : QStringLiteral(", top"));
    if (placed.entry != idf::PlacedPart::kNoEntry)
        text += QStringLiteral(", height ") +
                QString::number(m.library.entries[placed.entry].height * view_->Scene().entryScale[placed.entry], 'g', 6) +
                QStringLiteral(" ") + FromFile(idf::UnitName(m.board.header.units));
    else
        text += QStringLiteral(", no library entry");
    part_->setText(text);
}

void PreviewWindow::ShowZoom() {
    zoomLabel_->setText(view_->HasBoard() ? QString::number(qRound(view_->Zoom() * 100)) + QStringLiteral(" %") : QString());
}

PreviewWindow* OpenPreviewWindow(QWidget* owner, const std::string& boardFile, const std::string& libraryFile) {
    auto* window = new PreviewWindow(owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Load(boardFile, libraryFile);
    ShowInsideWorkArea(window, owner, kPreferredSize);
    return window;
}

}  // namespace corvane::ui
