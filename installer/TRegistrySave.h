#pragma once
// Registry values saved before an action rebuilds a key, and written back after it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One saved value; no data when its size is 0.
struct TValueItem {
    std::string Name;
    uint32_t Type = 0;
    std::vector<uint8_t> Data;
};

class TRegistrySave {
public:
    // Saves the key of a key text ("ROOT\path") and every key below it, values of any
    // size; false for an unknown root. A key that cannot be opened is passed over.
    bool SaveKey(const std::string& keyText);
    // Creates each saved key again and writes back every value that has data.
    bool Restore();

private:
    struct TSavedKey {
        std::string Text;  // root name, "\", path
        std::vector<TValueItem> Values;
    };
    void saveKey(uint32_t root, const std::string& rootName, const std::string& path);

    std::vector<TSavedKey> keys_;
};
