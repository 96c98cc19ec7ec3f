#pragma once
// The three text forms of an algorithm's weights: the dialog's list (with ranges),
// the "Weights" value of algo.def, and the form both are written in.
#include <cstdint>
#include <string>
#include <string_view>

// The dialog's list: numbers separated by ",", "a.b" for every value from a to b.
// Zeroes the first `max` entries, then stores at most `max` values; numbers above
// 2^32 - 1 are cut to it. Returns the number of values stored, or -1 at a character
// that is no separator (what was stored before stays).
int ParseWeightList(const char* text, unsigned* values, int max);

struct WeightsValue {
    int count = 0;             // numbers read
    bool stoppedEarly = false;  // a character other than digits, "," and blanks ended the reading
    bool tooMany = false;       // numbers followed the 32nd
    bool clamped = false;       // a number beyond the 32-bit range was cut to 2^31 - 1
};

// The "Weights" value of algo.def: numbers separated by any run of "," and blanks,
// read until the end, a character of any other kind, or `max` numbers.
WeightsValue ReadWeightsValue(std::string_view text, int32_t* weights, int max);

// The active weights (those before the first 0) in decimal, joined by "," with no blanks.
std::string FormatWeights(const int32_t* weights, int max);
