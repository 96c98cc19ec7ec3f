#include "driver_bitmap.h"

#include <cstdint>

#include "printing/TSVisor.h"
#include "platform/TDC.h"
#include "platform/gdi.h"
#include "platform/global_memory.h"

namespace {

constexpr int SubCodeBitmap = 6116;
constexpr int BitmapTag = 15;
constexpr size_t HeadSize = 14;

}  // namespace

QImage DriverCanvas(TDC& printer, const TSize& size) {
    if (size.cx <= 0 || size.cy <= 0 || size.cx > INT16_MAX || size.cy > INT16_MAX) return QImage();
    QImage canvas(size.cx, size.cy, QImage::Format_RGB32);
    if (canvas.isNull()) return canvas;
    canvas.setDotsPerMeterX(int(printer.GetDeviceCaps(LOGPIXELSX) / 0.0254 + 0.5));
    canvas.setDotsPerMeterY(int(printer.GetDeviceCaps(LOGPIXELSY) / 0.0254 + 0.5));
    canvas.fill(Qt::white);
    return canvas;
}

int SendDriverBitmap(TSVisor& visor, const QImage& canvas) {
    const QImage mono = canvas.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    const int width = mono.width(), height = mono.height();
    // One bit per pixel, rows in whole 16-bit words.
    const int bytesPerRow = (width + 15) / 16 * 2;
    const int32_t bitsSize = int32_t(int64_t(bytesPerRow) * height);
    const size_t total = HeadSize + size_t(bitsSize);
    HGLOBAL block = GlobalAlloc(GHND, total);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    if (!bytes) {
        if (block) GlobalFree(block);
        return 0;
    }
    auto put16 = [bytes](size_t at, int v) {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    };
    put16(0, BitmapTag);
    put16(2, width);
    put16(4, height);
    put16(6, bytesPerRow);
    put16(8, 0);
    for (int i = 0; i < 4; ++i) bytes[10 + i] = uint8_t(uint32_t(bitsSize) >> (8 * i));
    const bool whiteIsOne = qGray(mono.color(1)) > qGray(mono.color(0));
    for (int y = 0; y < height; ++y) {
        const uchar* line = mono.constScanLine(y);
        uint8_t* out = bytes + HeadSize + size_t(y) * size_t(bytesPerRow);
        for (int i = 0; i < (width + 7) / 8; ++i) out[i] = whiteIsOne ? line[i] : uint8_t(~line[i]);
    }
    int32_t answer = 0;
    const int result = visor.DriverEscape(SubCodeBitmap, int(total), bytes, &answer);
    GlobalUnlock(block);
    GlobalFree(block);
    return result;
}
