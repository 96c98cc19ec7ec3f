/*
 * Loads a library and resolves one name in it, closing the library again when the name is not
 * found.
 */
#include "module_entry.h"

#include <dlfcn.h>

namespace platform {

void* LoadModuleEntry(const char* module, const char* entry, std::string& problem) {
    void* library = dlopen(module, RTLD_NOW | RTLD_LOCAL);
    void* found = library ? dlsym(library, entry) : nullptr;
    if (found) return found;
    // Read before dlclose, which could replace the pending error text.
    const char* why = dlerror();
    problem = why ? why : "it has no entry";
    if (library) dlclose(library);
    return nullptr;
}

}  // namespace platform
