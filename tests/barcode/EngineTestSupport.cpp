#include "EngineTestSupport.h"

#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/pattern_bits.h"
#include "platform/TDC.h"
#include "platform/paths.h"

#include "TestSupport.h"


namespace engine_test {

TDeviceScale Dpi(int dpi) {
    TDeviceScale scale;
    scale.SetFromDC(*std::make_unique<TDC>(*std::make_unique<QImage>(1, 1, QImage::Format_RGB32)));
    scale.ResolutionX = scale.ResolutionY = dpi;
    scale.ScaleX = scale.ScaleY = dpi * 0.03937007874015748;
    scale.Zoom = 100;
    return scale;
}

void EngineTest::SetUp() { ASSERT_EQ(bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0), 0); }

void EngineTest::TearDown() { bsVordUnload(); }

Processed Process(TBarcodeData& data, const std::string& text, const TDeviceScale& device) {
    Processed result;
    TDeviceScale scale = device;
    int size[2] = {0, 0};
    result.code = bsVordProcessBarcode(&scale, nullptr, &data, text.data(), static_cast<int>(text.size()), &result.x,
                                       &result.y, size, 0);
    result.size = TSize(size[0], size[1]);
    return result;
}

TBarcodeData Record(int typeId) {
    TBarcodeData data;
    auto object = GetVordBarServer()->CreateBarcode(typeId);
    if (object) object->ToBarcodeData(data);
    return data;
}

QImage Render(TBarcodeData& data, const std::string& text, int dpi, int margin) {
    TDeviceScale device = Dpi(dpi);
    Processed processed = Process(data, text, device);
    if (processed.code != 0) return {};
    const TSize dots = device.LabelToDeviceSize(processed.size.cx, processed.size.cy);
    QImage image(dots.cx + 2 * margin, dots.cy + 2 * margin, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    TDC dc(image);
    const TRect bounds(0, 0, processed.size.cx, processed.size.cy);
    const TPoint offset(-margin, -margin);
    if (bsVordPaint(&device, &dc, &bounds, &offset, &data, text.data(), static_cast<int>(text.size()), 0) != 0)
        return {};
    return image;
}

std::string Modules(const uint8_t* pattern, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += TestPatternBit(pattern, i, true) ? '1' : '0';
    return s;
}

}  // namespace engine_test

#include "controls/TIO.h"

#include <cstring>

namespace engine_test {

std::string SaveStream(TBarcodeData& data, int* code) {
    HGLOBAL block = GlobalAlloc(GHND, 0);
    TIO io;
    io.SetOutputBlock(&block);
    io.Open();
    const int result = bsVordSave(&io, &data, 0);
    if (code) *code = result;
    io.Strip();
    std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return bytes;
}

int LoadStream(const std::string& bytes, TBarcodeData& data) {
    HGLOBAL block = GlobalAlloc(GHND, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    TIO io;
    io.SetInputBlock(&block);
    io.Open();
    struct Release {
        TIO& io;
        HGLOBAL block;
        ~Release() {
            io.Close();
            GlobalFree(block);
        }
    } release{io, block};
    return bsVordLoad(&io, &data, 0);
}

}  // namespace engine_test
