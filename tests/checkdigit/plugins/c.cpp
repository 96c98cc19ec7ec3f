// A plug-in with one algorithm, "C".
#include "checkdigit/verix_plugin.h"

#include <cstdio>

extern "C" int IntroduceCheckDigits(char* names, int maxLength, int* count) {
    std::snprintf(names, size_t(maxLength) + 1, "C");
    *count = 1;
    return 0;
}

extern "C" int CalcCheckDigit(int index, char*, unsigned char* out, int outLength) {
    std::snprintf(reinterpret_cast<char*>(out), size_t(outLength), "c%d", index);
    return 0;
}
