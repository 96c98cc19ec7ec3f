// A plug-in that introduces no algorithm at all.
#include "checkdigit/verix_plugin.h"

extern "C" int IntroduceCheckDigits(char* names, int, int* count) {
    names[0] = '\0';
    *count = 0;
    return 0;
}

extern "C" int CalcCheckDigit(int, char*, unsigned char*, int) { return 0; }
