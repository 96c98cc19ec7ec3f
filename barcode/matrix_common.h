#pragma once
// What the symbologies built by outside encoders share: taking an encoder's result
// block, the module-size steps of the designer's resizing, painting a module matrix,
// and laying out their printer-native blocks.
#include "platform/geometry.h"
#include "platform/global_memory.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TAxisData;
class TBarcodeData;
class TBarcodeBase;
class TDC;

// The sample of QR Code, Aztec Code and MaxiCode; its 16 leading zeros also make it a
// valid structured carrier message for MaxiCode.
inline constexpr char CarrierSample[] = "0000000000000000YOUR MESSAGE HERE";
inline constexpr int CarrierSampleLength = sizeof CarrierSample - 1;

// An encoder's refusal of a check or trial encoding as the engine's result: data too
// long for the symbol is refused for its length (BS_BAD_LENGTH), any other refusal as
// data the symbology cannot hold (BS_BAD_DATA); 0 stays 0.
int CheckRefusal(int code);

// The result block's bytes; the block is freed. Empty when it cannot be locked.
std::vector<uint8_t> TakeResultBlock(HGLOBAL block);

// first to last, then the values from `from` on of the larger steps 15, 20, 25, 30,
// 35, 40, 50, 60, 70, 80, 90, 100.
std::vector<int> ModuleSteps(int first, int last, int from);

// The axis's steps and value.
void SetAxis(TAxisData& axis, const std::vector<int>& steps, int value);

// Paints rows of a module matrix, each module moduleWidth by moduleHeight, the top
// left module at origin, through the object's PaintBars (which turns it).
void PaintMatrix(TBarcodeBase& object, TDC& dc, const uint8_t* matrix, int rows, int columns, int rowBytes,
                 int moduleWidth, int moduleHeight, bool msbFirst, TPoint origin);

// True when rows of rowBytes fit an area of areaBytes (and the sizes are sane).
bool MatrixFits(int rows, int rowBytes, size_t areaBytes);

// A printer-native block under construction: little-endian fields at fixed offsets.
class TNativeLayout {
public:
    // A zero-filled block of the header and dataLength bytes, its first two words the
    // header size and the type.
    TNativeLayout(int headerSize, int typeId, size_t dataLength);
    void Int16(size_t at, int value);
    void Int32(size_t at, int value);
    void Bytes(size_t at, const void* data, size_t count);
    // A new zero-filled movable block with the bytes; 0 without memory.
    HGLOBAL Store() const;

private:
    std::vector<uint8_t> bytes_;
};

// The block as the record's new NativeBlock, the old one freed; 0, or -1 when memory
// runs out.
int WriteNativeBlock(TBarcodeData& data, const TNativeLayout& block);
