#pragma once
// Module patterns of the EAN/UPC family (ISO/IEC 15420): EAN-13, EAN-8, UPC-E and
// the 2- and 5-digit add-on symbols. The Make functions return a zero-filled movable
// block that the caller copies the pattern from and frees; 0 when memory runs out.
#include "platform/global_memory.h"

#include <cstdint>

// One symbol element: its module count and its modules, most significant bit first,
// set = dark.
struct TEanElement {
    uint8_t modules;
    uint8_t bits;
};

// The three digit sets of ISO/IEC 15420: A (left-hand odd parity), B (left-hand
// even parity), C (right-hand).
extern const TEanElement EanSetA[10];
extern const TEanElement EanSetB[10];
extern const TEanElement EanSetC[10];

// Patterns are handed out in blocks of these sizes; the symbols use the first 12 bytes.
inline constexpr int EanPatternBlockSize = 192;
inline constexpr int UpcEPatternBlockSize = 128;
inline constexpr int EanPatternBytes = 12;

// 95 modules from 13 digits; guardsOnly sets only the bars of the three guards.
HGLOBAL MakeEan13Pattern(const char* digits, int form, bool guardsOnly);
// 67 modules from 8 digits.
HGLOBAL MakeEan8Pattern(const char* digits, int form, bool guardsOnly);
// 51 modules from six digits and the check digit (number system 0).
HGLOBAL MakeUpcEPattern(const char* digits, int form, bool guardsOnly);

void DrawEan13Digits(const char* digits, uint8_t* bits);
void DrawEan8Digits(const char* digits, uint8_t* bits);
void DrawUpcEDigits(const char* digits, uint8_t* bits);

// Each character minus '0'; returns count.
int DigitsToValues(const char* text, unsigned char* values, int count);

// Marks the dark (Bars) or the light (Spaces) modules of an element at *position and
// advances *position by the element's module count.
void DrawElementBars(const TEanElement& element, uint8_t* bits, int* position, int form);
void DrawElementSpaces(const TEanElement& element, uint8_t* bits, int* position, int form);

// The add-on symbol of 2 digits (24 modules) or 5 digits (48 modules); *modules is
// set from the text's length and left alone for any other length.
HGLOBAL MakeAddOnPattern(const char* digits, int form, int* modules);
// Marks the light modules of the add-on symbol (the caller inverts the bytes).
void DrawAddOnPattern(const char* digits, uint8_t* bits, int form);
