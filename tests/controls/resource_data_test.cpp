#include "controls/resource_data.h"

#include "platform/TModule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counted texts out of a module's raw data: copied only when they fit with their
// terminating zero, a placeholder of 'a's read as empty, and a missing or short
// resource refused; the buffer is emptied whatever the outcome.
TEST(LoadRCData, CopiesACountedTextThatFitsItsBuffer) {
    const auto module = TModule::FromText("T.dll",
                                          "R1\t\\x05HELLO\n"
                                          "R2\taaaaaaaaaaaaaaaa\n"
                                          "R3\t\\x00\n"
                                          "R4\t\\x09short\n"
                                          "R5\t\\x04caf\\xE9 and more\n"
                                          "R6\t\\x04caf\xC3\xA9\n"
                                          "R7\taaaaa\n"
                                          "R8\tbaaaaaaaaaa\n"
                                          "1\tnot raw data\n");
    struct Case {
        int id;
        int size;
        bool result;
        std::string text;
    };
    const Case cases[] = {
        {1, 5, false, ""},  {1, 6, true, "HELLO"}, {1, 64, true, "HELLO"},  {2, 64, true, ""},       {2, 0, true, ""},
        {3, 1, true, ""},   {4, 64, false, ""},    {5, 5, true, "caf\xE9"}, {6, 5, true, "caf\xE9"}, {7, 64, false, ""},
        {8, 64, false, ""}, {9, 64, false, ""},    {0, 64, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("resource " + std::to_string(c.id) + ", buffer " + std::to_string(c.size));
        char buffer[64];
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(LoadRCData(module.get(), c.id, buffer, c.size), c.result);
        if (c.size > 0) {
            EXPECT_EQ(std::string(buffer), c.text);
        }
    }
    char buffer[8] = "x";
    EXPECT_FALSE(LoadRCData(nullptr, 1, buffer, 8));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(module->GetRCData(2)->size(), 16u) << "the module keeps the resource whole";
}

}  // namespace
