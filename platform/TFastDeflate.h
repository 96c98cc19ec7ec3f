#pragma once

namespace platform {

// While one lives on a thread, the zlib streams opened there at zlib's default level are
// compressed whole by libdeflate at its fastest level. Qt's PDF writer compresses every
// page at zlib's default level, which took a third of a long print run; zlib's fastest
// level took a quarter of that, and libdeflate takes a third of zlib's fastest for a
// stream a little smaller. The PDF device holds one while its document is open, as the
// writer compresses pages, pictures and fonts.
class TFastDeflate {
public:
    TFastDeflate();
    ~TFastDeflate();
    TFastDeflate(const TFastDeflate&) = delete;
    TFastDeflate& operator=(const TFastDeflate&) = delete;
};

}  // namespace platform
