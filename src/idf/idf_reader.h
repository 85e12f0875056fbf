#pragma once
// A reader of IDF 2.0 and 3.0 board and library files of the core's own, independent of the
// writers. It reads as much as it can into the model and reports, line by line, every place where
// the text is not what a conforming IDF reader accepts: sections, header records, field counts,
// keywords, numbers with "." and closed quotes, lines longer than kMaxLineBytes, and a file that
// ends in the middle of a line inside a section (cut off). Loop geometry and the match of
// placements with library entries are judged by the checker (idf_checker.h). Lines may end in
// CR LF or LF.
//
// Reading is linear in the file's size. Violations go to a sink as they are found, so a caller
// keeps only what it wants of them; a file read through IdfInput::FromFile is never held whole.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "idf/idf_input.h"
#include "idf/idf_model.h"

namespace corvane::idf {

// Receives each violation as the reader finds it.
using ViolationSink = std::function<void(Violation&&)>;

// A model holds each record of its file in a record of fixed size (a point 40 bytes, a drilled hole
// 160, a placement 200), which for the lines exporters write is one to five times the line. A file
// whose records would need more than kModelBytesPerInputByte times its size, once past
// kModelFloorBytes, can only be a damaged one of many short records (a point of one field is a line
// of two bytes): reading it into a model stops with IdfReadError before it takes the machine's
// memory. The checker keeps no model and reads such a file to its end.
inline constexpr std::uint64_t kModelBytesPerInputByte = 8;
inline constexpr std::uint64_t kModelFloorBytes = std::uint64_t{8} << 20;

// The model of a board or library file; violations go to `sink` (which may be empty to drop them).
// Numbers that only fail by a decimal comma are still read (with the comma taken as the point), so
// the model stays usable for a drawing. Throws IdfReadError as IdfInput does, and for a model
// past the size above.
BoardModel ReadBoard(IdfInput& input, const ViolationSink& sink);
LibraryModel ReadLibrary(IdfInput& input, const ViolationSink& sink);

// `file` names the text in the violations, which are appended to `violations` in the order found.
BoardModel ReadBoardText(std::string_view text, const std::string& file, std::vector<Violation>& violations);
LibraryModel ReadLibraryText(std::string_view text, const std::string& file, std::vector<Violation>& violations);

// What a reader that keeps no model hands on, record by record, as it reads (for the checker,
// whose memory then stays small whatever the file holds). Every member may be empty.
struct RecordSink {
    ViolationSink violation;
    // Each outline section of a board file as it opens, with its kind; then each point record of
    // the open outline section or library entry, then `pointsEnd` once when that section closes.
    std::function<void(OutlineKind)> outlineStart;
    std::function<void(const LoopPoint&)> point;
    std::function<void()> pointsEnd;
    // Each placement once its second record is read, or when its section ends without one.
    std::function<void(const Placement&)> placement;
    // Each library entry when its section closes, without its points and properties.
    std::function<void(const LibraryEntry&)> entry;
    // Each drilled hole record.
    std::function<void(const DrilledHole&)> hole;
};

// Reads as ReadBoard and ReadLibrary do and reports the same violations, but keeps no records.
void ScanBoard(IdfInput& input, const RecordSink& sink);
void ScanLibrary(IdfInput& input, const RecordSink& sink);

// The whole file as bytes. Throws IdfReadError naming the path when it cannot be read or is larger
// than kMaxInputBytes.
std::string ReadWholeFile(const std::string& path);

// The library file that goes with a board file: the board's name with the extension .emp.
std::string DefaultLibraryPath(const std::string& boardPath);

}  // namespace corvane::idf
