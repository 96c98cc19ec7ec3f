// The barcode property dialog opened on a record of each symbology, set up (pages,
// lists, rules and preview) and closed; and a change of symbology in the open dialog.
#include "engine_dialogs/BarDialog.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/bar_dialog_pages.h"
#include "barcode/linum3.h"
#include "barcode/symbology_table.h"

#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/window_ids.h"
#include "platform/window_styles.h"

#include <QComboBox>

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks start the barcode engine, build the dialog through Opening and drive it without
// a user. Opening fills a transfer record from a new barcode of the wanted type, gives it to the
// dialog and only then creates the window. One benchmark repeats this for each known type; the
// other keeps a single dialog open and switches its type list back and forth.
constexpr int kDataMatrix = 24;

struct Opening {
    explicit Opening(int typeId) : device(), pages(BarDialogPages()) {
        device.ResolutionX = device.ResolutionY = 300;
        // The record is filled before the dialog gets it, at the same 300 dpi that the device and
        // the dialog are given.
        GetVordBarServer()->CreateBarcode(typeId)->ToXfer(xfer, 0, 300, 300);
        dialog = std::make_unique<BarDialog>(nullptr, pages.data(), BarDialogPageCount, 1, 0, &device, 501,
                                             &GetVordBarServer()->GetModule());
        dialog->SetTransferBuffer(xfer);
        dialog->SetResolution(300, 300);
        dialog->Create();
    }
    TDeviceScale device;
    TBarDialogPages pages;
    BarDialogXfer xfer;
    // Declared last so that it is destroyed first: it was given pointers to the device, the pages
    // and the transfer record above.
    std::unique_ptr<BarDialog> dialog;
};

void OpenBarDialogOnEverySymbology(benchmark::State& state) {
    bsVordInit(0, platform::ProgramFolder().c_str(), nullptr, 0);
    for (auto _ : state)
        for (int typeId : SymbologyDisplayOrder) {
            if (!TBarServer::IsKnownType(typeId)) continue;
            Opening opening(typeId);
            opening.dialog->CloseWindow(platform::IDOK);
            benchmark::DoNotOptimize(opening.xfer.ModuleX);
        }
    bsVordUnload();
}

void ChangeSymbology(benchmark::State& state) {
    bsVordInit(0, platform::ProgramFolder().c_str(), nullptr, 0);
    Opening opening(1);
    auto* types = qobject_cast<QComboBox*>(opening.dialog->GetControl(BarDialog::IDC_TYPE));
    const int ean = types->currentIndex();
    int dataMatrix = 0;
    // The type number sits in the low 16 bits of the item data, so the upper bits are masked off
    // before comparing. The index found here is then used in the combo box, so both lists must
    // have the same order.
    for (int i = 0; i < types->count(); ++i)
        if ((opening.xfer.TypeList.GetItemData(i) & 0xFFFF) == kDataMatrix) dataMatrix = i;
    bool flip = false;
    for (auto _ : state) {
        // The first round goes to Data Matrix and the second back to the starting type, so
        // successive rounds keep switching between the two.
        flip = !flip;
        types->setCurrentIndex(flip ? dataMatrix : ean);
        // Passes the dialog the selection notice that a user's choice would cause, after the new
        // index is set.
        opening.dialog->EvCommand(BarDialog::IDC_TYPE, platform::CBN_SELCHANGE);
        benchmark::DoNotOptimize(opening.xfer.TypeId);
    }
    opening.dialog->CloseWindow(platform::IDCANCEL);
    bsVordUnload();
}

}  // namespace

BENCHMARK(OpenBarDialogOnEverySymbology)->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeSymbology)->Unit(benchmark::kMillisecond);
