#pragma once
// A window of its own, not modal, that shows the picture of an exported board file and library
// file (the same SVG as `corvane-idf preview`), zoomable, and saves that SVG.

#include <QByteArray>
#include <QWidget>
#include <string>

class QLabel;
class QScrollArea;
class QSvgWidget;

namespace corvane::ui {

class PreviewWindow final : public QWidget {
    Q_OBJECT
public:
    // `svg` is the picture's text; `suggestedName` the file name offered when saving.
    PreviewWindow(const QByteArray& svg, const QString& suggestedName, QWidget* parent = nullptr);

    double Zoom() const { return zoom_; }
    void SetZoom(double zoom);  // 1 is the picture's own size; kept within 0.05 to 40
    void FitToWindow();
    // False when the file cannot be written; reason then receives the system's.
    bool SaveTo(const QString& path, QString* reason = nullptr) const;
    const QByteArray& Svg() const { return svg_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SaveAs();

    QByteArray svg_;
    QString suggestedName_;
    QScrollArea* scroll_ = nullptr;
    QSvgWidget* picture_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QSize pictureSize_;
    double zoom_ = 1;
};

// Reads the two files, draws them and shows the window (deleted when closed). When a file cannot
// be read it says so in a message box and returns null.
PreviewWindow* OpenPreviewWindow(QWidget* parent, const std::string& boardFile, const std::string& libraryFile);

}  // namespace corvane::ui
