#pragma once
// Two saved forms of a label, each a map of named parts (the streams of a label file, the
// keys of a template): the first part that differs.
#include "TestSupport.h"

#include <map>
#include <string>

namespace testing_support {

// Empty when the two hold the same parts; else the first that differs, by sizes and the
// first byte apart.
inline std::string SavedDifference(const std::map<std::string, std::string>& after,
                                   const std::map<std::string, std::string>& before) {
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end()) return name + " is gone";
        if (it->second != bytes) {
            if (bytes.size() < 200 && it->second.size() < 200) return name + ": " + it->second + " was " + bytes;
            return BytesDifference(name + " after", it->second, name + " before", bytes);
        }
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) return name + " is new";
    return {};
}

}  // namespace testing_support
