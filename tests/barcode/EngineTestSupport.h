#pragma once
// Helpers of the engine tests: the module object for the test's lifetime, device
// scales, processing a value, rendering a symbol to an image, and decoding images
// with the outside reader ZXingReader.
#include "barcode/TBarcodeData.h"
#include "barcode/linum3.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"

#include "OutsideReaders.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace engine_test {

// A device scale of `dpi` dots per inch on both axes at zoom 100.
TDeviceScale Dpi(int dpi);

// The engine initialised (English, the program folder's BARCODE.DEF) for each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// One bsVordProcessBarcode call and what it gave back.
struct Processed {
    int code = -1;
    TSize size;  // label units
    TAxisData x{true};
    TAxisData y{false};
};
Processed Process(TBarcodeData& data, const std::string& text, const TDeviceScale& device);

// A record of the type with the engine's defaults for it.
TBarcodeData Record(int typeId);

// Processes the value for the device and paints it with bsVordPaint into a white
// image with `margin` dots on every side; a null image when processing fails.
QImage Render(TBarcodeData& data, const std::string& text, int dpi, int margin);

// ZXingReader's answer for the image: format and text of each symbol found.
using Decoded = testing_support::DecodedSymbol;
inline std::vector<Decoded> Decode(const QImage& image) { return testing_support::DecodeBarcodes(image); }

// The modules of a pattern as a '0'/'1' string, most significant bit first.
std::string Modules(const uint8_t* pattern, int count);

}  // namespace engine_test

namespace engine_test {

// The symbology's stream part as bsVordSave writes it (through a memory block).
std::string SaveStream(TBarcodeData& data, int* code = nullptr);
// bsVordLoad from these bytes.
int LoadStream(const std::string& bytes, TBarcodeData& data);

}  // namespace engine_test
