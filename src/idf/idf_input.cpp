#include "idf/idf_input.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "text/file_path.h"

namespace corvane::idf {

namespace {

// A limit as the messages state it: "1 GiB", "64 KiB" or "1000 bytes".
std::string SizeText(std::uint64_t bytes) {
    if (bytes >= (1u << 30) && bytes % (1u << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// One line as the reader takes it: without the CR of a CR LF end, and cut when too long.
void HandOn(std::string_view raw, const LineHandler& handler) {
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const bool tooLong = raw.size() > kMaxLineBytes;
    handler(tooLong ? raw.substr(0, kMaxLineBytes) : raw, tooLong);
}

// The system's reason for the last failed call, as the messages name it.
std::string SystemReason() { return std::strerror(errno != 0 ? errno : EIO); }

}  // namespace

IdfInput::IdfInput(IdfInput&&) noexcept = default;
IdfInput& IdfInput::operator=(IdfInput&&) noexcept = default;
IdfInput::~IdfInput() = default;

IdfInput IdfInput::FromText(std::string_view text, std::string name) {
    IdfInput input;
    input.name_ = std::move(name);
    input.text_ = text;
    return input;
}

IdfInput IdfInput::FromFile(const std::string& path, const ReadLimits& limits) {
    namespace fs = std::filesystem;
    IdfInput input;
    input.name_ = path;
    input.limits_ = limits;
    input.limits_.chunkBytes = std::max<std::size_t>(limits.chunkBytes, 1);
    const fs::path name = text::PathFromUtf8(path);
    std::error_code ec;
    const fs::file_status status = fs::status(name, ec);
    // Each message names the file and the system's reason; a folder opens on some systems and
    // fails only when read, so it is told apart first.
    if (fs::is_directory(status)) throw IdfReadError("cannot open " + path + ": " + std::strerror(EISDIR));
    errno = 0;
    input.file_ = std::make_unique<std::ifstream>(name, std::ios::binary);
    if (!*input.file_) throw IdfReadError("cannot open " + path + ": " + SystemReason());
    // A regular file says its size: one too large is refused before a byte of it is read.
    if (fs::is_regular_file(status)) {
        input.regular_ = true;
        const std::uintmax_t size = fs::file_size(name, ec);
        if (!ec) input.size_ = size;
        if (!ec && size > limits.inputBytes)
            throw IdfReadError(path + ": the file holds " + std::to_string(size) + " bytes; the IDF reader takes at most " +
                               SizeText(limits.inputBytes));
    }
    return input;
}

size_t IdfInput::Read(std::vector<char>& chunk, std::uint64_t& read) {
    errno = 0;
    file_->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const size_t n = static_cast<size_t>(file_->gcount());
    if (n == 0 && file_->bad()) throw IdfReadError("cannot read " + name_ + ": " + SystemReason());
    read += n;
    if (read > limits_.inputBytes)
        throw IdfReadError(name_ + ": reading stopped after " + SizeText(limits_.inputBytes) +
                           ", the most the IDF reader takes");
    return n;
}

bool IdfInput::ForEachLine(const LineHandler& handler) {
    if (!file_) {
        const std::string_view text = text_;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            HandOn(text.substr(pos, end - pos), handler);
            pos = end + 1;
        }
        return !text.empty() && text.back() != '\n';
    }
    std::vector<char> chunk(limits_.chunkBytes);
    std::string pending;    // the start of a line whose end is still to come
    bool skipping = false;  // the start of a too long line was handed on; its rest is passed over
    std::uint64_t read = 0;
    while (const size_t n = Read(chunk, read)) {
        const char* data = chunk.data();
        size_t pos = 0;
        while (pos < n) {
            const void* found = std::memchr(data + pos, '\n', n - pos);
            const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - data) : n;
            if (skipping) {
                skipping = !found;
            } else if (found && pending.empty()) {
                HandOn(std::string_view(data + pos, end - pos), handler);
            } else {
                pending.append(data + pos, end - pos);
                if (found) {
                    HandOn(pending, handler);
                    pending.clear();
                } else if (pending.size() > kMaxLineBytes + 1) {
                    // Too long whatever follows (one CR aside): hand on its start now and hold no more of it.
                    HandOn(pending, handler);
                    pending.clear();
                    skipping = true;
                }
            }
            pos = end + 1;
        }
    }
    if (!pending.empty()) {
        HandOn(pending, handler);
        return true;
    }
    return skipping;
}

void IdfInput::Rewind() {
    if (!file_) return;
    file_->clear();
    file_->seekg(0);
    if (!*file_) throw IdfReadError("cannot read " + name_ + ": " + SystemReason());
}

std::string IdfInput::ReadAll() {
    if (!file_) return std::string(text_);
    std::string out;
    out.reserve(static_cast<size_t>(size_));
    std::vector<char> chunk(limits_.chunkBytes);
    std::uint64_t read = 0;
    while (const size_t n = Read(chunk, read)) out.append(chunk.data(), n);
    return out;
}

}  // namespace corvane::idf
