/*
 * Guesses a text's encoding from its bytes and converts between that encoding and Windows-1252 or
 * Unicode. The TextEncoding that detection returns is what the two conversions take, so text read
 * from a file can be turned back into the file's own encoding. The functions share no state.
 */
#include "text_encoding.h"

#include "codepage.h"

#include <QStringDecoder>

#include <algorithm>

namespace platform {

TextEncoding DetectTextEncoding(std::string_view bytes) {
    if (bytes.substr(0, Utf8Mark.size()) == Utf8Mark) return TextEncoding::Utf8WithMark;
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    // Pure ASCII has the same bytes in both encodings, so it counts as Ansi and skips the decoder.
    if (!beyondAscii) return TextEncoding::Ansi;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when its result becomes a string.
    [[maybe_unused]] const QString decoded =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // One malformed sequence settles it: in "\xE9t" the byte 0xE9 lacks its continuation bytes, so
    // the text is Ansi.
    return decoder.hasError() ? TextEncoding::Ansi : TextEncoding::Utf8;
}

std::string TextFileToAnsi(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Ansi) return std::string(bytes);
    if (encoding == TextEncoding::Utf8WithMark) bytes.remove_prefix(std::min(bytes.size(), Utf8Mark.size()));
    return UnicodeToAnsi(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string AnsiToTextFile(std::string_view ansi, TextEncoding encoding) {
    if (encoding == TextEncoding::Ansi) return std::string(ansi);
    return AnsiToUnicode(ansi).toStdString();
}

QString TextFileToUnicode(std::string_view bytes) {
    if (DetectTextEncoding(bytes) == TextEncoding::Ansi) return AnsiToUnicode(bytes);
    bytes = WithoutMark(bytes);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string_view WithoutMark(std::string_view bytes) {
    return bytes.substr(0, Utf8Mark.size()) == Utf8Mark ? bytes.substr(Utf8Mark.size()) : bytes;
}

std::string TextFileHeadToAnsi(std::string_view head) {
    // A UTF-8 character is at most 4 bytes: its lead byte lies at most 3 back.
    std::string_view whole = head;
    for (size_t back = 1; back <= std::min<size_t>(3, head.size()); ++back) {
        const auto byte = static_cast<unsigned char>(head[head.size() - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // With a head ending in E2 82, back 1 finds a continuation byte and back 2 the lead of a
        // 3-byte character; 3 > 2, so both bytes go.
        if (length > back) whole = head.substr(0, head.size() - back);
        break;
    }
    const TextEncoding encoding = DetectTextEncoding(whole);
    // A Windows-1252 head may end in a letter that looks like a lead byte, such as 0xE9, so an
    // Ansi result converts the uncut head.
    return TextFileToAnsi(encoding == TextEncoding::Ansi ? head : whole, encoding);
}

}  // namespace platform
