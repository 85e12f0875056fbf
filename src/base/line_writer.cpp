#include "base/line_writer.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "base/section_stop.h"

namespace corvane::base {

namespace {

namespace fs = std::filesystem;

constexpr size_t kFlushSize = 1 << 16;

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

// Creates the file only if no file has the name. It is opened to be renamed while still open, so
// that it can go under the target's name before it is closed; the name is wide, so that any name
// the system allows can be written.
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

// Whether the name is one of the system's devices ("nul", "con", "com1", on older systems with any
// extension too): the system itself is asked, as its rules have changed between versions.
bool IsDevice(const fs::path& name) {
    HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool device = GetFileType(handle) == FILE_TYPE_CHAR;
    CloseHandle(handle);
    return device;
}
#else
std::FILE* CreateNew(const fs::path& name) {
    // "x": fails when the name exists.
    return std::fopen(name.c_str(), "wbx");
}
#endif

class FileSink final : public ByteSink {
public:
    explicit FileSink(std::FILE* file) : file_(file) {}
    ~FileSink() override {
        if (file_) std::fclose(file_);
    }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    bool Write(std::string_view bytes, int& error) override {
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
        error = errno != 0 ? errno : EIO;
        return false;
    }
    bool Flush(int& error) override {
        errno = 0;
        if (std::fflush(file_) == 0) return true;
        error = errno != 0 ? errno : EIO;
        return false;
    }
    bool Close(int& error) override {
        std::FILE* file = file_;
        file_ = nullptr;
        errno = 0;
        if (std::fclose(file) == 0) return true;
        error = errno != 0 ? errno : EIO;
        return false;
    }

private:
    std::FILE* file_;
};

// A file written under a temporary name in the target's own folder and renamed over the target when
// it is closed: no reader and no second run ever sees a half-written target, and a process killed
// on the way leaves the old file whole. Closing renames whatever ended the writing, so a stopped
// export still leaves what it wrote.
class ReplacingFileSink final : public ByteSink {
public:
    ReplacingFileSink(std::FILE* file, fs::path temporary, fs::path target)
        : file_(file), temporary_(std::move(temporary)), target_(std::move(target)) {}
    ~ReplacingFileSink() override {
        int error = 0;
        if (!closed_) Close(error);
    }
    ReplacingFileSink(const ReplacingFileSink&) = delete;
    ReplacingFileSink& operator=(const ReplacingFileSink&) = delete;

    bool Write(std::string_view bytes, int& error) override { return file_.Write(bytes, error); }
    // The file goes under the target's name now, complete so far; later lines still reach it, as
    // the open file is the same (on Windows it was opened to allow that).
    bool Flush(int& error) override {
        if (!file_.Flush(error)) return false;
        return published_ || Publish(error);
    }
    bool Close(int& error) override {
        closed_ = true;
        bool ok = file_.Close(error);
        if (published_) return ok;
        int renameError = 0;
        if (!Publish(renameError)) {
            if (ok) error = renameError;
            ok = false;
            std::error_code ec;
            fs::remove(temporary_, ec);
        }
        return ok;
    }

private:
    bool Publish(int& error) {
        std::error_code ec;
        // The target keeps its permissions across the replacement.
        const fs::file_status old = fs::status(target_, ec);
        if (!ec && fs::exists(old)) fs::permissions(temporary_, old.permissions(), ec);
#ifdef _WIN32
        // The C library's rename refuses an existing target there; this replaces it in one step.
        // A target that someone has open for a moment (another run replacing it too, a virus
        // scanner, an indexer) refuses the replacement: it is tried again for a second before the
        // refusal counts.
        for (int attempt = 0;; ++attempt) {
            if (MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                break;
            const DWORD failure = GetLastError();
            if (attempt >= 50 || (failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION)) {
                error = ErrnoOf(failure);
                return false;
            }
            Sleep(20);
        }
#else
        fs::rename(temporary_, target_, ec);
        if (ec) {
            error = ec.value();
            return false;
        }
#endif
        published_ = true;
        return true;
    }

    FileSink file_;
    fs::path temporary_, target_;
    bool closed_ = false;
    bool published_ = false;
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

LineWriter::~LineWriter() { Close(); }

void LineWriter::Start() {
    open_ = true;
    failure_.clear();
    buffer_.clear();
    column_ = 1;
    last_ = '\n';
}

bool LineWriter::Open(const std::string& path) {
    Close();
    openError_.clear();
    if (path.empty()) return false;
    std::error_code statusError, ec;
    fs::path target = path;
    const fs::file_status status = fs::status(target, statusError);
    std::FILE* file = nullptr;
    if (fs::is_directory(status)) {
        // Said the same on every system (Windows would only say the access is denied).
        errno = EISDIR;
    } else if ((fs::exists(status) && !fs::is_regular_file(status))
#ifdef _WIN32
               || IsDevice(target)
#endif
    ) {
        // A device ("/dev/null", "nul") or a pipe cannot be replaced: it is written directly.
        file = std::fopen(path.c_str(), "wb");
        if (file) OpenSink(std::make_unique<FileSink>(file), path);
    } else {
        // Through a symbolic link the linked file is the one replaced, as writing through it would.
        if (fs::is_symlink(fs::symlink_status(target, statusError))) target = fs::canonical(target, ec);
        fs::path temporary;
        if (!ec) file = CreateTemporary(target, temporary);
        if (file) OpenSink(std::make_unique<ReplacingFileSink>(file, temporary, target), path);
        else if (ec) errno = ec.value();
    }
    if (!file) openError_ = std::strerror(errno != 0 ? errno : EIO);
    return file != nullptr;
}

void LineWriter::OpenSink(std::unique_ptr<ByteSink> sink, std::string name) {
    Close();
    sink_ = std::move(sink);
    name_ = std::move(name);
    inMemory_ = false;
    Start();
    buffer_.reserve(kFlushSize + 4096);
}

void LineWriter::OpenInMemory() {
    Close();
    inMemory_ = true;
    Start();
}

bool LineWriter::Close() {
    if (!open_) return failure_.empty();
    open_ = false;
    if (inMemory_) return true;
    int error = 0;
    // After a failed write the file is incomplete whatever follows; nothing more goes out.
    if (failure_.empty() && !buffer_.empty() && !sink_->Write(buffer_, error)) RecordFailure(error);
    buffer_.clear();
    if (!sink_->Close(error) && failure_.empty()) RecordFailure(error);
    sink_.reset();
    return failure_.empty();
}

void LineWriter::CheckWritable() const {
    if (!open_) throw SectionStop("output file is not open");
    if (!failure_.empty()) throw WriteFailure(failure_);
}

LineWriter& LineWriter::Text(std::string_view text) {
    CheckWritable();
    if (text.empty()) return *this;
    buffer_.append(text);
    column_ += CharacterCount(text);
    last_ = text.back();
    return *this;
}

LineWriter& LineWriter::Tab(int column) {
    if (column < 1) column = 1;
    if (column_ < column) return Spc(column - column_);
    if (stops_ == ColumnStops::Guarded) {
        if (last_ != ' ' && column_ > 1) Text(" ");
        return *this;
    }
    if (column_ == column) return *this;
    EndLine();
    return Spc(column - 1);
}

LineWriter& LineWriter::Spc(int count) {
    if (count <= 0) return *this;
    CheckWritable();
    buffer_.append(static_cast<size_t>(count), ' ');
    column_ += count;
    last_ = ' ';
    return *this;
}

void LineWriter::EndLine() {
    CheckWritable();
    buffer_.append("\r\n");
    column_ = 1;
    last_ = '\n';
    FlushIfFull();
}

void LineWriter::FlushIfFull() {
    if (!inMemory_ && buffer_.size() >= kFlushSize) WriteBuffer();
}

void LineWriter::Flush() {
    if (!open_ || inMemory_) return;
    WriteBuffer();
    int error = 0;
    if (failure_.empty() && !sink_->Flush(error)) {
        RecordFailure(error);
        throw WriteFailure(failure_);
    }
}

void LineWriter::WriteBuffer() {
    if (buffer_.empty()) return;
    int error = 0;
    const bool written = sink_->Write(buffer_, error);
    buffer_.clear();
    if (!written) {
        RecordFailure(error);
        throw WriteFailure(failure_);
    }
}

void LineWriter::RecordFailure(int error) {
    failure_ = "An error occurred writing " + name_ + ": " + std::strerror(error);
}

}  // namespace corvane::base
