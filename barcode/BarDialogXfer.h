#pragma once
// The transfer record of the barcode dialog: the symbology objects fill it (ToXfer),
// the dialog edits it, and objects are built from it. The first part follows the
// dialog's transfer-enabled controls in their order (control id in the comment); the
// second holds the values the dialog and the symbologies exchange directly. A new
// record is zero except the defaults given here. The combo-box data are objects, so
// the record is a plain struct rather than a packed byte layout.
#include "platform/TColor.h"
#include "platform/TComboBoxData.h"
#include "platform/gdi.h"

#include <cstdint>

struct BarDialogXfer {
    TComboBoxData TypeList;  // 125: item datum = type id, plus 65536 when the printer prints it
    uint16_t IncludeCD = 0;  // 109
    uint16_t CDInText = 0;   // 116
    uint16_t AutoCD = 0;     // 110
    uint16_t TextNone = 0;   // 113
    uint16_t TextBelow = 0;  // 114
    uint16_t TextAbove = 0;  // 115
    uint16_t VerifyCD = 0;   // 111
    char MaskText[255] = {};  // 301
    char MaskChar[2] = {};    // 302
    double ModuleHeight = 0;  // 105: in the dialog unit
    TComboBoxData XFactorList;  // 106
    TComboBoxData RatioList;    // 107: item datum = ratio index
    uint16_t Turn0 = 0;    // 108
    uint16_t Turn90 = 0;   // 102
    uint16_t Turn180 = 0;  // 103
    uint16_t Turn270 = 0;  // 104
    uint16_t AutoFontScale = 0;  // 126
    uint16_t PreviewOn = 0;      // 128
    char UnitText[255] = {};     // 131
    char MilsText[255] = {};     // 130
    TComboBoxData YFactorList;   // 144
    TComboBoxData SecurityList;  // 140
    uint16_t Truncated = 0;      // 141
    int32_t Rows = 0;            // 137
    int32_t Columns = 0;         // 138
    uint16_t BearerBars = 0;     // 120
    uint16_t AsGraphics = 0;     // 118
    uint16_t QuietZones = 0;     // 119
    uint16_t MirrorVertical = 0;    // 124
    uint16_t MirrorHorizontal = 0;  // 123
    uint16_t MarksBox = 0;          // 153
    TComboBoxData GapList;          // 154
    uint16_t CustomCDBox = 0;       // 145
    char CustomCDText[32] = {};     // 146
    TComboBoxData EccList;          // 148
    TComboBoxData DmFormatList;     // 147
    TComboBoxData DmOptionList;     // 149
    uint16_t DmFlag = 0;            // 150
    uint16_t MaxiStructured = 0;    // 151
    uint16_t QrModel1 = 0;          // 175
    uint16_t QrModel2 = 1;          // 176
    uint16_t QrLevelH = 0;          // 170
    uint16_t QrLevelQ = 0;          // 171
    uint16_t QrLevelM = 1;          // 172
    uint16_t QrLevelL = 0;          // 173
    uint16_t QrOption0 = 0, QrOption1 = 0, QrOption2 = 0, QrOption3 = 0, QrOption4 = 0;  // 155 - 159
    uint16_t QrOption5 = 0, QrOption6 = 0, QrOption7 = 0, QrOption8 = 0, QrOption9 = 1;  // 160 - 164
    uint16_t AztecFlagA = 0;        // 190
    uint16_t AztecSizeAuto = 1;     // 180
    uint16_t AztecSizeEcc = 0;      // 181
    uint16_t AztecSizeCompact = 0;  // 182
    uint16_t AztecSizeFull = 0;     // 183
    uint16_t AztecSizeRune = 0;     // 184
    int32_t AztecEccValue = 50;     // 185
    int32_t AztecCompactValue = 2;  // 186
    int32_t AztecFullValue = 16;    // 187
    uint16_t AztecFlagB = 0;        // 191
    int32_t AztecSymbolCount = 1;   // 192
    char AztecIdentifier[25] = {};  // 193
    TComboBoxData CbfRowsList;      // 196
    TComboBoxData CbfColumnsList;   // 195
    TComboBoxData PharmaSizeList;   // 197
    uint16_t TopZoneBox = 0;        // 200
    uint16_t BottomZoneBox = 0;     // 201
    uint16_t FieldTopLeftBox = 1;   // 202
    uint16_t FieldTopRightBox = 1;  // 203
    uint16_t FieldBottomLeftBox = 1;   // 204
    uint16_t FieldBottomRightBox = 1;  // 205
    uint16_t MarksLeftBox = 1;      // 206
    uint16_t MarksTopBox = 0;       // 207
    uint16_t MarksRightBox = 0;     // 208
    uint16_t MarksBottomBox = 0;    // 209
    uint16_t FrameBox = 0;          // 215

    int32_t TypeId = 0;
    int32_t RatioIndex = 0;  // 1 "1:3", 2 "1:2", 3 "2:5"
    int32_t Orientation = 0;
    int32_t TextPos = 0;  // 0 none, 1 below, 2 above
    int32_t HeightHundredths = 0;
    int32_t ModuleX = 1;
    int32_t ModuleY = 4;
    int32_t SecurityLevel = 0;
    LOGFONT Font{};  // height in printer units
    int32_t DialogUnit = 0;
    int32_t DmFormat = 1;
    int32_t DmEcc = 26;  // ECC 200
    int32_t DmOption = 1;
    int32_t GapValue = 1;
    int32_t CbfRows = 0;
    int32_t CbfColumns = 0;
    int32_t PharmaSize = 1;
    TColor Color1{0, 255, 0};
    TColor Color2{255, 0, 0};
    TColor Color3{0, 0, 255};
    TColor Color4{255, 255, 0};
};
