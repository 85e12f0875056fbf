#include "idf/idf_preview.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

#include "idf/idf_reader.h"
#include "idf/idf_text.h"
#include "idf/preview_scene.h"

namespace corvane::idf {

namespace {

constexpr double kPixelWidth = 1200;  // the picture's width; its height follows the board

// Sizes of the picture's own parts, in pixels of the picture: the same on every board.
constexpr double kTitleFontPx = 20;
constexpr double kTitleMinFontPx = 9;
constexpr double kTitleBandPx = 36;
constexpr double kLegendFontPx = 14;
constexpr double kLegendRowPx = 24;
constexpr double kLegendColumns = 3;
constexpr double kSwatchWidthPx = 28, kSwatchHeightPx = 16;
constexpr double kScaleBarPx = 8;
// About the average width of a character of DejaVu Sans, in font sizes: enough to keep a title
// inside the picture without measuring its text.
constexpr double kCharWidthEm = 0.6;

// Seven significant digits: far below a drawing's resolution, and short. Every length reaching here
// is bounded (see Far), so nothing is infinite; the guard keeps the text finite if that ever fails.
std::string Fmt(double v) {
    if (std::fabs(v) < 1e-9 || !std::isfinite(v)) return "0";
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    return std::string(buf, res.ptr);
}

// Lines keep their width on the screen whatever the picture is scaled by, in a viewer that zooms
// it as in the picture at its own size; so do their dashes.
constexpr const char* kScreenStroke = " vector-effect=\"non-scaling-stroke\"";

std::string StyleAttrs(const PreviewStyle& s, double widthPx) {
    std::string out = " stroke=\"" + std::string(s.stroke) + "\" fill=\"" + s.fill + "\"";
    if (s.fillOpacity != 1) out += " fill-opacity=\"" + Fmt(s.fillOpacity) + "\"";
    out += " stroke-width=\"" + Fmt(widthPx) + "\"";
    if (s.dashPx > 0) out += " stroke-dasharray=\"" + Fmt(s.dashPx) + " " + Fmt(s.gapPx) + "\"";
    return out;
}

// The path data of every loop of one outline, arcs as true SVG arcs, a full circle as two half
// arcs. `k` scales (library units into board units).
std::string LoopsPath(const std::vector<LoopPoint>& pts, double k) {
    std::string d;
    ForEachPathStep(pts, k, [&d](const PathStep& s) {
        switch (s.kind) {
        case PathStep::Kind::Move: d += "M" + Fmt(s.x) + " " + Fmt(s.y); break;
        case PathStep::Kind::Line: d += "L" + Fmt(s.x) + " " + Fmt(s.y); break;
        case PathStep::Kind::Arc:
            // Positive angles run counter-clockwise in the file's y-up frame, which is the
            // drawing group's own frame.
            d += "A" + Fmt(s.r) + " " + Fmt(s.r) + " 0 " + (std::fabs(s.sweepDegrees) > 180 ? "1 " : "0 ") +
                 (s.sweepDegrees > 0 ? "1 " : "0 ") + Fmt(s.x) + " " + Fmt(s.y);
            break;
        case PathStep::Kind::Circle:
            d += "M" + Fmt(s.x + s.r) + " " + Fmt(s.y) + "A" + Fmt(s.r) + " " + Fmt(s.r) + " 0 1 1 " + Fmt(s.x - s.r) + " " +
                 Fmt(s.y) + "A" + Fmt(s.r) + " " + Fmt(s.r) + " 0 1 1 " + Fmt(s.x + s.r) + " " + Fmt(s.y) + "Z";
            break;
        case PathStep::Kind::Close: d += "Z"; break;
        }
    });
    return d;
}

// 1, 2 or 5 times a power of ten, at most `limit`.
double ScaleLength(double limit) {
    if (!(limit > 0)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(limit)));
    for (double m : {5.0, 2.0, 1.0})
        if (m * p <= limit) return m * p;
    return p;
}

// The title's text and font size: as large as kTitleFontPx where it fits the picture's width,
// smaller where it does not, and its name cut short (with an ellipsis) where even the smallest
// size would run off.
std::pair<std::string, double> FitTitle(const std::string& name, const std::string& rest, double roomPx) {
    auto chars = [](const std::string& text) {
        std::size_t n = 0;
        for (unsigned char c : text) n += (c & 0xc0) != 0x80;  // a UTF-8 sequence counts once
        return static_cast<double>(n);
    };
    const double fits = roomPx / kCharWidthEm;  // characters times font size that fit
    double size = std::min(kTitleFontPx, fits / std::max(1.0, chars(name + rest)));
    if (size >= kTitleMinFontPx) return {name + rest, size};
    size = kTitleMinFontPx;
    const double keep = std::max(1.0, fits / size - chars(rest) - 1);
    std::string cut;
    double n = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool starts = (static_cast<unsigned char>(name[i]) & 0xc0) != 0x80;
        if (starts && ++n > keep) break;
        cut += name[i];
    }
    return {cut + "\xe2\x80\xa6" + rest, size};
}

}  // namespace

std::string DrawPreviewSvg(const BoardModel& board, const LibraryModel& library) {
    const std::string& units = board.header.units;
    const PreviewScene scene = MakePreviewScene(board, library);

    PreviewBox box = scene.extent;
    if (box.Empty()) {
        box.Add(0, 0);
        box.Add(100, 100);
    }
    double w = box.maxX - box.minX, h = box.maxY - box.minY;
    const double size = std::max({w, h, 1e-6});
    if (w < size / 20) w = size / 20;
    if (h < size / 20) h = size / 20;
    const double u = size / 100;  // one hundredth of the board's larger side
    const double margin = 5 * u;
    const double canvasW = w + 2 * margin;
    // One pixel of the picture at its own size, in the file's units: what the title, the legend,
    // the scale bar and the markers are measured in, so that they keep their size on a board of any
    // shape (a tall narrow board is drawn at many pixels a unit).
    const double px = canvasW / kPixelWidth;
    const double titleH = kTitleBandPx * px;
    const double rowH = kLegendRowPx * px;

    // Labels need room: below about a 2u square of board per part they only pile up into ink, and
    // tens of thousands of text runs make the picture slow to show. Then the legend says so.
    const bool labels = static_cast<double>(board.placements.size()) * 4 * u * u <= w * h;
    const double legendRows = std::ceil(static_cast<double>(scene.legend.size()) / kLegendColumns) + (labels ? 0 : 1);
    const double legendTop = titleH + h + 2 * margin;
    const double canvasH = legendTop + legendRows * rowH + 3 * kScaleBarPx * px + 2 * kLegendFontPx * px;

    // The drawing group maps file coordinates (y up) onto the canvas (y down).
    const double tx = margin - box.minX, ty = titleH + margin + box.maxY;

    std::string s;
    // Room for the whole picture at once: a string that doubles as it fills holds up to twice the
    // picture for a moment, which for a board of long outlines is most of the memory a preview takes.
    size_t outlinePoints = 0;
    for (const Outline& o : board.outlines) outlinePoints += o.points.size();
    s.reserve(4096 + board.outlines.size() * 160 + board.placements.size() * 200 + board.holes.size() * 100 +
              outlinePoints * 16);
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.2\""
         " baseProfile=\"tiny\" width=\"" + Fmt(kPixelWidth) + "\" height=\"" + Fmt(std::round(kPixelWidth * canvasH / canvasW)) +
         "\" viewBox=\"0 0 " + Fmt(canvasW) + " " + Fmt(canvasH) + "\">\n";
    const std::string name = board.header.name.empty() ? std::string("(unnamed board)") : board.header.name;
    const std::string rest = " - units " + (units.empty() ? std::string("?") : units) + ", IDF " + board.header.version;
    s += "<title>" + XmlText(name + rest) + "</title>\n";
    s += "<rect x=\"0\" y=\"0\" width=\"" + Fmt(canvasW) + "\" height=\"" + Fmt(canvasH) + "\" fill=\"#ffffff\"/>\n";
    const auto [title, titlePx] = FitTitle(name, rest, kPixelWidth - 2 * margin / px);
    s += "<text x=\"" + Fmt(margin) + "\" y=\"" + Fmt(titleH * 0.7) + "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"" +
         Fmt(titlePx * px) + "\" fill=\"#000000\">" + XmlText(title) + "</text>\n";

    // Library outlines, once each, in board units.
    s += "<defs>\n";
    for (size_t i = 0; i < library.entries.size(); ++i) {
        if (!scene.entryUsed[i]) continue;
        s += "<path id=\"e" + std::to_string(i) + "\" fill-rule=\"evenodd\"" + kScreenStroke + " d=\"" +
             LoopsPath(library.entries[i].points, scene.entryScale[i]) + "\"/>\n";
    }
    s += "</defs>\n";

    s += "<g transform=\"matrix(1 0 0 -1 " + Fmt(tx) + " " + Fmt(ty) + ")\" stroke-linejoin=\"round\">\n";
    if (scene.boardOutline)
        s += "<path" + StyleAttrs(StyleOf(PreviewInk::Board), kBoardStrokePx) + kScreenStroke + " fill-rule=\"evenodd\" d=\"" +
             LoopsPath(scene.boardOutline->points, 1) + "\"/>\n";
    for (const Outline& o : board.outlines) {
        if (&o == scene.boardOutline) continue;
        s += "<path" + StyleAttrs(StyleOf(InkOf(o.kind)), kLineStrokePx) + kScreenStroke + " fill-rule=\"evenodd\" d=\"" +
             LoopsPath(o.points, 1) + "\"/>\n";
    }
    // Bottom first, so the top side lies over it as seen from above. Each part's outline is placed
    // by the one placement rule, as its matrix.
    for (int pass = 0; pass < 2; ++pass) {
        const bool bottomPass = pass == 0;
        std::string group;
        for (const PlacedPart& part : scene.parts) {
            if (part.entry == PlacedPart::kNoEntry || part.bottom != bottomPass) continue;
            const PreviewAffine m = AffineOf(part.transform);
            group += "<use xlink:href=\"#e" + std::to_string(part.entry) + "\" transform=\"matrix(" + Fmt(m.a) + " " + Fmt(m.b) +
                     " " + Fmt(m.c) + " " + Fmt(m.d) + " " + Fmt(m.e) + " " + Fmt(m.f) + ")\"/>\n";
        }
        if (!group.empty())
            s += "<g" + StyleAttrs(StyleOf(bottomPass ? PreviewInk::BottomPart : PreviewInk::TopPart), kLineStrokePx) + ">\n" +
                 group + "</g>\n";
    }
    // Crosses of a few pixels: a marker, not a shape of the board, which on a dense board would
    // cover everything at the board's scale.
    std::string crosses;
    const double c = MarkerHalfPx(w * h / (px * px), scene.missing) * px;
    for (const PlacedPart& part : scene.parts) {
        if (part.entry != PlacedPart::kNoEntry) continue;
        const double x = part.transform.x, y = part.transform.y;
        crosses += "M" + Fmt(x - c) + " " + Fmt(y - c) + "L" + Fmt(x + c) + " " + Fmt(y + c) + "M" + Fmt(x - c) + " " +
                   Fmt(y + c) + "L" + Fmt(x + c) + " " + Fmt(y - c);
    }
    if (!crosses.empty())
        s += "<path" + StyleAttrs(StyleOf(PreviewInk::MissingEntry), kMarkerStrokePx) + kScreenStroke + " d=\"" + crosses +
             "\"/>\n";
    for (int pass = 0; pass < 2; ++pass) {
        std::string group;
        for (const DrilledHole& hole : board.holes) {
            if ((hole.plating == "NPTH") != (pass == 1)) continue;
            group += "<circle cx=\"" + Fmt(Far(hole.x)) + "\" cy=\"" + Fmt(Far(hole.y)) + "\" r=\"" +
                     Fmt(Far(std::fabs(hole.diameter)) / 2) + "\"" + kScreenStroke + "/>\n";
        }
        if (!group.empty())
            s += "<g" + StyleAttrs(StyleOf(pass == 1 ? PreviewInk::UnplatedHole : PreviewInk::PlatedHole), kHoleStrokePx) +
                 ">\n" + group + "</g>\n";
    }
    s += "</g>\n";

    // Reference designators, upright, in the side's colour; under its cross for a part without
    // library entry.
    for (int pass = 0; pass < (labels ? 3 : 0); ++pass) {
        const PreviewInk ink = pass == 0 ? PreviewInk::BottomPart : pass == 1 ? PreviewInk::TopPart : PreviewInk::MissingEntry;
        std::string group;
        for (const PlacedPart& part : scene.parts) {
            const int kind = part.entry == PlacedPart::kNoEntry ? 2 : part.bottom ? 0 : 1;
            if (kind != pass) continue;
            group += "<text x=\"" + Fmt(part.transform.x + tx) + "\" y=\"" +
                     Fmt(ty - part.transform.y + (pass == 2 ? c + 1.6 * u : 0)) + "\">" +
                     XmlText(board.placements[part.placement].refdes) + "</text>\n";
        }
        if (!group.empty())
            s += "<g font-family=\"DejaVu Sans, sans-serif\" font-size=\"" + Fmt(1.6 * u) + "\" text-anchor=\"middle\" fill=\"" +
                 StyleOf(ink).stroke + "\">\n" + group + "</g>\n";
    }

    // Legend: a swatch and a label per thing drawn, in rows of three.
    const double colW = (canvasW - margin) / kLegendColumns;
    const double swatchW = kSwatchWidthPx * px, swatchH = kSwatchHeightPx * px;
    s += "<g font-family=\"DejaVu Sans, sans-serif\" font-size=\"" + Fmt(kLegendFontPx * px) + "\" fill=\"#000000\">\n";
    for (size_t i = 0; i < scene.legend.size(); ++i) {
        const PreviewInk ink = scene.legend[i];
        const PreviewStyle& st = StyleOf(ink);
        const double x = margin + static_cast<double>(i % 3) * colW;
        const double y = legendTop + std::floor(static_cast<double>(i) / kLegendColumns) * rowH;
        if (ink == PreviewInk::MissingEntry) {
            const double m = swatchH / 2, k = kMarkerHalfPx * px;
            s += "<path" + StyleAttrs(st, kMarkerStrokePx) + kScreenStroke + " d=\"M" + Fmt(x + m - k) + " " + Fmt(y + m - k) +
                 "L" + Fmt(x + m + k) + " " + Fmt(y + m + k) + "M" + Fmt(x + m - k) + " " + Fmt(y + m + k) + "L" +
                 Fmt(x + m + k) + " " + Fmt(y + m - k) + "\"/>\n";
        } else if (ink == PreviewInk::PlatedHole || ink == PreviewInk::UnplatedHole) {
            s += "<circle" + StyleAttrs(st, kLineStrokePx) + kScreenStroke + " cx=\"" + Fmt(x + swatchH / 2) + "\" cy=\"" +
                 Fmt(y + swatchH / 2) + "\" r=\"" + Fmt(swatchH * 0.45) + "\"/>\n";
        } else {
            // The board swatch is outlined in grey: the board's own stroke colour stays the board's.
            const PreviewStyle swatch = ink == PreviewInk::Board ? PreviewStyle{"#9e9e9e", st.fill, st.fillOpacity, 0, 0, ""} : st;
            s += "<rect" + StyleAttrs(swatch, kLineStrokePx) + kScreenStroke + " x=\"" + Fmt(x) + "\" y=\"" + Fmt(y) +
                 "\" width=\"" + Fmt(swatchW) + "\" height=\"" + Fmt(swatchH) + "\"/>\n";
        }
        s += "<text x=\"" + Fmt(x + swatchW + 8 * px) + "\" y=\"" + Fmt(y + swatchH * 0.85) + "\">" + XmlText(st.label) +
             "</text>\n";
    }
    if (!labels)
        s += "<text x=\"" + Fmt(margin) + "\" y=\"" + Fmt(legendTop + (legendRows - 1) * rowH + swatchH * 0.85) +
             "\">reference designators left out: " + std::to_string(board.placements.size()) +
             " parts, too dense to read</text>\n";
    s += "</g>\n";

    // Scale bar: a round length near a quarter of the board's width, in the file's unit.
    const double bar = ScaleLength(w / 4);
    const double barY = legendTop + legendRows * rowH + kScaleBarPx * px;
    const double barH = kScaleBarPx * px;
    s += "<g stroke=\"#000000\" stroke-width=\"" + Fmt(kLineStrokePx) + "\" fill=\"#000000\">\n";
    s += "<rect x=\"" + Fmt(margin) + "\" y=\"" + Fmt(barY) + "\" width=\"" + Fmt(bar) + "\" height=\"" + Fmt(barH) + "\"" +
         kScreenStroke + "/>\n";
    s += "<rect x=\"" + Fmt(margin + bar / 2) + "\" y=\"" + Fmt(barY) + "\" width=\"" + Fmt(bar / 2) + "\" height=\"" + Fmt(barH) +
         "\" fill=\"#ffffff\"" + kScreenStroke + "/>\n";
    s += "<text x=\"" + Fmt(margin + bar + 8 * px) + "\" y=\"" + Fmt(barY + barH) + "\" stroke=\"none\" font-family=\"DejaVu Sans, "
         "sans-serif\" font-size=\"" + Fmt(kLegendFontPx * px) + "\">" + XmlText(Fmt(bar) + " " + UnitName(units)) + "</text>\n";
    s += "</g>\n";
    s += "</svg>\n";
    return s;
}

std::string PreviewSvgFromTexts(std::string_view boardText, std::string_view libraryText) {
    IdfInput boardInput = IdfInput::FromText(boardText, "board");
    IdfInput libraryInput = IdfInput::FromText(libraryText, "library");
    const BoardModel board = ReadBoard(boardInput, {});
    const LibraryModel library = ReadLibrary(libraryInput, {});
    return DrawPreviewSvg(board, library);
}

PreviewModels ReadPreviewFiles(const std::string& boardPath, const std::string& libraryPath) {
    // Both files are opened before either is read, so a missing one is said before any work.
    IdfInput boardInput = IdfInput::FromFile(boardPath);
    IdfInput libraryInput = IdfInput::FromFile(libraryPath);
    PreviewModels models;
    models.board = ReadBoard(boardInput, {});
    models.library = ReadLibrary(libraryInput, {});
    return models;
}

std::string PreviewSvgFromFiles(const std::string& boardPath, const std::string& libraryPath) {
    const PreviewModels models = ReadPreviewFiles(boardPath, libraryPath);
    return DrawPreviewSvg(models.board, models.library);
}

}  // namespace corvane::idf
