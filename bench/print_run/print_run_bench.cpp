// Printing in quantity: a label of a text, a counter, a Code 128 and a QR code of
// the counter and a fixed EAN-13, on A4 sheets of 3 × 7 labels, printed to a PDF
// file through the print-out and the printer's page loop (ToPdf), and the same run's
// model work alone, with every label's values, encoding and layout but no page
// (ModelOnly). Reports labels per second, the peak memory of the process and how
// much the resident memory grew over the run.
//
//   print_run_bench --benchmark_filter=ToPdf
#include "app/services/TDeskTop.h"
#include "documents/TPrintRequest.h"
#include "checkdigit/TAlgo.h"
#include "documents/APXPrintOut.h"
#include "documents/printing/TBSModule.h"
#include "documents/TProduction.h"
#include "documents/printing/printer_table.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"
#include "variables/TConcOperator.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"

#include "bench/support/print_bench_support.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

QTemporaryDir* gFolder = nullptr;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

TBarcode* AddBarcode(TLabel& label, int x, int y, TVar* var, int type, const std::string& contents) {
    auto* barcode = new TBarcode(&label, label.IncLastObjectId(), x, y);
    barcode->BarcodeData.FreeSymbologyBlock();
    barcode->BarcodeData.BarID = type;
    barcode->Var = var;
    barcode->VarID = var ? var->ID : 0;
    barcode->Contents = contents;
    barcode->UpdateForPrinter();
    label.AddObject(barcode, false);
    return barcode;
}

// The label of an A4 sheet of 3 × 7 labels of 63.5 × 38.1 mm.
std::unique_ptr<TLabel> MakeLabel() {
    auto label = std::make_unique<TLabel>(false);
    // Bound first: a new label takes the printable page as its layout.
    label->ApplyPrinter(false, false);
    TLabelSettings& s = label->Settings;
    s.WEBX = 3;
    s.WEBY = 7;
    s.LabelSizeX = 6350;
    s.LabelSizeY = 3810;
    s.GapX = 250;
    s.GapY = 0;
    s.LabelOffsetX = 720;
    s.LabelOffsetY = 1510;

    auto* digits = new TFormat(1, "Digits");
    digits->Codes.fill(0);
    for (char c = '0'; c <= '9'; ++c) digits->SetAllowed(static_cast<unsigned char>(c), true);
    digits->CanIncrement = true;
    label->GetFormats().push_back(new TFormat(0, "All"));
    label->GetFormats().push_back(digits);
    // The engine's input formats, as the program's start-up gives every label.
    for (const TBarcodeInputFormat& format : GetBarcodeModule()->InputFormats())
        label->GetFormats().push_back(new TFormat(reinterpret_cast<const uint8_t(&)[TFormat::RecordSize]>(format)));

    auto* counter = new TPromptVar(label.get(), 1);
    counter->InputType = TVar::Prompted;
    counter->Name = "SERIAL";
    counter->SetFormat(digits);
    counter->DefaultType = TPromptVar::FixedDefault;
    counter->DefaultValue = "100000";
    counter->IncrementType = 1;
    counter->Length = 8;
    label->GetVariables().Add(counter);

    auto* address = new TPromptVar(label.get(), 2);
    address->InputType = TVar::Prompted;
    address->Name = "ADDRESS";
    address->SetFormat(label->FindFormat(0));
    address->DefaultType = TPromptVar::FixedDefault;
    address->DefaultValue = "HTTPS://EXAMPLE.COM/P/";
    address->Length = 30;
    label->GetVariables().Add(address);

    auto* link = new TConcOperator(label.get(), 1, label->GetVariables(), true);
    link->Inputs = {address, counter};
    link->Parts = {address->ID, counter->ID};
    link->Outputs.front()->Length = 40;
    label->GetFunctions().Add(link);
    address->GetFunctions().Add(link);
    counter->GetFunctions().Add(link);

    auto* text = new TText(label.get(), label->IncLastObjectId(), 300, 150);
    text->Var = counter;
    text->VarID = counter->ID;
    text->Contents = "100000";
    text->UpdateForPrinter();
    label->AddObject(text, false);
    AddBarcode(*label, 300, 800, counter, 11, "100000");
    AddBarcode(*label, 2700, 1200, nullptr, 1, "400638133393");
    AddBarcode(*label, 5200, 150, link->Outputs.front(), 28, "HTTPS://EXAMPLE.COM/P/100000");
    return label;
}

void Report(benchmark::State& state, int labels, double residentBefore) {
    state.counters["labels/s"] = benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["rss_growth_MB"] = ResidentMegabytes() - residentBefore;
}

// The whole print: the page loop of the printer object, the print-out, the run and
// the drawing of every label into the PDF.
void ToPdf(benchmark::State& state) {
    const int labels = int(state.range(0));
    auto label = MakeLabel();
    const std::string file = gFolder->filePath("labels.pdf").toStdString();
    const double residentBefore = ResidentMegabytes();
    for (auto _ : state)
        if (!bench_support::PrintToPdf(*label, file, labels)) state.SkipWithError("the print failed");
    Report(state, labels, residentBefore);
}

// The same run without pages: every sheet prepared and every position's values put
// into the objects (values, encoding, layout), nothing drawn.
void ModelOnly(benchmark::State& state) {
    const int labels = int(state.range(0));
    auto label = MakeLabel();
    const double residentBefore = ResidentMegabytes();
    for (auto _ : state) {
        TPrintRequest request;
        request.Quantity = labels;
        TCountRecord record;
        TProduction run(nullptr, label->Printer, *label, TProduction::ModeCommand, request, record);
        run.BeginRun();
        int result = run.PreparePage(true);
        int prepared = 0;
        while (result == 0) {
            const int start = request.StartPosition;
            for (int k = start; k < start + run.GetSheetLabels() && k < run.GetLabelsPerPage(); ++k) {
                if (run.PrepareLabel(k) != 0) state.SkipWithError("a label failed");
                ++prepared;
            }
            if (run.GetPrinted() >= labels) break;
            result = run.PreparePage(false);
        }
        run.EndRun();
        if (prepared != labels) state.SkipWithError("labels missing");
    }
    Report(state, labels, residentBefore);
}

BENCHMARK(ModelOnly)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ToPdf)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir folder;
    gFolder = &folder;
    bench_support::PrepareProcess(folder);
    QApplication app(argc, argv);
    bench_support::RunUnattended();
    InitPrinterTable();
    // The "System directory" as the program's start-up finds it.
    const std::string system = TDeskTop::DefaultSystemFolder(platform::ProgramFolder());
    TAlgo algo;
    algo.Setup(system.c_str(), nullptr);
    TBSModule module;
    module.BindEntryPoints();
    module.Init(1, system.c_str(), &algo, false);
    SetBarcodeModule(&module);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    SetBarcodeModule(nullptr);
    module.Unload();
    ExitPrinterTable();
    return 0;
}
