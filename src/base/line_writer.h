#pragma once
// One output channel: assembles lines from text items and column stops, tracks its column, ends
// lines with CR LF and buffers its output (no flush per line). A write that fails throws
// WriteFailure, and the channel remembers it: no later write goes out, and Close reports it.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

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

// Where a channel's bytes go: the output file, or in tests anything that may fail.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all of bytes; false with the system's error number in error when it cannot.
    virtual bool Write(std::string_view bytes, int& error) = 0;
    // Completes and releases the target; false with the error number when that fails.
    virtual bool Close(int& error) = 0;
    // Makes what was written so far readable under the target's name; false with the error number
    // when that fails.
    virtual bool Flush(int& error) {
        (void)error;
        return true;
    }
};

class LineWriter {
public:
    explicit LineWriter(ColumnStops stops) : stops_(stops) {}
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Creates or empties the file. Returns false when it cannot be opened for writing;
    // OpenError() then gives the system's reason.
    bool Open(const std::string& path);
    const std::string& OpenError() const { return openError_; }
    // Writes to sink; name stands for it in messages.
    void OpenSink(std::unique_ptr<ByteSink> sink, std::string name);
    // Keeps everything in memory instead of a file (tests); Contents() returns it.
    void OpenInMemory();
    // Writes what is buffered and closes; returns false when any write of this channel failed
    // (Failure() then says which and why), also when called again after closing.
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
    // Puts everything written so far into the file under its own name, for a reader while the
    // channel is still open (the completion message sends the user to the report).
    void Flush();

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

// The three output files of a run by their channel numbers: board 2, library 3, report 4.
struct OutputChannels {
    LineWriter board{ColumnStops::Guarded};
    LineWriter library{ColumnStops::Guarded};
    LineWriter report{ColumnStops::Wrap};

    void FlushAll() {
        board.Flush();
        library.Flush();
        report.Flush();
    }
    void CloseAll() {
        board.Close();
        library.Close();
        report.Close();
    }
};

}  // namespace corvane::base
