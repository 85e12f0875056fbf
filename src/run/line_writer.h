#pragma once
// One output channel: assembles lines from text items and column stops, tracks its column, ends
// lines with CR LF and buffers its output (no flush per line). A failing write throws SectionStop.

#include <cstdio>
#include <string>
#include <string_view>

namespace corvane::run {

enum class ColumnStops {
    // The report's rule: a stop already passed ends the line and starts the next one with n-1
    // spaces; a stop reached exactly writes nothing.
    Wrap,
    // The IDF files' rule: a record must stay on one line and its fields apart, so a stop that is
    // reached or passed writes one space (none after a space) and never ends the line.
    Guarded,
};

class LineWriter {
public:
    explicit LineWriter(ColumnStops stops) : stops_(stops) {}
    ~LineWriter();
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // Creates or empties the file. Returns false when it cannot be opened for writing.
    bool Open(const std::string& path);
    // Keeps everything in memory instead of a file (tests); Contents() returns it.
    void OpenInMemory();
    // Flushes and closes; returns false when the last write failed. Safe to call when closed.
    bool Close();
    bool IsOpen() const { return open_; }
    const std::string& Contents() const { return buffer_; }

    LineWriter& Text(std::string_view text);
    LineWriter& Tab(int column);  // column counted from 1
    LineWriter& Spc(int count);
    void EndLine();
    void Line(std::string_view text) { Text(text).EndLine(); }

    int Column() const { return column_; }
    // Puts everything written so far into the file, for a reader while it is still open.
    void Flush();

private:
    void FlushIfFull();

    ColumnStops stops_;
    std::FILE* file_ = nullptr;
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

}  // namespace corvane::run
