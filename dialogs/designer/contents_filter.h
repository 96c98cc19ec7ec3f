#pragma once
// The fixed contents of a text kept to what a new font's format allows.
#include <string>

class TFormat;

// Keeps each character `format` allows; a CR or LF stays unless the characters of its
// line so far were all removed. True when a character was removed; the text is then
// the kept text, or empty when only line breaks were kept.
bool FilterContents(std::string& text, const TFormat& format);
