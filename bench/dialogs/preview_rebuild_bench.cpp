// The barcode dialog's preview after a change of a setting: a new object from the
// transfer record, its sample encoded, and the button painted at its size.
#include "engine_dialogs/TPreviewBc.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/linum3.h"
#include "controls/TDeviceScale.h"

#include "platform/TDialog.h"
#include "platform/TModule.h"
#include "platform/paths.h"

#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A small owner-drawn button on a one-control page serves as the preview, without the full dialog
// around it. The transfer record is filled once from a barcode of the chosen type, and each round
// then rebuilds the preview from it and paints it.
constexpr int kEan13 = 1, kPdf417 = 22, kQrCode = 28;

void RebuildAndPaint(benchmark::State& state) {
    if (bsVordInit(1, platform::ProgramFolder().c_str(), nullptr, 0) != 0) {
        state.SkipWithError("the engine cannot start");
        return;
    }
    {
        // These objects live in an inner block so that they are destroyed before the engine is
        // unloaded.
        const auto module = TModule::FromText("PAGE.dll", "",
                                              "DIALOG PAGE 1 0 0 200 200 WS_POPUP -\n"
                                              "0x80 127 BS_OWNERDRAW|WS_DISABLED|WS_VISIBLE 0 10 10 80 80 -\nEND\n");
        TDialog page(nullptr, "PAGE", module.get());
        TDeviceScale device;
        device.ResolutionX = device.ResolutionY = 300;
        // Dots per millimetre: 300 / 25.4 is about 11.81.
        device.ScaleX = device.ScaleY = 300 / 25.4;
        // Number 127 must match the control in the template, and the object is attached before the
        // page is created.
        auto* preview = new TPreviewBc(&page, 127, &device);
        page.Create();
        preview->setGeometry(0, 0, 140, 140);
        preview->SetEnabled(true);
        BarDialogXfer xfer;
        GetVordBarServer()->CreateBarcode(static_cast<int>(state.range(0)))->ToXfer(xfer, 3, 300, 300);
        for (auto _ : state) {
            preview->Rebuild(xfer);
            // grab() draws the widget into a pixmap at once, so the painting falls inside the
            // measured round without a window on screen.
            benchmark::DoNotOptimize(preview->grab());
        }
    }
    bsVordUnload();
}

}  // namespace

BENCHMARK(RebuildAndPaint)->Arg(kEan13)->Arg(kQrCode)->Arg(kPdf417)->Unit(benchmark::kMicrosecond);
