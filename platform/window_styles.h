#pragma once
// Window styles, extended styles, dialog codes and notification codes with the
// values dialog templates and the Parts use, and the style names of the template
// text form.
#include <cstdint>
#include <string_view>

namespace platform {

// Window styles.
inline constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                          WS_DISABLED = 0x08000000, WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000,
                          WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
                          WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
                          WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000;
inline constexpr uint32_t WS_EX_TRANSPARENT = 0x20, WS_EX_CLIENTEDGE = 0x200, WS_EX_STATICEDGE = 0x20000;
// Dialog styles.
inline constexpr uint32_t DS_SETFONT = 0x40, DS_MODALFRAME = 0x80, DS_CONTROL = 0x400, DS_CENTER = 0x800;
// Button styles: the low four bits are the kind.
inline constexpr uint32_t BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_CHECKBOX = 2, BS_AUTOCHECKBOX = 3,
                          BS_RADIOBUTTON = 4, BS_3STATE = 5, BS_AUTO3STATE = 6, BS_GROUPBOX = 7,
                          BS_AUTORADIOBUTTON = 9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF, BS_LEFTTEXT = 0x20,
                          BS_MULTILINE = 0x2000;
// Static styles: the low five bits are the kind.
inline constexpr uint32_t SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_ICON = 3, SS_BLACKRECT = 4,
                          SS_GRAYRECT = 5, SS_WHITERECT = 6, SS_BLACKFRAME = 7, SS_GRAYFRAME = 8,
                          SS_WHITEFRAME = 9, SS_SIMPLE = 0xB, SS_LEFTNOWORDWRAP = 0xC, SS_OWNERDRAW = 0xD,
                          SS_BITMAP = 0xE, SS_ETCHEDHORZ = 0x10, SS_ETCHEDVERT = 0x11, SS_ETCHEDFRAME = 0x12,
                          SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80, SS_SUNKEN = 0x1000;
// Edit styles.
inline constexpr uint32_t ES_LEFT = 0, ES_CENTER = 1, ES_RIGHT = 2, ES_MULTILINE = 4, ES_UPPERCASE = 8,
                          ES_LOWERCASE = 0x10, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                          ES_READONLY = 0x800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
// List box, combo box, scroll bar and tree view styles.
inline constexpr uint32_t LBS_NOTIFY = 1, LBS_SORT = 2, LBS_MULTIPLESEL = 8, LBS_OWNERDRAWFIXED = 0x10,
                          LBS_OWNERDRAWVARIABLE = 0x20, LBS_HASSTRINGS = 0x40, LBS_NOINTEGRALHEIGHT = 0x100,
                          LBS_EXTENDEDSEL = 0x800;
inline constexpr uint32_t CBS_SIMPLE = 1, CBS_DROPDOWN = 2, CBS_DROPDOWNLIST = 3, CBS_TYPEMASK = 3,
                          CBS_AUTOHSCROLL = 0x40, CBS_SORT = 0x100;
inline constexpr uint32_t SBS_HORZ = 0, SBS_VERT = 1;
inline constexpr uint32_t TVS_HASBUTTONS = 1, TVS_HASLINES = 2, TVS_LINESATROOT = 4, TVS_SHOWSELALWAYS = 0x20;

// What a control asks of the dialog's keyboard handling (WM_GETDLGCODE).
inline constexpr unsigned DLGC_WANTARROWS = 0x1, DLGC_HASSETSEL = 0x8, DLGC_DEFPUSHBUTTON = 0x10,
                          DLGC_UNDEFPUSHBUTTON = 0x20, DLGC_RADIOBUTTON = 0x40, DLGC_WANTCHARS = 0x80,
                          DLGC_STATIC = 0x100, DLGC_BUTTON = 0x2000;

// Notification codes that controls send their dialog with their id.
inline constexpr unsigned BN_CLICKED = 0, LBN_SELCHANGE = 1, LBN_DBLCLK = 2, CBN_SELCHANGE = 1,
                          EN_SETFOCUS = 0x100, EN_KILLFOCUS = 0x200, EN_CHANGE = 0x300;

// The predefined control classes of template ordinals 0x80 to 0x85.
inline constexpr uint16_t FirstClassOrdinal = 0x80, LastClassOrdinal = 0x85;
// "Button", "Edit", "Static", "Listbox", "Scrollbar", "Combobox"; empty outside 0x80 to 0x85.
std::string_view PredefinedClassName(uint16_t ordinal);

// A style written as names and numbers joined by '|' ("WS_CHILD|WS_TABSTOP|0x40");
// false for an unknown name or a bad number.
bool ParseStyle(std::string_view text, uint32_t& style);

}  // namespace platform
