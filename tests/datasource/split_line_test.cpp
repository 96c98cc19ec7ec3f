/*
 * Checks how a line is cut into ranges at its separators and how quotes are then taken off a
 * single value, using tables of cases. The two steps are tested apart: the cut keeps the quotes,
 * and UnquoteValue removes them.
 */
#include "datasource/split_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The ranges are half open, so end - begin is the length and an empty value gives an empty text.
std::vector<std::string> texts(const std::string& line, char separator, char delimiter, size_t count) {
    std::vector<std::string> out;
    for (const auto& [begin, end] : SplitLine(line, separator, delimiter, count))
        out.push_back(line.substr(begin, end - begin));
    return out;
}

TEST(SplitLine, CountsAndCutsValues) {
    struct Case {
        const char* line;
        size_t count;
        std::vector<std::string> values;
    };
    // A count of 0 takes as many values as the line has; with 3, "a,b" is padded and "a,b,c,d"
    // loses its last value.
    const std::vector<Case> cases = {
        {"", 0, {""}},
        {"a,b,c", 0, {"a", "b", "c"}},
        {"a,,", 0, {"a", "", ""}},
        {"\"a,b\",c", 0, {"\"a,b\"", "c"}},
        {"a\"b,c\"d,e", 0, {"a\"b,c\"d", "e"}},
        {"\"x\"\",y\",z", 0, {"\"x\"\",y\"", "z"}},
        {"a,b", 3, {"a", "b", ""}},
        {"a,b,c,d", 3, {"a", "b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(c.line, ',', '"', c.count), c.values) << c.line;
    EXPECT_EQ(texts("\"a,b\",c", ',', '\0', 0), (std::vector<std::string>{"\"a", "b\"", "c"}));
}

TEST(UnquoteValue, DropsQuotesAndKeepsDoubledDelimiters) {
    struct Case {
        const char* value;
        char delimiter;
        const char* text;
    };
    // An unquoted separator ends the value, so "a,b" gives "a".
    const std::vector<Case> cases = {
        {"\"a,b\"", '"', "a,b"},      {"\"say \"\"hi\"\"\"", '"', "say \"hi\""}, {"plain", '"', "plain"},
        {"a,b", '"', "a"},            {"\"a\"b", '"', "ab"},                     {"\"a,b\"", '\0', "\"a,b\""},
        {"\"\"", '"', ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UnquoteValue(c.value, ',', c.delimiter), c.text) << c.value;
}

}  // namespace
