#pragma once
// The check-digit rules behind TAlgo::Calc. Each writes its check character(s),
// zero-terminated, into `out` only when they fit in `outLength` bytes, and returns
// what Calc returns: the number of characters, 1 for the fixed rules, 0 for none.
#include "TAlgo.h"

// Weighted sum modulo the record's modulus (user rules, "Modulo 11", "Taiwan Modulo 11").
// Letters count with their code minus that of '0'; data holding a character below '0'
// (a blank, a sign, a byte above 127) has no check character.
int CalcGenericRule(const tagAlgoStr& algo, const char* data, unsigned char* out, int outLength);
// Code 39's modulo 43 check character.
int CalcModulo43(const char* data, unsigned char* out, int outLength);
// Writes the check character into the ninth character of `data` as well; always 0.
int CalcCustom01(char* data, unsigned char* out, int outLength);
int CalcTarnVessa(const tagAlgoStr& algo, const char* data, unsigned char* out, int outLength);
int CalcMod36(const char* data, unsigned char* out, int outLength);
// 13 digits; any other data has no check character.
int CalcTaiwanModulo10(const char* data, unsigned char* out, int outLength);
