/*
 * Allocates the buffer for a snapshot's text, fills it from a file or from a string, and later
 * gives its leading pages back to the system as the loader moves forward. On systems with mmap,
 * buffers of at least 4 MiB (text plus parser padding) get private anonymous pages that madvise
 * can drop. Smaller buffers, and every buffer elsewhere, come from new[] and are never given back
 * early. Both fill paths check the 1 GiB limit before allocating, and they turn a failed
 * allocation into a SnapshotError naming the source.
 */
#include "design/snapshot_buffer.h"

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "design/snapshot_error.h"
#include "text/file_path.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#include <unistd.h>
#define CORVANE_HAVE_MMAP 1
#endif

namespace corvane::design {

namespace {

// Small snapshots are not worth a mapping of their own.
constexpr size_t kMapThreshold = size_t{4} << 20;
// Pages are given back in batches of this size, to keep system calls few.
constexpr size_t kReleaseBatch = size_t{4} << 20;
// The parser may look back a token or so from where the loader stands; keep well clear of that.
constexpr size_t kReleaseMargin = size_t{1} << 20;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// For example, "a.json: the file holds 2000000000 bytes; a snapshot may hold at most 1073741824
// bytes (1 GiB)".
std::string SizeLimitMessage(const std::string& source, uintmax_t size) {
    return source + ": the file holds " + std::to_string(size) + " bytes; a snapshot may hold at most " +
           std::to_string(kMaxSnapshotBytes) + " bytes (1 GiB)";
}

// A failed mmap also surfaces as std::bad_alloc from the constructor, so both kinds of allocation
// end in the same message.
std::unique_ptr<SnapshotBuffer> NewBuffer(size_t size, const std::string& source) {
    try {
        return std::make_unique<SnapshotBuffer>(size);
    } catch (const std::bad_alloc&) {
        throw SnapshotError(source + ": not enough memory to load the snapshot");
    }
}

}  // namespace

SnapshotBuffer::SnapshotBuffer(size_t size) : size_(size), length_(size + simdjson::SIMDJSON_PADDING) {
#ifdef CORVANE_HAVE_MMAP
    // The threshold is compared with the padded length, so a text a few bytes short of 4 MiB can
    // still be mapped.
    if (length_ >= kMapThreshold) {
        void* p = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        mapped_ = true;
        return;  // fresh anonymous pages are zero already
    }
#endif
    data_ = new char[length_];
    // Only the padding is zeroed; the text area is left for the caller to fill.
    std::fill(data_ + size_, data_ + length_, '\0');
}

SnapshotBuffer::~SnapshotBuffer() {
#ifdef CORVANE_HAVE_MMAP
    if (mapped_) {
        // Unmapping the full length frees released and unreleased pages alike.
        munmap(data_, length_);
        return;
    }
#endif
    delete[] data_;
}

size_t SnapshotBuffer::capacity() const { return length_; }

void SnapshotBuffer::ReleaseBefore(const char* upTo) {
#ifdef CORVANE_HAVE_MMAP
    // Positions outside the text, padding included, are ignored, so the padding is never given
    // back.
    if (!mapped_ || upTo < data_ || upTo > data_ + size_) return;
    size_t offset = static_cast<size_t>(upTo - data_);
    if (offset < kReleaseMargin + kReleaseBatch) return;
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Worked example with 4 KiB pages: upTo at 10 MiB + 100 gives end = (10 MiB + 100 − 1 MiB)
    // rounded down to a page, which is 9 MiB. With released_ at 0, 9 MiB ≥ 4 MiB, so [0, 9 MiB) is
    // dropped, and the next drop waits until end reaches 13 MiB.
    size_t end = (offset - kReleaseMargin) / page * page;
    if (end < released_ + kReleaseBatch) return;
    // If madvise fails, released_ does not move, so the same range is tried again on a later call;
    // released_ only ever grows.
    if (madvise(data_ + released_, end - released_, MADV_DONTNEED) == 0) released_ = end;
#else
    (void)upTo;
#endif
}

std::unique_ptr<SnapshotBuffer> ReadSnapshotFile(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path name = text::PathFromUtf8(path);
    std::error_code ec;
    fs::file_status status = fs::status(name, ec);
    // A missing file falls through to the next check so that its message is the same whether
    // status reported an error or no file.
    if (ec && ec != std::errc::no_such_file_or_directory)
        throw SnapshotError(path + ": cannot open the file: " + ec.message());
    if (ec || !fs::exists(status))
        throw SnapshotError(path + ": cannot open the file: " +
                            std::make_error_code(std::errc::no_such_file_or_directory).message());
    if (!fs::is_regular_file(status)) throw SnapshotError(path + ": not a regular file");
    // The size is taken before the file is opened, so the read below must check that it still
    // holds.
    uintmax_t size = fs::file_size(name, ec);
    if (ec) throw SnapshotError(path + ": cannot open the file: " + ec.message());
    if (size > kMaxSnapshotBytes) throw SnapshotError(SizeLimitMessage(path, size));

    File file(text::OpenFile(path, "rb"), &std::fclose);
    if (!file) throw SnapshotError(path + ": cannot open the file: " + std::strerror(errno));
    std::unique_ptr<SnapshotBuffer> buffer = NewBuffer(static_cast<size_t>(size), path);
    // Reading one byte past the expected end tells a file that grew since its size was taken.
    size_t got = std::fread(buffer->data(), 1, buffer->size(), file.get());
    // A shorter file leaves got below size; a longer one lets fgetc return a byte instead of EOF.
    // Either way the buffer is refused.
    if (got != buffer->size() || std::ferror(file.get()) || std::fgetc(file.get()) != EOF)
        throw SnapshotError(path + ": the file changed while it was being read");
    return buffer;
}

std::unique_ptr<SnapshotBuffer> CopySnapshotText(const std::string& text, const std::string& sourceName) {
    if (text.size() > kMaxSnapshotBytes) throw SnapshotError(SizeLimitMessage(sourceName, text.size()));
    std::unique_ptr<SnapshotBuffer> buffer = NewBuffer(text.size(), sourceName);
    // Only the text is copied; the constructor has already zeroed the padding.
    std::copy(text.begin(), text.end(), buffer->data());
    return buffer;
}

// Appends to out without clearing it first, so the limit counts anything out already held; on a
// false return out may be partly filled.
bool ReadWholeFile(const std::string& path, std::string& out) {
    File file(text::OpenFile(path, "rb"), &std::fclose);
    if (!file) return false;
    char chunk[1 << 16];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        // The limit is tested before appending, so out never grows past kMaxSnapshotBytes.
        if (out.size() + n > kMaxSnapshotBytes) return false;
        out.append(chunk, n);
    }
    return !std::ferror(file.get());
}

}  // namespace corvane::design
