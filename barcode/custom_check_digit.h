#pragma once
// Check characters by an algorithm of the check-digit set that the engine received
// at bsVordInit, named by the operator (CustomCDName).
#include <string>

inline constexpr int NoSuchAlgorithm = -1;
inline constexpr int NoCheckDigitSet = -2;

// Runs the named algorithm on a copy of the first `length` characters (with ten
// bytes of room, as the algorithms may write into their input) into `out`.
// NoCheckDigitSet when the engine has no set, NoSuchAlgorithm when the set has no
// algorithm of that name; otherwise the algorithm's result (below 1: no check
// character).
// Whether the check-digit set that the engine received holds an algorithm of that name.
bool IsAlgorithmInstalled(const std::string& name);

int RunCustomAlgorithm(const std::string& name, const char* text, int length, unsigned char (&out)[10]);
