// corvane-gen-design: writes a valid design snapshot of N components with a realistic mix of part
// types, outlines (arcs and circles, some parts without any), attributes, pins, nets with vias and a
// board outline of 2000 points with cut-outs. The same N and seed always give the same file, on any
// platform: the random numbers come from our own generator and the geometry from exact integer
// arithmetic or IEEE operations with fixed constants.
//
// Usage: corvane-gen-design N OUT.json [--seed S]

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int64_t kMm = 100000;  // design units per millimetre
constexpr int kMaxComponents = 32767;

// splitmix64: a small generator with the same sequence everywhere (the standard distributions are
// allowed to differ between libraries, which would make the files differ too).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int64_t Range(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(Next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool Chance(int percent) { return Range(0, 99) < percent; }

private:
    uint64_t state_;
};

// Compact JSON into a large buffer, written out in chunks.
class JsonOut {
public:
    explicit JsonOut(std::FILE* file) : file_(file) { buf_.reserve(kChunk + 4096); }
    void Raw(std::string_view s) {
        buf_.append(s);
        if (buf_.size() >= kChunk) Flush();
    }
    void Int(int64_t v) {
        char tmp[24];
        auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
        buf_.append(tmp, r.ptr);
    }
    void Str(std::string_view s) {
        buf_ += '"';
        for (char c : s) {
            if (c == '"' || c == '\\') buf_ += '\\';
            buf_ += c;
        }
        buf_ += '"';
    }
    void Point(int64_t x, int64_t y, int type) {
        buf_ += '[';
        Int(x);
        buf_ += ',';
        Int(y);
        buf_ += ',';
        Int(type);
        buf_ += ']';
    }
    bool Flush() {
        if (!buf_.empty() && std::fwrite(buf_.data(), 1, buf_.size(), file_) != buf_.size()) ok_ = false;
        buf_.clear();
        return ok_;
    }

private:
    static constexpr size_t kChunk = size_t{1} << 20;
    std::FILE* file_;
    std::string buf_;
    bool ok_ = true;
};

struct Pt {
    int64_t x, y;
    int type;  // 0 plain, 1 ends a loop, 5 arc centre, 6 clockwise / 7 counter-clockwise arc start
};

struct Outline {
    std::string layerTop, layerBottom;  // the layer used on each side of the board
    bool open = false;
    std::vector<Pt> points;  // relative to the component's origin, as seen from the top
};

struct PartType {
    std::string refName, partName, altName, partNumber;
    bool throughHole = false;
    int64_t width = 0, height = 0;  // body, design units
    std::vector<Outline> outlines;
    std::vector<Pt> pins;  // relative pin positions
    int64_t drill = 0;
    int heightMode = 0;  // 0 "height" attribute, 1 height member, 2 none
    std::string heightText;
    int64_t heightValue = -1;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string prefix;  // component name prefix
};

// A rectangle body with 0 to 3 rounded corners and extra points on its bottom edge: `count` points
// in all, the last repeating the first with type 1.
std::vector<Pt> BodyOutline(int64_t w, int64_t h, int count, Rng& rng) {
    int rounded = static_cast<int>(rng.Range(0, std::min(3, (count - 5) / 2)));
    int extra = count - 5 - 2 * rounded;
    int64_t l = -w / 2, r = w / 2, b = -h / 2, t = h / 2, rad = std::max<int64_t>(std::min(w, h) / 8, 1000);
    std::vector<Pt> p;
    p.push_back({l, b, 0});
    for (int i = 1; i <= extra; ++i) p.push_back({l + (r - l) * i / (extra + 1), b, 0});
    auto corner = [&](bool round, int64_t cx, int64_t cy, int64_t sx, int64_t sy, int64_t ex, int64_t ey) {
        if (!round) {
            p.push_back({cx, cy, 0});
            return;
        }
        p.push_back({sx, sy, 7});
        p.push_back({sx + ex - cx, sy + ey - cy, 5});
        p.push_back({ex, ey, 0});
    };
    corner(rounded >= 1, r, b, r - rad, b, r, b + rad);
    corner(rounded >= 2, r, t, r, t - rad, r - rad, t);
    corner(rounded >= 3, l, t, l + rad, t, l, t - rad);
    p.push_back({l, b, 1});
    return p;
}

std::vector<Pt> CircleOutline(int64_t radius) {
    return {{radius, 0, 7}, {0, 0, 5}, {-radius, 0, 7}, {0, 0, 5}, {radius, 0, 1}};
}

std::vector<Pt> PinLayout(int n, bool throughHole, int64_t& w, int64_t& h) {
    std::vector<Pt> pins;
    int64_t pitch = throughHole ? 254000 : 50000 + 15000 * (n % 3);
    if (n <= 2) {
        w = throughHole ? 10 * kMm : 100000 + 110000 * (n % 2);
        h = throughHole ? 3 * kMm : w / 2;
        for (int i = 0; i < n; ++i) pins.push_back({i == 0 ? -w / 3 : w / 3, 0, 0});
    } else if (n <= 48) {
        int perRow = (n + 1) / 2;
        w = perRow * pitch + 2 * kMm;
        h = throughHole ? 9 * kMm : 4 * kMm;
        for (int i = 0; i < n; ++i) {
            int col = i < perRow ? i : n - 1 - i;
            int64_t x = -w / 2 + kMm + pitch / 2 + col * pitch;
            pins.push_back({x, i < perRow ? -h / 2 + kMm / 2 : h / 2 - kMm / 2, 0});
        }
    } else {
        int cols = 1;
        while (cols * cols < n) ++cols;
        pitch = 80000;
        w = h = cols * pitch + 2 * kMm;
        for (int i = 0; i < n; ++i)
            pins.push_back({-w / 2 + kMm + pitch / 2 + (i % cols) * pitch, -h / 2 + kMm + pitch / 2 + (i / cols) * pitch, 0});
    }
    return pins;
}

const char* const kMakers[] = {"ACME PARTS", "Northwind Components", "Globex", "Initech Semi", "Umbrella Passives"};

PartType MakePartType(int index, Rng& rng) {
    PartType pt;
    int kind = static_cast<int>(rng.Range(0, 99));
    int pins = kind < 55 ? 2 : kind < 75 ? static_cast<int>(rng.Range(3, 16))
             : kind < 93 ? static_cast<int>(rng.Range(17, 64)) : static_cast<int>(rng.Range(65, 200));
    pt.throughHole = rng.Chance(25);
    pt.prefix = pins == 2 ? (rng.Chance(50) ? "R" : "C") : pins < 8 ? "Q" : "U";
    bool holePart = index % 97 == 5, testPoint = index % 89 == 7;
    if (holePart || testPoint) {
        pins = 1;
        pt.throughHole = holePart;
        pt.prefix = holePart ? "H" : "TP";
    }
    pt.pins = PinLayout(pins, pt.throughHole, pt.width, pt.height);
    if (pins == 1) pt.width = pt.height = holePart ? 6 * kMm : 150000;
    pt.drill = pt.throughHole ? (holePart ? 320000 : 80000 + 10000 * (index % 5)) : 0;

    std::string idx = std::to_string(index);
    pt.refName = (pt.throughHole ? "TH" : "SM") + std::to_string(pins) + "-" + idx;
    // A few part names with a space, which the name rules have to quote or replace.
    pt.partName = index % 37 == 3 ? "PART " + idx + " REV B" : "PART-" + idx;
    pt.altName = index % 5 == 0 ? "ALT" + idx : "";
    pt.partNumber = "PN" + idx;

    // Outlines on the assembly layers; some parts have none there (a courtyard only, which gets a
    // generated shape, or nothing at all).
    int shape = static_cast<int>(rng.Range(0, 99));
    if (rng.Chance(25)) {
        Outline courtyard{"Placement Top", "Placement Bottom", false,
                          BodyOutline(pt.width + 50000, pt.height + 50000, 5, rng)};
        pt.outlines.push_back(std::move(courtyard));
    }
    if (shape >= 6) {
        Outline body{"Assembly Top", "Assembly Bottom", false, {}};
        body.points = shape < 16 || pins == 1 ? CircleOutline(std::max(pt.width, pt.height) / 2)
                                              : BodyOutline(pt.width, pt.height, static_cast<int>(rng.Range(5, 40)), rng);
        pt.outlines.push_back(std::move(body));
        if (rng.Chance(20)) pt.outlines.push_back({"Assembly Top", "Assembly Bottom", false,
                                                   CircleOutline(std::min(pt.width, pt.height) / 6)});
    }
    if (rng.Chance(10)) {
        // An open silkscreen line with a pin-1 mark: five points, not a shape.
        int64_t top = pt.height / 2 + 20000, l = -pt.width / 2, r = pt.width / 2;
        Outline silk{"Silkscreen Top", "Silkscreen Bottom", true,
                     {{l, top + 30000, 0}, {l, top, 0}, {0, top, 0}, {r / 2, top, 0}, {r, top, 0}}};
        pt.outlines.push_back(std::move(silk));
    }
    pt.heightMode = static_cast<int>(rng.Range(0, 2));
    int64_t h = rng.Range(4, 120) * 5000;  // 0.2 mm to 6 mm
    if (pt.heightMode == 0) {
        std::string text = std::to_string(h / kMm) + "." + std::to_string(h % kMm / 10000);
        pt.heightText = index % 3 == 0 ? text + "mm" : text;
        pt.attributes.push_back({"height", pt.heightText});
    } else if (pt.heightMode == 1) {
        pt.heightValue = h;
    }
    if (holePart) pt.attributes.push_back({"hole", "3.2"});
    if (rng.Chance(70)) pt.attributes.push_back({"Mfr Name", kMakers[rng.Range(0, 4)]});
    if (rng.Chance(60)) pt.attributes.push_back({"Mfr Part", "MP-" + idx + "-" + std::to_string(rng.Range(100, 999))});
    if (pins == 2 && rng.Chance(80)) pt.attributes.push_back({"Value", std::to_string(rng.Range(1, 999)) + "k"});
    if (rng.Chance(15)) pt.attributes.push_back({"stv_id", std::to_string(rng.Range(1, 99999))});
    if (rng.Chance(5)) pt.attributes.push_back({"Version", "3"});
    if (index % 53 == 11) pt.attributes.push_back({"ZOffset", "0.5"});
    return pt;
}

// Rotation by a multiple of 45 degrees (orientation in tenths) after mirroring for the bottom side.
struct Placement {
    int64_t x, y;
    int orientation;
    bool mirrored;
    Pt Apply(const Pt& p) const {
        int64_t px = mirrored ? -p.x : p.x, py = p.y;
        int steps = orientation / 450;
        if (steps % 2 == 1) {
            constexpr double c = 0.70710678118654752;
            int64_t rx = std::llround(static_cast<double>(px - py) * c);
            int64_t ry = std::llround(static_cast<double>(px + py) * c);
            px = rx;
            py = ry;
        }
        for (int q = 0; q < steps / 2; ++q) {
            int64_t t = px;
            px = -py;
            py = t;
        }
        int type = p.type;
        if (mirrored && (type == 6 || type == 7)) type = 13 - type;  // mirroring turns the arc round
        return {x + px, y + py, type};
    }
};

void WriteComponent(JsonOut& out, const std::string& name, const PartType& pt, const Placement& at, bool fixed) {
    out.Raw("{\"name\":");
    out.Str(name);
    out.Raw(",\"refName\":");
    out.Str(pt.refName);
    out.Raw(",\"altName\":");
    out.Str(pt.altName);
    out.Raw(",\"partName\":");
    out.Str(pt.partName);
    out.Raw(",\"partNumber\":");
    out.Str(pt.partNumber);
    out.Raw(",\"x\":");
    out.Int(at.x);
    out.Raw(",\"y\":");
    out.Int(at.y);
    out.Raw(",\"orientation\":");
    out.Int(at.orientation);
    out.Raw(at.mirrored ? ",\"mirrored\":true" : ",\"mirrored\":false");
    out.Raw(fixed ? ",\"fixed\":true" : ",\"fixed\":false");
    // The extent of the rotated body.
    int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
    for (Pt corner : {Pt{-pt.width / 2, -pt.height / 2, 0}, Pt{pt.width / 2, -pt.height / 2, 0},
                      Pt{pt.width / 2, pt.height / 2, 0}, Pt{-pt.width / 2, pt.height / 2, 0}}) {
        Pt p = at.Apply(corner);
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
    out.Raw(",\"lowerLeft\":[");
    out.Int(minX);
    out.Raw(",");
    out.Int(minY);
    out.Raw("],\"size\":[");
    out.Int(maxX - minX);
    out.Raw(",");
    out.Int(maxY - minY);
    out.Raw("],\"height\":");
    out.Int(pt.heightValue);
    out.Raw(",\"attributes\":[");
    for (size_t i = 0; i < pt.attributes.size(); ++i) {
        out.Raw(i ? ",[" : "[");
        out.Str(pt.attributes[i].first);
        out.Raw(",");
        out.Str(pt.attributes[i].second);
        out.Raw("]");
    }
    out.Raw("],\"pins\":[");
    for (size_t i = 0; i < pt.pins.size(); ++i) {
        Pt p = at.Apply(pt.pins[i]);
        out.Raw(i ? ",{\"side\":" : "{\"side\":");
        out.Int(pt.throughHole ? 3 : at.mirrored ? 2 : 1);
        out.Raw(",\"drill\":");
        out.Int(pt.drill);
        out.Raw(",\"x\":");
        out.Int(p.x);
        out.Raw(",\"y\":");
        out.Int(p.y);
        out.Raw("}");
    }
    out.Raw("],\"outlines\":[");
    for (size_t i = 0; i < pt.outlines.size(); ++i) {
        const Outline& o = pt.outlines[i];
        out.Raw(i ? ",{\"layer\":" : "{\"layer\":");
        out.Str(at.mirrored ? o.layerBottom : o.layerTop);
        out.Raw(o.open ? ",\"open\":true,\"points\":[" : ",\"open\":false,\"points\":[");
        for (size_t j = 0; j < o.points.size(); ++j) {
            if (j) out.Raw(",");
            Pt p = at.Apply(o.points[j]);
            out.Point(p.x, p.y, p.type);
        }
        out.Raw("]}");
    }
    out.Raw("]}");
}

// The board: a rectangle with rounded corners and a row of notches, then round and square cut-outs
// along the margin; 2000 points in all.
void WriteBoard(JsonOut& out, int64_t w, int64_t h) {
    constexpr int kNotches = 48, kCutouts = 359;  // 13 + 4 * 48 + 5 * 359 = 2000 points
    int64_t r = 5 * kMm;
    std::vector<Pt> p;
    p.push_back({r, 0, 0});
    int64_t span = (w - 2 * r) / (kNotches + 1), half = std::min(kMm, span / 3);
    for (int i = 1; i <= kNotches; ++i) {
        int64_t x = r + span * i;
        p.insert(p.end(), {{x - half, 0, 0}, {x - half, kMm, 0}, {x + half, kMm, 0}, {x + half, 0, 0}});
    }
    p.insert(p.end(), {{w - r, 0, 7}, {w - r, r, 5}, {w, r, 0}, {w, h - r, 7}, {w - r, h - r, 5}, {w - r, h, 0},
                       {r, h, 7}, {r, h - r, 5}, {0, h - r, 0}, {0, r, 7}, {r, r, 5}, {r, 0, 1}});
    for (int i = 0; i < kCutouts; ++i) {
        // Spread along the left and right margins.
        int64_t cx = i % 2 == 0 ? 3 * kMm : w - 3 * kMm;
        int64_t cy = 12 * kMm + (h - 24 * kMm) * (i / 2) / (kCutouts / 2 + 1);
        if (i % 3 == 0) {
            for (Pt c : CircleOutline(kMm)) p.push_back({cx + c.x, cy + c.y, c.type});
        } else {
            p.insert(p.end(), {{cx - kMm, cy - kMm, 0}, {cx + kMm, cy - kMm, 0}, {cx + kMm, cy + kMm, 0},
                               {cx - kMm, cy + kMm, 0}, {cx - kMm, cy - kMm, 1}});
        }
    }
    out.Raw("\"board\":[");
    for (size_t i = 0; i < p.size(); ++i) {
        if (i) out.Raw(",");
        out.Point(p[i].x, p[i].y, p[i].type);
    }
    out.Raw("],\n");
}

bool ParseCount(const char* text, uint64_t& value) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, value);
    return r.ec == std::errc() && r.ptr == end && end != text;
}

int Usage() {
    std::fputs("usage: corvane-gen-design N OUT.json [--seed S]\n"
               "  N  number of components, 1 to 32767\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t n = 0, seed = 1;
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--seed") == 0)) return Usage();
    if (!ParseCount(argv[1], n) || n < 1 || n > kMaxComponents) return Usage();
    if (argc == 5 && !ParseCount(argv[4], seed)) return Usage();

    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file) {
        std::fprintf(stderr, "corvane-gen-design: cannot create %s: %s\n", argv[2], std::strerror(errno));
        return 1;
    }
    Rng rng(seed);
    const int count = static_cast<int>(n);
    const int typeCount = std::max(1, count / 8);
    std::vector<PartType> types;
    types.reserve(static_cast<size_t>(typeCount));
    for (int i = 0; i < typeCount; ++i) types.push_back(MakePartType(i, rng));

    // Components on a grid of 8 mm cells with a 20 mm margin for the cut-outs.
    int cols = 1;
    while (static_cast<int64_t>(cols) * cols < count) ++cols;
    const int64_t cell = 8 * kMm, margin = 20 * kMm;
    const int64_t width = cols * cell + 2 * margin, height = ((count + cols - 1) / cols) * cell + 2 * margin;

    JsonOut out(file);
    out.Raw("{\"host\":{\"version\":\"5.1.23\"},\n\"design\":{\"name\":");
    out.Str("/boards/generated-" + std::to_string(count) + ".pcb");
    out.Raw(",\"type\":1,\n\"layers\":["
            "{\"name\":\"Top Copper\",\"type\":1,\"physicalLayer\":1,\"thickness\":3500},"
            "{\"name\":\"Bottom Copper\",\"type\":1,\"physicalLayer\":2,\"thickness\":3500},"
            "{\"name\":\"Assembly Top\",\"type\":4,\"physicalLayer\":1,\"thickness\":\"\"},"
            "{\"name\":\"Assembly Bottom\",\"type\":4,\"physicalLayer\":2,\"thickness\":\"\"},"
            "{\"name\":\"Placement Top\",\"type\":6,\"physicalLayer\":1,\"thickness\":\"\"},"
            "{\"name\":\"Placement Bottom\",\"type\":6,\"physicalLayer\":2,\"thickness\":\"\"},"
            "{\"name\":\"Silkscreen Top\",\"type\":3,\"physicalLayer\":1,\"thickness\":\"\"},"
            "{\"name\":\"Silkscreen Bottom\",\"type\":3,\"physicalLayer\":2,\"thickness\":\"\"},"
            "{\"name\":\"Board\",\"type\":5,\"physicalLayer\":0,\"thickness\":160000}],\n");
    WriteBoard(out, width, height);

    out.Raw("\"components\":[\n");
    std::vector<int> serial(256, 0);
    for (int i = 0; i < count; ++i) {
        // Every part type appears at least once; the rest are drawn at random.
        const PartType& pt = types[static_cast<size_t>(i < typeCount ? i : rng.Range(0, typeCount - 1))];
        Placement at;
        at.x = margin + (i % cols) * cell + cell / 2 + rng.Range(-kMm / 2, kMm / 2);
        at.y = margin + (i / cols) * cell + cell / 2 + rng.Range(-kMm / 2, kMm / 2);
        int rot = static_cast<int>(rng.Range(0, 99));
        at.orientation = rot < 50 ? 0 : rot < 70 ? 900 : rot < 82 ? 1800 : rot < 94 ? 2700 : rot < 97 ? 450 : 1350;
        at.mirrored = pt.prefix != "H" && rng.Chance(30);
        std::string name = pt.prefix + std::to_string(++serial[static_cast<unsigned char>(pt.prefix[0])]);
        if (i) out.Raw(",\n");
        WriteComponent(out, name, pt, at, rng.Chance(10));
    }

    out.Raw("],\n\"nets\":[\n");
    const int64_t netCount = count;
    for (int64_t i = 0; i < netCount; ++i) {
        out.Raw(i ? ",\n{\"name\":" : "{\"name\":");
        out.Str(i == 0 ? "GND" : i == 1 ? "VCC" : i == 2 ? "+3V3" : "N$" + std::to_string(i));
        out.Raw(",\"vias\":[");
        int64_t vias = rng.Range(0, 6);  // about three per net
        for (int64_t v = 0; v < vias; ++v) {
            out.Raw(v ? ",{\"drill\":" : "{\"drill\":");
            out.Int(rng.Chance(80) ? 30000 : 40000);
            out.Raw(",\"x\":");
            out.Int(rng.Range(margin, width - margin));
            out.Raw(",\"y\":");
            out.Int(rng.Range(margin, height - margin));
            out.Raw("}");
        }
        out.Raw("]}");
    }

    out.Raw("],\n\"areas\":[");
    const int types16[] = {1, 2, 16, 32};
    for (int a = 0; a < 4; ++a) {
        int64_t x0 = margin + a * (width - 2 * margin) / 4, x1 = x0 + (width - 2 * margin) / 5;
        int64_t y0 = margin, y1 = margin + 10 * kMm;
        out.Raw(a ? ",{\"type\":" : "{\"type\":");
        out.Int(types16[a]);
        out.Raw(",\"height\":");
        out.Int(static_cast<int64_t>(a + 1) * 250000);
        out.Raw(",\"points\":[");
        out.Point(x0, y0, 0);
        out.Raw(",");
        out.Point(x1, y0, 0);
        out.Raw(",");
        out.Point(x1, y1, 0);
        out.Raw(",");
        out.Point(x0, y1, 0);
        out.Raw(",");
        out.Point(x0, y0, 1);
        out.Raw("]}");
    }
    out.Raw("]}}\n");

    bool ok = out.Flush();
    int error = ok ? 0 : errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        std::fprintf(stderr, "corvane-gen-design: cannot write %s: %s\n", argv[2], std::strerror(error != 0 ? error : EIO));
        return 1;
    }
    return 0;
}
