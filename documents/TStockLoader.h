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

    const std::string& GetTitle() const { return Head.Title; }
    const std::string& GetDescription() const { return Head.Description; }
    const std::string& GetAuthor() const { return Head.Author; }
    const TDib* GetBitmap() const { return Head.Preview.get(); }

private:
    std::string Path;
    TFileHead Head;
};
