#pragma once
// The designer's tests for equal names, keys and keywords (Windows-1252 texts).
// A null text counts as empty. Callers use the results only as tests for 0.

// Byte-wise comparison: 0 only when the texts are equal, letter case included.
int CompareText(const char* a, const char* b);
// Comparison without regard to letter case, folding the letters of Windows-1252
// (A-Z, the accented capitals, Š, Œ, Ž and Ÿ), not only ASCII.
int CompareTextNoCase(const char* a, const char* b);

#include <string_view>

// The same on texts that need not be zero-terminated.
int CompareTextNoCase(std::string_view a, std::string_view b);
// Whether `text` begins with `prefix`, without regard to letter case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
