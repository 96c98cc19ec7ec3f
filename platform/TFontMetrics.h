#pragma once
// The measures a Windows device context reports for a font, reproduced from the font
// file so that widths and line breaks are the same on every machine and close to the
// ones the labels were designed with:
// - the em (character height) is -lfHeight at the device's resolution; a positive
//   height is the cell, from which the em follows;
// - ascent and descent, and so the cell height and the internal leading, come from
//   the OS/2 table's usWinAscent and usWinDescent;
// - the average character width is the OS/2 table's xAvgCharWidth;
// - advances and A, B, C widths are the font's design metrics without hinting,
//   rounded to whole device dots;
// - lfWidth stretches the font horizontally so that its average width becomes
//   lfWidth, alike for measuring and drawing;
// - text bytes are characters of the code page the record's character set names.
// All values are in device dots.
#include <QHash>
#include <QRawFont>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "gdi.h"

// The size of a font whose lfHeight is 0: a device draws it at its default height.
inline constexpr int DefaultFontPoints = 12;

class TFontMetrics {
public:
    // The font of `font` with an em of `emDots` (ignored unless lfHeight is 0) and an
    // average width of `widthDots` (0 the font's own). Heights: `scaleY` device dots
    // per logical unit of lfHeight; `scaleX` the same for lfWidth.
    TFontMetrics(const LOGFONT& font, double scaleX, double scaleY, double defaultEm);

    bool IsValid() const { return outline_.isValid(); }
    // The font at the em size, unstretched: what glyphs are drawn with.
    const QRawFont& Outline() const { return outline_; }
    double Em() const { return em_; }
    // Horizontal stretch that lfWidth asks for; 1 without one.
    double StretchX() const { return stretchX_; }
    bool IsFixedPitch() const { return fixedPitch_; }
    int CharSet() const { return charSet_; }

    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    int Height() const { return ascent_ + descent_; }
    int InternalLeading() const;
    int AveCharWidth() const { return aveCharWidth_; }
    int MaxCharWidth() const { return maxCharWidth_; }

    // Bytes in the record's character set as characters.
    QString Decode(std::string_view bytes) const;
    // One whole-dot advance per character, stretched.
    std::vector<int> Advances(const QString& text) const;
    // The A, B and C widths of one character: A + B + C is its advance.
    ABC GetABC(QChar character) const;

private:
    double DesignToDots(double units) const { return units * em_ / unitsPerEm_; }
    // The advances of the text's glyphs as the font file gives them.
    std::vector<int> DesignAdvances(const QString& text) const;

    QRawFont outline_;
    QRawFont design_;  // at one dot per font unit, so that metrics are exact
    double unitsPerEm_ = 2048;
    double em_ = 0;
    double stretchX_ = 1;
    bool fixedPitch_ = false;
    int charSet_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int aveCharWidth_ = 0;
    int maxCharWidth_ = 0;
    // The advances of the characters measured so far, shared by copies of these
    // measures: the font file's design metrics are slow to read again.
    std::shared_ptr<QHash<char16_t, int>> advances_ = std::make_shared<QHash<char16_t, int>>();
};
