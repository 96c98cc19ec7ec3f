#pragma once
// Small helpers for the whole numbers inside typed values (dates, times, counters).
#include <string_view>
#include <vector>

// The runs of decimal digits of `text`, each read as a number saturated to the int
// range, at most `max` of them; every other character separates numbers.
std::vector<int> DigitRuns(std::string_view text, int max);

// a + b and a * b saturated to the int range, for values read from files.
int SaturatedAdd(long long a, long long b);
int SaturatedMul(long long a, long long b);
