#pragma once
// A failure of a connection or a data set; its text is the message the caller shows
// (Windows-1252).
#include <stdexcept>
#include <string>

class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const std::string& message) : std::runtime_error(message) {}
};

// The message with %s replaced by `argument`.
[[noreturn]] void DatabaseError(const char* format, const std::string& argument);
[[noreturn]] void DatabaseError(const std::string& message);
