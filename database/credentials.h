#pragma once
// Database passwords of this user, kept out of label files: one file in the settings
// folder, readable by its owner only, with one line per driver, alias and table. A file
// that others can read is not used.
#include <string>

// The stored password, or empty.
std::string FindStoredPassword(const std::string& driver, const std::string& alias, const std::string& table);
// Keeps (or replaces) the password; false when the file cannot be written.
bool StorePassword(const std::string& driver, const std::string& alias, const std::string& table,
                   const std::string& password);
// The file's path.
std::string CredentialsFile();
