#pragma once
// Check characters by an algorithm of the check-digit set that the engine received
// at bsVordInit, named by the operator (CustomCDName).
#include <string>

// Runs the named algorithm on a copy of the first `length` characters (with ten
// bytes of room, as the algorithms may write into their input) into `out`. -1 when
// the engine has no set or the set no algorithm of that name; otherwise the
// algorithm's result (below 1: no check character).
int RunCustomAlgorithm(const std::string& name, const char* text, int length, unsigned char (&out)[10]);
