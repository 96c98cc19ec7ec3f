// The value lists of the barcode dialog (module widths and heights, ratios, gaps,
// security levels, rows and columns, pharmacode sizes): from the printer's own
// capability record when an own driver prints the symbology, else fixed ranges.
#include "TPrinterDriver.h"

#include "BarDialogXfer.h"

#include "TBarServer.h"

#include "platform/TComboBoxData.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The larger steps after the small module widths.
constexpr int FixedSteps[] = {15, 20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 100};
// Data Matrix continues its 1 to 24 with these.
constexpr int DataMatrixSteps[] = {25, 30, 35, 40, 50, 60, 70, 80, 90, 100};

std::string Number(int value, const char* format = "%d") {
    char text[24];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void AddRange(TComboBoxData& list, int first, int last) {
    for (int v = first; v <= last; ++v) list.AddStringItem(Number(v), static_cast<uint32_t>(v));
}

std::vector<int> Range(int first, int last) {
    std::vector<int> values;
    for (int v = first; v <= last; ++v) values.push_back(v);
    return values;
}

// Steps from first to last, then the larger ones.
template <size_t N>
std::vector<int> RangeThen(int first, int last, const int (&steps)[N]) {
    std::vector<int> values = Range(first, last);
    values.insert(values.end(), std::begin(steps), std::end(steps));
    return values;
}

// The module widths of a ratio row.
void RowWidths(std::vector<int>& values, const TRatioRow& row) {
    for (uint8_t w : row.ModuleWidths)
        if (w) values.push_back(w);
}

// Selects the entry whose item is the value, else the first.
void SelectItem(TComboBoxData& list, int value) {
    const auto& items = list.GetItemDatas();
    auto it = std::find(items.begin(), items.end(), static_cast<uint32_t>(value));
    list.Select(it == items.end() ? 0 : static_cast<int>(it - items.begin()));
}

// Selects the entry whose text is the number, else the first.
void SelectNumber(TComboBoxData& list, int value) {
    const auto& strings = list.GetStrings();
    auto it = std::find(strings.begin(), strings.end(), Number(value));
    list.Select(it == strings.end() ? 0 : static_cast<int>(it - strings.begin()));
}

// The steps as the dialog lists them: a printer's own widths as "%d   ", the fixed ranges
// as numbers with a value beyond them taking the nearest end.
void FillSteps(TComboBoxData& list, const TPrinterDriver::TModuleSteps& steps, int current) {
    list.Clear();
    for (int v : steps.Values) list.AddStringItem(Number(v, steps.FromRecord ? "%d   " : "%d"), static_cast<uint32_t>(v));
    if (!steps.FromRecord && !steps.Values.empty()) current = std::clamp(current, steps.Values.front(), steps.Values.back());
    SelectItem(list, current);
}

bool IsTwoDimensional(int typeId) {
    return typeId == 22 || typeId == 24 || typeId == 27 || typeId == 28 || typeId == 37;
}

}  // namespace

int TPrinterDriver::FindRatioRow(const TPrinterCapability& record, int ratioIndex) {
    const int narrow = ratioIndex == 3 ? 2 : 1;
    const int wide = ratioIndex == 2 ? 2 : (ratioIndex == 3 ? 5 : 3);
    for (int i = 0; i < 10; ++i)
        if (record.Rows[i].Narrow == narrow && record.Rows[i].Wide == wide) return i;
    return -1;
}

TPrinterDriver::TModuleSteps TPrinterDriver::ModuleWidthSteps(int typeId, int ratioIndex, bool forced) const {
    TModuleSteps steps;
    if (const TPrinterCapability* record = PrinterPath(typeId, forced)) {
        steps.FromRecord = typeId != 25;
        if (typeId == 25) {
            steps.Values = {1};
        } else if (IsTwoDimensional(typeId)) {
            const int rows = GetDriverVersion() >= 5 ? 5 : 1;
            for (int r = 0; r < rows; ++r) RowWidths(steps.Values, record->Rows[r]);
        } else {
            const int row = FindRatioRow(*record, ratioIndex);
            RowWidths(steps.Values, record->Rows[row < 0 ? 0 : row]);
        }
        return steps;
    }
    switch (typeId) {
        case 37: steps.Values = Range(1, 100); break;
        case 24: steps.Values = RangeThen(1, 24, DataMatrixSteps); break;
        case 27:
        case 28: steps.Values = RangeThen(3, 12, FixedSteps); break;
        case 25: steps.Values = {1}; break;
        default: steps.Values = RangeThen(1, 12, FixedSteps); break;  // 22 and every linear type
    }
    return steps;
}

TPrinterDriver::TModuleSteps TPrinterDriver::ModuleHeightSteps(int typeId, bool forced) const {
    TModuleSteps steps;
    const TPrinterCapability* record = PrinterPath(typeId, forced);
    if (record && (typeId == 22 || typeId == 24 || typeId == 37) && record->Slot == typeId) {
        steps.FromRecord = true;
        if (GetDriverVersion() >= 5) {
            for (int r = 5; r < 10; ++r) RowWidths(steps.Values, record->Rows[r]);
        } else {
            RowWidths(steps.Values, record->Rows[1]);
        }
        return steps;
    }
    switch (typeId) {
        case 37: steps.Values = Range(1, 100); break;
        case 22: steps.Values = RangeThen(4, 12, FixedSteps); break;
        case 24: steps.Values = RangeThen(1, 24, DataMatrixSteps); break;
        case 25:
        case 27:
        case 28: steps.Values = {1}; break;
        default: break;
    }
    return steps;
}

void TPrinterDriver::FillModuleWidths(int typeId, TComboBoxData& list, int current, int ratioIndex,
                                      bool forced) const {
    FillSteps(list, ModuleWidthSteps(typeId, ratioIndex, forced), current);
}

void TPrinterDriver::FillModuleHeights(int typeId, TComboBoxData& list, int current, bool forced) const {
    FillSteps(list, ModuleHeightSteps(typeId, forced), current);
}

void TPrinterDriver::FillSecurityLevels(int typeId, TComboBoxData& list, int current) const {
    if (typeId != 22) return;
    list.Clear();
    AddRange(list, 0, 8);
    SelectItem(list, std::clamp(current, 0, 8));
}

void TPrinterDriver::FillRatios(int typeId, TComboBoxData& list, int ratioIndex, bool forced) const {
    list.Clear();
    static constexpr int Ratios[3][3] = {{1, 1, 3}, {2, 1, 2}, {3, 2, 5}};  // index, narrow, wide
    const TPrinterCapability* record = nullptr;
    if (ownDriver_ && !forced && PrintsType(typeId)) record = &capabilities_[SlotOfType(typeId)];
    for (const auto& r : Ratios) {
        if (record && FindRatioRow(*record, r[0]) < 0) continue;
        list.AddStringItem(Number(r[1]) + ":" + Number(r[2]), static_cast<uint32_t>(r[0]));
    }
    if (list.GetCount() == 0) {
        list.AddStringItem("1:3", 1, true);
        return;
    }
    SelectItem(list, ratioIndex);
}

void TPrinterDriver::FillGapValues(int typeId, TComboBoxData& list, int current, bool forced) const {
    list.Clear();
    if (!ownDriver_ || forced) {
        for (int n = 1; n <= 5; ++n) list.AddString(Number(n));
    } else {
        const int slot = SlotOfType(typeId);
        if (slot < 0) return;
        const uint32_t mask = capabilities_[slot].ValueMask;
        int last = 0;
        for (int n = 1; n <= 32; ++n)
            if (mask & (1u << (n - 1))) {
                list.AddString(Number(n));
                last = n;
            }
        if (last != current) list.AddString("1");
    }
    SelectNumber(list, current);
}

void TPrinterDriver::FillRowsColumns(TComboBoxData& rows, TComboBoxData& columns, int currentRows,
                                     int currentColumns) const {
    const auto fill = [](TComboBoxData& list, int first, int last, int current) {
        list.Clear();
        list.AddString("Auto");
        for (int n = first; n <= last; ++n) list.AddString(Number(n));
        list.Select(current >= first && current <= last ? current - first + 1 : 0);
    };
    fill(rows, 2, 44, currentRows);
    fill(columns, 4, 62, currentColumns);
}

void TPrinterDriver::FillPharmaSizes(int typeId, TComboBoxData& list, bool, int current) const {
    list.Clear();
    if (typeId == 32) {
        for (int i = 0; i < 3; ++i) list.AddStringItem(EngineText(1121 + i), static_cast<uint32_t>(i + 1));
        if (current < 1 || current > 3) current = 1;
    } else {
        static constexpr int Items[3] = {1, 2, 4};
        for (int i = 0; i < 3; ++i) list.AddStringItem(EngineText(1124 + i), static_cast<uint32_t>(Items[i]));
        if (typeId == 37 && (current < 1 || current > 4 || current == 3)) current = 1;
    }
    SelectItem(list, current);
}

void TPrinterDriver::FillDialogLists(int typeId, BarDialogXfer& xfer, bool forced) const {
    FillModuleWidths(typeId, xfer.XFactorList, xfer.ModuleX, xfer.RatioIndex, forced);
    FillModuleHeights(typeId, xfer.YFactorList, xfer.ModuleY, forced);
    FillGapValues(typeId, xfer.GapList, xfer.GapValue, forced);
    FillRowsColumns(xfer.CbfRowsList, xfer.CbfColumnsList, xfer.CbfRows, xfer.CbfColumns);
    FillPharmaSizes(typeId, xfer.PharmaSizeList, forced, xfer.PharmaSize);
    FillSecurityLevels(typeId, xfer.SecurityList, xfer.SecurityLevel);
    FillRatios(typeId, xfer.RatioList, xfer.RatioIndex, forced);
}
