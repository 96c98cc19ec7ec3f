// How long the engine takes per symbol: validating, encoding and sizing a value
// (bsVordProcessBarcode), and painting it at 300 dots per inch (bsVordPaint); linear
// symbols and the matrix symbols of the outside encoders.
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/TBarcodeData.h"
#include "barcode/linum3.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"
#include "platform/paths.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

TDeviceScale Device300() {
    TDeviceScale device;
    device.ResolutionX = device.ResolutionY = 300;
    device.ScaleX = device.ScaleY = 300 * 0.03937007874015748;
    return device;
}

TBarcodeData Record(int typeId) {
    TBarcodeData data;
    GetVordBarServer()->CreateBarcode(typeId)->ToBarcodeData(data);
    return data;
}

struct Symbol {
    int typeId;
    const char* value;
};
constexpr Symbol Ean13{1, "978030640615"};
constexpr Symbol Itf14{36, "1540014128876"};
constexpr Symbol Code128{11, "Lot 4711/AB 1234567890"};
// A GTIN, a batch and a date behind FNC1 separators.
constexpr Symbol Gs1128{26, "0100614141999996\xbc" "10ABC123\xbc" "17250131"};
constexpr Symbol QRCode{28, "HTTPS://EXAMPLE.COM/PARCEL/4711?ROUTE=NORTH&DEPOT=12"};
constexpr Symbol DataMatrix{24, "0104012345678901172512311012345A"};

void Process(benchmark::State& state, Symbol symbol) {
    TDeviceScale device = Device300();
    TBarcodeData data = Record(symbol.typeId);
    const std::string value = symbol.value;
    TAxisData x(true), y(false);
    int size[2];
    for (auto _ : state) {
        const int code = bsVordProcessBarcode(&device, nullptr, &data, value.data(), int(value.size()), &x, &y,
                                              size, 0);
        benchmark::DoNotOptimize(code);
    }
}

void Paint(benchmark::State& state, Symbol symbol) {
    TDeviceScale device = Device300();
    TBarcodeData data = Record(symbol.typeId);
    const std::string value = symbol.value;
    TAxisData x(true), y(false);
    int size[2];
    bsVordProcessBarcode(&device, nullptr, &data, value.data(), int(value.size()), &x, &y, size, 0);
    const TSize dots = device.LabelToDeviceSize(size[0], size[1]);
    QImage image(dots.cx, dots.cy, QImage::Format_RGB32);
    image.fill(Qt::white);
    TDC dc(image);
    const TRect bounds(0, 0, size[0], size[1]);
    for (auto _ : state) {
        const int code = bsVordPaint(&device, &dc, &bounds, nullptr, &data, value.data(), int(value.size()), 0);
        benchmark::DoNotOptimize(code);
    }
}

BENCHMARK_CAPTURE(Process, Ean13, Ean13);
BENCHMARK_CAPTURE(Process, Itf14, Itf14);
BENCHMARK_CAPTURE(Paint, Ean13, Ean13);
BENCHMARK_CAPTURE(Paint, Itf14, Itf14);
BENCHMARK_CAPTURE(Process, Code128, Code128);
BENCHMARK_CAPTURE(Process, Gs1128, Gs1128);
BENCHMARK_CAPTURE(Paint, Code128, Code128);
BENCHMARK_CAPTURE(Paint, Gs1128, Gs1128);
BENCHMARK_CAPTURE(Process, QRCode, QRCode);
BENCHMARK_CAPTURE(Process, DataMatrix, DataMatrix);
BENCHMARK_CAPTURE(Paint, QRCode, QRCode);
BENCHMARK_CAPTURE(Paint, DataMatrix, DataMatrix);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bsVordUnload();
    return 0;
}
