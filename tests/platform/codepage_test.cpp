#include "platform/codepage.h"

#include <gtest/gtest.h>

TEST(Codepage, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(platform::UnicodeToAnsi(platform::AnsiToUnicode(all)), all);
}

TEST(Codepage, MapsTheWindowsLetters) {
    EXPECT_EQ(platform::AnsiToUnicode("\x80 \x8A \xE9"), QString::fromUtf8("€ Š é"));
    EXPECT_EQ(platform::UnicodeToAnsi(QString::fromUtf8("€ Ω")), "\x80 ?");
}
