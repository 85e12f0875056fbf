#pragma once
// A reader of IDF 2.0 and 3.0 board and library files of the core's own, independent of the
// writers. It reads as much as it can into the model and records, line by line, every place where
// the text is not what a conforming IDF reader accepts: sections, header records, field counts,
// keywords, numbers with "." and closed quotes. Loop geometry and the match of placements with
// library entries are judged by the checker (idf_checker.h). Lines may end in CR LF or LF.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "idf/idf_model.h"

namespace corvane::idf {

// A file that cannot be opened or read.
class IdfReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `file` names the text in the violations. Numbers that only fail by a decimal comma are still read
// (with the comma taken as the point), so the model stays usable for a drawing.
BoardModel ReadBoardText(std::string_view text, const std::string& file, std::vector<Violation>& violations);
LibraryModel ReadLibraryText(std::string_view text, const std::string& file, std::vector<Violation>& violations);

// The whole file as bytes. Throws IdfReadError naming the path when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The library file that goes with a board file: the board's name with the extension .emp.
std::string DefaultLibraryPath(const std::string& boardPath);

}  // namespace corvane::idf
