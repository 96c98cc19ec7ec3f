#include "platform/module_entry.h"

#include <gtest/gtest.h>

#include <string>

// A module beside the platform library gives its entry; a missing module or entry gives
// none, the problem naming what is missing.
TEST(ModuleEntry, IsFoundBesideThePlatformLibraryOrTheProblemSaysWhy) {
    struct Case {
        const char* module;
        const char* entry;
        bool found;
        const char* problem;
    };
    const Case cases[] = {
        {"libvordsvg.so", "VordSvgPicture", true, ""},
        {"libvordmissing.so", "VordSvgPicture", false, "libvordmissing.so"},
        {"libvordsvg.so", "VordMissingEntry", false, "VordMissingEntry"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const void* entry = platform::LoadModuleEntry(c.module, c.entry, problem);
        EXPECT_EQ(entry != nullptr, c.found) << c.module << " " << c.entry;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.module << " " << c.entry << ": " << problem;
    }
}
