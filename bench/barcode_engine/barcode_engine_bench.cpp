// How long the engine takes per symbol: validating, encoding and sizing a value
// (bsVordProcessBarcode), painting it at 300 dots per inch (bsVordPaint), and both, as a
// print does for every label; linear symbols and the matrix symbols of the outside
// encoders. Every call takes a value of its own, as the labels of a print do, so that
// the figures are real encodes: a value seen before may come from the engine's store of
// the symbols it encoded last. Paint alone paints the value it was given last, as a
// print paints the value it has just set.
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/TBarcodeData.h"
#include "barcode/linum3.h"
#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"
#include "platform/paths.h"

#include "bench/support/bench_support.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdint>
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

// A value, and where in it a counter of `width` digits makes each call's value its own.
struct Symbol {
    int typeId;
    const char* value;
    size_t counterAt;
    size_t width;
};
constexpr Symbol Ean13{1, "978030640615", 6, 5};
constexpr Symbol Itf14{36, "1540014128876", 7, 5};
constexpr Symbol Code128{11, "Lot 4711/AB 1234567890", 12, 6};
// A GTIN, a batch and a date behind FNC1 separators; the batch counts.
constexpr Symbol Gs1128{26, "0100614141999996\xbc" "10ABC123\xbc" "17250131", 22, 3};
constexpr Symbol QRCode{28, "HTTPS://EXAMPLE.COM/PARCEL/4711?ROUTE=NORTH&DEPOT=12", 27, 4};
constexpr Symbol DataMatrix{24, "0104012345678901172512311012345A", 26, 5};

// The symbol's value with `count` in its counter's digits.
std::string Value(const Symbol& symbol, uint64_t count) {
    std::string value = symbol.value;
    for (size_t i = symbol.width; i-- > 0; count /= 10) value[symbol.counterAt + i] = char('0' + count % 10);
    return value;
}

// A sized symbol of the value and an image to paint it into.
struct Painting {
    TDeviceScale device = Device300();
    TBarcodeData data;
    TAxisData x{true}, y{false};
    TRect bounds;
    QImage image;

    Painting(const Symbol& symbol, const std::string& value) : data(Record(symbol.typeId)) {
        int size[2];
        bsVordProcessBarcode(&device, nullptr, &data, value.data(), int(value.size()), &x, &y, size, 0);
        const TSize dots = device.LabelToDeviceSize(size[0], size[1]);
        image = QImage(dots.cx, dots.cy, QImage::Format_RGB32);
        image.fill(Qt::white);
        bounds = TRect(0, 0, size[0], size[1]);
    }
};

void Process(benchmark::State& state, Symbol symbol) {
    TDeviceScale device = Device300();
    TBarcodeData data = Record(symbol.typeId);
    TAxisData x(true), y(false);
    int size[2];
    uint64_t count = 0;
    for (auto _ : state) {
        const std::string value = Value(symbol, ++count);
        const int code = bsVordProcessBarcode(&device, nullptr, &data, value.data(), int(value.size()), &x, &y,
                                              size, 0);
        if (code != 0) state.SkipWithError("the engine refused a value");
        benchmark::DoNotOptimize(code);
    }
}

void Paint(benchmark::State& state, Symbol symbol) {
    const std::string value = Value(symbol, 0);
    Painting painting(symbol, value);
    TDC dc(painting.image);
    for (auto _ : state) {
        const int code = bsVordPaint(&painting.device, &dc, &painting.bounds, nullptr, &painting.data, value.data(),
                                     int(value.size()), 0);
        benchmark::DoNotOptimize(code);
    }
}

// A new value set and painted, as every label of a print does.
void ProcessAndPaint(benchmark::State& state, Symbol symbol) {
    Painting painting(symbol, Value(symbol, 0));
    TDC dc(painting.image);
    int size[2];
    uint64_t count = 0;
    for (auto _ : state) {
        const std::string value = Value(symbol, ++count);
        int code = bsVordProcessBarcode(&painting.device, nullptr, &painting.data, value.data(), int(value.size()),
                                        &painting.x, &painting.y, size, 0);
        code = code ? code
                    : bsVordPaint(&painting.device, &dc, &painting.bounds, nullptr, &painting.data, value.data(),
                                  int(value.size()), 0);
        if (code != 0) state.SkipWithError("the engine refused a value");
    }
}

BENCHMARK_CAPTURE(Process, Ean13, Ean13);
BENCHMARK_CAPTURE(Process, Itf14, Itf14);
BENCHMARK_CAPTURE(Process, Code128, Code128);
BENCHMARK_CAPTURE(Process, Gs1128, Gs1128);
BENCHMARK_CAPTURE(Process, QRCode, QRCode);
BENCHMARK_CAPTURE(Process, DataMatrix, DataMatrix);
BENCHMARK_CAPTURE(Paint, Ean13, Ean13);
BENCHMARK_CAPTURE(Paint, Itf14, Itf14);
BENCHMARK_CAPTURE(Paint, Code128, Code128);
BENCHMARK_CAPTURE(Paint, Gs1128, Gs1128);
BENCHMARK_CAPTURE(Paint, QRCode, QRCode);
BENCHMARK_CAPTURE(Paint, DataMatrix, DataMatrix);
BENCHMARK_CAPTURE(ProcessAndPaint, Ean13, Ean13);
BENCHMARK_CAPTURE(ProcessAndPaint, Itf14, Itf14);
BENCHMARK_CAPTURE(ProcessAndPaint, Code128, Code128);
BENCHMARK_CAPTURE(ProcessAndPaint, Gs1128, Gs1128);
BENCHMARK_CAPTURE(ProcessAndPaint, QRCode, QRCode);
BENCHMARK_CAPTURE(ProcessAndPaint, DataMatrix, DataMatrix);

}  // namespace

int main(int argc, char** argv) {
    bench_support::Program program(argc, argv);
    bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0);
    const int result = program.Run();
    bsVordUnload();
    return result;
}
