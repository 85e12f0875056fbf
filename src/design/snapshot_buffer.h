#pragma once
// The text of a snapshot in memory as the JSON parser wants it: followed by padding that the parser
// may read past the end, and able to give back the pages the loader has already passed. A large
// snapshot's text is as big as a good part of the design loaded from it; without this both would be
// held in full at the end of a load.

#include <cstddef>
#include <memory>
#include <string>

namespace corvane::design {

// Beyond this a snapshot is refused before anything is read: loading takes a few times the file's
// size in memory, and a real board stays far below it.
constexpr size_t kMaxSnapshotBytes = size_t{1} << 30;

class SnapshotBuffer {
public:
    // Room for size bytes of text and the parser's padding (zeroed). Throws std::bad_alloc.
    explicit SnapshotBuffer(size_t size);
    ~SnapshotBuffer();
    SnapshotBuffer(const SnapshotBuffer&) = delete;
    SnapshotBuffer& operator=(const SnapshotBuffer&) = delete;

    char* data() { return data_; }
    size_t size() const { return size_; }
    size_t capacity() const;  // size and padding

    // Gives back the whole pages that end well before upTo (a position in this buffer); their bytes
    // read as zero afterwards. Cheap to call often: it acts only once a few megabytes have gathered.
    void ReleaseBefore(const char* upTo);
    // True once any text has been given back: the text is then no longer whole.
    bool Released() const { return released_ > 0; }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t length_ = 0;     // bytes allocated
    bool mapped_ = false;   // pages of our own (page-aligned), so that they can be given back
    size_t released_ = 0;   // bytes given back from the start
};

// The whole of a snapshot file in a buffer. Throws SnapshotError naming the file when it is missing,
// not a regular file, larger than kMaxSnapshotBytes, unreadable, or changed while it was read.
std::unique_ptr<SnapshotBuffer> ReadSnapshotFile(const std::string& path);
// A copy of a snapshot's text; throws SnapshotError when it is larger than kMaxSnapshotBytes.
std::unique_ptr<SnapshotBuffer> CopySnapshotText(const std::string& text, const std::string& sourceName);
// The whole content of a file into out; false when it cannot be read or exceeds kMaxSnapshotBytes.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace corvane::design
