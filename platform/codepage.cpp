#include "codepage.h"

#include <algorithm>
#include <array>
#include <optional>

namespace platform {
namespace {

// 0x80 to 0x9F of Windows-1252; the five unassigned codes map to the C1 controls of
// the same value, as the system conversion does, so that every byte round-trips.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// 0x80 to 0xFF of code page 850: accented letters, then box drawing and shades among
// more letters.
constexpr std::array<char16_t, 128> kOemHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The Windows-1252 byte of a UTF-16 unit; none for a character the code page lacks.
std::optional<char> ansiCode(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == u) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// The code page's bytes of a composed text, '?' for each character it lacks.
std::string ansiOf(const QString& composed, bool& held) {
    std::string out;
    out.reserve(static_cast<size_t>(composed.size()));
    for (QChar qc : composed) {
        const std::optional<char> code = ansiCode(qc.unicode());
        held = held && code;
        out += code.value_or('?');
    }
    return out;
}

}  // namespace

QString AnsiToUnicode(std::string_view ansi) {
    QString out;
    out.reserve(static_cast<qsizetype>(ansi.size()));
    for (char c : ansi) out.append(QChar(AnsiCharToUnicode(c)));
    return out;
}

char16_t AnsiCharToUnicode(char ansi) {
    const auto c = static_cast<unsigned char>(ansi);
    return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char16_t(c);
}

QString Composed(const QString& text) {
    // Most texts are composed already; only a text with a combining mark (none comes
    // before U+0300) is worth the copy.
    const bool marked = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x300 && c.isMark(); });
    return marked ? text.normalized(QString::NormalizationForm_C) : text;
}

std::string UnicodeToAnsi(const QString& text) {
    bool held = true;
    return ansiOf(Composed(text), held);
}

qsizetype FirstNotInAnsi(const QString& text) {
    const QString composed = Composed(text);
    for (qsizetype i = 0; i < composed.size(); ++i)
        if (!ansiCode(composed[i].unicode())) return i;
    return -1;
}

std::string UnicodeToAnsi(const QString& text, std::string& unheld) {
    bool held = true;
    std::string ansi = ansiOf(Composed(text), held);
    unheld = held ? std::string() : text.toStdString();
    return ansi;
}

std::string AnsiToUtf8(std::string_view ansi) { return AnsiToUnicode(ansi).toStdString(); }

std::string Utf8ToAnsi(std::string_view utf8) {
    return UnicodeToAnsi(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString OemToUnicode(std::string_view oem) {
    QString out;
    out.reserve(static_cast<qsizetype>(oem.size()));
    for (unsigned char c : oem) out.append(QChar(c >= 0x80 ? kOemHigh[c - 0x80] : char16_t(c)));
    return out;
}

}  // namespace platform
