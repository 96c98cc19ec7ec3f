// Random values, type ids and options through the engine: process, paint, check the
// size, save and load again, and load random stream bytes. Any code is fine; a crash,
// a read or a write past a buffer is not.
#include "barcode/TBarcodeData.h"
#include "barcode/linum3.h"
#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"
#include "platform/paths.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The ids of every symbology, ids without a class, and ids outside the table.
constexpr int TypeIds[] = {0, 1, 2, 3, 4, 5, 12, 17, 36, 6, 11, 40, 47, -1, 7, 8, 9, 19, 26, 29, 31, 34,
                           22, 24, 25, 27, 28, 37, 10, 13, 14, 15, 16, 30, 32, 33, 35, 38};

TDeviceScale Device(int dpi) {
    TDeviceScale device;
    device.ResolutionX = device.ResolutionY = dpi;
    device.ScaleX = device.ScaleY = dpi * 0.03937007874015748;
    return device;
}

void RoundTrip(TBarcodeData& data) {
    HGLOBAL block = GlobalAlloc(GHND, 0);
    {
        TIO out;
        out.SetOutputBlock(&block);
        out.Open();
        bsVordSave(&out, &data, 0);
        out.Strip();
    }
    TIO in;
    in.SetInputBlock(&block);
    in.Open();
    try {
        bsVordLoad(&in, &data, 0);
    } catch (const TXOwl&) {
    }
    in.Close();
    GlobalFree(block);
}

void LoadBytes(TBarcodeData& data, const uint8_t* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GHND, size);
    if (size) std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    TIO in;
    in.SetInputBlock(&block);
    in.Open();
    try {
        bsVordLoad(&in, &data, 0);
    } catch (const TXOwl&) {
    }
    in.Close();
    GlobalFree(block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 4) return 0;
    const uint8_t type = bytes[0], options = bytes[1], more = bytes[2], mode = bytes[3];
    bytes += 4;
    size -= 4;

    TBarcodeData data;
    data.BarID = TypeIds[type % std::size(TypeIds)];
    data.IsVariable = options & 1;
    data.QuietZone = (options >> 1) & 1;
    data.Orientation = (options >> 2) & 3;
    data.nHumanPos = (options >> 4) & 3;
    data.PrnDoIt = (options >> 6) & 1;
    data.ForceGraphicsPrint = options >> 7;
    data.DescenderBars = more & 1;
    data.VerMirror = (more >> 1) & 1;
    data.HorMirror = (more >> 2) & 1;
    if (more & 8) data.SetContentsMask(std::string(size_t(more), '*') + "-(*)");
    data.Version = (more >> 4) & 7;  // older record layouts for the stream reads

    // The value points into a copy of exactly its bytes, so reading past it is seen.
    const auto text = std::make_unique<char[]>(size ? size : 1);
    std::memcpy(text.get(), bytes, size);
    const int length = static_cast<int>(size);

    if (mode & 1) {
        LoadBytes(data, bytes, size);
        return 0;
    }
    TDeviceScale device = Device(mode & 2 ? 300 : 96);
    TAxisData x(true), y(false);
    int symbol[2] = {0, 0};
    if (bsVordProcessBarcode(&device, nullptr, &data, text.get(), length, &x, &y, symbol, 0) != 0) return 0;

    TBarcodeLimits limits;
    bsBarcodeStandard(&device, &data, text.get(), length, &limits);
    const TSize resized(symbol[0] / 2 + 1, symbol[1] + 1);
    if (mode & 4) bsVordResizeBarcode(&device, &data, &resized, 0);
    QImage image(64, 32, QImage::Format_RGB32);
    TDC dc(image);
    const TRect bounds(0, 0, symbol[0], symbol[1]);
    bsVordPaint(&device, &dc, &bounds, nullptr, &data, text.get(), length, 0);
    RoundTrip(data);
    return 0;
}
