#include "datasource/line_scrambler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LineScrambler, EveryByteComesBackAndNoneBecomesALineEnd) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    for (int key = 0; key < 256; ++key) {
        const std::string scrambled = ScrambleLine(all, static_cast<unsigned char>(key));
        EXPECT_EQ(UnscrambleLine(scrambled, static_cast<unsigned char>(key)), all) << key;
        for (size_t i = 0; i < scrambled.size(); ++i) {
            const auto in = static_cast<unsigned char>(all[i]);
            const auto out = static_cast<unsigned char>(scrambled[i]);
            if (in < 32)
                EXPECT_EQ(out, in) << "control bytes pass as they are";
            else
                EXPECT_GE(out, 32) << "scrambled bytes stay printable, never CR, LF or NUL";
        }
    }
}

TEST(LineScrambler, TheConstantsAreFixed) {
    // 'A' (65) under key 'k' (107): v = 33, s = (33 - 107) mod 224 = 150, written as 32 + 150.
    EXPECT_EQ(ScrambleLine("A", 'k'), "\xB6");
    // The next byte is keyed by the scrambled one; a tab between leaves the key alone.
    EXPECT_EQ(ScrambleLine("AA", 'k'), ScrambleLine("A\tA", 'k').erase(1, 1));
    EXPECT_EQ(LineKey("abc", 4), 'b');
}

}  // namespace
