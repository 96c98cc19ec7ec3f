#pragma once
// The command language of job files: the tokenizer and the parser that turns one
// line into a TJobCommand. Parsing has no side effects and shows no messages; a
// line it cannot take gives code 8 (syntax) or 9 (bad argument).
#include "TJobCommand.h"

#include <string>

// NextToken results besides a position.
inline constexpr int kNoToken = -1;        // only white space is left
inline constexpr int kTokenTooLong = -2;   // the buffer's content is then meaningless

// Reads the token that begins at or after `start` into `buffer` (at most size - 1
// characters and a zero) and returns the position where reading may go on. A comma
// reached first is skipped and the token starts right behind it. A token in double
// quotes may hold blanks, commas and '='; two quotes in a row stand for one. With
// `escapes`, "\r" and "\n" (either case) become CR and LF, and any other character
// behind a backslash is kept with it and never ends the token.
int NextToken(const char* text, int start, char* buffer, int size, bool escapes);

// Parses one line. With `convert` a SET value is taken from the DOS code page 850
// into Windows-1252.
TJobCommand ParseCommand(const char* line, bool convert);

// Code page 850 text in Windows-1252; characters that Windows-1252 lacks (box
// drawing, shades) become '?'.
std::string OemToAnsi(const std::string& oem);
