#include "print_dc.h"

#include "DevModeBlock.h"
#include "devmode_printer.h"
#include "printer_context.h"

#include <QPrinter>

namespace platform {
namespace {

constexpr int kDefaultResolution = 300;
// A resolution across below this is taken from the other axis.
constexpr int kMinResolution = 100;

int contextResolution(const TPrintDialog::TData& setup) {
    const std::unique_ptr<TPrintDC> dc =
        CreatePrintDC(setup.GetDriverName(), setup.GetDeviceName(), setup.GetOutputName(), setup.GetDevMode());
    if (!dc) return 0;
    const int across = dc->GetDeviceCaps(LOGPIXELSX);
    return across < kMinResolution ? dc->GetDeviceCaps(LOGPIXELSY) : across;
}

}  // namespace

std::unique_ptr<TPrintDC> CreatePrintDC(std::string_view, std::string_view device, std::string_view port,
                                        const DEVMODE* devMode, std::string_view outputName,
                                        std::string_view jobTitle, PrintTarget* target) {
    const PrintTarget where = ResolvePrintTarget(device, port, outputName, jobTitle);
    if (target) *target = where;
    if (where.kind == PrintTarget::Kind::None) return nullptr;
    const std::optional<DevModeBlock> own = devMode ? std::nullopt : DefaultDevMode(device);
    const DEVMODE& dm = devMode ? *devMode : *own->Get();

    if (where.kind == PrintTarget::Kind::Queue) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(QString::fromStdString(where.queue));
        if (!printer->isValid()) return nullptr;
        ApplyDevMode(dm, *printer);
        // Copies are made by putting each page out again, as after a reset.
        printer->setCopyCount(1);
        auto dc = std::make_unique<TPrintDC>(std::move(printer));
        dc->SetCopyCount(DevModeCopies(dm));
        return dc;
    }
    const int dpi = DevModeResolution(dm);
    QPageLayout layout = DevModePageLayout(dm);
    if (!layout.isValid()) layout = DevModePageLayout(*DefaultDevMode(kPdfPrinterName)->Get());
    return std::make_unique<TPrintDC>(where.file, layout, dpi > 0 ? dpi : kDefaultResolution);
}

bool ResetPrintDC(TPrintDC& dc, const DEVMODE& devMode) {
    QPageLayout layout = DevModePageLayout(devMode);
    // "PDF" makes one copy of each page (DC_COPIES 1); a system printer takes the DEVMODE's.
    if (dc.GetPrinter()) {
        layout.setMargins(dc.GetPageLayout().margins());
        dc.SetCopyCount(DevModeCopies(devMode));
    }
    return dc.SetPageLayout(layout);
}

void InstallPrinterContexts() { SetPrinterResolutionQuery(contextResolution); }

}  // namespace platform
