/*
 * Checks that numbers convert to and from text alike whatever the process locale, that integers
 * out of range clamp to the limits of their type, and that rounding agrees with std::lround. The
 * first test changes the locale for the whole process and sets it to C when it is done.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <iomanip>
#include <optional>
#include <random>
#include <vector>
#include <limits>

TEST(Numbers, FormatAndParseInTheCLocale) {
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "scripts/install-deps generates this locale";
    // German writes a decimal comma, so a conversion that followed the locale would give
    // "1,500000" here and 2 for the "2.25xyz" below.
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

// Device coordinates round as std::lround rounds: the halves, the values next to them
// and generated values of both signs.
TEST(Numbers, RoundHalfAwayIsLround) {
    // 0.49999999999999994 is the largest double below one half: adding 0.5 and taking the floor
    // gives 1 for it, where lround gives 0. 2147483646.5 and -2147483647.5 round to the two ends
    // of the 32-bit range.
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994,
                                  -0.49999999999999994, 1e9 + 0.5, -1e9 - 0.5, 2147483646.5, -2147483647.5,
                                  std::nextafter(2.5, 0.0), std::nextafter(2.5, 3.0), 8388607.5, -1073741823.5};
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-3e6, 3e6);
    for (int i = 0; i < 20000; ++i) {
        const double value = spread(random);
        values.push_back(value);
        // A random draw hardly ever lands on a half, so one is made from each: -2.3 gives -3 + 0.5
        // = -2.5, which rounds to -3.
        values.push_back(std::floor(value) + 0.5);
    }
    // A fault shows as its count and the first value it rounds apart, not a line a value.
    size_t apart = 0;
    std::optional<double> first;
    for (const double value : values) {
        if (platform::RoundHalfAway(value) == std::lround(value)) continue;
        ++apart;
        if (!first) first = value;
    }
    EXPECT_EQ(apart, 0u) << "of " << values.size() << " values; the first: " << std::setprecision(17)
                         << first.value_or(0.0) << " gives " << platform::RoundHalfAway(first.value_or(0.0))
                         << ", lround " << std::lround(first.value_or(0.0));
}
