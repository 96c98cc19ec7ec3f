/*
 * Turns the text form of a style into its bits, and a template's class ordinal into a class name.
 * ParseStyle cuts the text at each '|', tries the part as a number and then as a name in a fixed
 * table, and ORs the values together.
 */
#include "window_styles.h"

#include <array>
#include <charconv>
#include <utility>

namespace platform {
namespace {

struct NamedStyle {
    std::string_view name;
    uint32_t value;
};

// The argument is used both as text and as the constant, so STYLE(WS_CHILD) becomes {"WS_CHILD",
// 0x40000000} and name and value cannot drift apart. A constant left out of the table, such as
// BS_TYPEMASK, is an unknown name to ParseStyle.
#define STYLE(name) NamedStyle{#name, name}
constexpr NamedStyle kStyles[] = {
    STYLE(WS_POPUP), STYLE(WS_CHILD), STYLE(WS_VISIBLE), STYLE(WS_DISABLED), STYLE(WS_CLIPSIBLINGS),
    STYLE(WS_CLIPCHILDREN), STYLE(WS_CAPTION), STYLE(WS_BORDER), STYLE(WS_DLGFRAME), STYLE(WS_VSCROLL),
    STYLE(WS_HSCROLL), STYLE(WS_SYSMENU), STYLE(WS_THICKFRAME), STYLE(WS_GROUP), STYLE(WS_TABSTOP),
    STYLE(WS_EX_TRANSPARENT), STYLE(WS_EX_CLIENTEDGE), STYLE(WS_EX_STATICEDGE),
    STYLE(DS_SETFONT), STYLE(DS_MODALFRAME), STYLE(DS_CONTROL), STYLE(DS_CENTER),
    STYLE(BS_PUSHBUTTON), STYLE(BS_DEFPUSHBUTTON), STYLE(BS_CHECKBOX), STYLE(BS_AUTOCHECKBOX),
    STYLE(BS_RADIOBUTTON), STYLE(BS_3STATE), STYLE(BS_AUTO3STATE), STYLE(BS_GROUPBOX), STYLE(BS_AUTORADIOBUTTON),
    STYLE(BS_OWNERDRAW), STYLE(BS_LEFTTEXT), STYLE(BS_MULTILINE),
    STYLE(SS_LEFT), STYLE(SS_CENTER), STYLE(SS_RIGHT), STYLE(SS_ICON), STYLE(SS_BLACKRECT), STYLE(SS_GRAYRECT),
    STYLE(SS_WHITERECT), STYLE(SS_BLACKFRAME), STYLE(SS_GRAYFRAME), STYLE(SS_WHITEFRAME), STYLE(SS_SIMPLE),
    STYLE(SS_LEFTNOWORDWRAP), STYLE(SS_OWNERDRAW), STYLE(SS_BITMAP), STYLE(SS_ETCHEDHORZ), STYLE(SS_ETCHEDVERT),
    STYLE(SS_ETCHEDFRAME), STYLE(SS_NOPREFIX), STYLE(SS_SUNKEN),
    STYLE(ES_LEFT), STYLE(ES_CENTER), STYLE(ES_RIGHT), STYLE(ES_MULTILINE), STYLE(ES_UPPERCASE),
    STYLE(ES_LOWERCASE), STYLE(ES_PASSWORD), STYLE(ES_AUTOVSCROLL), STYLE(ES_AUTOHSCROLL), STYLE(ES_READONLY),
    STYLE(ES_WANTRETURN), STYLE(ES_NUMBER),
    STYLE(LBS_NOTIFY), STYLE(LBS_SORT), STYLE(LBS_MULTIPLESEL), STYLE(LBS_OWNERDRAWFIXED),
    STYLE(LBS_OWNERDRAWVARIABLE), STYLE(LBS_HASSTRINGS), STYLE(LBS_NOINTEGRALHEIGHT), STYLE(LBS_EXTENDEDSEL),
    STYLE(CBS_SIMPLE), STYLE(CBS_DROPDOWN), STYLE(CBS_DROPDOWNLIST), STYLE(CBS_AUTOHSCROLL), STYLE(CBS_SORT),
    STYLE(SBS_HORZ), STYLE(SBS_VERT),
    STYLE(TVS_HASBUTTONS), STYLE(TVS_HASLINES), STYLE(TVS_LINESATROOT), STYLE(TVS_SHOWSELALWAYS),
};
#undef STYLE

// Indexed by ordinal minus FirstClassOrdinal, so the order is fixed: 0x82 gives index 2, "Static".
constexpr std::array<std::string_view, 6> kClassNames = {"Button", "Edit", "Static", "Listbox", "Scrollbar",
                                                        "Combobox"};

// Reads the whole of `text` as decimal or, after 0x, as hexadecimal: "0x40" gives 64, while "0x",
// "-1" and a number above 32 bits fail.
bool parseNumber(std::string_view text, uint32_t& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    // from_chars stops quietly at the first character it cannot use, so "12a" is told from "12" by
    // where it ended.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string_view PredefinedClassName(uint16_t ordinal) {
    if (ordinal < FirstClassOrdinal || ordinal > LastClassOrdinal) return {};
    return kClassNames[ordinal - FirstClassOrdinal];
}

bool ParseStyle(std::string_view text, uint32_t& style) {
    // The result is built up in place, so after a failure it holds the parts read so far:
    // "WS_CHILD|BAD" returns false and leaves 0x40000000.
    style = 0;
    while (true) {
        const size_t bar = text.find('|');
        // Without a further bar, substr takes the rest of the text. Parts are not trimmed and an
        // empty part is unknown, so "", "WS_CHILD|" and "WS_CHILD | WS_TABSTOP" all fail.
        const std::string_view part = text.substr(0, bar);
        uint32_t value = 0;
        bool known = parseNumber(part, value);
        for (const NamedStyle& named : kStyles)
            if (!known && named.name == part) {
                value = named.value;
                known = true;
            }
        if (!known) return false;
        style |= value;
        if (bar == std::string_view::npos) return true;
        text.remove_prefix(bar + 1);
    }
}

}  // namespace platform
