#include "idf/step_grid.h"

#include <cmath>

namespace corvane::idf::step {

EdgeGrid::EdgeGrid(const Box& bounds, size_t expected) {
    Box b = bounds;
    if (b.Empty() || !std::isfinite(b.minX) || !std::isfinite(b.maxX) || !std::isfinite(b.minY) ||
        !std::isfinite(b.maxY)) {
        b = Box{};
        b.Add(Vec2{0, 0});
        b.Add(Vec2{1, 1});
    }
    if (!InRange(b.minX) || !InRange(b.maxX) || !InRange(b.minY) || !InRange(b.maxY)) {
        // Out of range edges all share the border cells: slow, but never wrong.
        b = Box{};
        b.Add(Vec2{0, 0});
        b.Add(Vec2{1, 1});
    }
    const double w = b.maxX - b.minX, h = b.maxY - b.minY;
    const double side = std::clamp(std::sqrt(static_cast<double>(expected)), 1.0, 1024.0);
    cell_ = std::max({w, h, 1e-3}) / side;
    minX_ = b.minX;
    minY_ = b.minY;
    columns_ = static_cast<int>(std::clamp(std::ceil(w / cell_), 1.0, 1024.0));
    rows_ = static_cast<int>(std::clamp(std::ceil(h / cell_), 1.0, 1024.0));
    cells_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
}

int EdgeGrid::Column(double x) const {
    const double f = std::floor((x - minX_) / cell_);
    if (!(f > 0)) return 0;
    return f >= columns_ - 1 ? columns_ - 1 : static_cast<int>(f);
}

int EdgeGrid::Row(double y) const {
    const double f = std::floor((y - minY_) / cell_);
    if (!(f > 0)) return 0;
    return f >= rows_ - 1 ? rows_ - 1 : static_cast<int>(f);
}

void EdgeGrid::AddEdge(const Edge& e, int owner) {
    const Box box = EdgeBox(e);
    const auto index = static_cast<uint32_t>(items_.size());
    items_.push_back({e, box, owner});
    seen_.push_back(0);
    for (int r = Row(box.minY); r <= Row(box.maxY); ++r)
        for (int c = Column(box.minX); c <= Column(box.maxX); ++c)
            cells_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)].push_back(index);
}

void EdgeGrid::Add(const Loop& loop, int owner) {
    for (const Edge& e : loop.edges) AddEdge(e, owner);
}

std::vector<int> EdgeGrid::OwnersHolding(Vec2 p) {
    std::vector<int> crossed;
    ForEachInCells(Column(p.x), Row(p.y), columns_ - 1, Row(p.y), [&](const Item& item) {
        if (CrossingsRight(item.edge, p) % 2 == 1) crossed.push_back(item.owner);
    });
    std::sort(crossed.begin(), crossed.end());
    std::vector<int> holding;
    for (size_t i = 0; i < crossed.size();) {
        size_t j = i;
        while (j < crossed.size() && crossed[j] == crossed[i]) ++j;
        if ((j - i) % 2 == 1) holding.push_back(crossed[i]);
        i = j;
    }
    return holding;
}

}  // namespace corvane::idf::step
