#pragma once
// The installer's way into the registry store: keys opened with full access below any
// root (the machine part included), and values read and written as the engine holds
// texts (UTF-8 here, Windows-1252 in the store).
#include "platform/registry.h"

#include <cstdint>
#include <string>

// Opens root\path with full access, creating it (and its parents) with `create`.
// `created` tells whether the key itself was made by this call.
int32_t OpenInstallKey(HKEY root, const std::string& path, bool create, HKEY& key, bool* created = nullptr);
bool InstallKeyExists(HKEY root, const std::string& path);
// Deletes root\path with everything below it.
int32_t DeleteInstallKey(HKEY root, const std::string& path);

bool ValueExists(HKEY key, const std::string& name);
// False when the value is missing or not a string.
bool ReadStringValue(HKEY key, const std::string& name, std::string& text);
bool WriteStringValue(HKEY key, const std::string& name, const std::string& text);
bool WriteDwordValue(HKEY key, const std::string& name, uint32_t value);
// The key holds neither values nor sub-keys.
bool IsKeyEmpty(HKEY key);
