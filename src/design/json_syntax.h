#pragma once
// A plain, slow-but-sure JSON syntax check used only after the fast parser has refused a snapshot:
// the fast parser says that something is wrong but not where, so this walks the text once more to
// find the first fault with its byte offset and a message a person can act on.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvane::design {

struct JsonFault {
    size_t offset = 0;  // byte offset of the fault in the text
    std::string message;
};

// The first syntax fault of text (RFC 8259 JSON, UTF-8), or nothing when the text is valid JSON.
// Containers nested deeper than maxDepth count as a fault. Linear time, memory bounded by maxDepth.
std::optional<JsonFault> FindJsonFault(std::string_view text, size_t maxDepth);

// True when token is exactly one JSON number (no surrounding space).
bool IsJsonNumber(std::string_view token);

struct TextPosition {
    size_t line = 1;    // 1-based
    size_t column = 1;  // 1-based, in characters (UTF-8 sequences count once)
};

// The line and column of a byte offset (clamped to the text's end).
TextPosition PositionAt(std::string_view text, size_t offset);

}  // namespace corvane::design
