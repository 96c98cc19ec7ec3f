#pragma once
// The page and stock layout of one label: titles, paper and printable page, the size,
// offset, gap and corner rounding of the labels, how many fit across and down, paper
// format and print quality, print defaults, pages and processing order.
//
// Lengths are held as device values in label units (1/100 mm) and, where the user
// edits them, as a TUnit in the label's unit; SetupUnits and UpdateDeviceValues keep
// the two in step. The record is the second block of a label or stock file, and the
// section "SETTINGS" (key group "labelset") of a label template.
#include <array>
#include <cstdint>
#include <string>

#include "controls/TUnit.h"
#include "platform/geometry.h"

class TIO;
class TLabel;

class TLabelSettings {
public:
    // DefaultQuantity goes to the file as a 2-byte int.
    static constexpr int32_t MaxDefaultQuantity = 32767;
    static constexpr int32_t MinDefaultQuantity = -32768;

    // The defaults: the unit and the copies option from the desktop settings.
    TLabelSettings();

    // The record through `io`; in the profile form through a layered stream on it,
    // section "SETTINGS". A missing sub-stream item takes its default; failures of the
    // main items (the stream's TXOwl) reach the caller. Writing refuses, with the
    // stream's write failure (10004), a DefaultQuantity that 2 bytes cannot hold.
    void Read(TIO& io, TLabel& label);
    void Write(TIO& io, TLabel& label);

    // The ten TUnit fields from the device values (radii: half the device value), in
    // LabelDimensions at the label's printer resolution.
    void SetupUnits(TLabel& label);
    // The device values back from the TUnit fields (radii: twice the value).
    void UpdateDeviceValues();
    // Each TUnit field that gives another length than its device value (left out of a
    // template, stored otherwise, or the paper the printer gave) is rebuilt from it, as
    // SetupUnits builds it.
    void KeepUnitsInStep(TLabel& label);

    std::string Title;
    std::string Description;
    std::string Author;
    int32_t DefaultQuantity = 1;
    bool PrintPages = false;
    int32_t LabelDimensions = 0;
    bool OptimizeCopies = false;
    bool bReadOnlyLabel = false;
    bool DefaultPrinter = false;
    bool MediaSheets = false;
    TPoint PhysicalPageSize;
    int32_t PageSizeX = 0, PageSizeY = 0;
    TPoint PrintingOffset;
    int32_t LabelSizeX = 0, LabelSizeY = 0;
    TUnit ULabelSizeX, ULabelSizeY;
    int32_t LabelOffsetX = 0, LabelOffsetY = 0;
    TUnit UOffsetX, UOffsetY;
    int32_t GapX = 0, GapY = 0;
    TUnit UGapX, UGapY;
    int32_t WEBX = 1, WEBY = 1;  // -1: as many as fit, resolved by the next printer binding
    int32_t RadiusX = 200, RadiusY = 200;
    TUnit URadiusX, URadiusY;
    int32_t PrintQuality = 0;
    int32_t PaperSizeX = 0, PaperSizeY = 0;
    TUnit UPaperSizeX, UPaperSizeY;
    int32_t PaperFormat = 0;
    bool UseForm = false;
    std::string FormName;
    int32_t nPages = 1;
    int32_t CurrentPage = 1;
    int32_t nLabelProcessingOrder = 0;

private:
    // A TUnit field with the device value it stands for and the resolution of its axis.
    struct TUnitLength {
        TUnit& Unit;
        int32_t Printed;
        int Resolution;
    };
    std::array<TUnitLength, 10> UnitLengths(TLabel& label);
    void MatchPaperFormatAndSize();
};
