/*
 * Keeps one stream's bytes in one of two places: a reader's entry until they are first loaded,
 * then a copy in data_, which takes precedence. ReadAll and ReadAt get that copy through Load;
 * SetBytes, WriteAt and SetSize pass CheckWrite first, then change the copy and mark the file
 * modified. Write hands the current bytes to a writer, while Rebase points the stream at a
 * reader's entry and forgets the copy. The iostream from OpenIOStream sits on top and turns
 * standard stream calls into ReadAt and WriteAt at its own position.
 */
#include "TStorageStream.h"

#include "TCompoundFile.h"
#include "TCompoundReader.h"
#include "TCompoundWriter.h"
#include "codepage.h"

#include <algorithm>
#include <istream>
#include <limits>
#include <streambuf>

namespace platform {
namespace {

// The format keeps a stream's size in 32 bits.
constexpr uint64_t kMaxStreamSize = std::numeric_limits<uint32_t>::max();

// Unbuffered, so that it never holds a pointer into bytes that a write, a Commit or a
// Revert may move; each call goes to the stream at this buffer's own position.
class StreamBuf final : public std::streambuf {
public:
    explicit StreamBuf(std::shared_ptr<TStorageStream> stream) : stream_(std::move(stream)) {}

protected:
    int_type underflow() override {
        char c;
        size_t got = 0;
        if (stream_->ReadAt(pos_, &c, 1, got) != StgResult::Ok || got == 0) return traits_type::eof();
        return traits_type::to_int_type(c);
    }

    // The default uflow steps the get area's pointer, and this buffer has no get area, so the step
    // past the byte is made on pos_.
    int_type uflow() override {
        int_type c = underflow();
        if (!traits_type::eq_int_type(c, traits_type::eof())) ++pos_;
        return c;
    }

    std::streamsize xsgetn(char* s, std::streamsize n) override {
        size_t got = 0;
        if (n <= 0 || stream_->ReadAt(pos_, s, static_cast<size_t>(n), got) != StgResult::Ok) return 0;
        pos_ += got;
        return static_cast<std::streamsize>(got);
    }

    // -1 tells in_avail that no more bytes will come, where 0 would mean unknown.
    std::streamsize showmanyc() override {
        uint64_t size = 0;
        if (stream_->GetSize(size) != StgResult::Ok || pos_ >= size) return -1;
        return static_cast<std::streamsize>(size - pos_);
    }

    // With no get area, a putback lands here. A given character must equal the byte before pos_,
    // since a putback does not write to the stream; eof as the argument just steps back.
    int_type pbackfail(int_type c) override {
        if (pos_ == 0) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            char previous;
            size_t got = 0;
            if (stream_->ReadAt(pos_ - 1, &previous, 1, got) != StgResult::Ok || got == 0 ||
                !traits_type::eq_int_type(traits_type::to_int_type(previous), c))
                return traits_type::eof();
        }
        --pos_;
        return traits_type::not_eof(c);
    }

    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        char ch = traits_type::to_char_type(c);
        if (stream_->WriteAt(pos_, &ch, 1) != StgResult::Ok) return traits_type::eof();
        ++pos_;
        return c;
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n <= 0 || stream_->WriteAt(pos_, s, static_cast<size_t>(n)) != StgResult::Ok) return 0;
        pos_ += static_cast<uint64_t>(n);
        return n;
    }

    // Reading and writing share pos_, so the open mode is ignored. A target past the end is
    // allowed: with size 10, seeking 5 beyond the end gives 15, and a write there fills bytes 10
    // to 14 with zeros.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        const pos_type failed(off_type(-1));
        uint64_t size = 0;
        if (stream_->GetSize(size) != StgResult::Ok) return failed;
        off_type base = dir == std::ios_base::beg   ? 0
                        : dir == std::ios_base::cur ? static_cast<off_type>(pos_)
                                                    : static_cast<off_type>(size);
        off_type target = base + off;
        if (target < 0) return failed;
        pos_ = static_cast<uint64_t>(target);
        return pos_type(target);
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

private:
    std::shared_ptr<TStorageStream> stream_;
    uint64_t pos_ = 0;
};

class IOStream final : public std::iostream {
public:
    // buf_ is constructed after the iostream base, so the base starts with a null buffer; rdbuf
    // then attaches buf_ and clears the bad state the null had set.
    explicit IOStream(std::shared_ptr<TStorageStream> stream) : std::iostream(nullptr), buf_(std::move(stream)) {
        rdbuf(&buf_);
    }

private:
    StreamBuf buf_;
};

}  // namespace

TStorageStream::TStorageStream(TCompoundFile* file, QString name) : file_(file), name_(std::move(name)) {}

TStorageStream::~TStorageStream() = default;

std::string TStorageStream::Name() const { return UnicodeToAnsi(name_); }

StgResult TStorageStream::GetSize(uint64_t& size) const {
    if (!IsValid()) return StgResult::Reverted;
    // Until the bytes are loaded the size comes from the reader's entry, so asking for it does not
    // load them; with neither copy nor source it is 0.
    size = data_ ? data_->size() : source_ ? source_->At(sourceEntry_).Size : 0;
    return StgResult::Ok;
}

StgResult TStorageStream::Load() {
    if (!IsValid()) return StgResult::Reverted;
    if (data_) return StgResult::Ok;
    data_ = source_ ? source_->StreamBytes(sourceEntry_) : std::string();
    return StgResult::Ok;
}

StgResult TStorageStream::ReadAll(std::string& bytes) {
    if (StgResult r = Load(); r != StgResult::Ok) return r;
    bytes = *data_;
    return StgResult::Ok;
}

StgResult TStorageStream::ReadAt(uint64_t offset, char* buffer, size_t count, size_t& read) {
    read = 0;
    if (StgResult r = Load(); r != StgResult::Ok) return r;
    if (offset >= data_->size()) return StgResult::Ok;
    read = static_cast<size_t>(std::min<uint64_t>(count, data_->size() - offset));
    std::copy_n(data_->data() + offset, read, buffer);
    return StgResult::Ok;
}

StgResult TStorageStream::CheckWrite() const {
    if (!IsValid()) return StgResult::Reverted;
    return file_->Writable() ? StgResult::Ok : StgResult::AccessDenied;
}

StgResult TStorageStream::SetBytes(std::string bytes) {
    if (StgResult r = CheckWrite(); r != StgResult::Ok) return r;
    if (bytes.size() > kMaxStreamSize) return StgResult::InvalidArgument;
    data_ = std::move(bytes);
    file_->SetModified();
    return StgResult::Ok;
}

StgResult TStorageStream::WriteAt(uint64_t offset, const char* data, size_t count) {
    if (StgResult r = CheckWrite(); r != StgResult::Ok) return r;
    // The offset is tested first so that the subtraction can't wrap; an offset equal to
    // kMaxStreamSize leaves room for a count of 0.
    if (offset > kMaxStreamSize || count > kMaxStreamSize - offset) return StgResult::InvalidArgument;
    // Without the old bytes in data_, those outside the written range would be lost.
    if (StgResult r = Load(); r != StgResult::Ok) return r;
    if (offset + count > data_->size()) data_->resize(offset + count, '\0');
    std::copy_n(data, count, data_->data() + offset);
    file_->SetModified();
    return StgResult::Ok;
}

StgResult TStorageStream::SetSize(uint64_t size) {
    if (StgResult r = CheckWrite(); r != StgResult::Ok) return r;
    if (size > kMaxStreamSize) return StgResult::InvalidArgument;
    if (StgResult r = Load(); r != StgResult::Ok) return r;
    data_->resize(size, '\0');
    file_->SetModified();
    return StgResult::Ok;
}

// The iostream shares ownership of this object, so it can outlive the storage's handle; after
// Detach its calls fail.
std::unique_ptr<std::iostream> TStorageStream::OpenIOStream() { return std::make_unique<IOStream>(shared_from_this()); }

void TStorageStream::Rebase(std::shared_ptr<const TCompoundReader> source, size_t entry) {
    source_ = std::move(source);
    sourceEntry_ = entry;
    data_.reset();
}

void TStorageStream::Write(TCompoundWriter& writer, size_t storage) const {
    writer.AddStream(storage, name_, data_ ? *data_ : source_ ? source_->StreamBytes(sourceEntry_) : std::string());
}

// A null file_ makes IsValid false for handles still held, and the reader and bytes are let go.
// name_ stays, so Name still answers.
void TStorageStream::Detach() {
    file_ = nullptr;
    Rebase(nullptr, 0);
}

}  // namespace platform
