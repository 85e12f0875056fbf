#include "run/line_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "run/section_stop.h"

namespace corvane::run {

namespace {

constexpr size_t kFlushSize = 1 << 16;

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
    if (path.empty()) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    OpenSink(std::make_unique<FileSink>(file), path);
    return true;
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
    if (!inMemory_ && buffer_.size() >= kFlushSize) Flush();
}

void LineWriter::Flush() {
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

}  // namespace corvane::run
