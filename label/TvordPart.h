#pragma once
// The shared holder of one document part: every OLE object that shows the part (the
// original and its copies from the undo ring and the clipboard) holds it, and the last
// one to let go takes the part out of its document.
#include <cstdint>
#include <memory>

class TOcPart;

class TvordPart {
public:
    // Shares the part with its document's list, so that it lives while held.
    explicit TvordPart(TOcPart* part);
    // Ends the part's session and removes it from its document's parts.
    ~TvordPart();
    TvordPart(const TvordPart&) = delete;
    TvordPart& operator=(const TvordPart&) = delete;

    std::shared_ptr<TOcPart> Part;
    int32_t RefCount = 0;
};
