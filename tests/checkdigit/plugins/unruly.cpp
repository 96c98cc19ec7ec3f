// A plug-in that breaks the contract: it fills the whole name buffer without a
// terminating zero, reports more names than it wrote, and leaves its output
// unterminated.
#include "checkdigit/verix_plugin.h"

#include <cstring>

extern "C" int IntroduceCheckDigits(char* names, int maxLength, int* count) {
    std::memset(names, 'x', size_t(maxLength) + 1);
    const char head[] = "Unruly algorithm with a name far too long;;E;";
    std::memcpy(names, head, sizeof head - 1);
    *count = 1000;
    return 0;
}

extern "C" int CalcCheckDigit(int, char*, unsigned char* out, int outLength) {
    std::memset(out, 'Z', size_t(outLength));
    return 0;
}
