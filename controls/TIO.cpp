#include "TIO.h"

#include "message_ids.h"
#include "platform/TXOwl.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int ChunkSize = 16384;

// Little-endian bytes of the low `N` bytes of `value`.
template <int N>
void toBytes(uint64_t value, uint8_t (&bytes)[N]) {
    for (int i = 0; i < N; ++i) bytes[i] = uint8_t(value >> (8 * i));
}

template <int N>
uint64_t fromBytes(const uint8_t (&bytes)[N]) {
    uint64_t value = 0;
    for (int i = 0; i < N; ++i) value |= uint64_t(bytes[i]) << (8 * i);
    return value;
}

// A file read or write goes on until the count is done, the file ends or it fails.
template <typename Transfer>
int transferFile(Transfer transfer, int count) {
    int done = 0;
    while (done < count) {
        ssize_t n = transfer(done, size_t(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += int(n);
    }
    return done;
}

}  // namespace

TIO::TIO() = default;

TIO::TIO(std::istream* in, std::ostream* out) {
    in_[0] = in;
    out_[0] = out;
}

TIO::~TIO() = default;

void TIO::Read(void* buffer, int count) {
    std::istream* in = in_[current_];
    if (!in && inFile_ < 0 && !inBlock_) throw TXOwl(TextNoTarget, "nothing to read from");
    count = std::max(count, 0);
    int got = 0;
    if (in) {
        in->read(static_cast<char*>(buffer), count);
        got = int(in->gcount());
    } else if (inFile_ >= 0) {
        got = transferFile([&](int done, size_t n) { return ::read(inFile_, static_cast<char*>(buffer) + done, n); },
                           count);
    } else if (lockedBlock_ == inBlock_) {
        int64_t left = position_ >= 0 ? std::max<int64_t>(size_ - position_, 0) : 0;
        got = int(std::min<int64_t>(count, left));
        if (got > 0) got = ReadHandle(buffer, got);
        position_ += got;
    }
    if (got != count)
        throw TXOwl(TextReadFailed, "read " + std::to_string(got) + " of " + std::to_string(count) + " bytes");
}

void TIO::Write(const void* buffer, int count) {
    std::ostream* out = out_[current_];
    if (!out && outFile_ < 0 && !outBlock_) throw TXOwl(TextNoTarget, "nothing to write to");
    count = std::max(count, 0);
    int got = 0;
    if (out) {
        std::streampos before = out->tellp();
        out->write(static_cast<const char*>(buffer), count);
        if (before == std::streampos(-1)) {
            got = out->good() ? count : 0;
        } else {
            std::streampos after = out->tellp();
            got = after == std::streampos(-1) ? 0 : int(after - before);
        }
    } else if (outFile_ >= 0) {
        got = transferFile(
            [&](int done, size_t n) { return ::write(outFile_, static_cast<const char*>(buffer) + done, n); }, count);
    } else if (lockedBlock_ == outBlock_ && position_ >= 0) {
        got = count;
        if (position_ + count > size_ && !growOutputBlock(count)) got = 0;
        if (got > 0) {
            WriteHandle(buffer, got);
            position_ += got;
        }
    }
    if (got != count)
        throw TXOwl(TextWriteFailed, "wrote " + std::to_string(got) + " of " + std::to_string(count) + " bytes");
}

void TIO::Read(void* buffer, Long32 count) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    int32_t left = count;
    for (; left > ChunkSize; left -= ChunkSize, bytes += ChunkSize) Read(static_cast<void*>(bytes), ChunkSize);
    if (left > 0) Read(static_cast<void*>(bytes), int(left));
}

void TIO::Write(const void* buffer, Long32 count) {
    auto* bytes = static_cast<const uint8_t*>(buffer);
    int32_t left = count;
    for (; left > ChunkSize; left -= ChunkSize, bytes += ChunkSize) Write(static_cast<const void*>(bytes), ChunkSize);
    if (left > 0) Write(static_cast<const void*>(bytes), int(left));
}

int TIO::ReadHandle(void* buffer, int count) {
    if (!data_ || count <= 0 || position_ < 0 || position_ >= size_) return 0;
    int n = int(std::min<int64_t>(count, size_ - position_));
    std::memcpy(buffer, data_ + position_, size_t(n));
    return n;
}

int TIO::WriteHandle(const void* buffer, int count) {
    if (!data_ || count <= 0 || position_ < 0 || position_ >= size_) return 0;
    int n = int(std::min<int64_t>(count, size_ - position_));
    std::memcpy(data_ + position_, buffer, size_t(n));
    return n;
}

void TIO::Read(int& value) {
    uint8_t b[2];
    Read(static_cast<void*>(b), 2);
    value = int16_t(fromBytes(b));
}

void TIO::Write(int value) {
    uint8_t b[2];
    toBytes(uint64_t(value), b);
    Write(static_cast<const void*>(b), 2);
}

void TIO::Read(unsigned int& value) {
    uint8_t b[2];
    Read(static_cast<void*>(b), 2);
    value = uint16_t(fromBytes(b));
}

void TIO::Write(unsigned int value) {
    uint8_t b[2];
    toBytes(value, b);
    Write(static_cast<const void*>(b), 2);
}

void TIO::Read(unsigned short& value) {
    uint8_t b[2];
    Read(static_cast<void*>(b), 2);
    value = uint16_t(fromBytes(b));
}

void TIO::Write(unsigned short value) {
    uint8_t b[2];
    toBytes(value, b);
    Write(static_cast<const void*>(b), 2);
}

void TIO::Read(short& value) {
    uint8_t b[2];
    Read(static_cast<void*>(b), 2);
    value = int16_t(fromBytes(b));
}

void TIO::Write(short value) {
    uint8_t b[2];
    toBytes(uint64_t(value), b);
    Write(static_cast<const void*>(b), 2);
}

void TIO::Read(Long32& value) {
    uint8_t b[4];
    Read(static_cast<void*>(b), 4);
    value = int32_t(uint32_t(fromBytes(b)));
}

void TIO::Write(Long32 value) {
    uint8_t b[4];
    toBytes(uint64_t(value.value), b);
    Write(static_cast<const void*>(b), 4);
}

void TIO::Read(double& value) {
    uint8_t b[8];
    Read(static_cast<void*>(b), 8);
    value = std::bit_cast<double>(fromBytes(b));
}

void TIO::Write(double value) {
    uint8_t b[8];
    toBytes(std::bit_cast<uint64_t>(value), b);
    Write(static_cast<const void*>(b), 8);
}

void TIO::Read(ULong32& value) {
    uint8_t b[4];
    Read(static_cast<void*>(b), 4);
    value = uint32_t(fromBytes(b));
}

void TIO::Write(ULong32 value) {
    uint8_t b[4];
    toBytes(value.value, b);
    Write(static_cast<const void*>(b), 4);
}

void TIO::Read(char& value) { Read(static_cast<void*>(&value), 1); }

void TIO::Write(char value) { Write(static_cast<const void*>(&value), 1); }

void TIO::Read(unsigned char& value) { Read(static_cast<void*>(&value), 1); }

void TIO::Write(unsigned char value) { Write(static_cast<const void*>(&value), 1); }

void TIO::Read(bool& value) {
    unsigned short v = 0;
    Read(v);
    value = v != 0;
}

void TIO::Write(bool value) { Write(static_cast<unsigned short>(value ? 1 : 0)); }

void TIO::Read(char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    int n = 0;
    Read(n);
    if (n < 0) throw TXOwl(TextReadFailed, "negative text length " + std::to_string(n));
    if (n > size) throw TXOwl(TextTooLong, "text of " + std::to_string(n) + " bytes for a buffer of " + std::to_string(size));
    if (n == 0) return;
    // Zeroed first so that a short read still leaves a terminated buffer.
    std::memset(buffer, 0, size_t(std::min(n + 1, size)));
    Read(static_cast<void*>(buffer), n);
    buffer[std::min(n, size - 1)] = '\0';
}

void TIO::Write(const char* text) {
    if (!text) text = "";
    size_t length = std::strlen(text);
    if (length > size_t(MaxCharsText))
        throw TXOwl(TextWriteFailed, "text of " + std::to_string(length) + " characters is too long to store");
    Write(int(length + 1));
    Write(static_cast<const void*>(text), int(length + 1));
}

void TIO::Read(std::string& text) {
    int n = 0;
    Read(n);
    if (n < 0) throw TXOwl(TextReadFailed, "negative text length " + std::to_string(n));
    std::string bytes(size_t(n), '\0');
    if (n > 0) Read(static_cast<void*>(bytes.data()), n);
    // The text ends at its first zero, as a terminated copy would.
    text.assign(bytes.c_str());
}

void TIO::Write(const std::string& text) {
    if (text.size() > size_t(MaxStringText))
        throw TXOwl(TextWriteFailed, "text of " + std::to_string(text.size()) + " characters is too long to store");
    Write(int(text.size()));
    if (!text.empty()) Write(static_cast<const void*>(text.data()), int(text.size()));
}

void TIO::Read(TColor& value) {
    uint8_t b[4];
    Read(static_cast<void*>(b), 4);
    value = TColor(uint32_t(fromBytes(b)));
}

void TIO::Write(const TColor& value) {
    uint8_t b[4];
    toBytes(value.GetValue(), b);
    Write(static_cast<const void*>(b), 4);
}

void TIO::SetCurrentStream(int n) {
    if (n < 0 || n >= MaxStreams || depth_ >= MaxStreams) return;
    saved_[depth_++] = current_;
    current_ = n;
}

void TIO::ResetCurrentStream() {
    if (depth_ > 0) current_ = saved_[--depth_];
}

bool TIO::lockBlock(HGLOBAL* block) {
    void* data = GlobalLock(*block);
    if (!data) return false;
    lockedBlock_ = block;
    data_ = static_cast<uint8_t*>(data);
    size_ = int64_t(GlobalSize(*block));
    return true;
}

void TIO::unlockBlock() {
    if (!lockedBlock_) return;
    GlobalUnlock(*lockedBlock_);
    lockedBlock_ = nullptr;
    data_ = nullptr;
}

// Grows by whole kilobytes, always more than the write asks for, so that a run of
// small writes reallocates rarely. A position moved past the end needs the gap too.
bool TIO::growOutputBlock(int count) {
    int64_t needed = std::max<int64_t>(count, position_ + count - size_);
    int64_t step = (needed / 1024 + 1) * 1024;
    unlockBlock();
    HGLOBAL grown = GlobalReAlloc(*outBlock_, size_t(size_ + step), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (grown) *outBlock_ = grown;
    lockBlock(outBlock_);
    return grown != 0 && size_ >= position_ + count;
}

void TIO::Open() {
    if (inBlock_ && !lockedBlock_) lockBlock(inBlock_);
    if (outBlock_ && !lockedBlock_) lockBlock(outBlock_);
}

void TIO::Close() { unlockBlock(); }

void TIO::Strip() {
    if (!outBlock_) return;
    unlockBlock();
    HGLOBAL stripped = GlobalReAlloc(*outBlock_, size_t(std::max<int64_t>(position_, 0)), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (stripped) *outBlock_ = stripped;
}

void TIO::Move(int32_t offset) {
    if (std::istream* in = in_[current_]) in->seekg(offset, std::ios::cur);
    if (std::ostream* out = out_[current_]) out->seekp(offset, std::ios::cur);
    if (inFile_ >= 0) ::lseek(inFile_, offset, SEEK_CUR);
    if (outFile_ >= 0) ::lseek(outFile_, offset, SEEK_CUR);
    position_ += offset;
}

void TIO::Rewind() {
    // A stream that failed on an earlier read would ignore the seek; starting over clears that.
    if (std::istream* in = in_[current_]) {
        in->clear();
        in->seekg(0);
    }
    if (std::ostream* out = out_[current_]) {
        out->clear();
        out->seekp(0);
    }
    if (inFile_ >= 0) ::lseek(inFile_, 0, SEEK_SET);
    if (outFile_ >= 0) ::lseek(outFile_, 0, SEEK_SET);
    position_ = 0;
}

void TIO::Flush() {
    if (std::ostream* out = out_[current_]) out->flush();
}

void TIO::SetStreams(std::istream* in, int n) {
    if (n >= 0 && n < MaxStreams) in_[n] = in;
}

void TIO::SetStreams(std::ostream* out, int n) {
    if (n >= 0 && n < MaxStreams) out_[n] = out;
}

void TIO::SetInputBlock(HGLOBAL* block) {
    unlockBlock();
    inBlock_ = block;
}

void TIO::SetOutputBlock(HGLOBAL* block) {
    unlockBlock();
    outBlock_ = block;
}
