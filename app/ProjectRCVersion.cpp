#include "ProjectRCVersion.h"

#include "platform/TModule.h"

ProjectRCVersion::ProjectRCVersion(const TModule* module) {
    if (!module) return;
    for (const char* key : {"ProductName", "ProductVersion", "LegalCopyright"})
        if (const std::string* value = module->GetVersionValue(key)) Block.emplace(key, *value);
}

bool ProjectRCVersion::Get(const char* key, const char*& value) const {
    auto it = Block.find(key);
    if (it == Block.end()) return false;
    value = it->second.c_str();
    return true;
}
