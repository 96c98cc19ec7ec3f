/*
 * Helpers between the encoders' result blocks and the record, screen and printer. An encoder's
 * global block is copied into a vector, its matrix checked against the record's area and painted
 * row by row. For printers, a TNativeLayout is filled at fixed offsets, then WriteNativeBlock
 * stores it in the record.
 */
#include "matrix_common.h"

#include "TBarcodeBase.h"
#include "TBarcodeData.h"
#include "engine_results.h"
#include "pattern_block.h"

#include "controls/TAxisData.h"

#include <cstring>
#include <utility>
#include <vector>

int CheckRefusal(int code) {
    if (code == BS_OK || code == BS_BAD_LENGTH) return code;
    return BS_BAD_DATA;
}

std::vector<uint8_t> TakeResultBlock(HGLOBAL block) {
    std::vector<uint8_t> bytes;
    if (const auto* data = static_cast<const uint8_t*>(GlobalLock(block))) {
        bytes.assign(data, data + GlobalSize(block));
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return bytes;
}

// Keep `from` above `last`: (1, 15, 15) would list 15 twice.
std::vector<int> ModuleSteps(int first, int last, int from) {
    std::vector<int> steps;
    for (int v = first; v <= last; ++v) steps.push_back(v);
    for (int v : {15, 20, 25, 30, 35, 40, 50, 60, 70, 80, 90, 100})
        if (v >= from) steps.push_back(v);
    return steps;
}

void SetAxis(TAxisData& axis, const std::vector<int>& steps, int value) {
    axis.SetValues(steps.data(), static_cast<int>(steps.size()));
    axis.StepUnit = value;
}

void PaintMatrix(TBarcodeBase& object, TDC& dc, const uint8_t* matrix, int rows, int columns, int rowBytes,
                 int moduleWidth, int moduleHeight, bool msbFirst, TPoint origin) {
    // Rows collect in one list for a single PaintRects call; at origin y 10 and height 4, row 3
    // starts at 22.
    std::vector<TRect> rects;
    for (int r = 0; r < rows; ++r)
        object.AddBars(rects, matrix + size_t(r) * rowBytes, columns, TPoint(origin.x, origin.y + r * moduleHeight),
                       moduleHeight, moduleWidth, msbFirst);
    object.PaintRects(dc, std::move(rects));
}

// Signs are tested first because a negative int cast to size_t becomes huge.
bool MatrixFits(int rows, int rowBytes, size_t areaBytes) {
    return rows >= 0 && rowBytes >= 0 && size_t(rows) * size_t(rowBytes) <= areaBytes;
}

TNativeLayout::TNativeLayout(int headerSize, int typeId, size_t dataLength)
    : bytes_(size_t(headerSize) + dataLength, 0) {
    Int16(0, headerSize);
    Int16(2, typeId);
}

// Low byte first: 300 is stored as 0x2C, 0x01. The caller keeps at + 1 inside the block.
void TNativeLayout::Int16(size_t at, int value) {
    bytes_[at] = uint8_t(value);
    bytes_[at + 1] = uint8_t(value >> 8);
}

void TNativeLayout::Int32(size_t at, int value) {
    Int16(at, value);
    Int16(at + 2, value >> 16);
}

void TNativeLayout::Bytes(size_t at, const void* data, size_t count) {
    // memcpy must not get a null pointer, even for zero bytes.
    if (count) std::memcpy(bytes_.data() + at, data, count);
}

HGLOBAL TNativeLayout::Store() const { return StoreBytes(bytes_.data(), bytes_.size()); }

int WriteNativeBlock(TBarcodeData& data, const TNativeLayout& block) {
    // The old block goes first, so a failed Store leaves the record with none.
    data.FreeNativeBlock();
    data.NativeBlock = block.Store();
    return data.NativeBlock ? 0 : -1;
}
