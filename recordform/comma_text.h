#pragma once
// Comma lists as the form's dialog properties and the schema's field entries take them:
// blanks and control characters before an item are skipped; an item is text in double
// quotes (a doubled quote is one quote) or a run of characters other than blanks,
// control characters and commas; a comma and the blanks after it are passed over, and
// an empty item between two commas counts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitCommaText(std::string_view text);
// A whole decimal number, sign allowed; throws "'<text>' is not a valid integer value" otherwise.
int32_t CommaItemToInt(const std::string& item);
