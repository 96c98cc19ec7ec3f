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

    // The title, description and author, and the preview bitmap (null when the file holds none).
    const TFileHead& GetHead() const { return Head; }

private:
    std::string Path;
    TFileHead Head;
};
