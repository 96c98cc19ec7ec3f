/*
 * Splits a template's text into lines tagged with their section and key, and joins such lines
 * back, so a caller can drop or change entries between the two calls.
 */
#include "TemplateLines.h"

#include <cctype>
#include <sstream>

namespace testing_support {

std::vector<TemplateLine> TemplateLines(const std::string& text) {
    std::vector<TemplateLine> lines;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        // A carriage return is dropped here and not kept, so text with CR LF endings comes back
        // from TemplateText with LF alone.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find('=');
        if (!line.empty() && line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
            lines.push_back({section, "", line});
        } else if (equals != std::string::npos && line.front() != ';') {
            lines.push_back({section, line.substr(0, equals), line.substr(equals + 1)});
        } else {
            lines.push_back({section, "", line});
        }
    }
    return lines;
}

std::string TemplateText(const std::vector<TemplateLine>& lines) {
    std::string text;
    for (const TemplateLine& line : lines) text += (line.key.empty() ? line.value : line.key + "=" + line.value) + "\n";
    return text;
}

std::string TableValue(const std::string& key) {
    // So "nCopies" gives "0", while "name" gives nothing, as its second letter is not a capital.
    const bool count = (key.size() > 1 && key[0] == 'n' && std::isupper(static_cast<unsigned char>(key[1]))) ||
                       key == "RFIDnBlocks";
    return count ? "0" : "";
}

}  // namespace testing_support
