#pragma once
// Codabar: the digits and - $ : / . +, framed by start and stop characters A to D;
// each character seven elements (bar, space, ... bar), each narrow or wide, and a
// narrow gap after it.
#include "platform/global_memory.h"

#include <cstdint>

// True for the 20 characters of the table (upper-case A to D only).
bool IsCodabarChar(char c);
bool IsCodabarStartStop(char c);
// Modules of the text: per character 2 wide and 6 narrow (digits, '-', '$') or 3
// wide and 5 narrow, gap included. Characters outside the table count nothing.
int CodabarModuleCount(const char* text, int narrow, int wide);
// The pattern as a zero-filled movable block of ((*modules + 15) / 16) x 2 bytes,
// most significant bit first; 0 when memory runs out. The caller copies
// (*modules + 7) / 8 bytes and frees it. `form` and the include flag are not used.
HGLOBAL MakeCodabarPattern(const char* text, int form, int include, int* modules, int narrow, int wide);
// Draws the characters found in the table; others draw nothing.
void DrawCodabarPattern(const char* text, uint8_t* bits, int narrow, int wide);

// The modulo 16 check character over every character, start and stop included: the
// check value 16 - sum mod 16 (0 when that is 0) as '0' to '9', '-', '$', ':', '/',
// '.', '+'.
char CodabarMod16(const char* text);
