#pragma once
// MSI (modified Plessey): each digit is its four bits, most significant first; a 1
// is a wide bar and a narrow space, a 0 a narrow bar and a wide space.
#include "platform/global_memory.h"

#include <cstdint>

// Modules of `length` digits with the start (wide bar, narrow space) and the stop
// (narrow bar, wide space, narrow bar).
int MSIModuleCount(int length, int narrow, int wide);
// The pattern as a zero-filled movable block of (*modules + 7) / 8 bytes, most
// significant bit first; 0 when memory runs out. The caller copies and frees it.
HGLOBAL MakeMSIPattern(const char* digits, int length, int narrow, int wide, int* modules);
void DrawMSIDigits(const char* digits, int length, uint8_t* bits, int narrow, int wide);

// The MSI modulo 10 check digit: the digits in odd positions from the right form a
// number that is doubled; its decimal digits plus the digits in even positions give
// s; the check digit is (10 - s mod 10) mod 10.
char MSIMod10(const char* digits, int length);
