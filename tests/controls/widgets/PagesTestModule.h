#pragma once
// A module of dialog templates for the tests of the dialog bases: a tabbed dialog
// (TABS, frame 3000, OK, Cancel, Help), its pages, a help dialog numbered 3 and
// templates with something missing.
#include "platform/TModule.h"

#include <memory>

namespace pages_test {

inline constexpr const char* kTable =
    "11\t&General\n12\t&Options\n13\t&Layout\n14\tSpare\n15\tFourth\n"
    "DTABS.0\tProperties\nDTABS.1\tOK\nDTABS.2\tCancel\nDTABS.9\t&Help\n"
    "DNOFRAME.1\tOK\n"
    "DPAGE_A.101\t&Name:\nDPAGE_A.103\t&Check me\n"
    "DPAGE_B.201\tPlain static\nDPAGE_B.202\tNo & prefix\nDPAGE_B.203\t&Push\nDPAGE_B.206\tGroup\n"
    "DPAGE_C.302\tFrom 1 to 10:\n"
    "D3.0\tHelp test\nD3.9\t&Help\nD3.105\tField\n";

inline constexpr const char* kTemplates =
    "DIALOG TABS 4 0 0 240 180 WS_POPUP|WS_CAPTION|DS_SETFONT @ 8 MS Sans Serif\n"
    "Button 3000 BS_OWNERDRAW|WS_VISIBLE 0 6 50 228 104 -\n"
    "0x80 1 BS_DEFPUSHBUTTON|WS_VISIBLE|WS_TABSTOP 0 80 160 45 14 @\n"
    "0x80 2 WS_VISIBLE|WS_TABSTOP 0 130 160 45 14 @\n"
    "0x80 9 WS_VISIBLE|WS_TABSTOP 0 180 160 45 14 @\n"
    "END\n"
    "DIALOG NOFRAME 1 0 0 100 60 WS_POPUP -\n"
    "0x80 1 WS_VISIBLE 0 10 40 40 14 @\n"
    "END\n"
    "DIALOG PAGE_A 3 0 0 200 90 WS_CHILD -\n"
    "0x82 101 SS_LEFT|WS_VISIBLE 0 8 10 40 8 @\n"
    "0x81 102 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 50 8 80 12 -\n"
    "0x80 103 BS_AUTOCHECKBOX|WS_VISIBLE|WS_TABSTOP 0 8 28 80 10 @\n"
    "END\n"
    "DIALOG PAGE_B 6 0 0 200 90 WS_CHILD -\n"
    "0x82 201 SS_LEFT|WS_VISIBLE 0 8 10 80 8 @\n"
    "0x82 202 SS_LEFT|SS_NOPREFIX|WS_VISIBLE 0 8 22 80 8 @\n"
    "0x80 203 WS_VISIBLE|WS_TABSTOP 0 8 36 50 14 @\n"
    "0x83 204 WS_VISIBLE|WS_TABSTOP|LBS_NOTIFY 0 100 10 80 40 -\n"
    "0x85 205 CBS_DROPDOWN|WS_VISIBLE|WS_TABSTOP 0 100 56 80 40 -\n"
    "0x80 206 BS_GROUPBOX|WS_VISIBLE 0 4 54 90 30 @\n"
    "END\n"
    "DIALOG PAGE_C 2 0 0 200 90 WS_CHILD -\n"
    "0x82 302 SS_LEFT|WS_VISIBLE 0 8 10 60 8 @\n"
    "0x81 301 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 70 8 40 12 -\n"
    "END\n"
    "DIALOG PAGE_D 1 0 0 200 90 WS_CHILD -\n"
    "0x80 401 WS_VISIBLE|WS_DISABLED|WS_TABSTOP 0 8 8 50 14 #5\n"
    "END\n"
    "DIALOG PAGE_ODD 1 0 0 200 90 WS_CHILD -\n"
    "Gadget 501 WS_VISIBLE 0 8 8 50 14 -\n"
    "END\n"
    "DIALOG PAGE_BAD 2 0 0 200 90 WS_CHILD -\n"
    "0x80 601 WS_VISIBLE 0 8 8 50 14 -\n"
    "END\n"
    "DIALOG 3 2 0 0 160 60 WS_POPUP|WS_CAPTION|DS_SETFONT @ 8 MS Sans Serif\n"
    "0x81 105 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 10 10 80 12 -\n"
    "0x80 9 WS_VISIBLE|WS_TABSTOP 0 100 40 50 14 @\n"
    "END\n";

inline std::unique_ptr<TModule> MakeModule() { return TModule::FromText("PAGES.dll", kTable, kTemplates); }

}  // namespace pages_test
