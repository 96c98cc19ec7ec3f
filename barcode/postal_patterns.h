#pragma once
// Height-modulated postal codes. POSTNET (USPS): a frame bar, five bars per digit of
// which two are tall, and a closing frame bar; drawn in units of 1/200 inch, each bar
// 4 columns and each space 6. KIX (the Dutch postal code): four-state bars, every
// character four bars of which two carry an ascender and two a descender.
#include "platform/global_memory.h"

#include <cstdint>

// The POSTNET check digit: (10 - sum of the digits mod 10) mod 10.
char PostnetCheckDigit(const char* digits, int length);
// Columns of a POSTNET pattern of `length` digits: 50 per digit and 14 for the two
// frame bars and the leading space.
int PostnetColumns(int length);
// The upper halves (frame bars and tall bars) and the lower halves (frame bars and
// every bar) of the digits as zero-filled movable blocks of
// ((50 x length + 29) / 16) x 2 bytes, highest bit first; 0 without memory.
HGLOBAL MakePostnetTallPattern(const char* text, int* columns);
HGLOBAL MakePostnetBarPattern(const char* text, int* columns);

// True for the ASCII letters and digits, which KIX encodes (lower case as upper case).
bool IsKixChar(char c);
// The character's code byte read highest bit first over bar, gap, bar, gap, ...:
// the two bars with an ascender, or with a descender; 0 for other characters.
uint8_t KixAscenderCode(char c);
uint8_t KixDescenderCode(char c);
// The codes of the first `length` characters (at most 18) in a zero-filled movable
// block of 18 bytes; 0 without memory.
HGLOBAL MakeKixPattern(const char* text, int length, int descender);
