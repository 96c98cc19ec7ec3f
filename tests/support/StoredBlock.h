#pragma once
// Streams a record into a memory block and back, as the label file and the clipboard do.
#include "controls/TIO.h"
#include "platform/global_memory.h"

#include <cstring>
#include <functional>
#include <string>

namespace testing_support {

// Everything written through `write` into one memory block, as the clipboard holds it.
inline std::string WriteBlock(const std::function<void(TIO&)>& write) {
    HGLOBAL handle = GlobalAlloc(GHND, 0);
    TIO io;
    io.SetOutputBlock(&handle);
    io.Open();
    write(io);
    io.Close();
    io.Strip();
    std::string bytes(GlobalSize(handle), '\0');
    if (!bytes.empty()) std::memcpy(bytes.data(), GlobalLock(handle), bytes.size());
    GlobalUnlock(handle);
    GlobalFree(handle);
    return bytes;
}

// Reads `bytes` through `read` from a memory block.
inline void ReadBlock(const std::string& bytes, const std::function<void(TIO&)>& read) {
    HGLOBAL handle = GlobalAlloc(GHND, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(handle), bytes.data(), bytes.size());
    GlobalUnlock(handle);
    TIO io;
    io.SetInputBlock(&handle);
    io.Open();
    try {
        read(io);
    } catch (...) {
        io.Close();
        GlobalFree(handle);
        throw;
    }
    io.Close();
    GlobalFree(handle);
}

}  // namespace testing_support
