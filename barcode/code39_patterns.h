#pragma once
// Code 39 (ISO/IEC 16388): 43 data characters and the start/stop character '*',
// each nine elements (bar, space, ... bar), three of them wide; its full-ASCII
// form, which writes every other ASCII byte as a shift character and a letter;
// and Code 32, the Italian pharmaceutical code carried in Code 39 characters.
#include "platform/global_memory.h"

#include <cstdint>
#include <string>

// The 43 data characters in value order; '*' is not among them.
inline constexpr const char Code39DataCharacters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

// Position of the character in the 44-entry pattern table (the data characters in
// value order, then '*'); -1 when absent.
int FindCode39Char(char c);
// True for the 43 data characters.
bool IsCode39DataChar(char c);

// The modulo 43 check character of `length` characters; character code 0 when one
// of them is not a data character.
char Code39Mod43(const char* text, int length);

// Modules of `length` characters: nine elements each, a blank of gap x narrow after
// every character but the last (gap 1 when 0 or less).
int Code39ModuleCount(int length, int narrow, int wide, int gap);
// The pattern as a zero-filled movable block of (*modules + 7) / 8 bytes, most
// significant bit first; 0 when memory runs out. The caller copies and frees it.
HGLOBAL MakeCode39Pattern(const char* chars, int length, int narrow, int wide, int gap, int* modules);
// Draws the characters into bits; -1 when a character is not in the table (the
// drawing ends there), else 0.
int DrawCode39Chars(const char* chars, int length, uint8_t* bits, int narrow, int wide, int gap);

// Full ASCII: the 39 plain characters as they are, every other byte 0 to 127 as its
// pair of the published full-ASCII table ('$', '%', '+' and '/' are shift
// characters and themselves become /D, /E, /K, /O). False for a byte from 128.
bool ToFullAscii(const char* data, int length, std::string& out);

// The Code 32 check digit of eight digits: digits in even positions as they are, the
// doubled digits in odd positions by their decimal digits, modulo 10.
char Code32CheckDigit(const char* digits);
// The nine digits (eight and the check digit) in base 32 over
// "0123456789BCDFGHJKLMNPQRSTUVWXYZ", six characters, framed by '*'; false unless
// the input is nine digits.
bool Code32ToBase32(const char* digits, int length, std::string& out);
