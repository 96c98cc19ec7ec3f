#include "label_fuzzing.h"

#include <QImage>

#include <string>

#include "checkdigit/TAlgo.h"
#include "printing/TBSModule.h"
#include "printing/printer_table.h"
#include "label/TLabel.h"
#include "label/label_modes.h"
#include "platform/TDC.h"
#include "platform/paths.h"
#include "platform/printers.h"
#include "quiet_application.h"

namespace {

constexpr int Resolution = 300;

// The run's own objects, made once and kept for the whole run.
TAlgo* algo = nullptr;
TBSModule* engine = nullptr;

}  // namespace

void SetUpLabelFuzzing(int* argc, char*** argv) {
    StartQuietApplication(argc, argv);
    InitPrinterTable();
    TCXPrinterInfo& pdf = PrinterTable()[PrinterTableCount()++];
    pdf.PrinterName = platform::kPdfPrinterName;
    pdf.DriverName = platform::kPdfDriverName;
    pdf.PortName = platform::kPdfPort;
    pdf.IsDefault = 1;
    const std::string system = platform::JoinPath(platform::ProgramFolder(), "system");
    algo = new TAlgo();
    algo->Setup(system.c_str(), nullptr);
    engine = new TBSModule();
    engine->BindEntryPoints();
    if (engine->Init(1, system.c_str(), algo, false) == 0) SetBarcodeModule(engine);
}

std::unique_ptr<TLabel> MakeFuzzLabel() {
    auto label = std::make_unique<TLabel>(false);
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(Resolution / 0.0254));
    image.setDotsPerMeterY(qRound(Resolution / 0.0254));
    TDC dc(image);
    label->GetPrinterScale().SetFromDC(dc);
    return label;
}
