#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>

namespace {

// The C library's own conversion of one byte of `codePage` to UTF-8; none where the code
// page assigns no character to it.
std::optional<std::string> systemUtf8(const char* codePage, char byte) {
    const iconv_t converter = iconv_open("UTF-8", codePage);
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    char in[1] = {byte};
    char out[8] = {};
    char* from = in;
    char* to = out;
    size_t left = 1, room = sizeof out;
    const bool converted = iconv(converter, &from, &left, &to, &room) != static_cast<size_t>(-1);
    iconv_close(converter);
    if (!converted) return std::nullopt;
    return std::string(out, sizeof out - room);
}

}  // namespace

TEST(Codepage, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(platform::UnicodeToAnsi(platform::AnsiToUnicode(all)), all);
    EXPECT_EQ(platform::Utf8ToAnsi(platform::AnsiToUtf8(all)), all);
}

TEST(Codepage, MapsTheWindowsLetters) {
    EXPECT_EQ(platform::AnsiToUnicode("\x80 \x8A \xE9"), QString::fromUtf8("€ Š é"));
    EXPECT_EQ(platform::UnicodeToAnsi(QString::fromUtf8("€ Ω")), "\x80 ?");
    EXPECT_EQ(platform::AnsiToUtf8("M\xFCller \x80"), "Müller €");
    EXPECT_EQ(platform::Utf8ToAnsi("Prüfung 東京"),
              "Pr\xFC"
              "fung ??");
}

// Every byte of Windows-1252 and of the DOS code page 850 reads as the C library reads it.
TEST(Codepage, EveryByteReadsAsTheSystemReadsIt) {
    for (int i = 0; i < 256; ++i) {
        const char byte = static_cast<char>(i);
        const std::string one(1, byte);
        if (const std::optional<std::string> ansi = systemUtf8("CP1252", byte)) {
            EXPECT_EQ(platform::AnsiToUtf8(one), *ansi) << "Windows-1252 byte " << i;
        }
        const std::optional<std::string> oem = systemUtf8("CP850", byte);
        ASSERT_TRUE(oem) << "the C library has no code page 850";
        EXPECT_EQ(platform::OemToUnicode(one).toStdString(), *oem) << "code page 850 byte " << i;
    }
}
