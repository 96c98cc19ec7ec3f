#include "text_encoding.h"

#include "codepage.h"

#include <QStringDecoder>

#include <algorithm>

namespace platform {

TextEncoding DetectTextEncoding(std::string_view bytes) {
    if (bytes.substr(0, Utf8Mark.size()) == Utf8Mark) return TextEncoding::Utf8WithMark;
    const bool beyondAscii = std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    if (!beyondAscii) return TextEncoding::Ansi;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs when its result becomes a string.
    [[maybe_unused]] const QString decoded =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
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

}  // namespace platform
