#pragma once
// What a saved label holds, to compare two saves: every key of a template by section (an
// object's section by the object's name), or every stream of a label file.
#include "StoredLabel.h"
#include "TemplateLines.h"
#include "TestSupport.h"

#include <map>
#include <string>
#include <vector>

// The keys of a template's text by section and key, an object's section by the object's
// name (putting an object back after its dialog, or a save, may renumber the sections);
// with `unquoted` names and values as a read gives them, quotes taken off.
inline std::map<std::string, std::string> TemplateKeys(const std::string& text, bool unquoted) {
    const auto value = [unquoted](const std::string& v) {
        return unquoted && v.size() >= 2 && v.front() == '"' && v.back() == '"' ? v.substr(1, v.size() - 2) : v;
    };
    const std::vector<testing_support::TemplateLine> lines = testing_support::TemplateLines(text);
    std::map<std::string, std::string> names;
    for (const testing_support::TemplateLine& line : lines)
        if (line.key == "Name" && line.section.find("VAR") == std::string::npos) names[line.section] = value(line.value);
    std::map<std::string, std::string> found;
    for (const testing_support::TemplateLine& line : lines) {
        if (line.key.empty()) continue;
        const auto name = names.find(line.section);
        const std::string section =
            name == names.end() ? line.section
                                : line.section.substr(0, line.section.find_first_of("0123456789")) + " " + name->second;
        found["[" + section + "] " + line.key] = value(line.value);
    }
    return found;
}

// The keys of the template at `path`, or with `textForm` false the streams of the label file.
inline std::map<std::string, std::string> SavedKeys(const std::string& path, bool textForm) {
    if (!textForm) return StoredStreams(path);
    return TemplateKeys(testing_support::ReadFile(path), false);
}

// Empty when the two hold the same streams or keys; else the first that differs, by sizes
// and the first byte apart.
inline std::string FirstDifference(const std::map<std::string, std::string>& after,
                                   const std::map<std::string, std::string>& before) {
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end()) return name + " is gone";
        if (it->second != bytes) {
            if (bytes.size() < 200 && it->second.size() < 200) return name + ": " + it->second + " was " + bytes;
            return testing_support::BytesDifference(name + " after", it->second, name + " before", bytes);
        }
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) return name + " is new";
    return {};
}

// The keys whose values differ, with their values after ("(gone)" for a key no longer there).
inline std::map<std::string, std::string> ChangedKeys(const std::map<std::string, std::string>& after,
                                                      const std::map<std::string, std::string>& before) {
    std::map<std::string, std::string> changed;
    for (const auto& [key, value] : before) {
        const auto it = after.find(key);
        if (it == after.end())
            changed[key] = "(gone)";
        else if (it->second != value)
            changed[key] = it->second;
    }
    for (const auto& [key, value] : after)
        if (!before.count(key)) changed[key] = value;
    return changed;
}
