#include "sheet_layout.h"

#include <algorithm>
#include <vector>

#include "documents/TVordPrinter.h"
#include "platform/devmode.h"

int32_t LabelsThatFit(int64_t sheet, int64_t size, int64_t offset, int64_t gap) {
    const int64_t pitch = gap + size;
    // A sheet of labels without size or pitch holds one; a label wider than the sheet too.
    if (pitch <= 0 || sheet - size - offset < 0) return 1;
    return int32_t(std::min<int64_t>((sheet - size - offset) / pitch + 1, INT32_MAX));
}

void WritePaperSize(TVordPrinter& printer, int64_t width, int64_t length) {
    TPrintDialog::TData& setup = printer.GetSetup();
    if (!setup.GetDevMode()) return;
    std::vector<uint8_t> copy(setup.GetDevModeBytes(), setup.GetDevModeBytes() + setup.GetDevModeSize());
    auto* dm = reinterpret_cast<DEVMODE*>(copy.data());
    // The record holds tenths of a millimetre in 16 bits.
    auto tenths = [](int64_t labelUnits) { return int16_t(std::clamp<int64_t>(labelUnits / 10, 1, INT16_MAX)); };
    const bool landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
    dm->dmPaperWidth = tenths(landscape ? length : width);
    dm->dmPaperLength = tenths(landscape ? width : length);
    setup.SetDevMode(copy.data(), copy.size());
}
