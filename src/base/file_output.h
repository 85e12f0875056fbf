#pragma once
// The one way every file of the program goes out: the export's files, snapshots, pictures, the
// settings file and the standard output. A file is written under a temporary name beside its
// target, completed on disk, and takes the target's place only when the work that filled it
// succeeded, so the target is either what it was or the whole new file. A device, a FIFO or a
// standard stream cannot be replaced: it is written directly. Every file-system call for an
// output is made here, so that each system's side of them lives in one place.

#include <cstdio>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace corvane::base {

// The system's text for an error number ("No space left on device").
std::string SystemReason(int error);

// What a name is on disk, as far as an output is concerned.
enum class OutputPathKind {
    Missing,  // nothing of that name: a new file
    File,     // a regular file: replaced
    Folder,   // refused
    Stream,   // a device, a FIFO, a socket or a standard stream: written directly
    Unknown,  // the system cannot say (a loop of symbolic links, a folder that cannot be searched)
};

// error receives the system's error number for Unknown (and EISDIR for Folder).
OutputPathKind KindOfOutputPath(const std::string& path, int& error);

// Whether a file of that name exists (a question before it is overwritten).
bool OutputExists(const std::string& path);

// Whether two names are one file: existing files by device and inode (so through hard and
// symbolic links too), others by their resolved paths.
bool SameFile(const std::string& a, const std::string& b);

// The name under which a stopped run keeps what it wrote for target: "board.emn.partial".
std::string PartialName(const std::string& target);

// Where an output's bytes go, and how the output is settled once they are all there. The file
// outputs of CreateOutput implement it; tests give any of the steps a failure of their own.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all of bytes; false with the system's error number in error when it cannot.
    virtual bool Write(std::string_view bytes, int& error) = 0;
    // Hands what was written so far to the system; false with the error number when that fails.
    virtual bool Flush(int& error) {
        (void)error;
        return true;
    }
    // Completes the bytes on disk and releases the file. The target is not touched yet.
    virtual bool Close(int& error) = 0;

    // Once closed, an output is settled one of three ways (a later call does nothing):
    // the finished file takes the target's place, and an older "NAME.partial" of the target goes;
    virtual bool Replace(int& error) {
        (void)error;
        return true;
    }
    // what was written stays beside the target as "NAME.partial", the target untouched; keptAs
    // receives that name, or stays empty where nothing is kept (an output written directly);
    virtual bool KeepPartial(std::string& keptAs, int& error) {
        (void)error;
        keptAs.clear();
        return true;
    }
    // or what was written goes, and the target is untouched.
    virtual void Discard() {}

    // Where the finished bytes can be read back before they take the target's place.
    virtual std::string WorkingName() const { return std::string(); }
};

// Opens the output for target: a new temporary file beside it, or the target itself where it is
// a device, FIFO or standard stream. Through a symbolic link the linked file is the one replaced,
// as writing through the link would change it. Null, with the system's error number in error,
// when it cannot be created (EISDIR for a folder).
std::unique_ptr<ByteSink> CreateOutput(const std::string& target, int& error);

// The process's standard output and standard error, written directly and never closed. On a
// Windows console the UTF-8 text goes out as UTF-16, so that every name shows as it is whatever
// the console's code page; redirected, the bytes go out as they are.
std::unique_ptr<ByteSink> StandardOutputSink();
std::unique_ptr<ByteSink> StandardErrorSink();

// Whether a standard stream is a terminal or console that a person reads, rather than a file, a
// pipe or a device such as NUL.
bool IsConsole(std::FILE* stream);

// Writes bytes as the whole new content of target through CreateOutput and puts it in place. On
// failure the target is as it was, nothing is left beside it, and error holds the reason.
bool WriteWholeFile(const std::string& target, std::string_view bytes, int& error);

// A stream buffer over a sink, for text written through an std::ostream (the standard output of
// the command line). The first failed write is remembered: the stream fails from then on, and
// Error() tells why.
class SinkStreamBuf final : public std::streambuf {
public:
    explicit SinkStreamBuf(std::unique_ptr<ByteSink> sink) : sink_(std::move(sink)) {}
    ~SinkStreamBuf() override;
    SinkStreamBuf(const SinkStreamBuf&) = delete;
    SinkStreamBuf& operator=(const SinkStreamBuf&) = delete;

    // The system's error number of the first failed write or flush; 0 when none failed.
    int Error() const { return error_; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* s, std::streamsize count) override;
    int sync() override;

private:
    bool Drain();

    std::unique_ptr<ByteSink> sink_;
    std::string pending_;
    int error_ = 0;
};

// Flushes out and says why its text did not all arrive; empty when it did. The reason is the
// system's where the stream runs over a SinkStreamBuf.
std::string StreamFailure(std::ostream& out);

}  // namespace corvane::base
