/*
 * Keeps a whole resource module as two texts, a string table and a list of dialog templates, and
 * builds a TModule from them. The two belong together: an "@" in a template stands where the table
 * supplies the text, under a key made of D, the dialog's name, a dot and the control's id, with 0
 * for the dialog's caption. So control 3002 of dialog 44 finds "&Next >" under D44.3002, and an id
 * changed in one text must change in the other.
 */
#pragma once
// A module of dialog templates for the tests of the wizard, the tree dialog and the
// number edits: a wizard numbered 44 with four pages, a tree dialog with four pages
// and a dialog of number edits.
#include "platform/TModule.h"

#include <memory>

namespace wizard_test {

// A record is key, tab, text and newline. The compiler joins adjacent literals, so record 506 runs
// on over two of them, while a \n forgotten elsewhere would fuse two records. The text of 506
// holds no blank, which leaves word wrapping no place to break it. The texts 28021 to 28025 lie
// 28000 above the names 21 to 25.
inline constexpr const char* kTable =
    "501\tWelcome\n502\tThis subtitle says more than fits on one line of the header band, so that it wraps onto a second line below the first one\n"
    "503\tSecond step\n504\tA short one\n505\tLast step\n506\tSupercalifragilisticexpialidocious-and-even-longer-"
    "than-the-whole-band-is-wide-without-a-single-blank\n"
    "D44.0\tLabel wizard\nD44.3003\t< &Back\nD44.3002\t&Next >\nD44.3005\t&Finish\nD44.2\tCancel\nD44.9\t&Help\n"
    "DW0.1100\t&Copies (1 to 255):\nDW1.1200\tNothing to fill in here.\nDW2.1300\t&Width:\nDW3.1400\tThe end.\n"
    "21\tGeneral\n22\tFont\n23\tColour\n24\tHidden\n25\tOrphan\n"
    "28021\tGeneral settings\n28022\tThe font of the text\n28023\tColours\n28024\tHidden page\n28025\tOrphan page\n"
    "DTREE.0\tObject properties\nDTREE.1\tOK\nDTREE.2\tCancel\n"
    "DT10.1500\tGeneral page\nDT11.1600\tFont page\nDT12.1700\tColour page\nDT13.1800\tHidden page\n"
    "DNUMS.0\tNumbers\nDNUMS.1\tOK\nDNUMS.2\tCancel\n"
    "7579\tcm\n7580\tinch\n7581\tdots\n7582\tmm\n7583\tpt\n"
    "32522\tValue is not in the range %ld to %ld.\n32524\tValue is not in the range %g to %g.\n";

// The number after a dialog's name is its count of control lines up to END, 8 for dialog 44, so it
// changes with them. 0x80, 0x81 and 0x82 are the Windows template codes for button, edit and
// static. Pages W0 to W3 measure 240 by 110 and so fit the 248 by 118 group box 3000. Statics
// 28301 and 27705 have the ids of edits 1301 and 705 plus 27000.
inline constexpr const char* kTemplates =
    "DIALOG 44 8 0 0 260 190 WS_POPUP|WS_CAPTION|DS_SETFONT @ 8 MS Sans Serif\n"
    "Button 3010 BS_OWNERDRAW|WS_VISIBLE 0 0 0 260 36 -\n"
    "Button 3000 BS_GROUPBOX|WS_VISIBLE 0 6 42 248 118 -\n"
    "0x80 9 WS_VISIBLE|WS_TABSTOP 0 6 170 45 14 @\n"
    "0x80 3003 WS_VISIBLE|WS_TABSTOP 0 64 170 45 14 @\n"
    "0x80 3002 WS_VISIBLE|WS_TABSTOP 0 110 170 45 14 @\n"
    "0x80 3005 WS_VISIBLE|WS_TABSTOP 0 160 170 45 14 @\n"
    "0x80 2 WS_VISIBLE|WS_TABSTOP 0 209 170 45 14 @\n"
    "0x80 3009 BS_DEFPUSHBUTTON 0 0 0 1 1 -\n"
    "END\n"
    "DIALOG W0 2 0 0 240 110 WS_CHILD -\n"
    "0x82 1100 SS_LEFT|WS_VISIBLE 0 8 10 80 8 @\n"
    "0x81 1101 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 90 8 40 12 -\n"
    "END\n"
    "DIALOG W1 2 0 0 240 110 WS_CHILD -\n"
    "0x82 1200 SS_LEFT|WS_VISIBLE 0 8 10 160 8 @\n"
    "0x80 1201 BS_AUTOCHECKBOX|WS_VISIBLE|WS_TABSTOP 0 8 26 80 10 #1\n"
    "END\n"
    "DIALOG W2 3 0 0 240 110 WS_CHILD -\n"
    "0x82 1300 SS_LEFT|WS_VISIBLE 0 8 10 40 8 @\n"
    "0x81 1301 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 50 8 50 12 -\n"
    "0x82 28301 SS_LEFT|WS_VISIBLE 0 104 10 30 8 -\n"
    "END\n"
    "DIALOG W3 1 0 0 240 110 WS_CHILD -\n"
    "0x82 1400 SS_LEFT|WS_VISIBLE 0 8 10 80 8 @\n"
    "END\n"
    "DIALOG TREE 6 0 0 300 180 WS_POPUP|WS_CAPTION|DS_SETFONT @ 8 MS Sans Serif\n"
    "SysTreeView32 3007 TVS_HASLINES|TVS_HASBUTTONS|TVS_LINESATROOT|WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 6 6 90 150 -\n"
    "0x82 3008 SS_LEFT|WS_VISIBLE 0 102 6 190 10 -\n"
    "Button 3000 BS_GROUPBOX|WS_VISIBLE 0 102 20 192 136 -\n"
    "0x80 1 BS_DEFPUSHBUTTON|WS_VISIBLE|WS_TABSTOP 0 190 162 50 14 @\n"
    "0x80 2 WS_VISIBLE|WS_TABSTOP 0 244 162 50 14 @\n"
    "0x80 9 WS_VISIBLE|WS_TABSTOP 0 6 162 50 14 -\n"
    "END\n"
    "DIALOG T10 1 0 0 190 130 WS_CHILD -\n0x82 1500 SS_LEFT|WS_VISIBLE 0 8 10 100 8 @\nEND\n"
    "DIALOG T11 2 0 0 190 130 WS_CHILD -\n0x82 1600 SS_LEFT|WS_VISIBLE 0 8 10 100 8 @\n"
    "0x81 1601 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 8 24 50 12 -\nEND\n"
    "DIALOG T12 1 0 0 190 130 WS_CHILD -\n0x82 1700 SS_LEFT|WS_VISIBLE 0 8 10 100 8 @\nEND\n"
    "DIALOG T13 1 0 0 190 130 WS_CHILD -\n0x82 1800 SS_LEFT|WS_VISIBLE 0 8 10 100 8 @\nEND\n"
    "DIALOG NUMS 9 0 0 200 120 WS_POPUP|WS_CAPTION|DS_SETFONT @ 8 MS Sans Serif\n"
    "0x81 701 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 8 8 60 12 -\n"
    "0x81 702 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 8 24 60 12 -\n"
    "0x81 703 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 8 40 60 12 -\n"
    "0x81 704 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 8 56 60 12 -\n"
    "0x81 705 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 100 8 60 12 -\n"
    "0x82 27705 SS_LEFT|WS_VISIBLE 0 164 10 30 8 -\n"
    "0x80 1 BS_DEFPUSHBUTTON|WS_VISIBLE|WS_TABSTOP 0 90 100 50 14 @\n"
    "0x80 2 WS_VISIBLE|WS_TABSTOP 0 144 100 50 14 @\n"
    "0x80 706 WS_VISIBLE|WS_TABSTOP 0 8 100 50 14 -\n"
    "END\n";

// Each call gives the caller a module of its own, so what one test does to it cannot reach another
// test's.
inline std::unique_ptr<TModule> MakeModule() { return TModule::FromText("WIZARD.dll", kTable, kTemplates); }

}  // namespace wizard_test
