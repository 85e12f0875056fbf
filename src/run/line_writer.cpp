#include "run/line_writer.h"

#include "run/section_stop.h"

namespace corvane::run {

namespace {
constexpr size_t kFlushSize = 1 << 16;
}

LineWriter::~LineWriter() { Close(); }

bool LineWriter::Open(const std::string& path) {
    Close();
    if (path.empty()) return false;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    open_ = true;
    inMemory_ = false;
    buffer_.clear();
    buffer_.reserve(kFlushSize + 4096);
    column_ = 1;
    last_ = '\n';
    return true;
}

void LineWriter::OpenInMemory() {
    Close();
    open_ = true;
    inMemory_ = true;
    buffer_.clear();
    column_ = 1;
    last_ = '\n';
}

bool LineWriter::Close() {
    if (!open_) return true;
    open_ = false;
    if (inMemory_) return true;
    bool ok = true;
    if (!buffer_.empty()) ok = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
    buffer_.clear();
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    return ok;
}

LineWriter& LineWriter::Text(std::string_view text) {
    if (!open_) throw SectionStop("output file is not open");
    if (text.empty()) return *this;
    buffer_.append(text);
    column_ += static_cast<int>(text.size());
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
    if (!open_) throw SectionStop("output file is not open");
    buffer_.append(static_cast<size_t>(count), ' ');
    column_ += count;
    last_ = ' ';
    return *this;
}

void LineWriter::EndLine() {
    if (!open_) throw SectionStop("output file is not open");
    buffer_.append("\r\n");
    column_ = 1;
    last_ = '\n';
    FlushIfFull();
}

void LineWriter::FlushIfFull() {
    if (!inMemory_ && buffer_.size() >= kFlushSize) Flush();
}

void LineWriter::Flush() {
    if (!open_ || inMemory_) return;
    const size_t size = buffer_.size();
    const size_t n = size ? std::fwrite(buffer_.data(), 1, size, file_) : 0;
    buffer_.clear();
    if (n != size || std::fflush(file_) != 0) throw SectionStop("write to output file failed");
}

}  // namespace corvane::run
