#include "idf/step_writer.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "idf/idf_reader.h"
#include "idf/idf_text.h"
#include "idf/placement_transform.h"
#include "idf/step_solids.h"
#include "idf/step_text.h"

namespace corvane::idf {

namespace {

namespace fs = std::filesystem;

constexpr step::Rgb kBoardColour = {0.05, 0.40, 0.12};
constexpr step::Rgb kPartColour = {0.62, 0.62, 0.60};

std::string Number(double v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    return std::string(buf, res.ptr);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// yyyy/mm/dd.hh:mm:ss as ISO 8601; any other date text gives none.
std::string IsoTime(const std::string& date) {
    if (date.size() != 19 || date[4] != '/' || date[7] != '/' || date[10] != '.' || date[13] != ':' || date[16] != ':')
        return std::string();
    std::string iso = date;
    iso[4] = iso[7] = '-';
    iso[10] = 'T';
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
        if (iso[i] < '0' || iso[i] > '9') return std::string();
    return iso;
}

const Outline* BoardOutline(const BoardModel& board) {
    for (const Outline& o : board.outlines)
        if (o.kind == OutlineKind::Board || o.kind == OutlineKind::Panel) return &o;
    return nullptr;
}

// One model in the making: the files, the text, and the notes it gathers.
struct Making {
    const BoardModel& board;
    const LibraryModel& library;
    const std::string& boardName;
    const std::string& libraryName;
    step::StepText& text;
    StepModel& model;
    double scale = 1;  // mm per board unit

    void Note(const std::string& file, int line, std::string what) { model.notes.push_back({file, line, std::move(what)}); }
};

// The board's unit. A centimetre export names no unit in its board file, only in its library.
double BoardScale(Making& m) {
    std::optional<double> scale = MillimetresPerUnit(m.board.header.units);
    if (scale) return *scale;
    for (const LibraryEntry& e : m.library.entries)
        if ((scale = MillimetresPerUnit(e.units))) break;
    if (!scale) scale = 1.0;
    m.Note(m.boardName, 0,
           "the board's units " + Quoted(m.board.header.units) + " are unknown: taken as " + Number(*scale) + " mm a unit");
    return *scale;
}

// The board's solid from z = 0 to its thickness (mm), or 0 with a note why there is none.
int WriteBoard(Making& m, const Outline* outline, double thickness) {
    if (!outline) {
        m.Note(m.boardName, 0, "board left out: the file has no board outline");
        return 0;
    }
    if (!(thickness > 0) || !step::InRange(thickness)) {
        m.Note(m.boardName, outline->line,
               "board left out: its thickness " + Number(outline->thickness) +
                   (thickness > 0 ? " is out of range" : " is not above 0"));
        return 0;
    }
    std::vector<step::Note> notes;
    const step::BoardProfile plan = step::MakeBoardProfile(*outline, m.board.holes, m.scale, notes);
    for (step::Note& n : notes) m.Note(m.boardName, n.line, std::move(n.text));
    return plan.made ? m.text.Extrusion(plan.profile, 0, thickness) : 0;
}

// Which library entry each placement takes: the first with its package name and part number;
// the library's size for none.
std::vector<size_t> MatchEntries(Making& m) {
    std::map<std::pair<std::string, std::string>, size_t> entryIndex;
    for (size_t i = 0; i < m.library.entries.size(); ++i)
        entryIndex.emplace(std::make_pair(m.library.entries[i].geometry, m.library.entries[i].part), i);
    std::vector<size_t> entryOf(m.board.placements.size(), m.library.entries.size());
    for (size_t i = 0; i < m.board.placements.size(); ++i) {
        const Placement& p = m.board.placements[i];
        if (!step::InRange(p.x * m.scale) || !step::InRange(p.y * m.scale) || !step::InRange(p.offset * m.scale)) {
            m.Note(m.boardName, p.line, "placement of " + p.refdes + " left out: its position is out of range");
            continue;
        }
        auto it = entryIndex.find({p.package, p.part});
        if (it == entryIndex.end()) {
            m.Note(m.boardName, p.line,
                   "placement of " + p.refdes + " left out: no library entry " + Quoted(p.package) + " " + Quoted(p.part));
            continue;
        }
        entryOf[i] = it->second;
    }
    return entryOf;
}

struct Shape {
    step::StepText::Product product;
    size_t bodies = 0;
};

// One entry's shape as a product of its own, or none with a note why.
std::optional<Shape> WriteShape(Making& m, const LibraryEntry& e, size_t uses, std::vector<int>& solids) {
    const std::string name = Quoted(e.geometry) + " " + Quoted(e.part);
    auto leaveOut = [&](const std::string& why) {
        m.Note(m.libraryName, e.line,
               "library entry " + name + " left out with its " + std::to_string(uses) +
                   (uses == 1 ? " placement: " : " placements: ") + why);
        return std::nullopt;
    };
    const std::optional<double> scale = MillimetresPerUnit(e.units);
    if (!scale) return leaveOut("its units " + Quoted(e.units) + " are unknown");
    double height = e.height * *scale;
    if (height < 0) return leaveOut("its height " + Number(e.height) + " is below 0");
    if (!step::InRange(height)) return leaveOut("its height " + Number(e.height) + " is out of range");
    std::vector<step::Profile> bodies;
    std::string problem;
    if (!step::MakeEntryBodies(e, *scale, bodies, problem)) return leaveOut(problem);
    if (height == 0) {
        height = kZeroHeight;
        m.Note(m.libraryName, e.line, "library entry " + name + " has height 0: made " + Number(kZeroHeight) + " mm high");
    }
    std::vector<int> own;
    for (const step::Profile& body : bodies) own.push_back(m.text.Extrusion(body, 0, height));
    solids.insert(solids.end(), own.begin(), own.end());
    return Shape{m.text.Part(e.geometry + " " + e.part, own), own.size()};
}

}  // namespace

StepModel MakeStepModel(const BoardModel& board, const std::string& boardName, const LibraryModel& library,
                        const std::string& libraryName, const StepOptions& options) {
    StepModel model;
    model.placements = board.placements.size();
    step::StepText text(options.fileName, IsoTime(board.header.date), options.system);
    Making m{board, library, boardName, libraryName, text, model};
    m.scale = BoardScale(m);

    // Top parts stand on the top face, z = thickness; bottom parts hang from the bottom face, z = 0.
    const Outline* outline = BoardOutline(board);
    const double thickness = outline ? outline->thickness * m.scale : 0;
    const double top = thickness > 0 && step::InRange(thickness) ? thickness : 0;
    const int boardSolid = WriteBoard(m, outline, thickness);

    const std::vector<size_t> entryOf = MatchEntries(m);
    std::vector<size_t> uses(library.entries.size(), 0);
    for (size_t e : entryOf)
        if (e < uses.size()) ++uses[e];
    std::vector<std::optional<Shape>> shapes(library.entries.size());
    std::vector<int> partSolids;
    for (size_t i = 0; i < library.entries.size(); ++i)
        if (uses[i] > 0) shapes[i] = WriteShape(m, library.entries[i], uses[i], partSolids);

    // The assembly: the board where it is, each part at its placement.
    std::vector<int> placements;
    std::vector<std::pair<const step::StepText::Product*, std::string>> occurrences;
    std::optional<step::StepText::Product> boardProduct;
    if (boardSolid) {
        boardProduct = text.Part("board", {boardSolid});
        placements.push_back(text.Placement(0, 0, 0, {0, 0, 1}, {1, 0, 0}));
        occurrences.emplace_back(&*boardProduct, "board");
        model.board = true;
        ++model.solids;
    }
    for (size_t i = 0; i < board.placements.size(); ++i) {
        if (entryOf[i] >= shapes.size() || !shapes[entryOf[i]]) continue;
        const Placement& p = board.placements[i];
        const bool bottom = IsBottomSide(p.side);
        const PlacementTransform t = MakePlacementTransform(p.x * m.scale, p.y * m.scale, p.rotation, bottom);
        const PlacementAxes axes = PlacementFrame(t);
        const double offset = p.offset * m.scale;
        placements.push_back(text.Placement(t.x, t.y, bottom ? -offset : top + offset, {axes.z[0], axes.z[1], axes.z[2]},
                                            {axes.x[0], axes.x[1], axes.x[2]}));
        occurrences.emplace_back(&shapes[entryOf[i]]->product, p.refdes);
        ++model.parts;
        model.solids += shapes[entryOf[i]]->bodies;
    }
    const step::StepText::Product assembly =
        text.Assembly(board.header.name.empty() ? std::string("board assembly") : board.header.name, placements);
    for (size_t i = 0; i < occurrences.size(); ++i)
        text.Occurrence(assembly, *occurrences[i].first, placements[i], occurrences[i].second);
    if (boardSolid) text.Colour({boardSolid}, kBoardColour);
    if (!partSolids.empty()) text.Colour(partSolids, kPartColour);
    model.text = text.Finish();
    return model;
}

StepModel StepModelFromTexts(std::string_view boardText, const std::string& boardName, std::string_view libraryText,
                             const std::string& libraryName, const StepOptions& options) {
    // What the files do wrong as IDF is the checker's business; the model takes what reads.
    std::vector<Violation> ignored;
    const BoardModel board = ReadBoardText(boardText, boardName, ignored);
    const LibraryModel library = ReadLibraryText(libraryText, libraryName, ignored);
    return MakeStepModel(board, boardName, library, libraryName, options);
}

StepModel StepModelFromFiles(const std::string& boardPath, const std::string& libraryPath, const StepOptions& options) {
    // The board file first: the one a missing pair is reported by.
    const std::string boardText = ReadWholeFile(boardPath);
    return StepModelFromTexts(boardText, boardPath, ReadWholeFile(libraryPath), libraryPath, options);
}

std::string FormatStepNote(const StepNote& note) {
    // Notes quote names from the files, which must not reach a terminal as control codes.
    return TerminalText(note.file + (note.line > 0 ? ":" + std::to_string(note.line) : std::string()) + ": " +
                        note.text);
}

std::string StepSummary(const StepModel& model) {
    return "3D model: " + std::to_string(model.solids) + (model.solids == 1 ? " solid" : " solids") + " written (" +
           (model.board ? "the board" : "no board") + " and " + std::to_string(model.parts) + " of " +
           std::to_string(model.placements) + " parts); " + std::to_string(model.notes.size()) + " left out or changed";
}

}  // namespace corvane::idf
