#pragma once
// Reads the head of a stock file for a preview: the magic and the version, the preview
// block of files above version 20, and the title, description and author.
#include "file_heads.h"

#include <string>

class TStockLoader {
public:
    static constexpr int ReadBinary = 0x81;
    // Versions above this one hold a preview block after the version.
    static constexpr int LastVersionWithoutPreview = 20;

    explicit TStockLoader(std::string path = {}) : Path(std::move(path)) {}

    void SetDocPath(std::string path) { Path = std::move(path); }
    // Reads the head of the file at `path` (or the loader's path). A file that cannot be
    // opened raises TXOwl 1017; one whose head cannot be read shows the stream's message
    // and gives false.
    bool Open(int mode = ReadBinary, const char* path = nullptr);

    // The title, description and author, and the preview bitmap (null when the file holds none).
    const TFileHead& GetHead() const { return Head; }

private:
    std::string Path;
    TFileHead Head;
};
