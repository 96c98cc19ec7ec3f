#pragma once
// Puts a fuzz input where a reader of files expects it: in a folder of the run's own,
// removed when the run ends.
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

inline const std::string& InputFolder() {
    static const QTemporaryDir folder;
    static const std::string path = folder.path().toStdString();
    return path;
}

inline void WriteInputFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
