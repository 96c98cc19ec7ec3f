#pragma once
// Reads the head of a label file for a preview: the title, description and author at
// the start of its stream "Contents" and the bitmap of its stream "VORD Preview",
// never the label itself.
#include "file_heads.h"

#include <string>

class TVordLoader {
public:
    static constexpr int ReadTransacted = 0x1001;

    explicit TVordLoader(std::string path = {}) : Path(std::move(path)) {}

    void SetDocPath(std::string path) { Path = std::move(path); }
    // Reads the head of the file at `path` (or the loader's path). True when the head
    // was read and a preview stream, where there is one, too.
    bool Open(int mode = ReadTransacted, const char* path = nullptr);

    const std::string& GetTitle() const { return Head.Title; }
    const std::string& GetDescription() const { return Head.Description; }
    const std::string& GetAuthor() const { return Head.Author; }
    // The preview bitmap; null when the file holds none.
    const TDib* GetBitmap() const { return Head.Preview.get(); }

private:
    std::string Path;
    TFileHead Head;
};
