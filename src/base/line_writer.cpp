#include "base/line_writer.h"

#include <cerrno>

#include "base/section_stop.h"

namespace corvane::base {

namespace {

constexpr size_t kFlushSize = 1 << 16;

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
    int error = 0;
    std::unique_ptr<ByteSink> file = CreateOutput(path, error);
    if (!file) {
        openError_ = SystemReason(error != 0 ? error : EIO);
        return false;
    }
    OpenSink(std::move(file), path);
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
    sink_.reset();
    name_.clear();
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
    return failure_.empty();
}

// A settled file is let go: the channel has nothing left to settle until it is opened again.
bool LineWriter::Replace(int& error) {
    if (!sink_) return true;
    if (!Close()) {
        error = EIO;
        return false;
    }
    if (!sink_->Replace(error)) return false;  // still there to be kept or dropped
    sink_.reset();
    return true;
}

bool LineWriter::KeepPartial(std::string& keptAs, int& error) {
    keptAs.clear();
    if (!sink_) return true;
    Close();
    const bool kept = sink_->KeepPartial(keptAs, error);
    sink_.reset();
    return kept;
}

void LineWriter::Discard() {
    if (!sink_) return;
    open_ = false;
    buffer_.clear();
    sink_->Discard();
    sink_.reset();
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
    failure_ = "An error occurred writing " + name_ + ": " + SystemReason(error);
}

}  // namespace corvane::base
