// A plug-in that introduces "D" but cannot compute it.
#include "checkdigit/verix_plugin.h"

#include <cstdio>

extern "C" int IntroduceCheckDigits(char* names, int maxLength, int* count) {
    std::snprintf(names, size_t(maxLength) + 1, "D");
    *count = 1;
    return 0;
}
