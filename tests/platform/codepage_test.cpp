#include "platform/codepage.h"

#include "OutsideReaders.h"

#include <gtest/gtest.h>

#include <optional>

using testing_support::SystemConverted;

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

// A letter written with a combining accent, as some exports and file systems write it, is
// the letter Windows-1252 holds; a mark that composes with nothing stays refused.
TEST(Codepage, ComposesCombiningAccentsFirst) {
    const struct {
        const char* utf8;
        const char* ansi;
    } cases[] = {{"Cafe\u0301", "Caf\xE9"}, {"Mu\u0308ller", "M\xFCller"}, {"A\u030A", "\xC5"}, {"x\u0301", "x?"}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::UnicodeToAnsi(QString::fromUtf8(c.utf8)), c.ansi) << c.utf8;
        EXPECT_EQ(platform::Utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
    }
}

TEST(Codepage, FindsTheFirstCharacterWindows1252Lacks) {
    const struct {
        const char* utf8;
        qsizetype at;
    } cases[] = {{"", -1},        {"Müller € ? \u0081", -1}, {"Preis Ω", 6}, {"a😀b", 1}, {"東京", 0},
                 {"Cafe\u0301", -1}, {"Cafx\u0301", 4}};
    for (const auto& c : cases) EXPECT_EQ(platform::FirstNotInAnsi(QString::fromUtf8(c.utf8)), c.at) << c.utf8;
}

// Every byte of Windows-1252 and of the DOS code page 850 reads as the C library reads it.
TEST(Codepage, EveryByteReadsAsTheSystemReadsIt) {
    for (int i = 0; i < 256; ++i) {
        const std::string one(1, static_cast<char>(i));
        if (const std::optional<std::string> ansi = SystemConverted(one, "CP1252", "UTF-8")) {
            EXPECT_EQ(platform::AnsiToUtf8(one), *ansi) << "Windows-1252 byte " << i;
        }
        const std::optional<std::string> oem = SystemConverted(one, "CP850", "UTF-8");
        ASSERT_TRUE(oem) << "the C library has no code page 850";
        EXPECT_EQ(platform::OemToUnicode(one).toStdString(), *oem) << "code page 850 byte " << i;
    }
}
