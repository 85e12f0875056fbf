#include "ui/preview_window.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

#include "base/file_output.h"
#include "idf/idf_preview.h"
#include "idf/idf_reader.h"

namespace corvane::ui {

PreviewWindow::PreviewWindow(const QByteArray& svg, const QString& suggestedName, QWidget* parent)
    : QWidget(parent, Qt::Window), svg_(svg), suggestedName_(suggestedName) {
    setWindowTitle(QStringLiteral("Preview - ") + QFileInfo(suggestedName).completeBaseName());
    picture_ = new QSvgWidget;
    picture_->load(svg_);
    pictureSize_ = picture_->renderer()->defaultSize();
    if (pictureSize_.isEmpty()) pictureSize_ = QSize(800, 800);
    scroll_ = new QScrollArea;
    scroll_->setWidget(picture_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->viewport()->installEventFilter(this);

    auto* zoomIn = new QPushButton(QStringLiteral("Zoom in"));
    auto* zoomOut = new QPushButton(QStringLiteral("Zoom out"));
    auto* fit = new QPushButton(QStringLiteral("Fit"));
    auto* save = new QPushButton(QStringLiteral("Save SVG..."));
    zoomLabel_ = new QLabel;
    connect(zoomIn, &QPushButton::clicked, this, [this] { SetZoom(zoom_ * 1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { SetZoom(zoom_ / 1.25); });
    connect(fit, &QPushButton::clicked, this, &PreviewWindow::FitToWindow);
    connect(save, &QPushButton::clicked, this, &PreviewWindow::SaveAs);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zoomIn);
    buttons->addWidget(zoomOut);
    buttons->addWidget(fit);
    buttons->addWidget(zoomLabel_);
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(scroll_);
    resize(900, 800);
    SetZoom(0.6);
}

void PreviewWindow::SetZoom(double zoom) {
    zoom_ = std::clamp(zoom, 0.05, 40.0);
    picture_->setFixedSize(std::max(1, qRound(pictureSize_.width() * zoom_)),
                           std::max(1, qRound(pictureSize_.height() * zoom_)));
    zoomLabel_->setText(QString::number(qRound(zoom_ * 100)) + QStringLiteral(" %"));
}

void PreviewWindow::FitToWindow() {
    const QSize room = scroll_->viewport()->size();
    SetZoom(std::min(static_cast<double>(room.width()) / pictureSize_.width(),
                     static_cast<double>(room.height()) / pictureSize_.height()));
}

bool PreviewWindow::SaveTo(const QString& path, QString* reason) const {
    // Whole or not at all: a disk that fills on the way leaves the previous picture as it was.
    int error = 0;
    if (base::WriteWholeFile(path.toStdString(), std::string_view(svg_.constData(), static_cast<size_t>(svg_.size())),
                             error))
        return true;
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

// Ctrl and the wheel zoom, as in most viewers; the plain wheel scrolls.
bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            SetZoom(wheel->angleDelta().y() > 0 ? zoom_ * 1.15 : zoom_ / 1.15);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

PreviewWindow* OpenPreviewWindow(QWidget* parent, const std::string& boardFile, const std::string& libraryFile) {
    std::string svg;
    try {
        svg = idf::PreviewSvgFromFiles(boardFile, libraryFile);
    } catch (const idf::IdfReadError& e) {
        QMessageBox::information(parent, QStringLiteral("Preview"), QString::fromStdString(e.what()));
        return nullptr;
    }
    const QString name = QFileInfo(QString::fromStdString(boardFile)).path() + QStringLiteral("/") +
                         QFileInfo(QString::fromStdString(boardFile)).completeBaseName() + QStringLiteral(".svg");
    auto* window = new PreviewWindow(QByteArray::fromStdString(svg), name, parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

}  // namespace corvane::ui
