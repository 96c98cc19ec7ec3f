#pragma once
// The pictures of a ZPL stream as a label printer would print them: every graphic
// stored with ~DG (hex data with ZPL's compression, as CUPS's rastertolabel writes
// it), one image a graphic, black where a dot is set.
#include <QImage>

#include <string>
#include <vector>

namespace testing_support {

struct ZplGraphic {
    int bytesPerRow = 0;
    QImage image;
};

std::vector<ZplGraphic> ZplGraphics(const std::string& zpl);

}  // namespace testing_support
