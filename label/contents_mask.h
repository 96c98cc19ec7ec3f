#pragma once
// The contents mask of text and barcode objects: a mask text in which a placeholder
// character stands for each character of the contents.
#include <string>

// Before each content character the mask up to its next placeholder, then the
// character; when the contents end, the rest of the mask without its placeholders;
// contents beyond the placeholders are appended. "(###) ###-####" with '#' makes
// "1234567890" into "(123) 456-7890".
std::string ApplyContentsMask(const std::string& contents, const std::string& mask, char placeholder);
