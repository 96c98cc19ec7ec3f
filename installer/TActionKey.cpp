/*
 * Opens or creates one registry key and writes values to it, telling the install log about each
 * step. Both public ways of opening end in the private open, which settles whether the action made
 * the key; the later writes consult that flag to decide if a value needs its own log entry.
 */
#include "TActionKey.h"

#include "install_log.h"
#include "registry_values.h"
#include "script_values.h"

TActionKey::~TActionKey() { Close(); }

void TActionKey::Close() {
    if (key_) RegCloseKey(key_);
    key_ = 0;
}

bool TActionKey::open(HKEY root, const std::string& rootName, const std::string& path, bool existedBefore) {
    Close();
    root_ = root;
    // The sub-key of a root with an empty path arrives as "\name", and without this the log text
    // would get two separators.
    path_ = path;
    while (!path_.empty() && path_.front() == '\\') path_.erase(0, 1);
    text_ = rootName + "\\" + path_;
    bool created = false;
    if (OpenInstallKey(root_, path_, true, key_, &created) != ERROR_SUCCESS) return false;
    created_ = created && !existedBefore;
    if (created_) LogRegistryKey(REGRECORD_KEY, text_, "");
    return true;
}

bool TActionKey::Open(const std::string& keyText, bool existedBefore) {
    HKEY root = 0;
    std::string path;
    if (!ParseRegistryRoot(keyText, root, path)) return false;
    return open(root, UpperCase(keyText.substr(0, keyText.find('\\'))), path, existedBefore);
}

bool TActionKey::OpenSubKey(const TActionKey& parent, const std::string& name) {
    return open(parent.root_, parent.text_.substr(0, parent.text_.find('\\')), parent.path_ + "\\" + name, false);
}

void TActionKey::logValue(const std::string& name) const {
    if (!created_) LogRegistryKey(REGRECORD_KEY, text_, name);
}

bool TActionKey::Write(const std::string& name, const std::string& text) {
    if (!key_) return false;
    // Logged first, so the log names the value even when the write then fails.
    logValue(name);
    return WriteStringValue(key_, name, text);
}

bool TActionKey::WriteNumber(const std::string& name, uint32_t value) {
    if (!key_) return false;
    logValue(name);
    return WriteDwordValue(key_, name, value);
}
