#include "sheet_layout.h"

#include <algorithm>
#include <vector>

#include "printing/TVordPrinter.h"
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

TPoint PrintOrderPosition(int index, int order, int across, int down) {
    across = std::max(across, 1);
    down = std::max(down, 1);
    if (order < 0 || order > 7) order = 0;
    int column = (order & 1) ? index / down : index % across;
    int row = (order & 1) ? index % down : index / across;
    if (order & 2) column = across - 1 - column;
    if (order & 4) row = down - 1 - row;
    return TPoint(column, row);
}

std::vector<TPoint> PrintOrderWalk(int order, int across, int down, int limit) {
    std::vector<TPoint> walk;
    const int64_t count = std::min<int64_t>(int64_t(std::max(across, 0)) * std::max(down, 0), std::max(limit, 0));
    walk.reserve(size_t(count));
    for (int index = 0; index < count; ++index) walk.push_back(PrintOrderPosition(index, order, across, down));
    return walk;
}
