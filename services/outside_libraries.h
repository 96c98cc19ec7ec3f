#pragma once
// Where the designer looks for the outside libraries and programs it loads or starts
// by a Windows name (import libraries, the OEM library, the label converter).
#include <string>

// The file a library or program name stands for: "x.dll" is looked for as "x.so"; a bare name only
// in the program folder (never the current folder or the loader's search path); a name
// with a folder through the path layer. Empty when no such file exists.
std::string OutsideModulePath(const std::string& name);
