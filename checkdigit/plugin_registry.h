#pragma once
// Where the check-digit plug-in libraries are named: the registry's machine part.
#include <string>
#include <vector>

// The paths of "VerixFile1" .. "VerixFile<NumVerixModules>" in number order, each
// through the path layer (a relative name counts from the program folder). Reads
// without creating the key; a missing key or count gives none.
std::vector<std::string> RegisteredPluginFiles();
