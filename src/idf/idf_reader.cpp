#include "idf/idf_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "idf/idf_limits.h"
#include "text/file_path.h"

namespace corvane::idf {

namespace {

struct Field {
    std::string_view text;
    bool quoted = false;
};

bool OneOf(std::string_view word, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (word == w) return true;
    return false;
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Sections that hold one loop: no voids, no second shape (several sections of a kind may be).
bool OneLoopOnly(OutlineKind kind) {
    return kind != OutlineKind::Board && kind != OutlineKind::Panel && kind != OutlineKind::Other;
}

// The sections a strict IDF 2.0 reader takes without a head record: their records are points.
bool HeadlessIn20(OutlineKind kind) {
    return kind == OutlineKind::PlaceOutline || kind == OutlineKind::RouteOutline || kind == OutlineKind::ViaKeepout;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Property names of one library entry the reader remembers to find a second use of one; past them
// a damaged entry's further names are not compared.
constexpr size_t kMaxPropertyNames = 4096;
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// IDF numbers: an optional sign, digits with at most one "." (".5" and "5." included), an
// optional exponent. Nothing else: no comma, no unit, no blanks.
bool ParseIdfNumber(std::string_view text, double& out) {
    size_t i = 0, n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i])) digits = true;
        else if (text[i] == '.' && !point) point = true;
        else break;
    }
    if (!digits) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        bool expDigits = false;
        for (; i < n && IsDigit(text[i]); ++i) expDigits = true;
        if (!expDigits) return false;
    }
    if (i != n) return false;
    // from_chars takes no "+"; a "-" it reads itself.
    if (text[0] == '+') text.remove_prefix(1);
    double v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool IsWholeNumber(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

// yyyy/mm/dd.hh:mm:ss with every field in its range.
bool IsIdfDate(std::string_view t) {
    if (t.size() != 19 || t[4] != '/' || t[7] != '/' || t[10] != '.' || t[13] != ':' || t[16] != ':') return false;
    auto num = [&](size_t at, size_t len, int lo, int hi) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) {
            if (!IsDigit(t[i])) return false;
            v = v * 10 + (t[i] - '0');
        }
        return v >= lo && v <= hi;
    };
    return num(0, 4, 0, 9999) && num(5, 2, 1, 12) && num(8, 2, 1, 31) && num(11, 2, 0, 23) && num(14, 2, 0, 59) &&
           num(17, 2, 0, 59);
}

enum class Section {
    None,
    Unknown,
    Header,
    Outline,
    DrilledHoles,
    Notes,
    Placement,
    LibraryEntry,
};

struct OutlineSection {
    const char* name;
    OutlineKind kind;
};

constexpr OutlineSection kOutlineSections[] = {
    {"BOARD_OUTLINE", OutlineKind::Board},        {"PANEL_OUTLINE", OutlineKind::Panel},
    {"OTHER_OUTLINE", OutlineKind::Other},        {"ROUTE_OUTLINE", OutlineKind::RouteOutline},
    {"PLACE_OUTLINE", OutlineKind::PlaceOutline}, {"ROUTE_KEEPOUT", OutlineKind::RouteKeepout},
    {"VIA_KEEPOUT", OutlineKind::ViaKeepout},     {"PLACE_KEEPOUT", OutlineKind::PlaceKeepout},
    {"PLACE_REGION", OutlineKind::PlaceRegion},
};

// What a first, quick pass over a file finds: how many records each section holds and how many of
// each kind of record the model will get. The model's vectors are then made at their exact size
// before the records go in: a vector that grows as it is filled holds up to twice its contents for
// a moment each time it moves, which for a file of one long outline is twice the model.
struct ReadPlan {
    std::vector<uint32_t> records;  // data records of each section, in the order the sections open
    size_t outlines = 0, placements = 0, holes = 0, entries = 0;
    uint64_t points = 0;  // records of outline sections and library entries: points, at most
    uint64_t bytes = 0;

    uint64_t ModelBytes() const {
        return outlines * sizeof(Outline) + points * sizeof(LoopPoint) + placements * sizeof(Placement) +
               holes * sizeof(DrilledHole) + entries * sizeof(LibraryEntry);
    }
};

// A damaged file of many short records (a point of one field is a line of two bytes, kept as 40)
// would make a model many times its size; refused before it takes the machine's memory.
void CheckModelSize(const std::string& file, uint64_t modelBytes, uint64_t fileBytes) {
    if (modelBytes <= kModelFloorBytes || modelBytes <= kModelBytesPerInputByte * fileBytes) return;
    throw IdfReadError(file + ": holding its records would take " + std::to_string(modelBytes >> 20) +
                       " MiB, more than " + std::to_string(kModelBytesPerInputByte) +
                       " times the file's size; a file of so many short records is damaged");
}

ReadPlan PlanRead(IdfInput& input) {
    ReadPlan plan;
    bool open = false;
    std::string_view name;
    auto closeSection = [&] {
        if (!open) return;
        const uint32_t n = plan.records.back();
        if (name == "PLACEMENT") {
            plan.placements += (n + 1) / 2;
        } else if (name == "DRILLED_HOLES") {
            plan.holes += n;
        } else if (name == "ELECTRICAL" || name == "MECHANICAL") {
            ++plan.entries;
            plan.points += n;
        } else {
            for (const OutlineSection& s : kOutlineSections)
                if (name == s.name) {
                    ++plan.outlines;
                    plan.points += n;
                }
        }
        open = false;
    };
    std::string nameText;
    input.ForEachLine([&](std::string_view line, bool) {
        plan.bytes += line.size() + 1;
        size_t first = 0;
        while (first < line.size() && IsBlank(line[first])) ++first;
        if (first == line.size() || line[first] == '#') return;
        if (line[first] != '.') {
            if (open) ++plan.records.back();
            return;
        }
        size_t end = first;
        while (end < line.size() && !IsBlank(line[end])) ++end;
        const std::string_view head = line.substr(first + 1, end - first - 1);
        closeSection();
        if (head.substr(0, 4) == "END_") return;
        nameText = std::string(head);
        name = nameText;
        plan.records.push_back(0);
        open = true;
    });
    closeSection();
    return plan;
}

class Reader {
public:
    // With `keep` the records go into the model; without, only to the sink's record members.
    // `plan` (when there is one) sizes the model's vectors.
    Reader(const std::string& file, bool library, const RecordSink& sink, bool keep, const ReadPlan* plan)
        : file_(file), sink_(sink), library_(library), keep_(keep), plan_(plan) {
        if (!plan_) return;
        board_.outlines.reserve(plan_->outlines);
        board_.placements.reserve(plan_->placements);
        board_.holes.reserve(plan_->holes);
        lib_.entries.reserve(plan_->entries);
    }

    void Line(std::string_view line, bool tooLong);
    void Finish(bool endsMidLine);
    BoardModel TakeBoard();
    LibraryModel TakeLibrary();

private:
    // After a record's field count is wrong its fields sit in the wrong places; saying more about
    // them would only repeat the one fault.
    void Add(int line, std::string reason) {
        if (!quiet_ && sink_.violation) sink_.violation({file_, line, std::move(reason)});
    }
    bool Is30() const { return header().version != "2.0"; }
    Header& header() { return library_ ? lib_.header : board_.header; }
    const Header& header() const { return library_ ? lib_.header : board_.header; }

    void Tokenize(std::string_view line, int lineNo);
    void Open(std::string_view name, int lineNo);
    void Close();
    void Record(int lineNo);
    void HeaderRecord(int lineNo);
    void OutlineRecord(int lineNo);
    void PlacementRecord(int lineNo);
    void HoleRecord(int lineNo);
    void NotesRecord(int lineNo);
    void LibraryRecord(int lineNo);
    bool FieldCount(int lineNo, const char* record, size_t want, const char* names);
    double Number(size_t index, int lineNo, const char* what);
    double Coordinate(size_t index, int lineNo, const char* what);
    void Point(int lineNo);
    void Owner(std::string_view owner, int lineNo);
    void PlacementDone();
    void Kept(size_t bytes) {
        modelBytes_ += bytes;
        CheckModelSize(file_, modelBytes_, bytesRead_);
    }

    const std::string& file_;
    const RecordSink& sink_;
    bool library_;
    bool keep_;
    const ReadPlan* plan_;
    size_t sections_ = 0;  // opened so far
    uint64_t bytesRead_ = 0, modelBytes_ = 0;  // of the lines so far, and of the records kept from them

    BoardModel board_;
    LibraryModel lib_;
    size_t boardOutline_ = SIZE_MAX;  // the first board or panel outline in board_.outlines

    // The open section's record until it is complete.
    Outline outline_;
    Placement placement_;
    LibraryEntry entry_;
    size_t pointCount_ = 0, propertyCount_ = 0;
    int lastLoop_ = 0;
    bool secondLoopSeen_ = false;  // said once per section that holds one loop
    std::unordered_set<std::string> propertyNames_;  // of the open library entry

    std::vector<Field> fields_;
    Section section_ = Section::None;
    std::string sectionName_;
    int sectionLine_ = 0;
    int lineNo_ = 0;
    int records_ = 0;  // data records read in the open section
    bool headerSeen_ = false, outlineSeen_ = false, boardOutlineSeen_ = false, placementSeen_ = false;
    bool orderReported_ = false;
    bool quiet_ = false;
};

void Reader::Tokenize(std::string_view line, int lineNo) {
    fields_.clear();
    size_t i = 0, n = line.size();
    while (true) {
        while (i < n && IsBlank(line[i])) ++i;
        if (i >= n) break;
        if (line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                Add(lineNo, "quoted string not closed");
                fields_.push_back({line.substr(i + 1), true});
                break;
            }
            fields_.push_back({line.substr(i + 1, close - i - 1), true});
            i = close + 1;
        } else {
            size_t start = i;
            while (i < n && !IsBlank(line[i])) ++i;
            fields_.push_back({line.substr(start, i - start), false});
        }
    }
}

void Reader::Finish(bool endsMidLine) {
    // What the file's end shows is said whatever its last line was.
    quiet_ = false;
    if (section_ != Section::None) {
        Add(sectionLine_, "section ." + sectionName_ + " not closed at the end of the file");
        if (endsMidLine) Add(lineNo_, "the file ends in the middle of this line: it is cut off");
        Close();
    }
    if (!headerSeen_) Add(1, "no .HEADER section");
    if (!library_ && !outlineSeen_) Add(1, "no .BOARD_OUTLINE section");
}

void Reader::Line(std::string_view line, bool tooLong) {
    const int lineNo = ++lineNo_;
    bytesRead_ += line.size() + 1;
    quiet_ = false;
    if (tooLong)
        Add(lineNo, "line longer than " + std::to_string(kMaxLineBytes) + " bytes; only its first " +
                        std::to_string(kMaxLineBytes) + " are read");
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    if (first == line.size()) return;  // blank lines carry nothing
    if (line[first] == '#') {
        // Comments stand between sections; strict readers take the header first and nothing after
        // the placement.
        if (section_ != Section::None) Add(lineNo, "comment line inside section ." + sectionName_);
        else if (sections_ == 0) Add(lineNo, "comment line before .HEADER; the file starts with its header");
        else if (placementSeen_ && !library_) Add(lineNo, "comment line after the placement section");
        return;
    }
    // A cut line's quote may be open only because of the cut: that is no fault of the file's.
    quiet_ = tooLong;
    Tokenize(line, lineNo);
    quiet_ = false;
    const Field& head = fields_[0];
    if (!head.quoted && !head.text.empty() && head.text[0] == '.') {
        std::string_view name = head.text.substr(1);
        if (name.substr(0, 4) == "END_") {
            std::string_view closes = name.substr(4);
            if (section_ == Section::None) {
                Add(lineNo, Quote(head.text) + " outside a section");
            } else {
                if (closes != sectionName_)
                    Add(lineNo, "section ." + sectionName_ + " closed by " + std::string(head.text));
                if (fields_.size() > 1) Add(lineNo, "section end has extra fields");
                Close();
            }
            return;
        }
        if (section_ != Section::None) {
            Add(lineNo, "section ." + sectionName_ + " not closed before ." + std::string(name));
            Close();
        }
        Open(name, lineNo);
        return;
    }
    if (section_ == Section::None) {
        Add(lineNo, placementSeen_ && !library_ ? "line after the placement section" : "line outside a section");
        return;
    }
    // The fields of a cut line end where the cut is: only what the line opens or counts is taken.
    if (tooLong) quiet_ = true;
    if (section_ != Section::Unknown) Record(lineNo);
    ++records_;
}

void Reader::Owner(std::string_view owner, int lineNo) {
    if (!OneOf(owner, {"ECAD", "MCAD", "UNOWNED"})) Add(lineNo, "owner " + Quote(owner) + " is not ECAD, MCAD or UNOWNED");
}

void Reader::Open(std::string_view name, int lineNo) {
    // The records the plan counted for this section: its points, with a head record or properties.
    const size_t planned = plan_ && sections_ < plan_->records.size() ? plan_->records[sections_] : 0;
    ++sections_;
    sectionName_ = std::string(name);
    sectionLine_ = lineNo;
    records_ = 0;
    section_ = Section::Unknown;
    const bool isHeader = name == "HEADER";
    if (!headerSeen_ && !isHeader && !orderReported_) {
        Add(lineNo, "the file does not start with .HEADER");
        orderReported_ = true;
    }
    if (isHeader) {
        if (headerSeen_) Add(lineNo, "second .HEADER section");
        headerSeen_ = true;
        section_ = Section::Header;
        if (fields_.size() > 1) Add(lineNo, "section head has extra fields");
        return;
    }
    if (library_) {
        if (name == "ELECTRICAL" || name == "MECHANICAL") {
            section_ = Section::LibraryEntry;
            entry_ = LibraryEntry();
            entry_.section = sectionName_;
            entry_.line = lineNo;
            if (keep_) entry_.points.reserve(planned);
            pointCount_ = propertyCount_ = 0;
            secondLoopSeen_ = false;
            propertyNames_.clear();
            if (fields_.size() > 1) Add(lineNo, "section head has extra fields");
        } else {
            Add(lineNo, "unknown section ." + sectionName_);
        }
        return;
    }
    if (placementSeen_) Add(lineNo, "section ." + sectionName_ + " after .PLACEMENT; placement is the last section");
    const bool isBoardOutline = name == "BOARD_OUTLINE" || name == "PANEL_OUTLINE";
    if (headerSeen_ && !outlineSeen_ && !isBoardOutline) {
        Add(lineNo, "section ." + sectionName_ + " before the board outline; the outline follows the header");
        outlineSeen_ = true;  // said once
    }
    if (isBoardOutline) {
        if (boardOutlineSeen_) Add(lineNo, "second board outline section");
        outlineSeen_ = boardOutlineSeen_ = true;
    }
    for (const OutlineSection& s : kOutlineSections) {
        if (name != s.name) continue;
        section_ = Section::Outline;
        outline_ = Outline();
        outline_.kind = s.kind;
        outline_.section = sectionName_;
        outline_.line = lineNo;
        if (keep_) outline_.points.reserve(planned);
        pointCount_ = 0;
        secondLoopSeen_ = false;
        if (sink_.outlineStart) sink_.outlineStart(s.kind);
        if (fields_.size() >= 2) {
            outline_.owner = std::string(fields_[1].text);
            Owner(outline_.owner, lineNo);
        } else if (Is30()) {
            Add(lineNo, "section head ." + sectionName_ + " has no owner (ECAD, MCAD or UNOWNED)");
        }
        if (fields_.size() > 2) Add(lineNo, "section head has extra fields");
        return;
    }
    if (name == "DRILLED_HOLES") section_ = Section::DrilledHoles;
    else if (name == "NOTES") section_ = Section::Notes;
    else if (name == "PLACEMENT") {
        section_ = Section::Placement;
        placementSeen_ = true;
    } else {
        Add(lineNo, "unknown section ." + sectionName_);
        return;
    }
    if (fields_.size() > 1) Add(lineNo, "section head has extra fields");
}

void Reader::PlacementDone() {
    if (keep_) {
        Kept(sizeof(Placement));
        board_.placements.push_back(std::move(placement_));
    } else if (sink_.placement) {
        sink_.placement(placement_);
    }
    placement_ = Placement();
}

void Reader::Close() {
    switch (section_) {
    case Section::Header: {
        const int want = library_ ? 1 : 2;
        if (records_ < want)
            Add(sectionLine_, ".HEADER needs " + std::to_string(want) + " records, has " + std::to_string(records_));
        break;
    }
    case Section::Outline:
        // Readers take an empty keep-out or other area, but not one without its head record; a
        // board without its outline is no board.
        if (records_ == 0 && outline_.kind != OutlineKind::ViaKeepout && (Is30() || !HeadlessIn20(outline_.kind)))
            Add(sectionLine_, "section ." + sectionName_ + " has no head record");
        else if (pointCount_ == 0 && (outline_.kind == OutlineKind::Board || outline_.kind == OutlineKind::Panel))
            Add(sectionLine_, "section ." + sectionName_ + " has no point records");
        if (keep_) {
            if (boardOutline_ == SIZE_MAX && (outline_.kind == OutlineKind::Board || outline_.kind == OutlineKind::Panel))
                boardOutline_ = board_.outlines.size();
            Kept(sizeof(Outline));
            board_.outlines.push_back(std::move(outline_));
        } else if (sink_.pointsEnd) {
            sink_.pointsEnd();
        }
        outline_ = Outline();
        break;
    case Section::Placement:
        if (records_ % 2 == 1) {
            Add(placement_.line, "placement of " + placement_.refdes + " has no second record");
            PlacementDone();
        }
        break;
    case Section::LibraryEntry:
        if (records_ >= 1 && pointCount_ == 0)
            Add(sectionLine_, "library entry has no point records");
        else if (records_ == 0)
            Add(sectionLine_, "library entry has no records");
        if (keep_) {
            Kept(sizeof(LibraryEntry));
            lib_.entries.push_back(std::move(entry_));
        } else {
            if (sink_.pointsEnd) sink_.pointsEnd();
            if (sink_.entry) sink_.entry(entry_);
        }
        entry_ = LibraryEntry();
        break;
    default:
        break;
    }
    section_ = Section::None;
    sectionName_.clear();
}

bool Reader::FieldCount(int lineNo, const char* record, size_t want, const char* names) {
    if (fields_.size() == want) return true;
    Add(lineNo, std::string(record) + " needs " + std::to_string(want) + " fields (" + names + "), has " +
                    std::to_string(fields_.size()));
    quiet_ = true;
    return false;
}

double Reader::Number(size_t index, int lineNo, const char* what) {
    if (index >= fields_.size()) return 0;
    const Field& f = fields_[index];
    double v = 0;
    if (!f.quoted && ParseIdfNumber(f.text, v)) return v;
    std::string comma(f.text);
    for (char& c : comma)
        if (c == ',') c = '.';
    if (!f.quoted && comma != f.text && ParseIdfNumber(comma, v)) {
        Add(lineNo, std::string(what) + " " + Quote(f.text) + " has a decimal comma; IDF wants \".\"");
        return v;
    }
    Add(lineNo, std::string(what) + " " + Quote(f.text) + " is not a number");
    // Keep what a lenient reader would take, so a drawing still has a value.
    double lenient = 0;
    std::from_chars(f.text.data(), f.text.data() + f.text.size(), lenient);
    return std::isfinite(lenient) ? lenient : 0;
}

double Reader::Coordinate(size_t index, int lineNo, const char* what) {
    const double v = Number(index, lineNo, what);
    if (std::fabs(v) > kMaxCoordinate)
        Add(lineNo, std::string(what) + " " + Quote(fields_[index].text) + " is out of range: IDF coordinates lie within -1e9 and 1e9");
    return v;
}

void Reader::Record(int lineNo) {
    switch (section_) {
    case Section::Header: HeaderRecord(lineNo); break;
    case Section::Outline: OutlineRecord(lineNo); break;
    case Section::Placement: PlacementRecord(lineNo); break;
    case Section::DrilledHoles: HoleRecord(lineNo); break;
    case Section::Notes: NotesRecord(lineNo); break;
    case Section::LibraryEntry: LibraryRecord(lineNo); break;
    default: break;
    }
}

void Reader::HeaderRecord(int lineNo) {
    Header& h = header();
    auto field = [&](size_t i) { return i < fields_.size() ? std::string(fields_[i].text) : std::string(); };
    if (records_ == 0) {
        FieldCount(lineNo, "header record", 5, "file type, IDF version, system, date, file version");
        h.fileType = field(0);
        h.version = field(1);
        h.system = field(2);
        h.date = field(3);
        h.fileVersion = field(4);
        if (library_ && h.fileType != "LIBRARY_FILE")
            Add(lineNo, "file type " + Quote(h.fileType) + " is not LIBRARY_FILE");
        if (!library_ && h.fileType != "BOARD_FILE" && h.fileType != "PANEL_FILE")
            Add(lineNo, "file type " + Quote(h.fileType) + " is not BOARD_FILE or PANEL_FILE");
        if (h.version != "2.0" && h.version != "3.0") Add(lineNo, "IDF version " + Quote(h.version) + " is not 2.0 or 3.0");
        if (fields_.size() > 3 && !IsIdfDate(h.date)) Add(lineNo, "date " + Quote(h.date) + " is not yyyy/mm/dd.hh:mm:ss");
        if (fields_.size() > 4 && !IsWholeNumber(h.fileVersion))
            Add(lineNo, "file version " + Quote(h.fileVersion) + " is not a whole number");
    } else if (records_ == 1 && !library_) {
        FieldCount(lineNo, "header record", 2, "board name, units");
        h.name = field(0);
        h.units = field(1);
        if (fields_.size() > 1 && h.units != "MM" && h.units != "THOU")
            Add(lineNo, "units " + Quote(h.units) + " are not MM or THOU");
    } else {
        Add(lineNo, "header record beyond the ones IDF defines");
    }
}

void Reader::Point(int lineNo) {
    LoopPoint p;
    p.line = lineNo;
    FieldCount(lineNo, "point record", 4, "loop, x, y, angle");
    if (!fields_.empty()) {
        const Field& label = fields_[0];
        if (!label.quoted && IsWholeNumber(label.text) && label.text.size() < 9) {
            std::from_chars(label.text.data(), label.text.data() + label.text.size(), p.loop);
        } else {
            Add(lineNo, "loop label " + Quote(label.text) + " is not a whole number");
            p.loop = pointCount_ == 0 ? 0 : lastLoop_;
        }
    }
    p.x = Coordinate(1, lineNo, "x");
    p.y = Coordinate(2, lineNo, "y");
    p.angle = Number(3, lineNo, "angle");
    const bool oneLoop = library_ || OneLoopOnly(outline_.kind);
    if (oneLoop && p.loop != 0 && !secondLoopSeen_) {
        secondLoopSeen_ = true;
        Add(lineNo, library_ ? "a library entry holds one loop, the part's outline; loop " + std::to_string(p.loop) +
                                   " is a second one"
                             : "section ." + sectionName_ + " holds one loop; loop " + std::to_string(p.loop) +
                                   " is a second one (a void or another shape needs a section of its own)");
    }
    lastLoop_ = p.loop;
    ++pointCount_;
    if (keep_) {
        Kept(sizeof(LoopPoint));
        (library_ ? entry_.points : outline_.points).push_back(p);
    }
    else if (sink_.point) sink_.point(p);
}

void Reader::OutlineRecord(int lineNo) {
    Outline& o = outline_;
    // Every section but the via keep-out has one head record before its points; in IDF 2.0 the
    // placement and routing outlines have none either.
    const bool headless = o.kind == OutlineKind::ViaKeepout || (!Is30() && HeadlessIn20(o.kind));
    if (records_ == 0 && headless && !Is30() && !fields_.empty() && !IsWholeNumber(fields_[0].text)) {
        Add(lineNo, "IDF 2.0 ." + sectionName_ + " has no head record: its records are points");
        quiet_ = true;
        return;
    }
    if (records_ > 0 || headless) {
        Point(lineNo);
        return;
    }
    auto text = [&](size_t i) { return i < fields_.size() ? std::string(fields_[i].text) : std::string(); };
    switch (o.kind) {
    case OutlineKind::Board:
    case OutlineKind::Panel:
        FieldCount(lineNo, "thickness record", 1, "thickness");
        o.thickness = Number(0, lineNo, "thickness");
        break;
    case OutlineKind::Other:
        FieldCount(lineNo, "other outline head record", 3,
                   "identifier, thickness, board side");
        o.identifier = text(0);
        o.thickness = Number(1, lineNo, "thickness");
        o.side = text(2);
        if (fields_.size() > 2 && !OneOf(o.side, {"TOP", "BOTTOM"}))
            Add(lineNo, "board side " + Quote(o.side) + " is not TOP or BOTTOM");
        break;
    case OutlineKind::RouteOutline:
    case OutlineKind::RouteKeepout:
        FieldCount(lineNo, "routing layers record", 1, "routing layers");
        o.side = text(0);
        if (!Is30()) {
            // IDF 2.0 routes on the two outer layers only.
            if (!OneOf(o.side, {"TOP", "BOTTOM", "BOTH"}))
                Add(lineNo, "routing layers " + Quote(o.side) + " are not TOP, BOTTOM or BOTH (IDF 2.0)");
        } else if (!OneOf(o.side, {"TOP", "BOTTOM", "BOTH", "INNER", "ALL"})) {
            Add(lineNo, "routing layers " + Quote(o.side) + " are not TOP, BOTTOM, BOTH, INNER or ALL");
        }
        break;
    case OutlineKind::PlaceOutline:
    case OutlineKind::PlaceKeepout:
    case OutlineKind::PlaceRegion: {
        const bool region = o.kind == OutlineKind::PlaceRegion;
        FieldCount(lineNo, region ? "placement region head record" : "placement head record", 2,
                   region ? "board side, component group" : "board side, height");
        o.side = text(0);
        if (!OneOf(o.side, {"TOP", "BOTTOM", "BOTH"}))
            Add(lineNo, "board side " + Quote(o.side) + " is not TOP, BOTTOM or BOTH");
        if (region) o.identifier = text(1);
        else o.thickness = Number(1, lineNo, "height");
        break;
    }
    case OutlineKind::ViaKeepout:
        break;
    }
}

void Reader::PlacementRecord(int lineNo) {
    if (records_ % 2 == 0) {
        FieldCount(lineNo, "placement record", 3, "package, part number, reference designator");
        Placement& p = placement_;
        p.line = lineNo;
        if (fields_.size() > 0) p.package = std::string(fields_[0].text);
        if (fields_.size() > 1) p.part = std::string(fields_[1].text);
        if (fields_.size() > 2) p.refdes = std::string(fields_[2].text);
        return;
    }
    Placement& p = placement_;
    const bool v3 = Is30();
    if (v3) FieldCount(lineNo, "placement record", 6, "x, y, mounting offset, rotation, side, status");
    else FieldCount(lineNo, "placement record", 5, "x, y, rotation, side, status");
    size_t i = 0;
    p.x = Coordinate(i++, lineNo, "x");
    p.y = Coordinate(i++, lineNo, "y");
    if (v3) p.offset = Number(i++, lineNo, "mounting offset");
    p.rotation = Number(i++, lineNo, "rotation");
    if (i < fields_.size()) {
        p.side = std::string(fields_[i].text);
        if (!OneOf(p.side, {"TOP", "BOTTOM"})) Add(lineNo, "side " + Quote(p.side) + " is not TOP or BOTTOM");
    }
    if (++i < fields_.size()) {
        p.status = std::string(fields_[i].text);
        // IDF 2.0 still knows FIXED; 3.0 says ECAD for a part whose position the ECAD system owns.
        if (v3 && !OneOf(p.status, {"PLACED", "UNPLACED", "MCAD", "ECAD"}))
            Add(lineNo, "placement status " + Quote(p.status) + " is not PLACED, UNPLACED, MCAD or ECAD");
        if (!v3 && !OneOf(p.status, {"PLACED", "UNPLACED", "FIXED", "MCAD", "ECAD"}))
            Add(lineNo, "placement status " + Quote(p.status) + " is not PLACED, UNPLACED, FIXED, MCAD or ECAD");
    }
    PlacementDone();
}

void Reader::HoleRecord(int lineNo) {
    const bool v3 = Is30();
    const bool complete = v3 ? FieldCount(lineNo, "drilled hole record", 7, "diameter, x, y, plating, associated part, hole type, owner")
                             : FieldCount(lineNo, "drilled hole record", 6, "diameter, x, y, plating, associated part, hole type");
    const double diameter = Number(0, lineNo, "diameter");
    const double x = Coordinate(1, lineNo, "x");
    const double y = Coordinate(2, lineNo, "y");
    if (!fields_.empty() && DrillTooSmall(diameter, MillimetresPerUnit(header().units)))
        Add(lineNo, "drilled hole diameter " + Quote(fields_[0].text) + " is below " +
                        (header().units == "THOU" ? "0.03937 thou (0.001 mm)" : "0.001 mm") + ", the least a reader drills");
    auto text = [&](size_t i) { return i < fields_.size() ? fields_[i].text : std::string_view(); };
    if (fields_.size() > 3 && !OneOf(text(3), {"PTH", "NPTH"}))
        Add(lineNo, "plating " + Quote(text(3)) + " is not PTH or NPTH");
    if (v3 && fields_.size() > 6) Owner(text(6), lineNo);
    // A record of the wrong length is reported as such only: its fields are not its hole's.
    if (!keep_ && (!sink_.hole || !complete)) return;
    DrilledHole h;
    h.line = lineNo;
    h.diameter = diameter;
    h.x = x;
    h.y = y;
    h.plating = std::string(text(3));
    h.assoc = std::string(text(4));
    h.type = std::string(text(5));
    h.owner = std::string(text(6));
    if (!keep_) {
        sink_.hole(h);
        return;
    }
    Kept(sizeof(DrilledHole));
    board_.holes.push_back(std::move(h));
}

void Reader::NotesRecord(int lineNo) {
    FieldCount(lineNo, "note record", 5, "x, y, text height, text length, text");
    Number(0, lineNo, "x");
    Number(1, lineNo, "y");
    Number(2, lineNo, "text height");
    Number(3, lineNo, "text length");
}

void Reader::LibraryRecord(int lineNo) {
    LibraryEntry& e = entry_;
    if (records_ == 0) {
        FieldCount(lineNo, "library entry record", 4, "geometry name, part number, units, height");
        if (fields_.size() > 0) e.geometry = std::string(fields_[0].text);
        if (fields_.size() > 1) e.part = std::string(fields_[1].text);
        if (fields_.size() > 2) {
            e.units = std::string(fields_[2].text);
            if (e.units != "MM" && e.units != "THOU") Add(lineNo, "units " + Quote(e.units) + " are not MM or THOU");
        }
        e.height = Number(3, lineNo, "height");
        return;
    }
    if (!fields_[0].quoted && fields_[0].text == "PROP") {
        if (!Is30()) Add(lineNo, "property records are IDF 3.0 only");
        Property p;
        p.line = lineNo;
        if (fields_.size() > 1) p.name = std::string(fields_[1].text);
        if (fields_.size() > 2) p.value = std::string(fields_[2].text);
        if (fields_.size() == 2) Add(lineNo, "property " + Quote(p.name) + " has no value");
        else if (fields_.size() != 3) FieldCount(lineNo, "property record", 3, "PROP, name, value");
        // Readers keep one value per name (letter case counts) and refuse a second.
        if (fields_.size() > 1 && propertyNames_.size() < kMaxPropertyNames && !propertyNames_.insert(p.name).second)
            Add(lineNo, "property " + Quote(p.name) + " is given twice in one library entry");
        ++propertyCount_;
        if (keep_) {
            Kept(sizeof(Property));
            e.properties.push_back(std::move(p));
        }
        return;
    }
    if (propertyCount_ > 0) Add(lineNo, "point record after the property records");
    Point(lineNo);
}

BoardModel Reader::TakeBoard() {
    // The board's own outline leads the model's list whatever order the file had.
    std::vector<Outline>& outlines = board_.outlines;
    if (boardOutline_ != SIZE_MAX)
        std::rotate(outlines.begin(), outlines.begin() + static_cast<std::ptrdiff_t>(boardOutline_),
                    outlines.begin() + static_cast<std::ptrdiff_t>(boardOutline_) + 1);
    return std::move(board_);
}

LibraryModel Reader::TakeLibrary() { return std::move(lib_); }

void Read(IdfInput& input, Reader& reader) {
    const bool endsMidLine = input.ForEachLine([&](std::string_view line, bool tooLong) { reader.Line(line, tooLong); });
    reader.Finish(endsMidLine);
}

// A model: planned first where the input can be read twice (a text, a regular file); a pipe is read
// once and its vectors grow as they fill.
template <class Model>
Model ReadModel(IdfInput& input, const ViolationSink& sink, bool library) {
    std::optional<ReadPlan> plan;
    if (input.CanRewind()) {
        plan = PlanRead(input);
        CheckModelSize(input.Name(), plan->ModelBytes(), plan->bytes);
        input.Rewind();
    }
    RecordSink records;
    records.violation = sink;
    Reader reader(input.Name(), library, records, true, plan ? &*plan : nullptr);
    Read(input, reader);
    if constexpr (std::is_same_v<Model, BoardModel>) return reader.TakeBoard();
    else return reader.TakeLibrary();
}

ViolationSink AppendTo(std::vector<Violation>& violations) {
    return [&violations](Violation&& v) { violations.push_back(std::move(v)); };
}

}  // namespace

BoardModel ReadBoard(IdfInput& input, const ViolationSink& sink) { return ReadModel<BoardModel>(input, sink, false); }

LibraryModel ReadLibrary(IdfInput& input, const ViolationSink& sink) {
    return ReadModel<LibraryModel>(input, sink, true);
}

void ScanBoard(IdfInput& input, const RecordSink& sink) {
    Reader reader(input.Name(), false, sink, false, nullptr);
    Read(input, reader);
}

void ScanLibrary(IdfInput& input, const RecordSink& sink) {
    Reader reader(input.Name(), true, sink, false, nullptr);
    Read(input, reader);
}

BoardModel ReadBoardText(std::string_view text, const std::string& file, std::vector<Violation>& violations) {
    IdfInput input = IdfInput::FromText(text, file);
    return ReadBoard(input, AppendTo(violations));
}

LibraryModel ReadLibraryText(std::string_view text, const std::string& file, std::vector<Violation>& violations) {
    IdfInput input = IdfInput::FromText(text, file);
    return ReadLibrary(input, AppendTo(violations));
}

std::string ReadWholeFile(const std::string& path) { return IdfInput::FromFile(path).ReadAll(); }

std::string DefaultLibraryPath(const std::string& boardPath) {
    return text::Utf8FromPath(text::PathFromUtf8(boardPath).replace_extension(".emp"));
}

}  // namespace corvane::idf
