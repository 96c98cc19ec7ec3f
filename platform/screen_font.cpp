/*
 * Converts between LOGFONT descriptions and QFont objects for the screen. The LOGFONT overload
 * passes face, height and weight to the basic one, then adds the style flags; ScreenLogFont goes
 * the other way. A height of 0 leaves Qt's default size in place.
 */
#include "screen_font.h"

#include "TFont.h"
#include "codepage.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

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
        // The cell height is taken to grow in proportion to the em: if size 100 measures 116, a
        // cell of 20 gives 17 pixels. The lower bound of 1 is there because Qt refuses a pixel
        // size of 0.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 100.0 / cell))));
    }
    return font;
}

QFont ScreenFont(const LOGFONT& logFont) {
    const std::string_view face(logFont.lfFaceName, strnlen(logFont.lfFaceName, sizeof logFont.lfFaceName));
    QFont font = ScreenFont(face, logFont.lfHeight, logFont.lfWeight > 0 ? logFont.lfWeight : FW_NORMAL);
    font.setItalic(logFont.lfItalic);
    font.setUnderline(logFont.lfUnderline);
    font.setStrikeOut(logFont.lfStrikeOut);
    return font;
}

LOGFONT ScreenLogFont(const QFont& font) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    LOGFONT logFont{};
    // pixelSize() is -1 for a font set in points, so the points are converted: 12 points at 96 dpi
    // become -16.
    logFont.lfHeight = font.pixelSize() > 0 ? -font.pixelSize() : -int(std::lround(font.pointSizeF() * dpi / 72.0));
    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic();
    logFont.lfUnderline = font.underline();
    logFont.lfStrikeOut = font.strikeOut();
    SetFaceName(logFont, UnicodeToAnsi(font.family()));
    return logFont;
}

}  // namespace platform
