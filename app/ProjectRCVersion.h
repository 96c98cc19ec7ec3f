#pragma once
// The version information of a module (the "V.<name>" lines of its text table): the
// product name, the product version and the legal notice.
#include <map>
#include <string>

class TModule;

class ProjectRCVersion {
public:
    explicit ProjectRCVersion(const TModule* module);

    // True with the value when the module's version information holds it.
    bool GetProductName(const char*& name) const { return Get("ProductName", name); }
    bool GetProductVersion(const char*& version) const { return Get("ProductVersion", version); }
    bool GetCopyright(const char*& copyright) const { return Get("LegalCopyright", copyright); }

private:
    bool Get(const char* key, const char*& value) const;

    std::map<std::string, std::string> Block;
};
