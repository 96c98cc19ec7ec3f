/*
 * Throws a message as an EDatabaseError, with its first %s filled in where there is one; neither
 * overload returns.
 */
#include "EDatabaseError.h"

#include <cstring>

void DatabaseError(const char* format, const std::string& argument) {
    std::string message(format);
    if (const size_t at = message.find("%s"); at != std::string::npos) message.replace(at, 2, argument);
    throw EDatabaseError(message);
}

void DatabaseError(const std::string& message) { throw EDatabaseError(message); }
