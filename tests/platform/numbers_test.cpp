#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

TEST(Numbers, FormatAndParseInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps generates this locale";
    EXPECT_EQ(platform::FormatFixed(1.5, 6), "1.500000");
    EXPECT_EQ(platform::FormatFixed(-0.0000004, 6), "-0.000000");
    EXPECT_DOUBLE_EQ(platform::ParseDouble("  2.25xyz"), 2.25);
    EXPECT_DOUBLE_EQ(platform::ParseDouble("+3"), 3.0);
    EXPECT_DOUBLE_EQ(platform::ParseDouble("abc"), 0.0);
    std::setlocale(LC_ALL, "C");
}

TEST(Numbers, IntegersSaturate) {
    EXPECT_EQ(platform::ParseInteger(" -17 apples"), -17);
    EXPECT_EQ(platform::ParseInteger("4294967295"), 4294967295LL);
    EXPECT_EQ(platform::ParseInteger("99999999999999999999999"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(platform::ParseInt32("-99999999999"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(platform::ParseInt32("x"), 0);
}
