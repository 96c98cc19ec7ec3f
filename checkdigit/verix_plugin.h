#pragma once
// The contract of a check-digit plug-in library. A plug-in exports both functions
// with C linkage; the registry's machine part names the libraries
// ("SOFTWARE\Brimvale\VordLabel\3.0\Verixs": "NumVerixModules", "VerixFile1"...).

extern "C" {

// Writes the names of the library's algorithms, separated by ";", into `names`
// (at most `maxLength` characters and a terminating zero) and their number into
// `*count`. The result is not used.
typedef int (*IntroduceCheckDigitsProc)(char* names, int maxLength, int* count);

// Computes the check characters of algorithm `index` (0-based, in the order of the
// library's names) for the zero-terminated `data` into `out` (room `outLength`
// bytes with the terminating zero). 0 on success.
typedef int (*CalcCheckDigitProc)(int index, char* data, unsigned char* out, int outLength);
}

inline constexpr const char* kIntroduceCheckDigits = "IntroduceCheckDigits";
inline constexpr const char* kCalcCheckDigit = "CalcCheckDigit";
