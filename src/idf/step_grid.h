#pragma once
// Edges of several loops on a uniform grid, for the questions a board of many holes asks of each
// new one: which edges lie near it, and inside which loops it lies.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "idf/step_geometry.h"

namespace corvane::idf::step {

// Edges of several loops ("owners") on a uniform grid, so that a new loop is tested only against
// the edges near it, and "inside which loops is this point" costs one row of cells.
class EdgeGrid {
public:
    // `bounds`: where the edges mostly lie (others go to the border cells); `expected`: about how
    // many edges will be added.
    EdgeGrid(const Box& bounds, size_t expected);

    void Add(const Loop& loop, int owner);
    void AddEdge(const Edge& edge, int owner);

    // Calls f(edge, owner) once for every stored edge whose box meets `box`.
    template <class F>
    void ForEachNear(const Box& box, F f);

    // The owners whose loops hold p: those crossed an odd number of times by the ray from p in +x.
    std::vector<int> OwnersHolding(Vec2 p);

private:
    struct Item {
        Edge edge;
        Box box;
        int owner;
    };
    int Column(double x) const;
    int Row(double y) const;
    template <class F>
    void ForEachInCells(int c0, int r0, int c1, int r1, F f);

    double minX_, minY_, cell_;
    int columns_, rows_;
    std::vector<Item> items_;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<uint32_t> seen_;
    uint32_t stamp_ = 0;
};

template <class F>
void EdgeGrid::ForEachInCells(int c0, int r0, int c1, int r1, F f) {
    if (++stamp_ == 0) {  // the stamp wrapped: forget every old mark
        std::fill(seen_.begin(), seen_.end(), 0u);
        stamp_ = 1;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (uint32_t i : cells_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c)]) {
                if (seen_[i] == stamp_) continue;
                seen_[i] = stamp_;
                f(items_[i]);
            }
}

template <class F>
void EdgeGrid::ForEachNear(const Box& box, F f) {
    ForEachInCells(Column(box.minX), Row(box.minY), Column(box.maxX), Row(box.maxY), [&](const Item& item) {
        if (item.box.Meets(box)) f(item.edge, item.owner);
    });
}

}  // namespace corvane::idf::step
