#pragma once
// A placeable metafile file: the 22-byte placeable header (key 0x9AC6CDD7, bounding
// box, units per inch, checksum) in front of a standard metafile. Gives the metafile
// and the picture's size from the bounding box; any failure leaves no metafile.
#include <memory>

#include "TMetaFile.h"
#include "geometry.h"

class TPlaceableWMF {
public:
    // Reads the file through the path layer.
    explicit TPlaceableWMF(const char* path);

    // The metafile read, or null; the caller takes it over (the reader then holds none).
    std::unique_ptr<TMetaFile> Release() { return std::move(metaFile_); }
    bool HasMetaFile() const { return metaFile_ != nullptr; }
    // Width (right - left) and height (bottom - top) of the bounding box.
    TSize GetSize() const { return size_; }

private:
    std::unique_ptr<TMetaFile> metaFile_;
    TSize size_;
};
