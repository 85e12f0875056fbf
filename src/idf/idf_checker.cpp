#include "idf/idf_checker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <numbers>
#include <optional>
#include <unordered_set>
#include <utility>

#include "idf/idf_limits.h"
#include "idf/idf_reader.h"
#include "idf/idf_text.h"
#include "idf/step_geometry.h"

namespace corvane::idf {

namespace {

bool Same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)}); }
bool SamePoint(const LoopPoint& a, const LoopPoint& b) { return Same(a.x, b.x) && Same(a.y, b.y); }

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// The area between the chord p-q and the arc over it, signed by the arc's direction.
double SegmentArea(const LoopPoint& p, const LoopPoint& q, double angleDegrees) {
    if (!(angleDegrees > -360 && angleDegrees < 360)) return 0;  // reported on its own
    const double theta = angleDegrees * std::numbers::pi / 180;
    const double chord = std::hypot(q.x - p.x, q.y - p.y);
    const double half = std::sin(std::fabs(theta) / 2);
    if (half == 0 || chord == 0) return 0;
    const double r = chord / (2 * half);
    return r * r / 2 * (theta - std::sin(theta));
}

// The signed area of a loop, summed as its points come; the closing segment back to the first
// point is straight.
class AreaSum {
public:
    void Add(const LoopPoint& p) {
        if (count_++ == 0) {
            first_ = p;
        } else {
            area_ += (last_.x * p.y - p.x * last_.y) / 2;
            if (p.angle != 0) area_ += SegmentArea(last_, p, p.angle);
        }
        last_ = p;
    }
    double Closed() const { return count_ == 0 ? 0 : area_ + (last_.x * first_.y - first_.x * last_.y) / 2; }

private:
    LoopPoint first_, last_;
    size_t count_ = 0;
    double area_ = 0;
};

// The loops of one outline, judged point by point as they come, keeping only the few points the
// rules look at: the first, second and last, and the first three distinct ones. A loop of two
// points whose second has angle 360 is a full circle, so the angles of a loop's first two points
// are judged once a third point shows it is none.
class LoopCheck {
public:
    LoopCheck(const std::string& file, const ViolationSink& out) : file_(file), out_(out) {}

    void Point(const LoopPoint& p) {
        if (count_ == 0 || p.loop != label_) {
            if (count_ > 0) Finish();
            Start(p);
            return;
        }
        ++count_;
        if (count_ == 2) second_ = p;
        if (count_ == 3) {
            Angle(first_);
            Angle(second_);
        }
        if (count_ >= 3) Angle(p);
        Distinct(p);
        area_.Add(p);
        minX_ = std::min(minX_, p.x);
        maxX_ = std::max(maxX_, p.x);
        minY_ = std::min(minY_, p.y);
        maxY_ = std::max(maxY_, p.y);
        last_ = p;
    }

    // The outline's last point has come; the next outline's loops start again at 0.
    void End() {
        if (count_ > 0) Finish();
        expected_ = 0;
    }

private:
    void Add(int line, std::string reason) { out_({file_, line, std::move(reason)}); }

    void Start(const LoopPoint& p) {
        label_ = p.loop;
        first_ = last_ = p;
        count_ = 1;
        distinct_[0] = p;
        distinctCount_ = 1;
        area_ = AreaSum();
        area_.Add(p);
        minX_ = maxX_ = p.x;
        minY_ = maxY_ = p.y;
        if (label_ != expected_)
            Add(p.line, "loop label " + std::to_string(label_) + " where " + std::to_string(expected_) + " is expected");
    }

    void Angle(const LoopPoint& p) {
        if (!(p.angle > -360 && p.angle <= 360))
            Add(p.line, "arc angle " + Num(p.angle) + " is outside (-360, 360]");
        else if (Same(p.angle, 360))
            Add(p.line, "arc angle 360 only makes a full circle of two points");
    }

    void Distinct(const LoopPoint& p) {
        if (distinctCount_ == 3) return;
        for (size_t i = 0; i < distinctCount_; ++i)
            if (SamePoint(p, distinct_[i])) return;
        distinct_[distinctCount_++] = p;
    }

    void Finish() {
        expected_ = label_ + 1;
        const size_t count = count_;
        count_ = 0;
        const std::string name = "loop " + std::to_string(label_);
        if (count == 2 && Same(second_.angle, 360)) {  // a full circle
            if (SamePoint(first_, second_)) Add(first_.line, name + " is a circle of radius 0");
            return;
        }
        if (count <= 2) {
            Angle(first_);
            if (count == 2) Angle(second_);
        }
        const bool closed = count > 1 && SamePoint(first_, last_);
        if (!closed) Add(last_.line, name + " is not closed: its last point is not its first");
        if (distinctCount_ < 3) {
            Add(first_.line, name + " has fewer than three distinct points and is no full circle");
            return;
        }
        const double area = area_.Closed();
        // Points in a row, or a path that runs back over itself, make a loop of no size; what is
        // left of its area is rounding, far below the square of its extent.
        const double size = std::max(maxX_ - minX_, maxY_ - minY_);
        if (std::fabs(area) <= 1e-12 * size * size) {
            Add(first_.line, name + " encloses no area");
            return;
        }
        if (label_ == 0 && area < 0) Add(first_.line, name + " runs clockwise; IDF wants counter-clockwise");
        if (label_ > 0 && area > 0) Add(first_.line, name + " runs counter-clockwise; a cut-out runs clockwise");
    }

    const std::string& file_;
    const ViolationSink& out_;
    int expected_ = 0;
    int label_ = 0;
    size_t count_ = 0;  // points of the open loop; 0 when none is open
    LoopPoint first_, second_, last_;
    LoopPoint distinct_[3];
    size_t distinctCount_ = 0;
    AreaSum area_;
    double minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

// The board's cut-outs lie inside its outline: every further loop of the first board (or panel)
// outline is held against that outline's loop 0, edge by edge with true arcs, as a reader building
// the board solid would. Only as many points as kMaxLoopPoints of each loop are kept, and a pair of
// loops whose edges would take more than kMaxEdgePairs comparisons is passed over, so the memory
// and time stay bounded whatever the file holds.
class CutOutCheck {
public:
    CutOutCheck(const std::string& file, const ViolationSink& out) : file_(file), out_(out) {}

    void Start(OutlineKind kind) {
        active_ = !seen_ && (kind == OutlineKind::Board || kind == OutlineKind::Panel);
        if (active_) seen_ = true;
    }

    void Point(const LoopPoint& p) {
        if (!active_) return;
        if (p.loop == 0 && outlineOpen_) {
            Keep(outline_, p);
            return;
        }
        if (outlineOpen_) {
            outlineOpen_ = false;
            Build(outline_, outlineLoop_);
        }
        if (!cutOut_.empty() && cutOut_.front().loop != p.loop) FinishCutOut();
        Keep(cutOut_, p);
    }

    void End() {
        if (!active_) return;
        FinishCutOut();
        active_ = false;
    }

private:
    static constexpr size_t kMaxLoopPoints = 20000;
    static constexpr double kMaxEdgePairs = 5e7;

    void Keep(std::vector<LoopPoint>& loop, const LoopPoint& p) {
        if (loop.size() < kMaxLoopPoints) loop.push_back(p);
        else tooLarge_ = true;
    }

    static void Build(const std::vector<LoopPoint>& points, std::optional<step::Loop>& loop) {
        std::vector<step::LoopResult> built = step::BuildLoops(points, 1.0);
        // A loop that does not close or crosses itself is reported as such; nothing to hold here.
        if (built.size() == 1 && built.front().problem.empty()) loop = std::move(built.front().loop);
    }

    void FinishCutOut() {
        if (cutOut_.empty()) return;
        std::optional<step::Loop> cut;
        if (!tooLarge_ && outlineLoop_) Build(cutOut_, cut);
        if (cut && static_cast<double>(cut->edges.size()) * static_cast<double>(outlineLoop_->edges.size()) <=
                       kMaxEdgePairs && !Inside(*cut)) {
            out_({file_, cutOut_.front().line,
                  "loop " + std::to_string(cutOut_.front().loop) +
                      " (a cut-out) does not lie inside the board outline, loop 0"});
        }
        cutOut_.clear();
    }

    bool Inside(const step::Loop& cut) const {
        const step::Loop& outline = *outlineLoop_;
        for (const step::Edge& e : cut.edges) {
            const step::Box box = step::EdgeBox(e);
            for (const step::Edge& f : outline.edges)
                if (box.Meets(step::EdgeBox(f)) && step::EdgesMeet(e, f)) return false;
        }
        return step::Inside(outline, step::PointOn(cut));
    }

    const std::string& file_;
    const ViolationSink& out_;
    bool seen_ = false, active_ = false, outlineOpen_ = true, tooLarge_ = false;
    std::vector<LoopPoint> outline_, cutOut_;
    std::optional<step::Loop> outlineLoop_;
};

// Keeps the first `cap` violations in file order and counts them all. Violations come mostly in
// line order, so once the list is full nearly every further one is turned away at a glance.
class Collector {
public:
    explicit Collector(size_t cap) : cap_(std::max<size_t>(cap, 1)) {}

    ViolationSink For(int fileOrder) {
        return [this, fileOrder](Violation&& v) { Add(fileOrder, std::move(v)); };
    }

    CheckResult Take() {
        std::sort(items_.begin(), items_.end(), Before);
        CheckResult result;
        result.total = total_;
        result.listed.reserve(items_.size());
        for (Item& item : items_) result.listed.push_back(std::move(item.violation));
        return result;
    }

private:
    struct Item {
        int fileOrder;
        uint64_t seq;  // as found, for violations of one line
        Violation violation;
    };
    static bool Before(const Item& a, const Item& b) {
        if (a.fileOrder != b.fileOrder) return a.fileOrder < b.fileOrder;
        if (a.violation.line != b.violation.line) return a.violation.line < b.violation.line;
        return a.seq < b.seq;
    }

    void Add(int fileOrder, Violation&& v) {
        ++total_;
        Item item{fileOrder, seq_++, std::move(v)};
        if (items_.size() < cap_) {
            items_.push_back(std::move(item));
            // Full: from here on a heap whose top is the last of the ones kept.
            if (items_.size() == cap_) std::make_heap(items_.begin(), items_.end(), Before);
            return;
        }
        if (!Before(item, items_.front())) return;
        std::pop_heap(items_.begin(), items_.end(), Before);
        items_.back() = std::move(item);
        std::push_heap(items_.begin(), items_.end(), Before);
    }

    size_t cap_;
    size_t total_ = 0;
    uint64_t seq_ = 0;
    std::vector<Item> items_;
};

// A sink whose violations go to `out` and whose points go through `loops`.
RecordSink CheckedLoops(LoopCheck& loops, const ViolationSink& out) {
    RecordSink sink;
    sink.violation = out;
    sink.point = [&loops](const LoopPoint& p) { loops.Point(p); };
    sink.pointsEnd = [&loops] { loops.End(); };
    return sink;
}

// The most designators and hole centres the check remembers (some tens of megabytes); past them a
// huge file's further ones are not compared.
constexpr size_t kMaxRemembered = size_t{1} << 20;

struct Centre {
    double x, y;
    int line;
};

// A library entry's geometry name and part number as one key; the length keeps "ab"+"c" apart
// from "a"+"bc".
std::string EntryKey(const std::string& geometry, const std::string& part) {
    return std::to_string(geometry.size()) + ":" + geometry + part;
}

}  // namespace

double SignedArea(std::span<const LoopPoint> loop) {
    AreaSum sum;
    for (const LoopPoint& p : loop) sum.Add(p);
    return sum.Closed();
}

void CheckLoops(const std::vector<LoopPoint>& points, const std::string& file, std::vector<Violation>& out) {
    const ViolationSink sink = [&out](Violation&& v) { out.push_back(std::move(v)); };
    LoopCheck loops(file, sink);
    for (const LoopPoint& p : points) loops.Point(p);
    loops.End();
}

CheckResult CheckIdf(IdfInput& board, IdfInput& library, size_t listed) {
    Collector collector(listed);
    const ViolationSink boardOut = collector.For(0), libraryOut = collector.For(1);
    // The library first: the board's placements are matched against its entries as they come.
    std::unordered_set<std::string> entries;
    {
        LoopCheck loops(library.Name(), libraryOut);
        RecordSink sink = CheckedLoops(loops, libraryOut);
        sink.entry = [&](const LibraryEntry& e) {
            if (!entries.insert(EntryKey(e.geometry, e.part)).second)
                libraryOut({library.Name(), e.line, "second library entry for \"" + e.geometry + "\" \"" + e.part + "\""});
        };
        ScanLibrary(library, sink);
    }
    {
        LoopCheck loops(board.Name(), boardOut);
        CutOutCheck cutOuts(board.Name(), boardOut);
        RecordSink sink = CheckedLoops(loops, boardOut);
        sink.outlineStart = [&cutOuts](OutlineKind kind) { cutOuts.Start(kind); };
        sink.point = [&](const LoopPoint& p) {
            loops.Point(p);
            cutOuts.Point(p);
        };
        sink.pointsEnd = [&] {
            loops.End();
            cutOuts.End();
        };
        // Readers key a placed part by its designator: one placed twice is one part for them (a
        // second side stops KiCad's reader). Parts without designator share NOREFDES.
        std::deque<std::pair<std::string, int>> designators;
        sink.placement = [&](const Placement& p) {
            if (!entries.count(EntryKey(p.package, p.part)))
                boardOut({board.Name(), p.line,
                          "no library entry for \"" + p.package + "\" \"" + p.part + "\" (placed as " + p.refdes + ")"});
            if (p.refdes != kNoRefDes && !p.refdes.empty() && designators.size() < kMaxRemembered)
                designators.emplace_back(p.refdes, p.line);
        };
        // A reader drills each centre once: a second hole there is lost or spoils the first.
        std::deque<Centre> centres;
        sink.hole = [&](const DrilledHole& h) {
            if (centres.size() < kMaxRemembered) centres.push_back({h.x + 0.0, h.y + 0.0, h.line});  // -0 is 0
        };
        ScanBoard(board, sink);
        // Sorted once the file is read: a list costs a fraction of a table kept up to date, and a
        // deque grows without the copy a vector makes when it moves.
        std::sort(designators.begin(), designators.end());
        for (size_t i = 1, first = 0; i < designators.size(); ++i) {
            if (designators[i].first != designators[first].first) {
                first = i;
                continue;
            }
            boardOut({board.Name(), designators[i].second,
                      "reference designator " + designators[i].first + " is placed twice (first on line " +
                          std::to_string(designators[first].second) + ")"});
        }
        std::sort(centres.begin(), centres.end(), [](const Centre& a, const Centre& b) {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.line < b.line;
        });
        size_t first = 0;
        for (size_t i = 1; i < centres.size(); ++i) {
            if (centres[i].x != centres[first].x || centres[i].y != centres[first].y) {
                first = i;
                continue;
            }
            boardOut({board.Name(), centres[i].line,
                      "drilled hole at (" + Num(centres[i].x) + ", " + Num(centres[i].y) +
                          ") has the centre of the hole on line " + std::to_string(centres[first].line)});
        }
    }
    return collector.Take();
}

std::vector<Violation> CheckIdfTexts(std::string_view boardText, const std::string& boardName,
                                     std::string_view libraryText, const std::string& libraryName) {
    IdfInput board = IdfInput::FromText(boardText, boardName);
    IdfInput library = IdfInput::FromText(libraryText, libraryName);
    return CheckIdf(board, library, SIZE_MAX).listed;
}

std::vector<Violation> CheckIdfFiles(const std::string& boardPath, const std::string& libraryPath) {
    IdfInput board = IdfInput::FromFile(boardPath);
    IdfInput library = IdfInput::FromFile(libraryPath);
    return CheckIdf(board, library, SIZE_MAX).listed;
}

std::string FormatViolation(const Violation& v) {
    return TerminalText(v.file + ":" + std::to_string(v.line) + ": " + v.reason);
}

namespace {

std::string Summary(size_t total, const Violation* first) {
    if (total == 0 || !first) return "IDF check: no violations";
    return "IDF check: " + std::to_string(total) + (total == 1 ? " violation, first " : " violations, first ") +
           FormatViolation(*first);
}

}  // namespace

std::string CheckSummary(const std::vector<Violation>& violations) {
    return Summary(violations.size(), violations.empty() ? nullptr : &violations.front());
}

std::string CheckSummary(const CheckResult& result) {
    return Summary(result.total, result.listed.empty() ? nullptr : &result.listed.front());
}

}  // namespace corvane::idf
