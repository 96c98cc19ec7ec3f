#pragma once
// A label template as lines, to make variants of it by hand: keys left out, or written
// with other values.
#include <string>
#include <vector>

namespace testing_support {

// A line of a template: a key with its value as the file holds it (quotes and all) in
// its section, or any other line as it stands (in `value`, with no key).
struct TemplateLine {
    std::string section;
    std::string key;
    std::string value;
};

std::vector<TemplateLine> TemplateLines(const std::string& text);
std::string TemplateText(const std::vector<TemplateLine>& lines);

// The key written with the value the text form's table gives it when it is left out:
// nothing, which every type reads as its 0 (0, empty, FALSE), but a count, which must be
// a whole number, 0.
std::string TableValue(const std::string& key);

}  // namespace testing_support
