// The editor's weight list with its ranges.
#include "checkdigit/weight_lists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ListCase {
    const char* text;
    int result;
    std::vector<unsigned> values;  // the first entries; the rest must be 0
};

TEST(ParseWeightList, Table) {
    const ListCase cases[] = {
        {"3,1,3.6", 6, {3, 1, 3, 4, 5, 6}},
        {"", 0, {}},
        {"7", 1, {7}},
        {"5 , 7", 2, {5, 7}},
        {"6.3", 0, {}},               // a falling range stores nothing
        {"2 . x 4, 9", 4, {2, 3, 4, 9}},  // the range ends at the next number
        {",5", 2, {0, 5}},
        {"1,2;3", -1, {1}},           // an unknown separator ends the parse, its number unstored
        {"1.40", 32, {1, 2, 3}},      // no more than the record holds
        {"99999999999", -1, {}},      // more than ten digits
        {"9999999999", 1, {4294967295u}},
        {"4294967290.4294967295", 6, {4294967290u, 4294967291u}},
    };
    for (const ListCase& c : cases) {
        unsigned values[32];
        std::fill(std::begin(values), std::end(values), 77u);
        EXPECT_EQ(ParseWeightList(c.text, values, 32), c.result) << c.text;
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(values[i], c.values[i]) << c.text << " at " << i;
        const size_t set = c.result > 0 ? size_t(c.result) : c.values.size();
        for (size_t i = set; i < 32; ++i) EXPECT_EQ(values[i], 0u) << c.text << " at " << i;
    }
}

}  // namespace
