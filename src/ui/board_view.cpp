#include "ui/board_view.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::ui {

namespace {

using idf::PlacedPart;
using idf::PreviewInk;

// A part narrower than kOutlinePx on the screen is drawn as its box, one narrower than kDotPx as a
// dot: its outline could not be told from either, and drawing tens of thousands of outlines at
// every step is what made a large board slow.
constexpr double kOutlinePx = 8;
constexpr double kDotPx = 2.5;
// Reference designators are drawn once the parts in view have this many square pixels each: more
// would only pile up into ink.
constexpr double kLabelRoomPx = 50 * 50;
constexpr double kDragPx = 4;   // a press that moves less is a click
constexpr double kPickPx = 4;   // how near a click must come to a part's box
constexpr double kMinZoom = 0.25;
constexpr double kMarginShare = 0.05;  // the fitted view leaves this share of the drawing free around it
constexpr double kSelectionPx = 2.5;

QColor Stroke(PreviewInk ink) { return QColor(QLatin1String(idf::StyleOf(ink).stroke)); }

QBrush Fill(PreviewInk ink) {
    const idf::PreviewStyle& s = idf::StyleOf(ink);
    if (s.fillOpacity <= 0 || std::string_view(s.fill) == "none") return Qt::NoBrush;
    QColor c(QLatin1String(s.fill));
    c.setAlphaF(static_cast<float>(s.fillOpacity));
    return c;
}

// A pen whose width and dashes are pixels of the screen at every zoom.
QPen ScreenPen(PreviewInk ink, double widthPx, bool dashed = true) {
    const idf::PreviewStyle& s = idf::StyleOf(ink);
    QPen pen(Stroke(ink), widthPx);
    pen.setCosmetic(true);
    pen.setJoinStyle(Qt::RoundJoin);
    if (dashed && s.dashPx > 0) pen.setDashPattern({s.dashPx / widthPx, s.gapPx / widthPx});
    return pen;
}

QPainterPath PathOf(const std::vector<idf::LoopPoint>& points, double scale) {
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    idf::ForEachPathStep(points, scale, [&path](const idf::PathStep& s) {
        switch (s.kind) {
        case idf::PathStep::Kind::Move: path.moveTo(s.x, s.y); break;
        case idf::PathStep::Kind::Line: path.lineTo(s.x, s.y); break;
        case idf::PathStep::Kind::Arc:
            // Qt's angles turn counter-clockwise on a screen whose y runs down; the path is built
            // in the file's frame, y up, where the same turn is clockwise.
            path.arcTo(QRectF(s.cx - s.r, s.cy - s.r, 2 * s.r, 2 * s.r), -s.startDegrees, -s.sweepDegrees);
            break;
        case idf::PathStep::Kind::Circle: path.addEllipse(QPointF(s.x, s.y), s.r, s.r); break;
        case idf::PathStep::Kind::Close: path.closeSubpath(); break;
        }
    });
    return path;
}

QTransform PlacementOf(const PlacedPart& part) {
    const idf::PreviewAffine m = idf::AffineOf(part.transform);
    return QTransform(m.a, m.b, m.c, m.d, m.e, m.f);
}

// Board rectangles keep y up: top() is the smallest y.
QRectF RectOf(const idf::PreviewBox& b) { return QRectF(QPointF(b.minX, b.minY), QPointF(b.maxX, b.maxY)); }

bool Meets(const idf::PreviewBox& b, const QRectF& r) {
    return b.maxX >= r.left() && b.minX <= r.right() && b.maxY >= r.top() && b.minY <= r.bottom();
}

// Dots of one colour, two pixels square, at most one per pixel: at a small zoom a hundred thousand
// holes fall on a few ten thousand pixels, and each pixel is drawn once.
class Dots {
public:
    explicit Dots(QSize size) : width_(std::max(0, size.width())), height_(std::max(0, size.height())) {
        seen_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), false);
    }
    void Add(QPointF centre) {
        const double x = std::floor(centre.x()), y = std::floor(centre.y());
        if (!(x >= 0 && y >= 0 && x < width_ && y < height_)) return;
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
        if (seen_[at]) return;
        seen_[at] = true;
        rects_.emplace_back(x - 0.5, y - 0.5, 2, 2);
    }
    // Paints them in `colour` and starts again.
    void Paint(QPainter& p, const QColor& colour) {
        if (!rects_.empty()) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawRects(rects_.data(), static_cast<int>(rects_.size()));
        }
        rects_.clear();
        std::fill(seen_.begin(), seen_.end(), false);
    }

private:
    int width_, height_;
    std::vector<bool> seen_;
    std::vector<QRectF> rects_;
};

}  // namespace

struct BoardView::Drawing {
    idf::PreviewModels models;
    idf::PreviewScene scene;
    QPainterPath board;
    std::vector<std::pair<QPainterPath, PreviewInk>> outlines;
    std::vector<QPainterPath> entries;  // per library entry, in board units; empty where unused
    QRectF extent;                      // board coordinates, y up
};

BoardView::BoardView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(120, 90);
}

BoardView::~BoardView() = default;

void BoardView::ShowBoard(idf::PreviewModels models) {
    auto d = std::make_unique<Drawing>();
    d->models = std::move(models);
    d->scene = idf::MakePreviewScene(d->models.board, d->models.library);
    if (d->scene.boardOutline) d->board = PathOf(d->scene.boardOutline->points, 1);
    for (const idf::Outline& o : d->models.board.outlines)
        if (&o != d->scene.boardOutline) d->outlines.emplace_back(PathOf(o.points, 1), idf::InkOf(o.kind));
    d->entries.resize(d->models.library.entries.size());
    for (std::size_t i = 0; i < d->entries.size(); ++i)
        if (d->scene.entryUsed[i]) d->entries[i] = PathOf(d->models.library.entries[i].points, d->scene.entryScale[i]);
    // Fitted, the view shows every part whole, also one that reaches past the board or a file of
    // parts alone; a drawing of one point is shown a unit around it.
    idf::PreviewBox extent = d->scene.extent;
    for (const PlacedPart& part : d->scene.parts) extent.Add(part.box);
    if (extent.Empty()) {
        extent.Add(0, 0);
        extent.Add(100, 100);
    }
    if (std::max(extent.maxX - extent.minX, extent.maxY - extent.minY) < 1e-6) {
        extent.Add(extent.minX - 1, extent.minY - 1);
        extent.Add(extent.maxX + 1, extent.maxY + 1);
    }
    d->extent = RectOf(extent);
    drawing_ = std::move(d);
    message_.clear();
    selected_.reset();
    Fit();
}

void BoardView::ShowMessage(const QString& text) {
    drawing_.reset();
    message_ = text;
    selected_.reset();
    update();
    emit ZoomChanged();
}

const idf::PreviewModels& BoardView::Models() const { return drawing_->models; }
const idf::PreviewScene& BoardView::Scene() const { return drawing_->scene; }

double BoardView::FitScale() const {
    if (!drawing_) return 1;
    const double size = std::max({drawing_->extent.width(), drawing_->extent.height(), 1e-9});
    // A line of a board is given a twentieth of its larger side, so that it is fitted as a strip.
    const double w = std::max(drawing_->extent.width(), size / 20) * (1 + 2 * kMarginShare);
    const double h = std::max(drawing_->extent.height(), size / 20) * (1 + 2 * kMarginShare);
    return std::min(std::max(1, width()) / w, std::max(1, height()) / h);
}

double BoardView::Zoom() const { return scale_ / FitScale(); }

void BoardView::Fit() {
    if (drawing_) {
        scale_ = FitScale();
        centre_ = drawing_->extent.center();
    }
    fitted_ = true;
    update();
    emit ZoomChanged();
}

void BoardView::SetView(double scale, QPointF centre) {
    if (!drawing_) return;
    const double fit = FitScale();
    scale_ = std::clamp(scale, fit * kMinZoom, fit * kMaxZoom);
    // The view's centre stays over the drawing, so that it cannot be lost off the screen.
    const QRectF& e = drawing_->extent;
    centre_ = QPointF(std::clamp(centre.x(), e.left(), e.right()), std::clamp(centre.y(), e.top(), e.bottom()));
    fitted_ = false;
    update();
    emit ZoomChanged();
}

void BoardView::ZoomAt(QPointF pixel, double factor) {
    if (!drawing_ || !(factor > 0)) return;
    const QPointF held = ToBoard(pixel);
    const double fit = FitScale();
    const double scale = std::clamp(scale_ * factor, fit * kMinZoom, fit * kMaxZoom);
    const QPointF offset = pixel - QPointF(width() / 2.0, height() / 2.0);
    SetView(scale, QPointF(held.x() - offset.x() / scale, held.y() + offset.y() / scale));
}

void BoardView::ZoomBy(double factor) { ZoomAt(QPointF(width() / 2.0, height() / 2.0), factor); }

void BoardView::PanBy(QPointF pixels) {
    SetView(scale_, QPointF(centre_.x() - pixels.x() / scale_, centre_.y() + pixels.y() / scale_));
}

QTransform BoardView::ViewTransform() const {
    return QTransform(scale_, 0, 0, -scale_, width() / 2.0 - centre_.x() * scale_, height() / 2.0 + centre_.y() * scale_);
}

QPointF BoardView::ToBoard(QPointF pixel) const {
    return QPointF(centre_.x() + (pixel.x() - width() / 2.0) / scale_, centre_.y() - (pixel.y() - height() / 2.0) / scale_);
}

QPointF BoardView::ToPixel(QPointF board) const {
    return QPointF(width() / 2.0 + (board.x() - centre_.x()) * scale_, height() / 2.0 - (board.y() - centre_.y()) * scale_);
}

void BoardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!drawing_) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(QRectF(rect()).adjusted(16, 16, -16, -16), Qt::AlignCenter | Qt::TextWordWrap, message_);
        return;
    }
    const Drawing& d = *drawing_;
    const QTransform view = ViewTransform();
    const QRectF visible = view.inverted().mapRect(QRectF(rect()));
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(view);
    if (!d.board.isEmpty()) {
        p.setPen(ScreenPen(PreviewInk::Board, idf::kBoardStrokePx));
        p.setBrush(Fill(PreviewInk::Board));
        p.drawPath(d.board);
    }
    for (const auto& [path, ink] : d.outlines) {
        if (!path.controlPointRect().intersects(visible)) continue;
        p.setPen(ScreenPen(ink, idf::kLineStrokePx));
        p.setBrush(Fill(ink));
        p.drawPath(path);
    }
    PaintParts(p, visible);
    PaintMarks(p, visible);
    PaintLabels(p, visible);
    PaintSelection(p);
}

// Bottom first, so that the top side lies over it as seen from above.
void BoardView::PaintParts(QPainter& p, const QRectF& visible) const {
    const Drawing& d = *drawing_;
    const QTransform view = ViewTransform();
    std::vector<QRectF> boxes;
    Dots dots(size());
    for (const bool bottom : {true, false}) {
        const PreviewInk ink = bottom ? PreviewInk::BottomPart : PreviewInk::TopPart;
        boxes.clear();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(ScreenPen(ink, idf::kLineStrokePx));
        p.setBrush(Fill(ink));
        for (const PlacedPart& part : d.scene.parts) {
            if (part.entry == PlacedPart::kNoEntry || part.bottom != bottom || !Meets(part.box, visible)) continue;
            const double size = std::max(part.box.maxX - part.box.minX, part.box.maxY - part.box.minY) * scale_;
            if (size >= kOutlinePx) {
                p.setTransform(PlacementOf(part) * view);
                p.drawPath(d.entries[part.entry]);
                continue;
            }
            const QRectF onScreen = view.mapRect(RectOf(part.box));
            if (size < kDotPx) dots.Add(onScreen.center());
            else boxes.push_back(onScreen);
        }
        p.resetTransform();
        p.setRenderHint(QPainter::Antialiasing, false);
        if (!boxes.empty()) {
            p.setPen(ScreenPen(ink, idf::kLineStrokePx, false));
            p.drawRects(boxes.data(), static_cast<int>(boxes.size()));
        }
        QColor dot = Stroke(ink);
        dot.setAlphaF(0.6f);
        dots.Paint(p, dot);
    }
}

// Crosses of the parts without library entry, then the drilled holes, plated first.
void BoardView::PaintMarks(QPainter& p, const QRectF& visible) const {
    const Drawing& d = *drawing_;
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, true);
    const double most = idf::kMarkerHalfPx / scale_;
    const QRectF near = visible.adjusted(-most, -most, most, most);
    std::vector<QPointF> at;
    for (const PlacedPart& part : d.scene.parts)
        if (part.entry == PlacedPart::kNoEntry && near.contains(part.transform.x, part.transform.y))
            at.push_back(ToPixel(QPointF(part.transform.x, part.transform.y)));
    const double m = idf::MarkerHalfPx(static_cast<double>(width()) * height(), at.size());
    std::vector<QLineF> crosses;
    for (const QPointF& c : at) {
        crosses.emplace_back(c + QPointF(-m, -m), c + QPointF(m, m));
        crosses.emplace_back(c + QPointF(-m, m), c + QPointF(m, -m));
    }
    if (!crosses.empty()) {
        p.setPen(ScreenPen(PreviewInk::MissingEntry, idf::kMarkerStrokePx));
        p.drawLines(crosses.data(), static_cast<int>(crosses.size()));
    }

    Dots dots(size());
    for (const bool unplated : {false, true}) {
        const PreviewInk ink = unplated ? PreviewInk::UnplatedHole : PreviewInk::PlatedHole;
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(ScreenPen(ink, idf::kHoleStrokePx));
        p.setBrush(Fill(ink));
        for (const idf::DrilledHole& h : d.models.board.holes) {
            if ((h.plating == "NPTH") != unplated) continue;
            const double x = idf::Far(h.x), y = idf::Far(h.y), r = idf::Far(std::fabs(h.diameter)) / 2;
            if (x + r < visible.left() || x - r > visible.right() || y + r < visible.top() || y - r > visible.bottom())
                continue;
            const QPointF c = ToPixel(QPointF(x, y));
            const double rp = r * scale_;
            if (rp < 1.5) dots.Add(c);
            else p.drawEllipse(c, rp, rp);
        }
        dots.Paint(p, Stroke(ink));
    }
}

// Reference designators, upright, in the side's colour; under its cross for a part without entry.
void BoardView::PaintLabels(QPainter& p, const QRectF& visible) const {
    const Drawing& d = *drawing_;
    const auto most = static_cast<std::size_t>(static_cast<double>(width()) * height() / kLabelRoomPx);
    std::vector<const PlacedPart*> shown;
    for (const PlacedPart& part : d.scene.parts) {
        if (!visible.contains(part.transform.x, part.transform.y)) continue;
        if (shown.size() == most) return;
        shown.push_back(&part);
    }
    p.resetTransform();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetricsF metrics(p.font());
    for (const PlacedPart* part : shown) {
        const bool missing = part->entry == PlacedPart::kNoEntry;
        p.setPen(Stroke(missing ? PreviewInk::MissingEntry : part->bottom ? PreviewInk::BottomPart : PreviewInk::TopPart));
        QPointF at = ToPixel(QPointF(part->transform.x, part->transform.y));
        if (missing) at.ry() += idf::kMarkerHalfPx + metrics.height() / 2 + 2;
        const QString text = QString::fromUtf8(d.models.board.placements[part->placement].refdes);
        const double w = metrics.horizontalAdvance(text) + 4;
        p.drawText(QRectF(at.x() - w / 2, at.y() - metrics.height() / 2, w, metrics.height()), Qt::AlignCenter, text);
    }
}

// The picked part, in black over everything; ringed where it is too small to see.
void BoardView::PaintSelection(QPainter& p) const {
    if (!selected_ || *selected_ >= drawing_->scene.parts.size()) return;
    const PlacedPart& part = drawing_->scene.parts[*selected_];
    QPen pen(Qt::black, kSelectionPx);
    pen.setCosmetic(true);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double size = std::max(part.box.maxX - part.box.minX, part.box.maxY - part.box.minY) * scale_;
    if (part.entry != PlacedPart::kNoEntry && size >= kOutlinePx) {
        p.setTransform(PlacementOf(part) * ViewTransform());
        p.drawPath(drawing_->entries[part.entry]);
        return;
    }
    p.resetTransform();
    const double ring = std::max(size / 2, idf::kMarkerHalfPx) + 4;
    p.drawEllipse(ToPixel(QPointF(part.transform.x, part.transform.y)), ring, ring);
}

std::optional<std::size_t> BoardView::PartAt(QPointF pixel) const {
    if (!drawing_) return std::nullopt;
    const auto& parts = drawing_->scene.parts;
    const QPointF q = ToBoard(pixel);
    // The crosses lie over everything.
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->entry != PlacedPart::kNoEntry) continue;
        const QPointF c = ToPixel(QPointF(it->transform.x, it->transform.y));
        if (std::fabs(c.x() - pixel.x()) <= idf::kMarkerHalfPx + 2 && std::fabs(c.y() - pixel.y()) <= idf::kMarkerHalfPx + 2)
            return it->placement;
    }
    // Inside an outline: the top side over the bottom, the one drawn last over the one before.
    for (const bool bottom : {false, true})
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
            if (it->entry == PlacedPart::kNoEntry || it->bottom != bottom) continue;
            if (q.x() < it->box.minX || q.x() > it->box.maxX || q.y() < it->box.minY || q.y() > it->box.maxY) continue;
            bool invertible = false;
            const QPointF local = PlacementOf(*it).inverted(&invertible).map(q);
            if (invertible && drawing_->entries[it->entry].contains(local)) return it->placement;
        }
    // Near a box: a part too small to aim at, or a click on an outline's edge from outside.
    const double tolerance = kPickPx / scale_;
    std::optional<std::size_t> best;
    double bestArea = HUGE_VAL;
    for (const PlacedPart& part : parts) {
        if (part.entry == PlacedPart::kNoEntry) continue;
        if (q.x() < part.box.minX - tolerance || q.x() > part.box.maxX + tolerance || q.y() < part.box.minY - tolerance ||
            q.y() > part.box.maxY + tolerance)
            continue;
        const double area = (part.box.maxX - part.box.minX) * (part.box.maxY - part.box.minY);
        if (area < bestArea) {
            bestArea = area;
            best = part.placement;
        }
    }
    return best;
}

void BoardView::Select(std::optional<std::size_t> placement) {
    selected_ = placement;
    update();
}

void BoardView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fitted_) Fit();
}

void BoardView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return QWidget::mousePressEvent(event);
    pressedAt_ = event->position();
    lastDragAt_ = event->position();
    dragging_ = false;
}

void BoardView::mouseMoveEvent(QMouseEvent* event) {
    if (drawing_) emit PointerMoved(ToBoard(event->position()));
    if (!pressedAt_ || !(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) return;
    if (!dragging_ && (event->position() - *pressedAt_).manhattanLength() >= kDragPx) {
        dragging_ = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (dragging_) {
        PanBy(event->position() - lastDragAt_);
        lastDragAt_ = event->position();
    }
}

void BoardView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressedAt_) return QWidget::mouseReleaseEvent(event);
    const bool click = !dragging_ && event->button() == Qt::LeftButton;
    pressedAt_.reset();
    dragging_ = false;
    setCursor(Qt::CrossCursor);
    if (click && drawing_) {
        const std::optional<std::size_t> part = PartAt(event->position());
        Select(part);
        emit PartClicked(part);
    }
}

// The wheel zooms about the pointer, a notch a quarter in or out; a touchpad's smaller steps in
// proportion.
void BoardView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (!drawing_ || notches == 0) return QWidget::wheelEvent(event);
    ZoomAt(event->position(), std::pow(1.25, notches));
    event->accept();
}

void BoardView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    emit PointerLeft();
}

}  // namespace corvane::ui
