#pragma once
// Where the IDF reader takes its text from: a text already in memory, or a file read a piece at a
// time so that a large file is never held whole. Both hand on the same lines: split at LF, a CR
// before the LF dropped, a line longer than kMaxLineBytes cut to its start (and marked), and both
// say whether the last line had no line end, which is how a file cut off in the middle shows.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::idf {

// A file that cannot be opened or read, or that is larger than the reader takes.
class IdfReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest line the reader takes whole, in bytes without its line end. No IDF record comes near
// it; a longer line is a violation, and only its first kMaxLineBytes bytes are read, so that a
// file of one endless line needs no more memory than this.
inline constexpr std::size_t kMaxLineBytes = 65536;

// The most bytes the reader takes from one file. A regular file that holds more is refused before
// anything is read; a pipe or device that goes on past it stops there. The largest board the
// system accepts (32767 components, every pin a drilled hole) exports some tens of megabytes.
inline constexpr std::uint64_t kMaxInputBytes = std::uint64_t{1} << 30;

struct ReadLimits {
    std::uint64_t inputBytes = kMaxInputBytes;
    std::size_t chunkBytes = std::size_t{1} << 20;  // read at a time; small values let tests cut lines anywhere
};

// Receives one line: its text without the line end (valid only during the call), and whether the
// line was longer than kMaxLineBytes and has been cut to that length.
using LineHandler = std::function<void(std::string_view line, bool tooLong)>;

class IdfInput {
public:
    // The text is not copied: it must outlive the input.
    static IdfInput FromText(std::string_view text, std::string name);
    // Opens the file. Throws IdfReadError naming the path when it cannot be opened, is a directory,
    // or is a regular file larger than limits.inputBytes.
    static IdfInput FromFile(const std::string& path, const ReadLimits& limits = {});

    IdfInput(IdfInput&&) noexcept;
    IdfInput& operator=(IdfInput&&) noexcept;
    ~IdfInput();

    // The name violations carry: the text's name or the file's path.
    const std::string& Name() const { return name_; }

    // Hands on every line from where reading stands to the end (a text: every line, each time);
    // returns true when the last line had no line end. Throws IdfReadError when the file cannot be
    // read or goes on past limits.inputBytes.
    bool ForEachLine(const LineHandler& handler);

    // Whether the input can be read again from its start: a text or a regular file, not a pipe.
    bool CanRewind() const { return !file_ || regular_; }
    // Back to the start. Throws IdfReadError when the file cannot be read again.
    void Rewind();

    // The whole content. Throws IdfReadError as ForEachLine does.
    std::string ReadAll();

private:
    IdfInput() = default;
    // The next piece of the file into `chunk`, its size added to `read`; 0 at the end.
    size_t Read(std::vector<char>& chunk, std::uint64_t& read);

    std::string name_;
    std::string_view text_;
    std::unique_ptr<std::ifstream> file_;  // null for a text
    std::uintmax_t size_ = 0;               // of a regular file, when known
    bool regular_ = false;
    ReadLimits limits_;
};

}  // namespace corvane::idf
