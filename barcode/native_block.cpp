#include "native_block.h"

#include "pattern_block.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

void Put16(uint8_t* at, int value) {
    const auto v = static_cast<uint16_t>(value);
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

int NativeHeaderSize(int driverVersion) { return driverVersion <= 3 ? 14 : driverVersion <= 5 ? 20 : 30; }

HGLOBAL MakeNativeBlock(const TNativeFields& f, const std::string& data, int length) {
    length = std::max(length, 0);
    uint8_t* b = nullptr;
    HGLOBAL block = NewLockedPatternBlock(static_cast<size_t>(f.HeaderSize + length), &b);
    if (!block) return 0;
    const bool wide = f.HeaderSize == 30;
    Put16(b, f.HeaderSize);
    Put16(b + 2, f.PrinterType);
    if (!f.DataOnly) {
        Put16(b + 4, f.BarHeight);
        b[6] = static_cast<uint8_t>(f.Narrow);
        b[7] = static_cast<uint8_t>(f.Wide);
        const int o = wide ? 10 : 8;  // the 30-byte form has two zero bytes first
        b[o] = static_cast<uint8_t>(f.ModuleWidth);
        b[o + 1] = static_cast<uint8_t>(f.Orientation);
        b[o + 2] = static_cast<uint8_t>(f.HumanPos);
        if (f.HeaderSize >= 20) {
            Put16(b + o + 3, f.Descender);
            Put16(b + o + 5, f.VerMirror);
            Put16(b + o + 7, f.HorMirror);
        }
        if (wide) {
            Put16(b + 19, f.Marks);
            Put16(b + 21, f.Setting);
        }
    }
    const int at = f.HeaderSize - 3;  // the data length, then the data
    Put16(b + at, length);
    std::memcpy(b + at + 2, data.data(), std::min(data.size(), static_cast<size_t>(length)));
    GlobalUnlock(block);
    return block;
}
