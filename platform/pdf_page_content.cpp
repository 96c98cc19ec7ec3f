#include "pdf_page_content.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QtGui/private/qfixed_p.h>
#include <QtGui/private/qfontengine_p.h>
#include <QtGui/private/qfontsubset_p.h>
#include <QtGui/private/qpainter_p.h>
#include <QtGui/private/qpdf_p.h>
#include <QtGui/private/qrawfont_p.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

namespace {

// An explicit instantiation may name a member that code cannot reach otherwise: these hand
// out the PDF writer's private part, the state it last took from the painter, and the device
// its page's content is written to.
template <class Tag, typename Tag::Type Member>
struct TMemberPointer {
    friend typename Tag::Type MemberOf(Tag) { return Member; }
};
struct TEnginePart {
    using Type = QScopedPointer<QPaintEnginePrivate> QPaintEngine::*;
    friend Type MemberOf(TEnginePart);
};
struct TPageDevice {
    using Type = QIODevice* QPdf::ByteStream::*;
    friend Type MemberOf(TPageDevice);
};
struct TEngineState {
    using Type = QPaintEngineState* QPaintEngine::*;
    friend Type MemberOf(TEngineState);
};
template struct TMemberPointer<TEnginePart, &QPaintEngine::d_ptr>;
template struct TMemberPointer<TPageDevice, &QPdf::ByteStream::dev>;
template struct TMemberPointer<TEngineState, &QPaintEngine::state>;

// The PDF writer the painter paints with, when it paints with one in a frame the writer
// keeps flat; none otherwise.
QPdfEnginePrivate* PdfWriter(const QPainter& painter) {
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Pdf ||
        painter.combinedTransform().type() >= QTransform::TxProject) {
        return nullptr;
    }
    return static_cast<QPdfEnginePrivate*>((engine->*MemberOf(TEnginePart{})).data());
}

// The buffer the current page's content goes to, when the writer writes at its end; none when
// the page went to a file, as the writer does with pages of over 100 MB.
QBuffer* PageContent(const QPdfEnginePrivate& writer) {
    if (writer.currentPage == nullptr) {
        return nullptr;
    }
    auto* content =
        qobject_cast<QBuffer*>(static_cast<QPdf::ByteStream*>(writer.currentPage)->*MemberOf(TPageDevice{}));
    return content != nullptr && content->pos() == content->size() ? content : nullptr;
}

// A whole number as the writer writes it: its digits and a space. Two digits at a time, as a
// long print writes millions of them; written from the right into ten places and copied
// whole, since a copy of a fixed length costs less than counting the digits first. The
// caller leaves room for a sign, ten digits and the space.
char* PutNumber(char* out, int value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    if (value < 0) {
        *out++ = '-';
    }
    char places[20];
    char* digit = places + 10;
    while (magnitude >= 10) {
        const uint32_t pair = magnitude % 100 * 2;
        magnitude /= 100;
        *--digit = kPairs[pair + 1];
        *--digit = kPairs[pair];
    }
    if (digit == places + 10 || magnitude != 0) {
        *--digit = char('0' + magnitude);
    }
    const auto length = places + 10 - digit;
    std::memcpy(out, digit, 10);
    out += length;
    *out++ = ' ';
    return out;
}

// A number as the writer writes any number: its whole part and, unless the fraction is nought
// at nine digits in all (nine after the point below one), a point and those digits of the
// fraction, cut rather than rounded, zeros kept; then a space. "0 " for what is not finite or
// beyond 32 bits.
char* PutReal(char* out, double value) {
    if (!std::isfinite(value) || std::abs(value) > double(std::numeric_limits<uint32_t>::max())) {
        std::memcpy(out, "0 ", 2);
        return out + 2;
    }
    if (value < 0) {
        *out++ = '-';
        value = -value;
    }
    double whole = 0;
    const double fraction = std::modf(value, &whole);
    auto integer = uint32_t(whole);
    auto decimals = int(fraction * 1000000000);
    if (decimals == 1000000000) {
        ++integer;
        decimals = 0;
    }
    int scale = 100000000;
    if (integer == 0) {
        *out++ = '0';
    } else {
        char digits[10];
        int count = 0;
        for (; integer != 0; integer /= 10) {
            digits[count++] = char('0' + integer % 10);
        }
        while (count > 0) {
            *out++ = digits[--count];
            scale /= 10;
            decimals /= 10;
        }
    }
    if (decimals != 0) {
        *out++ = '.';
        for (; scale != 0; scale /= 10) {
            *out++ = char('0' + decimals / scale % 10);
        }
    }
    *out++ = ' ';
    return out;
}

// The longest operations written: a rectangle's four whole numbers and "re\n"; a glyph's
// two numbers, "Td <", its four hexadecimal digits and "> Tj\n".
constexpr size_t kLongestRect = 4 * 12 + 3;
constexpr size_t kLongestReal = 24;
constexpr size_t kLongestGlyph = 2 * kLongestReal + 4 + 4 + 5;

char* PutRect(char* out, const QRect& rect) {
    out = PutNumber(out, rect.x());
    out = PutNumber(out, rect.y());
    out = PutNumber(out, rect.width());
    out = PutNumber(out, rect.height());
    std::memcpy(out, "re\n", 3);
    return out + 3;
}

// A glyph placed `dx` and `dy` from the one before it, by its place in the font's subset.
char* PutGlyph(char* out, double dx, double dy, qsizetype index) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out = PutReal(out, dx);
    out = PutReal(out, dy);
    const auto code = uint16_t(index);
    const char operation[] = {'T', 'd', ' ', '<', kHex[code >> 12], kHex[(code >> 8) & 15], kHex[(code >> 4) & 15],
                              kHex[code & 15], '>', ' ', 'T', 'j', '\n'};
    std::memcpy(out, operation, sizeof operation);
    return out + sizeof operation;
}

// After the writer drew the first of a call's items itself: when the page's content ends with
// `first` and one of `endings`, all written since `before`, the others (at most `room` bytes,
// written by `putOthers`) go in before that ending, where the writer writes the others of one
// call. False, with nothing written, when the writer wrote something else: the caller then has
// the painter draw the others.
template <class PutOthers>
bool PutBeforeEnding(QBuffer& content, qsizetype before, std::string_view first,
                     std::initializer_list<std::string_view> endings, size_t room, PutOthers putOthers) {
    QByteArray& page = content.buffer();
    for (const std::string_view ending : endings) {
        const auto size = qsizetype(first.size() + ending.size());
        const char* tail = page.constData() + page.size() - size;
        if (page.size() - before < size || std::memcmp(tail, first.data(), first.size()) != 0 ||
            std::memcmp(tail + first.size(), ending.data(), ending.size()) != 0) {
            continue;
        }
        std::string text(room + ending.size(), '\0');
        char* out = putOthers(text.data());
        std::memcpy(out, ending.data(), ending.size());
        out += ending.size();
        page.chop(qsizetype(ending.size()));
        content.seek(page.size());
        content.write(text.data(), qint64(out - text.data()));
        return true;
    }
    return false;
}

// The font the writer embeds a glyph run in as it is: a font file it may embed, which the
// font engine neither makes bold, slanted nor wider itself. None for any other.
QFontEngine* EmbeddedFont(const QPdfEnginePrivate& writer, const QGlyphRun& run) {
    const QRawFont font = run.rawFont();
    QFontEngine* engine = font.isValid() ? QRawFontPrivate::get(font)->fontEngine : nullptr;
    if (engine == nullptr || !writer.embedFonts || engine->synthesized() != 0 || engine->faceId().filename.isEmpty() ||
        (engine->fsType & 0x200) != 0 || engine->fsType == 2 || run.overline() || run.underline() ||
        run.strikeOut() || run.isRightToLeft()) {
        return nullptr;
    }
    return engine;
}

// Whether the page's graphics state is the painter's: the painter has nothing to tell the
// writer before it draws.
bool PageStateIsThePainters(QPainter& painter) {
    QPainterPrivate* state = QPainterPrivate::get(&painter);
    return state->state->state() == QPaintEngine::DirtyFlags() && state->state->emulationSpecifier == 0 &&
           state->engine.get()->*MemberOf(TEngineState{}) == state->state.get();
}

// Glyphs stand where the painter puts them, in its fixed-point units, each placed from the
// one before it (the first from (`lastX`, `lastY`)) and named by its place in the subset of
// the font the page embeds, which takes in the glyphs it does not hold yet.
char* PutGlyphs(char* out, QFontSubset& subset, const QPointF& at, const QList<quint32>& glyphs,
                const QList<QPointF>& positions, qsizetype from, qsizetype count, double lastX, double lastY) {
    for (qsizetype i = from; i < count; ++i) {
        const QFixedPoint point = QFixedPoint::fromPointF(at + positions[i]);
        qsizetype index = subset.glyph_indices.indexOf(glyphs[i]);
        if (index < 0) {
            index = subset.glyph_indices.size();
            subset.glyph_indices.append(glyphs[i]);
        }
        const double x = point.x.toReal(), y = point.y.toReal();
        out = PutGlyph(out, x - lastX, lastY - y, index);
        lastX = x;
        lastY = y;
    }
    return out;
}

// Where the page's state is the painter's and the pen a plain colour, the whole text object the
// writer writes for a glyph run, in its own state with the pen's colour to fill the glyphs;
// false, with nothing written, where the writer is to write it.
bool PutTextObject(QPainter& painter, QPdfEnginePrivate& writer, QBuffer& content, QFontEngine& font,
                   const QPointF& at, const QList<quint32>& glyphs, const QList<QPointF>& positions, qsizetype count) {
    QFontSubset* subset = writer.fonts.value(font.faceId(), nullptr);
    const QBrush ink = writer.pen.brush();
    if (subset == nullptr || !PageStateIsThePainters(painter) || !writer.hasPen || writer.needsTransform ||
        writer.grayscale || writer.opacity != 1.0 || ink.style() != Qt::SolidPattern || !ink.isOpaque() ||
        painter.backgroundMode() != Qt::TransparentMode) {
        return false;
    }
    if (writer.clipEnabled && writer.allClipped) {
        return true;
    }
    if (!writer.currentPage->fonts.contains(subset->object_id)) {
        writer.currentPage->fonts.append(subset->object_id);
    }
    constexpr std::string_view kColour = "q\n/CSp cs ", kFill = "scn\n/GSa gs\nBT\n/F", kSize = "Tf 1 0 0 -1 0 0 Tm\n",
                               kEnd = "ET\nQ\n";
    std::string text(kColour.size() + 3 * kLongestReal + kFill.size() + 2 * kLongestReal + kSize.size() +
                         size_t(count) * kLongestGlyph + kEnd.size(),
                     '\0');
    char* out = text.data();
    const auto put = [&out](std::string_view part) {
        std::memcpy(out, part.data(), part.size());
        out += part.size();
    };
    const QColor colour = ink.color();
    put(kColour);
    out = PutReal(PutReal(PutReal(out, colour.redF()), colour.greenF()), colour.blueF());
    put(kFill);
    out = PutNumber(out, int(subset->object_id));
    out = PutReal(out, font.fontDef.pixelSize);
    put(kSize);
    out = PutGlyphs(out, *subset, at, glyphs, positions, 0, count, 0, 0);
    put(kEnd);
    content.write(text.data(), qint64(out - text.data()));
    return true;
}

}  // namespace

void FillRectsOnPage(QPainter& painter, const QRect* rects, size_t count) {
    const bool plain = painter.brush().style() == Qt::SolidPattern &&
                       painter.compositionMode() == QPainter::CompositionMode_SourceOver;
    QPdfEnginePrivate* writer = count > 0 && plain ? PdfWriter(painter) : nullptr;
    QBuffer* content = writer != nullptr ? PageContent(*writer) : nullptr;
    // Where the page already has the painter's colour, turn and clip, a fill writes nothing
    // but the rectangles, whatever the pen: so the pen of the texts between symbols stays, and
    // the writer does not write its state anew before and after every symbol.
    if (content != nullptr && PageStateIsThePainters(painter) && writer->hasBrush && !writer->needsTransform) {
        if (writer->clipEnabled && writer->allClipped) {
            return;
        }
        std::string text(count * kLongestRect + 2, '\0');
        char* out = text.data();
        for (size_t i = 0; i < count; ++i) {
            out = PutRect(out, rects[i]);
        }
        std::memcpy(out, "f\n", 2);
        content->write(text.data(), qint64(out + 2 - text.data()));
        return;
    }
    if (painter.pen().style() != Qt::NoPen) {
        painter.setPen(Qt::NoPen);
    }
    if (content == nullptr || count < 2) {
        painter.drawRects(rects, int(count));
        return;
    }
    const qsizetype before = content->buffer().size();
    painter.drawRects(rects, 1);
    char first[kLongestRect];
    const std::string_view firstText(first, size_t(PutRect(first, rects[0]) - first));
    // The fill, or under a turn or scale the fill and the end of the state that holds it.
    const bool put = PutBeforeEnding(*content, before, firstText, {"f\n", "f\nQ\n"}, (count - 1) * kLongestRect,
                                     [&](char* out) {
                                         for (size_t i = 1; i < count; ++i) {
                                             out = PutRect(out, rects[i]);
                                         }
                                         return out;
                                     });
    if (!put) {
        // Nothing written: a clip that hides everything, a brush that shows nothing.
        painter.drawRects(rects + 1, int(count - 1));
    }
}

void DrawGlyphRunOnPage(QPainter& painter, const QPointF& at, const QGlyphRun& run) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const qsizetype count = std::min(glyphs.size(), positions.size());
    QPdfEnginePrivate* writer = count > 0 ? PdfWriter(painter) : nullptr;
    QFontEngine* font = writer != nullptr ? EmbeddedFont(*writer, run) : nullptr;
    QBuffer* content = font != nullptr ? PageContent(*writer) : nullptr;
    if (content != nullptr && PutTextObject(painter, *writer, *content, *font, at, glyphs, positions, count)) {
        return;
    }
    if (content == nullptr || count < 2) {
        painter.drawGlyphRun(at, run);
        return;
    }
    QGlyphRun firstRun = run;
    firstRun.setGlyphIndexes(glyphs.first(1));
    firstRun.setPositions(positions.first(1));
    const qsizetype before = content->buffer().size();
    painter.drawGlyphRun(at, firstRun);
    if (QFontSubset* subset = writer->fonts.value(font->faceId(), nullptr)) {
        const QFixedPoint start = QFixedPoint::fromPointF(at + positions[0]);
        char first[kLongestGlyph];
        const std::string_view firstText(
            first, size_t(PutGlyph(first, start.x.toReal(), -start.y.toReal(), subset->glyph_indices.indexOf(glyphs[0])) -
                          first));
        if (PutBeforeEnding(*content, before, firstText, {"ET\nQ\n"}, size_t(count - 1) * kLongestGlyph,
                            [&](char* out) {
                                return PutGlyphs(out, *subset, at, glyphs, positions, 1, count, start.x.toReal(),
                                                 start.y.toReal());
                            })) {
            return;
        }
    }
    // The writer wrote the first glyph otherwise: the others go through the painter too.
    QGlyphRun others = run;
    others.setGlyphIndexes(glyphs.sliced(1, count - 1));
    others.setPositions(positions.sliced(1, count - 1));
    painter.drawGlyphRun(at, others);
}

}  // namespace platform
