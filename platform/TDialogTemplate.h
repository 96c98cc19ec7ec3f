#pragma once
// A dialog template as a module holds it: the dialog's own fields and one entry per
// control, with the fields that dialogs and the page manager read from a template.
#include <cstdint>
#include <string>
#include <vector>

struct TDialogItemTemplate {
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    uint16_t id = 0;
    uint16_t classOrdinal = 0;  // 0x80 to 0x85 for a predefined class, 0 when the class is named
    std::string className;      // when named, at most 79 characters
    bool titleIsOrdinal = false;
    uint16_t titleOrdinal = 0;
    std::string title;  // Windows-1252, at most 255 characters
    std::vector<uint8_t> creationData;
};

struct TDialogTemplate {
    std::string key;  // the number in decimal or the name in capitals
    uint32_t style = 0;
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    int16_t pointSize = 0;  // with DS_SETFONT
    std::string faceName;
    std::vector<TDialogItemTemplate> items;
};
