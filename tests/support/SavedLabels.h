#pragma once
// The labels and templates of the suite, and two saved forms of a label compared, each a
// map of named parts (the streams of a label file, the keys of a template).
#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// The shipped example and the test fixtures, the corpus among them.
inline std::vector<std::string> SuiteLabels() {
    std::vector<std::string> files;
    const std::filesystem::path data = TestDataFolder();
    for (const std::filesystem::path& folder : {data / ".." / ".." / "examples", data}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".lbl" || extension == ".lbt") files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Empty when two saved forms hold the same parts; else the first that differs, by sizes
// and the first byte apart.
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
