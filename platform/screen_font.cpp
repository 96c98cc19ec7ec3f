#include "screen_font.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace platform {

QFont ScreenFont(std::string_view face, int height, int weight) {
    QFont font(QString::fromLatin1(face.data(), static_cast<qsizetype>(face.size())));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // The cell holds the em and the internal leading: scale from a large size.
        font.setPixelSize(100);
        const double cell = QFontMetricsF(font).height();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 100.0 / cell))));
    }
    return font;
}

}  // namespace platform
