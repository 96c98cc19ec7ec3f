#include "print_dc.h"

#include "DevModeBlock.h"
#include "TCupsJob.h"
#include "cups_queues.h"
#include "printer_context.h"

#include <algorithm>
#include <cmath>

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

// A context on a CUPS queue, asked afresh: a queue deleted since the list was read
// is a printer that is not installed, never another one. The resolution the settings
// ask for is the job's when the queue offers it; else the queue prints at its own.
std::unique_ptr<TPrintDC> queueDC(const DEVMODE& dm, PrintTarget& where) {
    std::optional<CupsQueue> queue = LookUpCupsQueue(where.queue, where.problem);
    if (!queue) {
        where.kind = PrintTarget::Kind::None;
        return nullptr;
    }
    ApplyDestinationOptions(*queue, where.options);
    const int asked = DevModeResolution(dm);
    const bool offered = std::find(queue->resolutions.begin(), queue->resolutions.end(), asked) !=
                         queue->resolutions.end();
    QPageLayout layout = DevModePageLayout(dm);
    if (!layout.isValid()) layout = DevModePageLayout(*DefaultDevMode(kPdfPrinterName)->Get());
    auto job = std::make_unique<TCupsJob>(queue->name);
    if (offered) job->SetOption("Resolution", ResolutionChoice(asked));
    // The sheet as it stands in portrait: CUPS turns a landscape page onto it, and the page
    // onto a sheet the queue names only turned.
    const QSizeF sheet = layout.pageSize().size(QPageSize::Millimeter);
    job->SetOption("media", MediaChoice(*queue, static_cast<int>(std::lround(sheet.width() * 100)),
                                        static_cast<int>(std::lround(sheet.height() * 100))));
    // The destination's own options, an instance's among them, as lp gives them: where
    // the job asks nothing else.
    for (const auto& own : where.options) {
        const auto& set = job->GetOptions();
        if (std::none_of(set.begin(), set.end(),
                         [&](const auto& option) { return SameJobChoice(option.first, own.first); }))
            job->SetOption(own.first, own.second);
    }
    auto dc = std::make_unique<TPrintDC>(std::move(job), layout, offered ? asked : queue->resolution);
    // Copies are made by putting each page out again, as after a reset.
    dc->SetCopyCount(DevModeCopies(dm));
    return dc;
}

}  // namespace

std::unique_ptr<TPrintDC> CreatePrintDC(std::string_view, std::string_view device, std::string_view port,
                                        const DEVMODE* devMode, std::string_view outputName,
                                        std::string_view jobTitle, PrintTarget* target) {
    PrintTarget where = ResolvePrintTarget(device, port, outputName, jobTitle);
    std::unique_ptr<TPrintDC> dc;
    if (where.kind != PrintTarget::Kind::None) {
        const std::optional<DevModeBlock> own = devMode ? std::nullopt : DefaultDevMode(device);
        const DEVMODE& dm = devMode ? *devMode : *own->Get();
        if (where.kind == PrintTarget::Kind::Queue) {
            dc = queueDC(dm, where);
        } else {
            const int dpi = DevModeResolution(dm);
            QPageLayout layout = DevModePageLayout(dm);
            if (!layout.isValid()) layout = DevModePageLayout(*DefaultDevMode(kPdfPrinterName)->Get());
            dc = std::make_unique<TPrintDC>(where.file, layout, dpi > 0 ? dpi : kDefaultResolution);
        }
    }
    if (target) *target = where;
    return dc;
}

bool ResetPrintDC(TPrintDC& dc, const DEVMODE& devMode) {
    // "PDF" makes one copy of each page (DC_COPIES 1); a system printer takes the DEVMODE's.
    if (!dc.IsPdf()) dc.SetCopyCount(DevModeCopies(devMode));
    return dc.SetPageLayout(DevModePageLayout(devMode));
}

void InstallPrinterContexts() { SetPrinterResolutionQuery(contextResolution); }

}  // namespace platform
