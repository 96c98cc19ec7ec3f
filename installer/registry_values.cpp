/*
 * Opens, tests and deletes keys by root and path, and reads and writes single values through an
 * open key. Opening with full access goes through one helper, which swaps the machine root for a
 * set-up handle; deletion reaches the parent key the same way. A key handed out by OpenInstallKey
 * is the caller's to close, while handles opened for a test or a deletion are closed here.
 */
#include "registry_values.h"

#include "platform/codepage.h"

#include <QString>

namespace {

// The machine part is written through the set-up handle of its root.
int32_t openBelow(HKEY root, const std::string& path, bool create, HKEY& key, uint32_t* disposition) {
    HKEY parent = root;
    if (root == HKEY_LOCAL_MACHINE) {
        if (int32_t r = platform::CreateMachineKeyForSetup("", &parent)) return r;
    }
    int32_t r = create ? RegCreateKeyEx(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition)
                       : RegOpenKeyEx(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key);
    // Only the set-up handle was opened here; a root passed in by the caller is not ours to close.
    if (parent != root) RegCloseKey(parent);
    return r;
}

}  // namespace

int32_t OpenInstallKey(HKEY root, const std::string& path, bool create, HKEY& key, bool* created) {
    key = 0;
    // Opening without `create` does not touch the disposition, so this start value makes `created`
    // false in that case.
    uint32_t disposition = REG_OPENED_EXISTING_KEY;
    int32_t r = openBelow(root, path, create, key, &disposition);
    if (created) *created = r == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
    return r;
}

bool InstallKeyExists(HKEY root, const std::string& path) {
    HKEY key = 0;
    if (RegOpenKeyEx(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

// Splits at the last backslash, since a tree is deleted by name from its parent: Software\App\Sub
// gives the parent Software\App and the name Sub. The parent is opened without creating it, so a
// missing one returns an error.
int32_t DeleteInstallKey(HKEY root, const std::string& path) {
    size_t slash = path.find_last_of('\\');
    std::string parentPath = slash == std::string::npos ? std::string() : path.substr(0, slash);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    HKEY parent = 0;
    if (int32_t r = OpenInstallKey(root, parentPath, false, parent)) return r;
    int32_t r = RegDeleteTree(parent, name.c_str());
    RegCloseKey(parent);
    return r;
}

bool ValueExists(HKEY key, const std::string& name) {
    uint32_t type = 0, size = 0;
    return RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
}

bool ReadStringValue(HKEY key, const std::string& name, std::string& text) {
    text.clear();
    uint32_t type = 0, size = 0;
    if (RegQueryValueEx(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
    // The type is tested before the data is fetched. A REG_EXPAND_SZ text is returned with its
    // variables unexpanded.
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    std::string data(size, '\0');
    if (RegQueryValueEx(key, name.c_str(), nullptr, &type, reinterpret_cast<uint8_t*>(data.data()), &size) !=
        ERROR_SUCCESS)
        return false;
    // Cuts at the first NUL: "abc" stored in 4 bytes becomes 3 characters. Data without a NUL
    // keeps its full size.
    data.resize(std::min<size_t>(size, data.find('\0')));
    text = platform::AnsiToUnicode(data).toStdString();
    return true;
}

bool WriteStringValue(HKEY key, const std::string& name, const std::string& text) {
    std::string data = platform::UnicodeToAnsi(QString::fromStdString(text));
    // The size counts the closing NUL, so "abc" is stored as 4 bytes.
    return RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const uint8_t*>(data.c_str()),
                         static_cast<uint32_t>(data.size() + 1)) == ERROR_SUCCESS;
}

bool WriteDwordValue(HKEY key, const std::string& name, uint32_t value) {
    return RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

// Asks for the first sub-key and then the first value. Only ERROR_NO_MORE_ITEMS counts as empty,
// so any other failure reports the key as in use.
bool IsKeyEmpty(HKEY key) {
    char name[512];
    uint32_t size = sizeof name;
    if (RegEnumKeyEx(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_NO_MORE_ITEMS) return false;
    // The enumeration above uses `size` for input and output, so the buffer's size has to be set
    // again.
    size = sizeof name;
    uint32_t type = 0, dataSize = 0;
    return RegEnumValue(key, 0, name, &size, nullptr, &type, nullptr, &dataSize) == ERROR_NO_MORE_ITEMS;
}
