#pragma once

namespace platform {

// While one lives on a thread, the zlib streams opened there at zlib's default level
// take its fastest level. Qt's PDF writer compresses every page at the default level,
// which took a third of a long print run; the fastest level takes a quarter of that
// time for a file about a third larger. The PDF device holds one while its document is
// open, as the writer compresses pages and pictures.
class TFastDeflate {
public:
    TFastDeflate();
    ~TFastDeflate();
    TFastDeflate(const TFastDeflate&) = delete;
    TFastDeflate& operator=(const TFastDeflate&) = delete;
};

}  // namespace platform
