#pragma once
// One output channel: assembles lines from text items and column stops, tracks its column, ends
// lines with CR LF and buffers its output (no flush per line). A write that fails throws
// WriteFailure, and the channel remembers it: no later write goes out, and Close reports it.
// The file goes out the one way of file_output: closing completes it beside its target, and the
// run then settles it (in place, kept as NAME.partial, or dropped).

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_output.h"

namespace corvane::base {

enum class ColumnStops {
    // The report's rule: a stop already passed ends the line and starts the next one with n-1
    // spaces; a stop reached exactly writes nothing.
    Wrap,
    // The IDF files' rule: a record must stay on one line and its fields apart, so a stop that is
    // reached or passed writes one space (none after a space) and never ends the line.
    Guarded,
};

// Lines that could not be written: the file is incomplete, so the export ends. what() is the
// message text, naming the file and the system's reason.
struct WriteFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline constexpr const char* kWriteErrorTitle = "Write Error";

// The characters of UTF-8 text: the bytes that start one. The files' columns count characters, as
// the system's 8-bit code page wrote one byte for each.
inline int CharacterCount(std::string_view text) {
    int count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

class LineWriter {
public:
    explicit LineWriter(ColumnStops stops) : stops_(stops) {}
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Creates the file beside its target (a device is opened directly). Returns false when it
    // cannot be created; OpenError() then gives the system's reason. The target is not touched
    // until the channel is settled.
    bool Open(const std::string& path);
    const std::string& OpenError() const { return openError_; }
    // Writes to sink; name stands for it in messages.
    void OpenSink(std::unique_ptr<ByteSink> sink, std::string name);
    // Keeps everything in memory instead of a file (tests); Contents() returns it.
    void OpenInMemory();
    // Writes what is buffered and completes the file, still beside its target; returns false when
    // any write of this channel failed (Failure() then says which and why), also when called again
    // after closing.
    bool Close();
    bool IsOpen() const { return open_; }
    const std::string& Contents() const { return buffer_; }
    // The message of the first failed write since the channel was opened; empty when none failed.
    const std::string& Failure() const { return failure_; }

    LineWriter& Text(std::string_view text);
    LineWriter& Tab(int column);  // column counted from 1
    LineWriter& Spc(int count);
    void EndLine();
    void Line(std::string_view text) { Text(text).EndLine(); }

    int Column() const { return column_; }
    // Hands everything written so far to the system (a device's reader sees it at once).
    void Flush();

    // The file's settling, once the run knows how it ended; each closes the channel first. A
    // channel without a file (in memory, never opened, or already settled) has nothing to settle.
    bool HasFile() const { return sink_ != nullptr; }
    // The name the channel was opened with, the target.
    const std::string& Name() const { return name_; }
    // Where the closed file can be read back before it takes the target's place.
    std::string WorkingName() const { return sink_ ? sink_->WorkingName() : std::string(); }
    // The file takes the target's place; false with the system's error number when it cannot, or
    // with EIO when a write of the channel had failed (an incomplete file never replaces one).
    bool Replace(int& error);
    // What was written stays beside the target as NAME.partial; keptAs receives that name, empty
    // where nothing is kept.
    bool KeepPartial(std::string& keptAs, int& error);
    // What was written goes; the target stays as it was.
    void Discard();

private:
    void Start();
    void CheckWritable() const;
    void FlushIfFull();
    void WriteBuffer();
    void RecordFailure(int error);

    ColumnStops stops_;
    std::unique_ptr<ByteSink> sink_;
    std::string name_;
    std::string failure_;
    std::string openError_;
    bool open_ = false;
    bool inMemory_ = false;
    std::string buffer_;
    int column_ = 1;
    char last_ = '\n';
};

// The outputs of a run by what they hold, in the order in which a run that reaches its end puts
// them in place: the board file last, since it is the file a reader opens first and the one that
// names the others, so whoever finds a new board file finds the library and report it goes with.
// A further output of the run takes its place before Board: the 3D model, made from the files.
enum class OutputRole { Library, Report, Step, Board };

struct RunOutput {
    OutputRole role;
    LineWriter* channel;
};

// The output files of a run by their channel numbers: board 2, library 3, report 4, and the 3D
// model, open only when the run writes one.
struct OutputChannels {
    LineWriter board{ColumnStops::Guarded};
    LineWriter library{ColumnStops::Guarded};
    LineWriter report{ColumnStops::Wrap};
    LineWriter step{ColumnStops::Wrap};

    void CloseAll() {
        board.Close();
        library.Close();
        report.Close();
        step.Close();
    }
    // Every output of the run with its role, in channel order.
    std::vector<RunOutput> Outputs() {
        return {{OutputRole::Board, &board},
                {OutputRole::Library, &library},
                {OutputRole::Report, &report},
                {OutputRole::Step, &step}};
    }
};

}  // namespace corvane::base
