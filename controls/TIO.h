#pragma once
// The typed binary stream every reader and writer of the suite goes through. Each
// value has a fixed little-endian width on disk: `int` and `unsigned int` 2 bytes
// (the low 16 bits), `short` 2, `bool` 2, Long32/ULong32 4, `double` 8, `char` 1,
// TColor 4, a `const char*` text a 2-byte length with its zero, a string a 2-byte
// length without one.
//
// A stream reaches one of three targets: an istream/ostream pair per numbered
// sub-stream (0 to 19), a pair of open file descriptors, or a global memory block
// that grows while it is written. With no stream attached to the current
// sub-stream, transfers fall through to the file and then to the block, so that
// sub-stream sections of a single target follow one another inline.
//
// The stream owns none of its targets. Failures throw TXOwl: 10002 no target,
// 10003 short read, 10004 short write, 10005 stored text longer than the buffer.
#include "controls/long32.h"
#include "platform/TColor.h"
#include "platform/global_memory.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

class TIO {
public:
    static constexpr int MaxStreams = 20;
    // Longest texts the 2-byte signed length can describe.
    static constexpr int MaxCharsText = 32766;
    static constexpr int MaxStringText = 32767;

    TIO();
    TIO(std::istream* in, std::ostream* out);
    virtual ~TIO();
    TIO(const TIO&) = delete;
    TIO& operator=(const TIO&) = delete;

    // The order of these virtual operations is the one derived forms override.
    virtual void Read(void* buffer, int count);
    virtual void Write(const void* buffer, int count);
    // Long blocks, moved in chunks of 16384 bytes; a count of 0 or less moves nothing.
    virtual void Read(void* buffer, Long32 count);
    virtual void Write(const void* buffer, Long32 count);
    // Copy between the caller's buffer and the locked block at the current position,
    // without moving it; return the count copied (never past the block's end).
    virtual int ReadHandle(void* buffer, int count);
    virtual int WriteHandle(const void* buffer, int count);
    virtual void Read(int& value);
    virtual void Write(int value);
    virtual void Read(unsigned int& value);
    virtual void Write(unsigned int value);
    virtual void Read(unsigned short& value);
    virtual void Write(unsigned short value);
    virtual void Read(short& value);
    virtual void Write(short value);
    virtual void Read(Long32& value);
    virtual void Write(Long32 value);
    virtual void Read(double& value);
    virtual void Write(double value);
    virtual void Read(ULong32& value);
    virtual void Write(ULong32 value);
    virtual void Read(char& value);
    virtual void Write(char value);
    virtual void Read(unsigned char& value);
    virtual void Write(unsigned char value);
    virtual void Read(bool& value);
    virtual void Write(bool value);
    // Reads a counted text with its stored zero into a buffer of `size` bytes; the
    // buffer is zero-terminated whatever happens.
    virtual void Read(char* buffer, int size);
    // A null text is written as an empty one.
    virtual void Write(const char* text);
    virtual void Read(std::string& text);
    virtual void Write(const std::string& text);
    virtual void Read(TColor& value);
    virtual void Write(const TColor& value);

    // Saves the current sub-stream and makes n current. Does nothing when n is
    // outside 0 to 19 or when 20 indexes are already saved.
    void SetCurrentStream(int n);
    void ResetCurrentStream();
    int GetCurrentStream() const { return current_; }

    // Locks the attached block (the input block first); the position stays.
    void Open();
    void Close();
    // Unlocks the output block and cuts it to the bytes written.
    void Strip();
    // Moves every target of the current sub-stream by `offset` from where it is.
    void Move(int32_t offset);
    // Moves every target of the current sub-stream to its start.
    void Rewind();
    void Flush();

    void SetStreams(std::istream* in, int n);
    void SetStreams(std::ostream* out, int n);
    // The owner opens and closes the descriptors; -1 detaches.
    void SetInputFile(int fd) { inFile_ = fd; }
    void SetOutputFile(int fd) { outFile_ = fd; }
    // The owner's handle variable, which the stream updates when the block grows.
    void SetInputBlock(HGLOBAL* block);
    void SetOutputBlock(HGLOBAL* block);
    // The position in the block.
    int64_t GetBlockPosition() const { return position_; }

private:
    bool lockBlock(HGLOBAL* block);
    void unlockBlock();
    bool growOutputBlock(int count);

    int current_ = 0;
    int saved_[MaxStreams] = {};
    int depth_ = 0;
    std::istream* in_[MaxStreams] = {};
    std::ostream* out_[MaxStreams] = {};
    int inFile_ = -1;
    int outFile_ = -1;
    HGLOBAL* inBlock_ = nullptr;
    HGLOBAL* outBlock_ = nullptr;
    // One block at a time is locked: these describe it.
    HGLOBAL* lockedBlock_ = nullptr;
    uint8_t* data_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
};
