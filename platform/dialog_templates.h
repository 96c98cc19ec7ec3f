#pragma once
// The text form of a module's dialog templates (the file "<module>.dlg" beside its
// text table). A block per template:
//
//   DIALOG <name or number> <count> <x> <y> <cx> <cy> <style> <caption> [<point size> <face name>]
//   <class> <id> <style> <extended style> <x> <y> <cx> <cy> <title> [<size>:<creation data in hex>]
//   ...
//   END
//
// The font is given exactly when the style holds DS_SETFONT; the face name is the
// rest of the line. A class is a name (at most 79 characters) or one of the
// ordinals 0x80 to 0x85. The caption and the titles are "-" for none, "@" for the
// text of the module's table under D<template>.<id> (the caption under control 0),
// or "#<n>" for the ordinal n. Styles are names and numbers joined by '|'.
// Coordinates are dialog units; ids run from -1 (65535) to 65535. Lines beginning
// with '#' and empty lines are skipped.
#include "TDialogTemplate.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr size_t MaxTemplateName = 255, MaxClassName = 79, MaxTitle = 255, MaxFaceName = 31;

// The text of a template's control, by template key and control id; nothing when the table has none.
using TemplateTextLookup = std::function<std::optional<std::string>(const std::string& key, int id)>;

struct DialogTemplateFile {
    std::map<std::string, TDialogTemplate> templates;
    // Templates that could not be read, by key: why, naming the file and line.
    std::map<std::string, std::string> broken;
    // Lines that belong to no template and say nothing a reader understands.
    std::vector<std::string> strayLines;
};

// Reads every template of the text; `fileName` names the file in the reasons.
DialogTemplateFile ParseDialogTemplates(std::string_view text, const std::string& fileName,
                                        const TemplateTextLookup& texts);

}  // namespace platform
