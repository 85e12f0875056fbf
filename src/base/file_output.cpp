#include "base/file_output.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "text/file_path.h"
#include "text/utf16.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace corvane::base {

namespace {

namespace fs = std::filesystem;
using text::PathFromUtf8;
using text::Utf8FromPath;

// The standard streams' buffer is flushed to the system when this much is waiting.
constexpr size_t kStreamBufferSize = 1 << 16;

int ErrnoOr(int fallback) { return errno != 0 ? errno : fallback; }

#ifdef _WIN32
// The errno value a message can name for a system error of a file operation.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EIO;
    }
}

// Creates the file only if no file has the name; the name is wide, so that any name the system
// allows can be written.
std::FILE* CreateNew(const fs::path& name) {
    HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(GetLastError());
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (!file) _close(fd);
    return file;
}

// Whether the name is one of the system's devices ("nul", "con", "conout$", "com1", on older
// systems with any extension too): the system itself is asked, as its rules have changed between
// versions.
bool IsDevice(const fs::path& name) {
    HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool device = GetFileType(handle) == FILE_TYPE_CHAR;
    CloseHandle(handle);
    return device;
}

// The C library's rename refuses an existing target there; this replaces it in one step. A target
// that someone has open for a moment (another run replacing it too, a virus scanner, an indexer)
// refuses the replacement: it is tried again for a second before the refusal counts.
bool MoveOver(const fs::path& from, const fs::path& to, int& error) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD failure = GetLastError();
        if (attempt >= 50 || (failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION)) {
            error = ErrnoOf(failure);
            return false;
        }
        Sleep(20);
    }
}

bool SyncToDisk(std::FILE* file) { return _commit(_fileno(file)) == 0; }

bool NamesASystemStream(const fs::path& name) { return IsDevice(name); }
#else
std::FILE* CreateNew(const fs::path& name) {
    // "x": fails when the name exists.
    return std::fopen(name.c_str(), "wbx");
}

bool MoveOver(const fs::path& from, const fs::path& to, int& error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    error = ec.value();
    return false;
}

bool SyncToDisk(std::FILE* file) { return fsync(fileno(file)) == 0; }

// The names under /dev and /proc are the system's: /dev/stdout leads to whatever the standard
// output is, a regular file included, which must be written through, never replaced. Each link
// on the way to the file is looked at, since a link of the user's may lead there too.
bool NamesASystemStream(fs::path name) {
    std::error_code ec;
    for (int hop = 0; hop < 40; ++hop) {
        name = fs::absolute(name, ec).lexically_normal();
        if (ec) return false;
        const std::string text = name.string();
        if (text.rfind("/dev/", 0) == 0 || text.rfind("/proc/", 0) == 0) return true;
        if (!fs::is_symlink(fs::symlink_status(name, ec))) return false;
        const fs::path next = fs::read_symlink(name, ec);
        if (ec) return false;
        name = next.is_absolute() ? next : name.parent_path() / next;
    }
    return false;
}
#endif

bool WriteAll(std::FILE* file, std::string_view bytes, int& error) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size()) return true;
    error = ErrnoOr(EIO);
    return false;
}

bool FlushStream(std::FILE* file, int& error) {
    errno = 0;
    if (std::fflush(file) == 0) return true;
    error = ErrnoOr(EIO);
    return false;
}

// Writes to a stdio stream: a device, a FIFO, or the standard output (which it does not own).
class StdioSink final : public ByteSink {
public:
    StdioSink(std::FILE* file, bool owned, std::string name) : file_(file), owned_(owned), name_(std::move(name)) {}
    ~StdioSink() override {
        if (file_ && owned_) std::fclose(file_);
    }
    StdioSink(const StdioSink&) = delete;
    StdioSink& operator=(const StdioSink&) = delete;

    bool Write(std::string_view bytes, int& error) override { return WriteAll(file_, bytes, error); }
    bool Flush(int& error) override { return FlushStream(file_, error); }
    bool Close(int& error) override {
        if (!file_) return true;
        std::FILE* file = std::exchange(file_, nullptr);
        errno = 0;
        if ((owned_ ? std::fclose(file) : std::fflush(file)) == 0) return true;
        error = ErrnoOr(EIO);
        return false;
    }
    std::string WorkingName() const override { return name_; }

private:
    std::FILE* file_;
    bool owned_;
    std::string name_;
};

#ifdef _WIN32
// How many bytes of text end on a whole character: a character that a buffer cut in two waits for
// its second part.
size_t WholeCharacters(std::string_view text) {
    for (size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0u) == 0x80u) continue;  // a following byte: look further back
        const size_t length = byte >= 0xF0u ? 4 : byte >= 0xE0u ? 3 : byte >= 0xC0u ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

// A console shows narrow text in its own code page, which holds few of the names a user has and
// turns UTF-8 into something else: the text goes to it as UTF-16 instead.
class ConsoleSink final : public ByteSink {
public:
    ConsoleSink(std::FILE* stream, HANDLE console, std::string name)
        : stream_(stream), console_(console), name_(std::move(name)) {}
    ~ConsoleSink() override {
        int ignored = 0;
        Close(ignored);
    }
    ConsoleSink(const ConsoleSink&) = delete;
    ConsoleSink& operator=(const ConsoleSink&) = delete;

    bool Write(std::string_view bytes, int& error) override {
        held_.append(bytes);
        const size_t whole = WholeCharacters(held_);
        const bool written = WriteWide(std::string_view(held_).substr(0, whole), error);
        held_.erase(0, whole);
        return written;
    }
    bool Close(int& error) override {
        const bool written = WriteWide(held_, error);  // a cut character shows as U+FFFD
        held_.clear();
        return written;
    }
    std::string WorkingName() const override { return name_; }

private:
    bool WriteWide(std::string_view utf8, int& error) {
        if (utf8.empty()) return true;
        // What the C library still holds for the same console goes first.
        std::fflush(stream_);
        const std::wstring wide = text::Wide(utf8);
        for (size_t at = 0; at < wide.size();) {
            const auto chunk = static_cast<DWORD>(std::min<size_t>(wide.size() - at, 1 << 14));
            DWORD written = 0;
            if (!WriteConsoleW(console_, wide.data() + at, chunk, &written, nullptr) || written == 0) {
                error = ErrnoOf(GetLastError());
                return false;
            }
            at += written;
        }
        return true;
    }

    std::FILE* stream_;
    HANDLE console_;
    std::string name_;
    std::string held_;
};

HANDLE ConsoleOf(std::FILE* stream) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}
#endif

// A standard stream, as the system has it: a console is written as UTF-16 on Windows.
std::unique_ptr<ByteSink> StandardStreamSink(std::FILE* stream, const char* name) {
#ifdef _WIN32
    if (HANDLE console = ConsoleOf(stream)) return std::make_unique<ConsoleSink>(stream, console, name);
#endif
    return std::make_unique<StdioSink>(stream, false, name);
}

// A file written under a temporary name in the target's own folder: no reader and no second run
// ever sees a half-written target, and a process killed on the way leaves the old file whole (and
// a stray NAME.XXXXXXXXXXXX.tmp beside it). An output that is never settled goes when it is
// destroyed.
class ReplacingFile final : public ByteSink {
public:
    ReplacingFile(std::FILE* file, fs::path temporary, fs::path target)
        : file_(file), temporary_(std::move(temporary)), target_(std::move(target)) {}
    ~ReplacingFile() override { Discard(); }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Write(std::string_view bytes, int& error) override { return WriteAll(file_, bytes, error); }
    bool Flush(int& error) override { return FlushStream(file_, error); }
    // The bytes reach the disk before the name moves: a crash right after the replacement must
    // not leave an empty file where the old one was.
    bool Close(int& error) override {
        if (!file_) return true;
        std::FILE* file = std::exchange(file_, nullptr);
        errno = 0;
        bool ok = std::fflush(file) == 0 && SyncToDisk(file);
        if (!ok) error = ErrnoOr(EIO);
        errno = 0;
        if (std::fclose(file) != 0 && ok) {
            error = ErrnoOr(EIO);
            ok = false;
        }
        return ok;
    }
    bool Replace(int& error) override {
        if (settled_) return true;
        if (file_ && !Close(error)) return false;
        std::error_code ec;
        // The target keeps its permissions across the replacement.
        const fs::file_status old = fs::status(target_, ec);
        if (!ec && fs::exists(old)) fs::permissions(temporary_, old.permissions(), ec);
        if (!MoveOver(temporary_, target_, error)) return false;
        settled_ = true;
        // What an earlier stopped run kept of this target is older than the file now in place.
        fs::remove(Partial(), ec);
        return true;
    }
    bool KeepPartial(std::string& keptAs, int& error) override {
        keptAs.clear();
        if (settled_) return true;
        if (file_) {
            int ignored = 0;
            Close(ignored);  // what was written is kept, however far it got
        }
        const fs::path partial = Partial();
        if (!MoveOver(temporary_, partial, error)) {
            Discard();
            return false;
        }
        settled_ = true;
        keptAs = Utf8FromPath(partial);
        return true;
    }
    void Discard() override {
        if (settled_) return;
        settled_ = true;
        if (file_) std::fclose(std::exchange(file_, nullptr));
        std::error_code ec;
        fs::remove(temporary_, ec);
    }
    std::string WorkingName() const override { return Utf8FromPath(temporary_); }

private:
    fs::path Partial() const { return PathFromUtf8(PartialName(Utf8FromPath(target_))); }

    std::FILE* file_;
    fs::path temporary_, target_;
    bool settled_ = false;
};

// Creates a file of a name no one else uses beside target; null when none can be created.
std::FILE* CreateTemporary(const fs::path& target, fs::path& temporary) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    errno = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[40];
        std::snprintf(suffix, sizeof suffix, ".%08x%04x.tmp", random(), counter++ & 0xffffu);
        temporary = target;
        temporary += suffix;
        // Created only when new, so two runs never share a temporary file.
        if (std::FILE* file = CreateNew(temporary)) return file;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace

std::string SystemReason(int error) { return std::strerror(error); }

OutputPathKind KindOfOutputPath(const std::string& path, int& error) {
    if (path.empty()) {
        error = ENOENT;
        return OutputPathKind::Unknown;
    }
    const fs::path name = PathFromUtf8(path);
#ifdef _WIN32
    if (IsDevice(name)) return OutputPathKind::Stream;
#endif
    std::error_code ec;
    const fs::file_status status = fs::status(name, ec);
    if (status.type() == fs::file_type::not_found) return OutputPathKind::Missing;
    if (ec) {
        error = ec.value();
        return OutputPathKind::Unknown;
    }
    switch (status.type()) {
    case fs::file_type::directory:
        error = EISDIR;
        return OutputPathKind::Folder;
    case fs::file_type::regular:
        return NamesASystemStream(name) ? OutputPathKind::Stream : OutputPathKind::File;
    default:
        return OutputPathKind::Stream;
    }
}

bool OutputExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(PathFromUtf8(path), ec);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec, ecA, ecB;
    const fs::path left = PathFromUtf8(a), right = PathFromUtf8(b);
    // Existing files are the same when they are one inode: hard links and symbolic links included.
    if (fs::exists(left, ecA) && fs::exists(right, ecB)) return fs::equivalent(left, right, ec) && !ec;
    return fs::weakly_canonical(fs::absolute(left, ec), ec) == fs::weakly_canonical(fs::absolute(right, ec), ec);
}

std::string PartialName(const std::string& target) { return target + ".partial"; }

std::unique_ptr<ByteSink> CreateOutput(const std::string& target, int& error) {
    errno = 0;
    switch (KindOfOutputPath(target, error)) {
    case OutputPathKind::Folder:
    case OutputPathKind::Unknown:
        return nullptr;
    case OutputPathKind::Stream:
        // A device or a pipe cannot be replaced: it is written directly.
        if (std::FILE* file = text::OpenFile(target, "wb")) return std::make_unique<StdioSink>(file, true, target);
        error = ErrnoOr(EIO);
        return nullptr;
    case OutputPathKind::Missing:
    case OutputPathKind::File:
        break;
    }
    fs::path resolved = PathFromUtf8(target);
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(resolved, ec))) {
        resolved = fs::canonical(resolved, ec);
        if (ec) {
            error = ec.value();
            return nullptr;
        }
    }
    fs::path temporary;
    std::FILE* file = CreateTemporary(resolved, temporary);
    if (!file) {
        error = ErrnoOr(EIO);
        return nullptr;
    }
    return std::make_unique<ReplacingFile>(file, std::move(temporary), std::move(resolved));
}

std::unique_ptr<ByteSink> StandardOutputSink() { return StandardStreamSink(stdout, "standard output"); }

std::unique_ptr<ByteSink> StandardErrorSink() { return StandardStreamSink(stderr, "standard error"); }

bool IsConsole(std::FILE* stream) {
#ifdef _WIN32
    // Not _isatty, which holds for every character device, NUL and a serial port included.
    return ConsoleOf(stream) != nullptr;
#else
    return isatty(fileno(stream)) == 1;
#endif
}

bool WriteWholeFile(const std::string& target, std::string_view bytes, int& error) {
    std::unique_ptr<ByteSink> out = CreateOutput(target, error);
    if (!out) return false;
    if (out->Write(bytes, error) && out->Close(error) && out->Replace(error)) return true;
    out->Discard();
    return false;
}

SinkStreamBuf::~SinkStreamBuf() {
    if (Drain()) {
        int error = 0;
        sink_->Flush(error);
    }
}

bool SinkStreamBuf::Drain() {
    if (error_ != 0) return false;
    if (pending_.empty()) return true;
    int error = 0;
    const bool written = sink_->Write(pending_, error);
    pending_.clear();
    if (written) return true;
    error_ = error != 0 ? error : EIO;
    return false;
}

SinkStreamBuf::int_type SinkStreamBuf::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    if (error_ != 0) return traits_type::eof();
    pending_.push_back(traits_type::to_char_type(ch));
    if (pending_.size() >= kStreamBufferSize && !Drain()) return traits_type::eof();
    return ch;
}

std::streamsize SinkStreamBuf::xsputn(const char* s, std::streamsize count) {
    if (error_ != 0) return 0;
    pending_.append(s, static_cast<size_t>(count));
    if (pending_.size() >= kStreamBufferSize && !Drain()) return 0;
    return count;
}

int SinkStreamBuf::sync() {
    if (!Drain()) return -1;
    int error = 0;
    if (sink_->Flush(error)) return 0;
    error_ = error != 0 ? error : EIO;
    return -1;
}

std::string StreamFailure(std::ostream& out) {
    out.flush();
    if (out) return std::string();
    int error = 0;
    if (const auto* buffer = dynamic_cast<const SinkStreamBuf*>(out.rdbuf())) error = buffer->Error();
    return SystemReason(error != 0 ? error : EIO);
}

}  // namespace corvane::base
