#include "pdf_page_rects.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QtGui/private/qpdf_p.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

namespace {

// An explicit instantiation may name a member that code cannot reach otherwise: these hand
// out the PDF writer's private part and the device its page's content is written to.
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
template struct TMemberPointer<TEnginePart, &QPaintEngine::d_ptr>;
template struct TMemberPointer<TPageDevice, &QPdf::ByteStream::dev>;

// The buffer the current page's content goes to; none when the page went to a file, as the
// writer does with pages of over 100 MB.
QBuffer* PageContent(QPaintEngine& engine) {
    auto* writer = static_cast<QPdfEnginePrivate*>((engine.*MemberOf(TEnginePart{})).data());
    if (writer->currentPage == nullptr) {
        return nullptr;
    }
    return qobject_cast<QBuffer*>(static_cast<QPdf::ByteStream*>(writer->currentPage)->*MemberOf(TPageDevice{}));
}

// The longest rectangle operation: four numbers of a sign, ten digits and a space, and "re\n".
constexpr size_t kLongestRect = 4 * 12 + 3;

// A coordinate as the writer writes a whole number: its digits and a space. Two digits at a
// time, since a long print writes millions of them.
char* PutNumber(char* out, int value) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    if (value < 0) {
        *out++ = '-';
    }
    // Written from the right into ten places, then copied whole: a copy of a fixed length
    // costs less than counting the digits first. The caller leaves room for ten digits.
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

char* PutRect(char* out, const QRect& rect) {
    out = PutNumber(out, rect.x());
    out = PutNumber(out, rect.y());
    out = PutNumber(out, rect.width());
    out = PutNumber(out, rect.height());
    std::memcpy(out, "re\n", 3);
    return out + 3;
}

// Whether the writer writes the rectangles as they are and fills them with no outline, in
// one path: the one way worth writing past it.
bool FilledAsTheyAre(const QPainter& painter) {
    return painter.pen().style() == Qt::NoPen && painter.brush().style() == Qt::SolidPattern &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.combinedTransform().type() < QTransform::TxProject;
}

// How the writer's fill of the first rectangle ends the page: with the fill, or, under a
// turn or scale, with the fill and the end of the state that holds the turn; 0 when it
// wrote something else since `from`.
qsizetype FillEnding(const QByteArray& page, qsizetype from, std::string_view first) {
    for (const std::string_view ending : {std::string_view("f\n"), std::string_view("f\nQ\n")}) {
        const auto size = qsizetype(first.size() + ending.size());
        const char* tail = page.constData() + page.size() - size;
        if (page.size() - from >= size && std::memcmp(tail, first.data(), first.size()) == 0 &&
            std::memcmp(tail + first.size(), ending.data(), ending.size()) == 0) {
            return qsizetype(ending.size());
        }
    }
    return 0;
}

}  // namespace

void FillRectsOnPage(QPainter& painter, const QRect* rects, size_t count) {
    QPaintEngine* engine = painter.paintEngine();
    QBuffer* content = count > 1 && engine != nullptr && engine->type() == QPaintEngine::Pdf && FilledAsTheyAre(painter)
                           ? PageContent(*engine)
                           : nullptr;
    if (content == nullptr) {
        painter.drawRects(rects, int(count));
        return;
    }
    const qsizetype before = content->buffer().size();
    painter.drawRects(rects, 1);
    char first[kLongestRect];
    const std::string_view firstText(first, size_t(PutRect(first, rects[0]) - first));
    QByteArray& page = content->buffer();
    const qsizetype ending = content->pos() == page.size() ? FillEnding(page, before, firstText) : 0;
    if (ending == 0) {
        // Nothing written (a clip that hides everything, a brush that shows nothing), as
        // nothing is for the others.
        painter.drawRects(rects + 1, int(count - 1));
        return;
    }
    // The writer fills all of one call's rectangles as one path: its ending moves after them.
    std::string text((count - 1) * kLongestRect + size_t(ending), '\0');
    char* out = text.data();
    for (size_t i = 1; i < count; ++i) {
        out = PutRect(out, rects[i]);
    }
    std::memcpy(out, page.constData() + page.size() - ending, size_t(ending));
    out += ending;
    page.chop(ending);
    content->seek(page.size());
    content->write(text.data(), qint64(out - text.data()));
}

}  // namespace platform
