#pragma once
// Names and other text from an IDF file, made safe for where they are shown. A file's bytes are
// whatever its writer made them: UTF-8, the writer's 8-bit code page, or control characters that a
// terminal would obey and that XML does not allow.

#include <string>
#include <string_view>

namespace corvane::idf {

// For a terminal: each byte of a control character (C0, DEL, and C1 whether a raw byte or UTF-8)
// and each byte that is not part of well-formed UTF-8 as "\xNN" (lower-case hex); all else as it is.
std::string TerminalText(std::string_view bytes);

// For XML character data or an attribute value in a UTF-8 document: well-formed UTF-8 as it is,
// any other byte read as Windows-1252 (the host's 8-bit code page; its five unassigned bytes as
// U+FFFD), control characters as blanks, U+FFFE and U+FFFF (no XML characters) as U+FFFD, and
// & < > " as entities.
std::string XmlText(std::string_view bytes);

}  // namespace corvane::idf
