// Reads typed values and counted texts from a memory block of outside bytes. The
// input's first byte counts the operations that follow it; the rest is the block.
// Every failure must be the stream's own exception, every text buffer terminated.
#include "controls/TIO.h"
#include "platform/TXOwl.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

void runOperation(TIO& io, uint8_t op) {
    switch (op % 18) {
    case 0: { int v; io.Read(v); break; }
    case 1: { unsigned v; io.Read(v); break; }
    case 2: { unsigned short v; io.Read(v); break; }
    case 3: { short v; io.Read(v); break; }
    case 4: { Long32 v; io.Read(v); break; }
    case 5: { double v; io.Read(v); break; }
    case 6: { ULong32 v; io.Read(v); break; }
    case 7: { char v; io.Read(v); break; }
    case 8: { unsigned char v; io.Read(v); break; }
    case 9: { bool v; io.Read(v); break; }
    case 10: {
        // A buffer of exactly the size given, so that any overrun is caught.
        int size = op / 18;
        auto buffer = std::make_unique<char[]>(size_t(size) + (size == 0));
        try {
            io.Read(buffer.get(), size);
        } catch (const TXOwl&) {
            if (size > 0) require(std::memchr(buffer.get(), 0, size_t(size)) != nullptr);
            throw;
        }
        if (size > 0) require(std::memchr(buffer.get(), 0, size_t(size)) != nullptr);
        break;
    }
    case 11: { std::string v; io.Read(v); require(v.size() <= size_t(TIO::MaxStringText)); break; }
    case 12: { TColor v; io.Read(v); break; }
    case 13: {
        auto bytes = std::make_unique<uint8_t[]>(op / 18 + 1);
        io.Read(static_cast<void*>(bytes.get()), int(op / 18));
        break;
    }
    case 14: io.Move(int32_t(op / 18) - 7); break;
    case 15: io.SetCurrentStream(op / 18); break;
    case 16: io.ResetCurrentStream(); break;
    case 17: io.Rewind(); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size_t operations = std::min<size_t>(data[0], size - 1);
    const uint8_t* ops = data + 1;
    const uint8_t* content = ops + operations;
    size_t contentSize = size - 1 - operations;

    HGLOBAL block = GlobalAlloc(GHND, contentSize);
    require(block != 0);
    if (contentSize > 0) {
        std::memcpy(GlobalLock(block), content, contentSize);
        GlobalUnlock(block);
    }
    {
        TIO io;
        io.SetInputBlock(&block);
        io.Open();
        for (size_t i = 0; i < operations; ++i) {
            try {
                runOperation(io, ops[i]);
            } catch (const TXOwl& e) {
                require(e.TextId() == 10003 || e.TextId() == 10005);
            }
        }
        io.Close();
    }
    require(GlobalSize(block) == contentSize);
    GlobalFree(block);
    return 0;
}
