#pragma once
// The fast reader of the definition files (INI-style text files read key by key at
// start-up). A TVordProfile names one section of one file; behind it one cache
// holds the lines of the file read last, so that reading section after section of
// a file reads the file once.
//
// Rules: a file in UTF-8 (with or without its byte-order mark) reads as Windows-1252
// text; lines end at CR or LF (empty lines are dropped); a line whose first
// character other than spaces is ';' is a comment; only the space counts as white
// space. A section starts at the line "[name]" (name without regard to case, nothing
// else on the line) and ends before the next line that begins with '[' after
// spaces. A key line is the key (without regard to case) after spaces, then spaces
// and '='; its value is the text after the first '=', without leading and trailing
// spaces, and without one pair of surrounding double quotes.
#include <cstddef>
#include <string>

class TVordProfile {
public:
    TVordProfile(std::string section, std::string filePath);

    // The key's value as a whole number (spaces, an optional '-', digits up to the
    // first other character, saturated to the int range); the default when the key
    // is missing or its value is empty.
    int GetInt(const char* key, int defaultValue) const;
    // Copies the value, cut to length - 1 characters and terminated, into `buffer`,
    // or the default when the section or the key is missing. Returns true.
    bool GetString(const char* key, char* buffer, size_t length, const char* defaultValue) const;
    // The value without a length limit, or the default.
    std::string GetString(const char* key, const std::string& defaultValue = {}) const;

private:
    std::string section_;
    std::string filePath_;
};

// Drops the cached file; the next read loads its file again.
void ReleaseProfileCache();
