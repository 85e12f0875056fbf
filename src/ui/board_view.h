#pragma once
// BoardView: the board of an IDF board file and library file, drawn straight from the files' model
// with QPainter (no picture laid out in between), zoomed about the pointer with the wheel, panned by
// dragging, a part picked by a click. What is drawn and where each part lands is the preview
// scene's (idf/preview_scene.h), the same as the SVG picture's. Lines and markers keep their width
// on the screen at every zoom.
//
// Level of detail keeps every step quick on the largest boards: parts and holes outside the view
// are skipped, a part a few pixels wide is drawn as its box, one under two pixels as a dot, and
// reference designators only once few enough parts are in view to read them.

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QWidget>
#include <cstddef>
#include <memory>
#include <optional>

#include "idf/idf_preview.h"
#include "idf/preview_scene.h"

class QPainter;

namespace corvane::ui {

class BoardView final : public QWidget {
    Q_OBJECT
public:
    explicit BoardView(QWidget* parent = nullptr);
    ~BoardView() override;

    // Shows the two files' models, fitted to the view; the view keeps them.
    void ShowBoard(idf::PreviewModels models);
    // Shows a message in place of a board (a file that could not be read); forgets any board.
    void ShowMessage(const QString& text);
    bool HasBoard() const { return drawing_ != nullptr; }
    QString Message() const { return message_; }
    // The files shown; only while HasBoard().
    const idf::PreviewModels& Models() const;
    const idf::PreviewScene& Scene() const;

    // Pixels per unit of the board file, and that scale against the fitted view's (1: fitted).
    double Scale() const { return scale_; }
    double Zoom() const;
    bool Fitted() const { return fitted_; }
    // The whole drawing in view, centred; the view stays fitted through resizes until zoomed or
    // panned.
    void Fit();
    // Zooms by `factor` keeping the board point under `pixel` where it is; without a pixel, about
    // the view's centre. The zoom stays between a quarter of the fitted view and kMaxZoom times it.
    void ZoomAt(QPointF pixel, double factor);
    void ZoomBy(double factor);
    void PanBy(QPointF pixels);
    static constexpr double kMaxZoom = 2000;

    // Board coordinates (the file's units, y up) of a pixel of the view, and back.
    QPointF ToBoard(QPointF pixel) const;
    QPointF ToPixel(QPointF board) const;
    // The placement (index into the board's placements) drawn at a pixel: a part's outline, a
    // cross of a part without library entry, or, failing those, the smallest part whose box is
    // within a few pixels.
    std::optional<std::size_t> PartAt(QPointF pixel) const;
    // Marks a placement (drawn over everything), or none.
    void Select(std::optional<std::size_t> placement);
    std::optional<std::size_t> Selected() const { return selected_; }

signals:
    void PointerMoved(QPointF board);  // in the file's units
    void PointerLeft();
    void PartClicked(std::optional<std::size_t> placement);
    void ZoomChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Drawing;

    QTransform ViewTransform() const;
    double FitScale() const;
    void SetView(double scale, QPointF centre);
    // `visible`: the view's rectangle in board coordinates.
    void PaintParts(QPainter& painter, const QRectF& visible) const;
    void PaintMarks(QPainter& painter, const QRectF& visible) const;
    void PaintLabels(QPainter& painter, const QRectF& visible) const;
    void PaintSelection(QPainter& painter) const;

    std::unique_ptr<Drawing> drawing_;
    QString message_;
    double scale_ = 1;
    QPointF centre_;  // the board point at the view's centre
    bool fitted_ = true;
    std::optional<std::size_t> selected_;
    // A press of the left or middle button; a drag once it has moved a few pixels.
    std::optional<QPointF> pressedAt_;
    QPointF lastDragAt_;
    bool dragging_ = false;
};

}  // namespace corvane::ui
