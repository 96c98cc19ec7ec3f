#include "TFontMetrics.h"

#include <QFont>
#include <QFontInfo>
#include <QPainterPath>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "charset.h"
#include "codepage.h"

namespace {

// Offsets in the OpenType OS/2 table (version 0 and later).
constexpr int kOs2AvgCharWidth = 2;
constexpr int kOs2WinAscent = 74;
constexpr int kOs2WinDescent = 76;
constexpr int kOs2MinimumSize = 78;

struct TOs2 {
    double WinAscent = 0;
    double WinDescent = 0;
    double AvgCharWidth = 0;
};

// The font's own OS/2 values, or the horizontal header's where it has no OS/2 table.
TOs2 ReadOs2(const QRawFont& design) {
    TOs2 os2;
    const QByteArray table = design.fontTable("OS/2");
    if (table.size() >= kOs2MinimumSize) {
        const auto* data = reinterpret_cast<const uchar*>(table.constData());
        os2.AvgCharWidth = qFromBigEndian<qint16>(data + kOs2AvgCharWidth);
        os2.WinAscent = qFromBigEndian<quint16>(data + kOs2WinAscent);
        os2.WinDescent = qFromBigEndian<quint16>(data + kOs2WinDescent);
    }
    if (os2.WinAscent + os2.WinDescent <= 0) {
        os2.WinAscent = design.ascent();
        os2.WinDescent = design.descent();
    }
    if (os2.AvgCharWidth <= 0) {
        os2.AvgCharWidth = design.averageCharWidth();
    }
    return os2;
}

QFont MatchFont(const LOGFONT& lf) {
    QString face = platform::AnsiToUnicode(std::string_view(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName)));
    if (face.isEmpty()) {
        face = QStringLiteral("Arial");
    }
    QFont font(face);
    font.setWeight(QFont::Weight(std::clamp(lf.lfWeight == FW_DONTCARE ? FW_NORMAL : int(lf.lfWeight), 1, 1000)));
    font.setItalic(lf.lfItalic != 0);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

}  // namespace

TFontMetrics::TFontMetrics(const LOGFONT& lf, double scaleX, double scaleY, double defaultEm)
    : charSet_(lf.lfCharSet) {
    QFont font = MatchFont(lf);
    font.setPixelSize(100);
    design_ = QRawFont::fromFont(font);
    fixedPitch_ = QFontInfo(font).fixedPitch();
    if (!design_.isValid()) {
        return;
    }
    unitsPerEm_ = design_.unitsPerEm() > 0 ? design_.unitsPerEm() : 2048;
    design_.setPixelSize(unitsPerEm_);
    const TOs2 os2 = ReadOs2(design_);

    const double sx = std::abs(scaleX);
    const double sy = std::abs(scaleY);
    if (lf.lfHeight < 0) {
        em_ = -double(lf.lfHeight) * sy;
    } else if (lf.lfHeight > 0) {
        em_ = lf.lfHeight * sy * unitsPerEm_ / (os2.WinAscent + os2.WinDescent);
    } else {
        em_ = defaultEm;
    }
    em_ = std::max(em_, 1.0);
    ascent_ = int(std::lround(DesignToDots(os2.WinAscent)));
    descent_ = int(std::lround(DesignToDots(os2.WinDescent)));

    const double naturalAverage = DesignToDots(os2.AvgCharWidth);
    if (lf.lfWidth != 0 && naturalAverage > 0) {
        stretchX_ = std::abs(lf.lfWidth) * sx / naturalAverage;
    }
    aveCharWidth_ = int(std::lround(naturalAverage * stretchX_));
    maxCharWidth_ = int(std::lround(DesignToDots(design_.maxCharWidth()) * stretchX_));

    outline_ = design_;
    outline_.setPixelSize(em_);
}

int TFontMetrics::InternalLeading() const {
    return std::max(0, Height() - int(std::lround(em_)));
}

QString TFontMetrics::Decode(std::string_view bytes) const {
    return platform::CharSetToUnicode(bytes, charSet_);
}

std::vector<int> TFontMetrics::Advances(const QString& text) const {
    if (!IsValid() || text.isEmpty()) {
        return std::vector<int>(size_t(text.size()), 0);
    }
    // A surrogate pair is one glyph for two characters: such a text is measured whole.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
        return DesignAdvances(text);
    }
    QHash<char16_t, int>& known = *advances_;
    QString missing;
    for (const QChar c : text) {
        if (!known.contains(c.unicode()) && !missing.contains(c)) {
            missing += c;
        }
    }
    const std::vector<int> measured = DesignAdvances(missing);
    for (qsizetype i = 0; i < missing.size(); ++i) {
        known.insert(missing[i].unicode(), measured[size_t(i)]);
    }
    std::vector<int> advances;
    advances.reserve(size_t(text.size()));
    for (const QChar c : text) {
        advances.push_back(known.value(c.unicode()));
    }
    return advances;
}

std::vector<int> TFontMetrics::DesignAdvances(const QString& text) const {
    std::vector<int> advances(size_t(text.size()), 0);
    if (text.isEmpty()) {
        return advances;
    }
    const QList<quint32> glyphs = design_.glyphIndexesForString(text);
    const QList<QPointF> design = design_.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    for (qsizetype i = 0; i < text.size() && i < design.size(); ++i) {
        advances[size_t(i)] = int(std::lround(DesignToDots(design[i].x()) * stretchX_));
    }
    return advances;
}

ABC TFontMetrics::GetABC(QChar character) const {
    ABC abc;
    const QString text(character);
    const int advance = Advances(text).front();
    const QList<quint32> glyphs = design_.glyphIndexesForString(text);
    const QRectF ink = glyphs.isEmpty() ? QRectF() : design_.pathForGlyph(glyphs.front()).boundingRect();
    if (ink.isEmpty()) {
        abc.abcC = advance;  // a blank: all of it is space after the (empty) glyph
        return abc;
    }
    abc.abcA = int32_t(std::lround(DesignToDots(ink.left()) * stretchX_));
    abc.abcB = uint32_t(std::max(0L, std::lround(DesignToDots(ink.width()) * stretchX_)));
    abc.abcC = advance - abc.abcA - int32_t(abc.abcB);
    return abc;
}
