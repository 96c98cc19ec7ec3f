/*
 * Copies the values of a registry key and of the keys below it into memory and writes them back
 * later. SaveKey resolves the root and hands over to the recursive saveKey, which appends one
 * record per opened key to keys_; Restore walks that list in the same order. Several SaveKey calls
 * add up, since nothing here empties the list.
 */
#include "TRegistrySave.h"

#include "registry_values.h"
#include "script_values.h"

namespace {

// A name read with a buffer grown until it fits.
template <typename Enum>
bool enumName(Enum&& call, std::string& name) {
    std::vector<char> buffer(256);
    while (true) {
        uint32_t size = static_cast<uint32_t>(buffer.size());
        int32_t r = call(buffer.data(), &size);
        if (r == ERROR_MORE_DATA) {
            // At least doubling (256, then 512) keeps the loop advancing even when the call leaves
            // the size at the old capacity.
            buffer.resize(std::max<size_t>(size, buffer.size() * 2));
            continue;
        }
        if (r != ERROR_SUCCESS) return false;
        name.assign(buffer.data(), size);
        return true;
    }
}

}  // namespace

bool TRegistrySave::SaveKey(const std::string& keyText) {
    HKEY root = 0;
    std::string path;
    if (!ParseRegistryRoot(keyText, root, path)) return false;
    while (!path.empty() && path.front() == '\\') path.erase(0, 1);
    // "hkey_local_machine\Software" is recorded under HKEY_LOCAL_MACHINE; a text without a
    // backslash is taken whole.
    saveKey(root, UpperCase(keyText.substr(0, keyText.find('\\'))), path);
    return true;
}

void TRegistrySave::saveKey(uint32_t root, const std::string& rootName, const std::string& path) {
    HKEY key = 0;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    TSavedKey saved{rootName + "\\" + path, {}};
    for (uint32_t i = 0;; ++i) {
        std::string name;
        if (!enumName([&](char* buffer, uint32_t* size) {
                return RegEnumValue(key, i, buffer, size, nullptr, nullptr, nullptr, nullptr);
            }, name))
            break;
        TValueItem value{name, 0, {}};
        uint32_t size = 0;
        // This query gets the type and size, the next one fills a buffer of that size. A value
        // that fails either is left out and the loop goes on.
        if (RegQueryValueEx(key, name.c_str(), nullptr, &value.Type, nullptr, &size) != ERROR_SUCCESS) continue;
        value.Data.resize(size);
        if (size > 0 &&
            RegQueryValueEx(key, name.c_str(), nullptr, &value.Type, value.Data.data(), &size) != ERROR_SUCCESS)
            continue;
        saved.Values.push_back(std::move(value));
    }
    // The parent is stored before its subkeys, so Restore reaches it first.
    keys_.push_back(std::move(saved));
    std::vector<std::string> subKeys;
    for (uint32_t i = 0;; ++i) {
        std::string name;
        if (!enumName([&](char* buffer, uint32_t* size) {
                return RegEnumKeyEx(key, i, buffer, size, nullptr, nullptr, nullptr, nullptr);
            }, name))
            break;
        subKeys.push_back(name);
    }
    // With the names collected, the handle can be closed before the recursion, so a deep tree
    // holds one open key at a time.
    RegCloseKey(key);
    for (const std::string& name : subKeys) saveKey(root, rootName, path.empty() ? name : path + "\\" + name);
}

bool TRegistrySave::Restore() {
    for (const TSavedKey& saved : keys_) {
        HKEY root = 0;
        std::string path;
        if (!ParseRegistryRoot(saved.Text, root, path)) continue;
        HKEY key = 0;
        if (OpenInstallKey(root, path, true, key) != ERROR_SUCCESS) continue;
        for (const TValueItem& value : saved.Values)
            if (!value.Data.empty())
                RegSetValueEx(key, value.Name.c_str(), 0, value.Type, value.Data.data(),
                              static_cast<uint32_t>(value.Data.size()));
        RegCloseKey(key);
    }
    return true;
}
