#pragma once
// A registry key an installation action writes, open while the object lives. The install
// log learns what to take away again: the whole key when the action made it, else each
// value the action writes, so that a removal leaves what was there before.
#include "platform/registry.h"

#include <cstdint>
#include <string>

class TActionKey {
public:
    TActionKey() = default;
    ~TActionKey();
    TActionKey(const TActionKey&) = delete;
    TActionKey& operator=(const TActionKey&) = delete;

    // Opens (creating) the key a key text names ("ROOT\path"); false for an unknown root
    // or a key the store refuses. A key that `existedBefore` this action counts as not
    // made by it even when the action had deleted it.
    bool Open(const std::string& keyText, bool existedBefore = false);
    // The sub-key `name` of an open key, on the same terms.
    bool OpenSubKey(const TActionKey& parent, const std::string& name);
    void Close();

    bool Write(const std::string& name, const std::string& text);
    bool WriteNumber(const std::string& name, uint32_t value);

    HKEY Handle() const { return key_; }
    HKEY Root() const { return root_; }
    const std::string& Path() const { return path_; }
    // The key text as the log keeps it: the root's name, "\", the path.
    const std::string& Text() const { return text_; }
    // The action made this key, so the log holds it whole.
    bool Created() const { return created_; }

private:
    bool open(HKEY root, const std::string& rootName, const std::string& path, bool existedBefore);
    void logValue(const std::string& name) const;

    HKEY key_ = 0;
    HKEY root_ = 0;
    std::string path_;
    std::string text_;
    bool created_ = false;
};
