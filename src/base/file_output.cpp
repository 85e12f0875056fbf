#include "base/file_output.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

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
        keptAs = partial.string();
        return true;
    }
    void Discard() override {
        if (settled_) return;
        settled_ = true;
        if (file_) std::fclose(std::exchange(file_, nullptr));
        std::error_code ec;
        fs::remove(temporary_, ec);
    }
    std::string WorkingName() const override { return temporary_.string(); }

private:
    fs::path Partial() const { return fs::path(PartialName(target_.string())); }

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
#ifdef _WIN32
    if (IsDevice(path)) return OutputPathKind::Stream;
#endif
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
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
        return NamesASystemStream(path) ? OutputPathKind::Stream : OutputPathKind::File;
    default:
        return OutputPathKind::Stream;
    }
}

bool OutputExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec, ecA, ecB;
    // Existing files are the same when they are one inode: hard links and symbolic links included.
    if (fs::exists(a, ecA) && fs::exists(b, ecB)) return fs::equivalent(a, b, ec) && !ec;
    const fs::path left = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path right = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return left == right;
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
        if (std::FILE* file = std::fopen(target.c_str(), "wb"))
            return std::make_unique<StdioSink>(file, true, target);
        error = ErrnoOr(EIO);
        return nullptr;
    case OutputPathKind::Missing:
    case OutputPathKind::File:
        break;
    }
    fs::path resolved = target;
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

std::unique_ptr<ByteSink> StandardOutputSink() {
    return std::make_unique<StdioSink>(stdout, false, "standard output");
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
