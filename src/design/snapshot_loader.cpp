#include "design/snapshot_loader.h"

#include <simdjson.h>

#include <array>
#include <cmath>
#include <new>
#include <string_view>
#include <vector>

#include "design/json_syntax.h"
#include "design/snapshot_buffer.h"

namespace corvane::design {

namespace {

namespace od = simdjson::ondemand;
using simdjson::error_code;
using memory::MemApplication;

// The format itself nests 8 levels deep; tools may add members of their own, but nothing sensible
// needs more than this, and a limit keeps a hostile file from exhausting the stack or the heap.
constexpr size_t kMaxDepth = 64;

// One step of the member path used in messages: a member name, or an array index when name is empty.
struct PathStep {
    std::string_view name;
    size_t index = 0;
};

// Member tables: the position of a name is its bit in the "seen" and "required" masks.
constexpr std::string_view kRootMembers[] = {"host", "design"};
constexpr std::string_view kHostMembers[] = {"version"};
constexpr std::string_view kDesignMembers[] = {"name", "type", "layers", "board", "components", "nets", "areas"};
constexpr std::string_view kLayerMembers[] = {"name", "type", "physicalLayer", "thickness"};
constexpr std::string_view kComponentMembers[] = {
    "name",     "refName", "altName",   "partName", "partNumber", "x",          "y",    "orientation",
    "mirrored", "fixed",   "lowerLeft", "size",     "height",     "attributes", "pins", "outlines"};
constexpr std::string_view kPinMembers[] = {"side", "drill", "x", "y"};
constexpr std::string_view kOutlineMembers[] = {"layer", "open", "points"};
constexpr std::string_view kNetMembers[] = {"name", "vias"};
constexpr std::string_view kViaMembers[] = {"drill", "x", "y"};
constexpr std::string_view kAreaMembers[] = {"type", "height", "points"};

constexpr uint32_t Bits(std::initializer_list<int> positions) {
    uint32_t mask = 0;
    for (int p : positions) mask |= uint32_t{1} << p;
    return mask;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Whether a raw token is a well-formed JSON value start. A type mismatch on a well-formed token is
// the member's fault ("expected a number"); on a malformed one it is a syntax fault to be located.
bool WellFormedToken(std::string_view raw) {
    raw = TrimRight(raw);
    if (raw.empty()) return false;
    switch (raw[0]) {
    case '"': case '{': case '[': return true;
    case 't': return raw == "true";
    case 'f': return raw == "false";
    case 'n': return raw == "null";
    default: return IsJsonNumber(raw);
    }
}

class Loader {
public:
    // text is the snapshot's text in buffer (after any byte order mark); skip is the length of that
    // mark; original, when given, is the whole text as the caller holds it.
    Loader(SnapshotBuffer& buffer, size_t skip, const std::string& source, const std::string* original)
        : buffer_(buffer), text_(buffer.data() + skip, buffer.size() - skip), skip_(skip), source_(source),
          original_(original) {}

    std::unique_ptr<MemApplication> Load();

private:
    // ---- errors ----
    [[noreturn, gnu::cold, gnu::noinline]] void Fail(const std::string& message) const {
        std::string where = PathText();
        throw SnapshotError(source_ + ": " + (where.empty() ? "" : where + ": ") + message);
    }

    [[noreturn, gnu::cold, gnu::noinline]] void FailAt(std::string_view text, size_t offset,
                                                       const std::string& message) const {
        TextPosition pos = PositionAt(text, offset);
        throw SnapshotError(source_ + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column) +
                            ": " + message);
    }

    // The parser refused the text: find the first fault ourselves for its place and a plain message.
    [[noreturn, gnu::cold, gnu::noinline]] void SyntaxFail(error_code e, const char* near) {
        if (e == simdjson::MEMALLOC) throw std::bad_alloc();
        size_t offset = text_.size();
        const char* loc = near;
        if (!loc && doc_ && doc_->current_location().get(loc)) loc = nullptr;
        if (loc && loc >= text_.data() && loc <= text_.data() + text_.size())
            offset = static_cast<size_t>(loc - text_.data());
        std::string_view text = WholeText();
        if (auto fault = FindJsonFault(text, kMaxDepth)) FailAt(text, fault->offset, fault->message);
        // Our check found nothing: keep the parser's own words and the best place we have.
        FailAt(text, offset, simdjson::error_message(e));
    }

    // The whole text for locating a fault. Pages the loader has passed may have been given back
    // already; the text is then taken from the caller's copy or read from the file once more.
    std::string_view WholeText() {
        if (!buffer_.Released()) return text_;
        if (original_) return std::string_view(*original_).substr(skip_);
        std::string copy;
        if (!ReadWholeFile(source_, copy) || copy.size() != buffer_.size())
            throw SnapshotError(source_ + ": the file changed while it was being read");
        reread_ = std::move(copy);
        return std::string_view(reread_).substr(skip_);
    }

    // A value could not be read as the member wants.
    [[noreturn, gnu::cold, gnu::noinline]] void ValueFail(error_code e, od::value& v, const std::string& expected) {
        std::string_view raw = v.raw_json_token();
        if (e == simdjson::INCORRECT_TYPE || e == simdjson::NUMBER_ERROR) {
            if (WellFormedToken(raw)) Fail(expected);
        }
        SyntaxFail(e, raw.data());
    }

    std::string PathText() const {
        std::string s;
        for (size_t i = 0; i < depth_ && i < path_.size(); ++i) {
            const PathStep& step = path_[i];
            if (step.name.empty()) {
                s += '[';
                s += std::to_string(step.index);
                s += ']';
            } else {
                if (!s.empty()) s += ".";
                s += step.name;
            }
        }
        return s;
    }

    // Puts a step on the member path for the lifetime of the guard. The format nests far less deep
    // than the path's room; deeper steps (never reached) would only be left out of messages.
    struct Step {
        Step(Loader& loader, PathStep step) : loader_(loader) {
            if (loader_.depth_ < loader_.path_.size()) loader_.path_[loader_.depth_] = step;
            ++loader_.depth_;
        }
        ~Step() { --loader_.depth_; }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
        Loader& loader_;
    };

    // ---- scalars ----
    double Number(od::value& v) {
        double d = 0;
        if (auto e = v.get_double().get(d)) {
            // A well-formed number the parser could not hold is beyond the range of a double.
            ValueFail(e, v, e == simdjson::NUMBER_ERROR ? "number out of range" : "expected a number");
        }
        return d;
    }

    // A whole number within [lo, hi]; the host's codes are 16- and 32-bit values. Written as
    // 2 or 2.0, since tools that keep every number as a double write the latter.
    int64_t Whole(od::value& v, int64_t lo, int64_t hi) {
        double d = 0;
        error_code e = v.get_double().get(d);
        if (e || !(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) || d != std::floor(d)) {
            std::string expected = "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
            if (e) ValueFail(e, v, expected);
            Fail(expected);
        }
        return static_cast<int64_t>(d);
    }
    int16_t Whole16(od::value& v) { return static_cast<int16_t>(Whole(v, INT16_MIN, INT16_MAX)); }
    int32_t Whole32(od::value& v) { return static_cast<int32_t>(Whole(v, INT32_MIN, INT32_MAX)); }

    bool Boolean(od::value& v) {
        bool b = false;
        if (auto e = v.get_bool().get(b)) ValueFail(e, v, "expected true or false");
        return b;
    }

    std::string Text(od::value& v) {
        std::string_view s;
        if (auto e = v.get_string().get(s)) ValueFail(e, v, "expected text");
        return std::string(s);
    }

    // The host's variants: text stays text, a number stays a number.
    Variant TextOrNumber(od::value& v) {
        od::json_type type;
        if (auto e = v.type().get(type)) SyntaxFail(e, v.raw_json_token().data());
        if (type == od::json_type::number) return Number(v);
        if (type == od::json_type::string) return Text(v);
        ValueFail(simdjson::INCORRECT_TYPE, v, "expected text or a number");
    }

    // ---- containers ----
    od::object Object(od::value& v) {
        od::object obj;
        if (auto e = v.get_object().get(obj)) ValueFail(e, v, "expected an object");
        return obj;
    }

    // Calls onMember(position, value) for every member of obj named in names, in file order; other
    // members are checked for syntax and passed over. Refuses a member given twice and a required one
    // that is missing.
    template <size_t N, class OnMember>
    uint32_t Members(od::object& obj, const std::string_view (&names)[N], uint32_t required, OnMember&& onMember) {
        static_assert(N <= 32);
        uint32_t seen = 0;
        for (auto result : obj) {
            od::field field;
            if (auto e = std::move(result).get(field)) SyntaxFail(e, nullptr);
            int position = Find(field, names, N);
            od::value value = field.value();
            if (position < 0) {
                SkipValue(value, depth_ + 1);
                continue;
            }
            uint32_t bit = uint32_t{1} << position;
            if (seen & bit) Fail("member \"" + std::string(names[position]) + "\" given twice");
            seen |= bit;
            Step step(*this, {names[position]});
            onMember(position, value);
        }
        if (uint32_t missing = required & ~seen) {
            for (size_t i = 0; i < N; ++i)
                if (missing & (uint32_t{1} << i)) Fail("missing member \"" + std::string(names[i]) + "\"");
        }
        return seen;
    }

    template <size_t N, class OnMember>
    uint32_t Members(od::value& v, const std::string_view (&names)[N], uint32_t required, OnMember&& onMember) {
        od::object obj = Object(v);
        return Members(obj, names, required, onMember);
    }

    // The position of a field's name in names, or -1.
    int Find(od::field& field, const std::string_view* names, size_t count) {
        // The names of the format are plain ASCII, so the raw name is compared as it stands; only a
        // name written with escapes needs unescaping first. The parser has checked that every text
        // ends with a quote, so the scan stops inside the buffer.
        const char* raw = field.key().raw();
        size_t len = 0;
        while (raw[len] != '"' && raw[len] != '\\') ++len;
        std::string_view key(raw, len);
        if (raw[len] == '\\') {
            if (auto e = field.unescaped_key().get(key)) SyntaxFail(e, raw);
        }
        for (size_t i = 0; i < count; ++i)
            if (names[i] == key) return static_cast<int>(i);
        return -1;
    }

    // Calls onElement(value) for every element of an array, with its index on the path.
    template <class OnElement>
    void Elements(od::value& v, const char* expected, OnElement&& onElement) {
        od::array arr;
        if (auto e = v.get_array().get(arr)) ValueFail(e, v, expected);
        size_t index = 0;
        for (auto result : arr) {
            od::value element;
            if (auto e = std::move(result).get(element)) SyntaxFail(e, nullptr);
            Step step(*this, {{}, index});
            onElement(element);
            ++index;
        }
    }

    // Reads a list into out at its exact size: vectors grown by doubling would keep up to half of
    // their room unused, and points, pins and attributes are most of a large design's memory.
    template <class T, class ReadOne>
    void List(od::value& v, const char* expected, std::vector<T>& out, std::vector<T>& scratch, ReadOne&& readOne) {
        scratch.clear();
        Elements(v, expected, [&](od::value& element) {
            scratch.emplace_back();
            readOne(element, scratch.back());
        });
        out.clear();
        out.reserve(scratch.size());
        for (T& item : scratch) out.push_back(std::move(item));
    }

    // A fixed-length array such as a point [x, y, ptType]; onElement(index, value).
    template <class OnElement>
    void Tuple(od::value& v, size_t length, const char* expected, OnElement&& onElement) {
        od::array arr;
        if (auto e = v.get_array().get(arr)) ValueFail(e, v, expected);
        size_t index = 0;
        for (auto result : arr) {
            od::value element;
            if (auto e = std::move(result).get(element)) SyntaxFail(e, nullptr);
            if (index >= length) Fail(expected);
            Step step(*this, {{}, index});
            onElement(index, element);
            ++index;
        }
        if (index != length) Fail(expected);
    }

    // A member the format does not define: checked for syntax and depth, then passed over.
    void SkipValue(od::value& v, size_t depth) {
        std::string_view raw = v.raw_json_token();
        od::json_type type;
        if (auto e = v.type().get(type)) SyntaxFail(e, raw.data());
        switch (type) {
        case od::json_type::object: {
            if (depth >= kMaxDepth) SyntaxFail(simdjson::DEPTH_ERROR, raw.data());
            od::object obj;
            if (auto e = v.get_object().get(obj)) SyntaxFail(e, raw.data());
            for (auto result : obj) {
                od::field field;
                if (auto e = std::move(result).get(field)) SyntaxFail(e, nullptr);
                std::string_view key;
                if (auto e = field.unescaped_key().get(key)) SyntaxFail(e, nullptr);
                od::value value = field.value();
                SkipValue(value, depth + 1);
            }
            break;
        }
        case od::json_type::array: {
            if (depth >= kMaxDepth) SyntaxFail(simdjson::DEPTH_ERROR, raw.data());
            od::array arr;
            if (auto e = v.get_array().get(arr)) SyntaxFail(e, raw.data());
            for (auto result : arr) {
                od::value element;
                if (auto e = std::move(result).get(element)) SyntaxFail(e, nullptr);
                SkipValue(element, depth + 1);
            }
            break;
        }
        case od::json_type::string: {
            std::string_view s;
            if (auto e = v.get_string().get(s)) SyntaxFail(e, raw.data());
            break;
        }
        case od::json_type::boolean: {
            bool b = false;
            if (auto e = v.get_bool().get(b)) SyntaxFail(e, raw.data());
            break;
        }
        case od::json_type::null: {
            bool isNull = false;
            if (v.is_null().get(isNull) || !isNull) SyntaxFail(simdjson::N_ATOM_ERROR, raw.data());
            break;
        }
        case od::json_type::number:
            // Any well-formed number is valid JSON here, even one too large for a double.
            if (!IsJsonNumber(TrimRight(raw))) SyntaxFail(simdjson::NUMBER_ERROR, raw.data());
            break;
        }
    }

    // ---- the design ----
    void Point(od::value& v, memory::MemPoint& p) {
        Tuple(v, 3, "expected a point [x, y, ptType]", [&](size_t i, od::value& e) {
            if (i == 0) p.x = Number(e);
            else if (i == 1) p.y = Number(e);
            else p.type = Whole16(e);
        });
    }

    void Points(od::value& v, std::vector<memory::MemPoint>& out) {
        List(v, "expected an array of points", out, points_, [&](od::value& e, memory::MemPoint& p) { Point(e, p); });
    }

    void Pair(od::value& v, double& a, double& b) {
        Tuple(v, 2, "expected a pair of numbers [x, y]", [&](size_t i, od::value& e) { (i == 0 ? a : b) = Number(e); });
    }

    void Layer(od::value& v, memory::MemLayer& layer) {
        Members(v, kLayerMembers, Bits({0, 1}), [&](int m, od::value& e) {
            switch (m) {
            case 0: layer.name = Text(e); break;
            case 1: layer.type = Whole32(e); break;
            case 2: layer.physicalLayer = Whole32(e); break;
            default: layer.thickness = TextOrNumber(e); break;
            }
        });
    }

    void Attribute(od::value& v, memory::MemAttribute& a) {
        Tuple(v, 2, "expected an attribute [name, value]", [&](size_t i, od::value& e) {
            if (i == 0) a.name = Text(e);
            else a.value = TextOrNumber(e);
        });
    }

    void Pin(od::value& v, memory::MemPin& pin) {
        Members(v, kPinMembers, Bits({0, 2, 3}), [&](int m, od::value& e) {
            switch (m) {
            case 0: pin.side = Whole16(e); break;
            case 1: pin.assign.drill = Number(e); break;
            case 2: pin.x = Number(e); break;
            default: pin.y = Number(e); break;
            }
        });
    }

    void Outline(od::value& v, memory::MemOutline& outline) {
        Members(v, kOutlineMembers, Bits({0, 2}), [&](int m, od::value& e) {
            switch (m) {
            case 0: outline.layer = Text(e); break;
            case 1: outline.open = Boolean(e); break;
            default: Points(e, outline.points); break;
            }
        });
    }

    void Component(od::value& v, memory::MemComponent& c) {
        uint32_t seen = Members(v, kComponentMembers, Bits({0, 1, 3, 5, 6}), [&](int m, od::value& e) {
            switch (m) {
            case 0: c.name = Text(e); break;
            case 1: c.refName = Text(e); break;
            case 2: c.altName = Text(e); break;
            case 3: c.partName = Text(e); break;
            case 4: c.part.number = Text(e); break;
            case 5: c.x = Number(e); break;
            case 6: c.y = Number(e); break;
            case 7: c.orientation = Number(e); break;
            case 8: c.mirrored = Boolean(e); break;
            case 9: c.fixed = Boolean(e); break;
            case 10: Pair(e, c.lowerLeftX, c.lowerLeftY); break;
            case 11: Pair(e, c.sizeX, c.sizeY); break;
            case 12: c.height = TextOrNumber(e); break;
            case 13:
                List(e, "expected an array of attributes", c.attributes, attributes_,
                     [&](od::value& a, memory::MemAttribute& out) { Attribute(a, out); });
                break;
            case 14:
                List(e, "expected an array of pins", c.pins, pins_,
                     [&](od::value& p, memory::MemPin& out) { Pin(p, out); });
                break;
            default:
                List(e, "expected an array of outlines", c.outlines, outlines_,
                     [&](od::value& o, memory::MemOutline& out) { Outline(o, out); });
                break;
            }
        });
        // Without an extent the component is a point at its own position.
        if (!(seen & Bits({10}))) {
            c.lowerLeftX = c.x;
            c.lowerLeftY = c.y;
        }
    }

    void Via(od::value& v, memory::MemVia& via) {
        Members(v, kViaMembers, Bits({1, 2}), [&](int m, od::value& e) {
            switch (m) {
            case 0: via.assign.drill = Number(e); break;
            case 1: via.x = Number(e); break;
            default: via.y = Number(e); break;
            }
        });
    }

    void Net(od::value& v, memory::MemNet& net) {
        Members(v, kNetMembers, Bits({0}), [&](int m, od::value& e) {
            if (m == 0) net.name = Text(e);
            else List(e, "expected an array of vias", net.vias, vias_, [&](od::value& x, memory::MemVia& out) { Via(x, out); });
        });
    }

    void Area(od::value& v, memory::MemArea& area) {
        Members(v, kAreaMembers, Bits({0, 2}), [&](int m, od::value& e) {
            switch (m) {
            case 0: area.type = Whole32(e); break;
            case 1: area.height = TextOrNumber(e); break;
            default: Points(e, area.points); break;
            }
        });
    }

    void Design(od::value& v, memory::MemDesign& d) {
        d.name = source_;
        d.type = 1;
        Members(v, kDesignMembers, 0, [&](int m, od::value& e) {
            switch (m) {
            case 0: d.name = Text(e); break;
            case 1: d.type = Whole32(e); break;
            case 2:
                Elements(e, "expected an array of layers", [&](od::value& x) { Layer(x, d.layers.emplace_back()); });
                break;
            case 3: Points(e, d.board.points); break;
            case 4:
                Elements(e, "expected an array of components", [&](od::value& x) {
                    buffer_.ReleaseBefore(x.raw_json_token().data());
                    Component(x, d.components.emplace_back());
                });
                break;
            case 5:
                Elements(e, "expected an array of nets", [&](od::value& x) {
                    buffer_.ReleaseBefore(x.raw_json_token().data());
                    Net(x, d.nets.emplace_back());
                });
                break;
            default:
                Elements(e, "expected an array of areas", [&](od::value& x) { Area(x, d.areas.emplace_back()); });
                break;
            }
        });
    }

    SnapshotBuffer& buffer_;
    std::string_view text_;
    size_t skip_;
    const std::string& source_;
    const std::string* original_;
    std::string reread_;
    std::array<PathStep, 16> path_{};
    size_t depth_ = 0;  // steps in use
    od::document* doc_ = nullptr;
    // Reused between lists so that each list is copied once into a vector of its exact size.
    std::vector<memory::MemPoint> points_;
    std::vector<memory::MemPin> pins_;
    std::vector<memory::MemAttribute> attributes_;
    std::vector<memory::MemOutline> outlines_;
    std::vector<memory::MemVia> vias_;
};

std::unique_ptr<MemApplication> Loader::Load() {
    od::parser parser;
    od::document doc;
    simdjson::padded_string_view json(text_.data(), text_.size(), buffer_.capacity() - skip_);
    if (auto e = parser.iterate(json).get(doc)) SyntaxFail(e, nullptr);
    doc_ = &doc;

    od::object root;
    if (auto e = doc.get_object().get(root)) {
        std::string_view raw;
        bool typeFault = e == simdjson::INCORRECT_TYPE && !doc.raw_json_token().get(raw) && WellFormedToken(raw);
        if (typeFault) Fail("expected a JSON object at the top level");
        SyntaxFail(e, nullptr);
    }

    auto app = std::make_unique<MemApplication>();
    Members(root, kRootMembers, Bits({0}), [&](int m, od::value& e) {
        if (m == 0) {
            Members(e, kHostMembers, Bits({0}), [&](int, od::value& x) { app->version = Text(x); });
            return;
        }
        // null stands for "no open design" as well as a missing member: tools write either.
        bool isNull = false;
        if (!e.is_null().get(isNull) && isNull) return;
        app->design = std::make_unique<memory::MemDesign>();
        Design(e, *app->design);
    });

    // Anything after the top-level object is not part of the snapshot.
    const char* after = nullptr;
    if (doc.current_location().get(after) != simdjson::OUT_OF_BOUNDS) SyntaxFail(simdjson::TRAILING_CONTENT, after);
    return app;
}

// A byte order mark is not JSON, but editors on some systems write one.
size_t ByteOrderMark(const char* text, size_t size) {
    return size >= 3 && std::string_view(text, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

std::unique_ptr<MemApplication> Parse(SnapshotBuffer& buffer, const std::string& sourceName,
                                      const std::string* original) {
    try {
        Loader loader(buffer, ByteOrderMark(buffer.data(), buffer.size()), sourceName, original);
        return loader.Load();
    } catch (const std::bad_alloc&) {
        throw SnapshotError(sourceName + ": not enough memory to load the snapshot");
    }
}

}  // namespace

std::unique_ptr<memory::MemApplication> LoadSnapshot(const std::string& path) {
    std::unique_ptr<SnapshotBuffer> buffer = ReadSnapshotFile(path);
    return Parse(*buffer, path, nullptr);
}

std::unique_ptr<memory::MemApplication> LoadSnapshotText(const std::string& text, const std::string& sourceName) {
    std::unique_ptr<SnapshotBuffer> buffer = CopySnapshotText(text, sourceName);
    return Parse(*buffer, sourceName, &text);
}

}  // namespace corvane::design
