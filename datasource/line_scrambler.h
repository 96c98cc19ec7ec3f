#pragma once
// The line scrambler of password-keyed text tables. It hides text from a casual
// reader and is no protection.
//
// Only bytes from B = 32 to B + M - 1 = 255 change, and they stay in that range;
// others (tab, control bytes) pass as they are and leave the key alone, so every line
// comes back whole and no scrambled byte is CR, LF or NUL. Line i starts with the key
// of password byte i modulo the password's length.
#include <string>
#include <string_view>

std::string ScrambleLine(std::string_view line, unsigned char key);
std::string UnscrambleLine(std::string_view line, unsigned char key);
// The starting key of line `index` (from 0) under a password that is not empty.
unsigned char LineKey(std::string_view password, size_t index);
