// A plug-in with two algorithms, "A" and "B": the check text names the library and
// the index it was called with; the data "fail" fails.
#include "checkdigit/verix_plugin.h"

#include <cstdio>
#include <cstring>

extern "C" int IntroduceCheckDigits(char* names, int maxLength, int* count) {
    std::snprintf(names, size_t(maxLength) + 1, "A;B");
    *count = 2;
    return 0;
}

extern "C" int CalcCheckDigit(int index, char* data, unsigned char* out, int outLength) {
    if (std::strcmp(data, "fail") == 0) return 1;
    std::snprintf(reinterpret_cast<char*>(out), size_t(outLength), "ab%d", index);
    return 0;
}
