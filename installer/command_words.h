#pragma once
// A Windows command line split into words as the C run-time splits it, so that a
// script's command keeps its meaning without a shell.
#include <string>
#include <string_view>
#include <vector>

// The program name runs to the next blank, or, when it begins with a double quote, to
// the next double quote. In the words after it: blanks outside quotes separate words;
// 2n backslashes before a double quote give n backslashes and the quote opens or closes
// a quoted part; 2n+1 give n backslashes and a literal quote; "" inside a quoted part is
// a literal quote; other backslashes are themselves.
std::vector<std::string> SplitCommandLine(std::string_view line);

// One word written so that SplitCommandLine gives it back: in double quotes when it is
// empty or holds a blank or a quote, with backslashes doubled before a quote.
std::string QuoteCommandWord(std::string_view word);
