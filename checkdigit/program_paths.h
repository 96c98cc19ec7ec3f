#pragma once
// Names from settings and the registry, made paths on this machine.
#include <string>
#include <string_view>

// Through the path layer; a relative name counts from the program folder, never from
// the current folder.
std::string ProgramRelativePath(std::string_view name);
