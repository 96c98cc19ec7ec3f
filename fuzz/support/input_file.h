#pragma once
// Puts a fuzz input where a reader of files expects it.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

inline void WriteInputFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
