#pragma once
// The suite's modules (libraries loaded when first used, such as the database engine)
// sit beside the platform library, which finds them as it finds its own libraries. A
// module has one visible name, its entry; its other names stay out of the process's.
#include <string>

namespace platform {

// Loads `module` and resolves `entry`, the module staying loaded for the life of the
// process. Null when either fails, `problem` saying why.
void* LoadModuleEntry(const char* module, const char* entry, std::string& problem);

}  // namespace platform
