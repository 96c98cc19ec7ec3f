// Printing in quantity, the job of the bare reference program: A4 sheets of 3 × 7
// labels of 63.5 × 38.1 mm, each with the title "Item 000001", a Code 128 of
// "ITEM-000001", an EAN-13 of 400638133, the label number modulo 1000 and its check
// digit, and a QR code of "https://example.com/i/000001" (left out in the runs
// without QR). The label is made as a user makes it: four counters with their
// prefixes, shown by a text and three barcodes.
//
// ToPdf prints through the print-out and the printer's page loop to a PDF file;
// ModelOnly does the same run's model work alone (values, encoding, layout) and draws
// no page. Each reports labels per second, the peak memory of the process during the
// run, how much the resident memory grew and the PDF's size.
//
//   print_run_bench --benchmark_filter=ToPdf [--pdf_folder=DIR to keep the PDF files]
//   print_run_bench --job_folder=DIR
// The second form writes the label, with and without QR, and job files that print
// 1,000 and 10,000 of it into DIR, to run the same job through quorra3 as a user does.
#include "services/TDeskTop.h"
#include "documents/TPrintRequest.h"
#include "checkdigit/TAlgo.h"
#include "documents/APXPrintOut.h"
#include "printing/TBSModule.h"
#include "documents/TCommonDocData.h"
#include "documents/TProduction.h"
#include "printing/printer_table.h"
#include "documents/vordDocument.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"

#include "bench/support/bench_support.h"

#include <QDir>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace {

// Where the PDF files go: the temporary folder, or the one given by --pdf_folder,
// where they stay to be looked at.
QString gPdfFolder;

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A counter of `digits` digits from `first`, shown behind `prefix`; one step per label.
TPromptVar* AddCounter(TLabel& label, int id, const char* name, const char* prefix, const char* first, int digits) {
    auto* counter = new TPromptVar(&label, id);
    counter->InputType = TVar::Prompted;
    counter->Name = name;
    counter->SetFormat(label.FindFormat(TFormat::DigitsId));
    counter->DefaultType = TPromptVar::FixedDefault;
    counter->DefaultValue = first;
    counter->Prefix = prefix;
    counter->IncrementType = 1;
    counter->Length = digits;
    counter->FixedLength = true;
    label.GetVariables().Add(counter);
    return counter;
}

// A barcode of the counter's values whose narrowest bars are `moduleDots` printer dots
// wide, `height` label units high (0: as the engine makes it), as a user sizes it.
void AddBarcode(TLabel& label, int x, int y, TVar* var, int type, const std::string& contents, int moduleDots,
                int height) {
    auto* barcode = new TBarcode(&label, label.IncLastObjectId(), x, y);
    barcode->BarcodeData.FreeSymbologyBlock();
    barcode->BarcodeData.BarID = type;
    barcode->Var = var;
    barcode->VarID = var->ID;
    ++var->UseCount;
    barcode->Contents = contents;
    // The bare program writes the symbols' texts in the regular face of the title.
    std::strcpy(barcode->BarcodeData.Font.lfFaceName, "Liberation Sans");
    barcode->BarcodeData.Font.lfWeight = FW_NORMAL;
    barcode->UpdateForPrinter();
    // The engine offers widths in whole modules: the symbol's modules times one of the
    // module widths it allows, plus its fixed parts.
    const TAxisData& axis = barcode->ResizeData.AxisX;
    TSize size = barcode->Rect.Size();
    for (int32_t multiple : axis.GetValues())
        if (multiple == moduleDots)
            size.cx = label.GetPrinterScale().DeviceToLabel(
                multiple * axis.StepUnit + axis.FixedLead + axis.FixedTrail, true);
    if (height > 0) size.cy = height;
    GetBarcodeModule()->ResizeBarcode(&label.GetPrinterScale(), &barcode->BarcodeData, &size, 0);
    barcode->LastLayoutRect = TBarcode::NoLayout;
    barcode->UpdateForPrinter();
    label.AddObject(barcode, false);
}

// The label of the bare program's job, on an A4 sheet of 3 × 7 labels of 63.5 × 38.1 mm.
std::unique_ptr<TLabel> MakeLabel(bool qr) {
    auto label = std::make_unique<TLabel>(false);
    // Bound first: a new label takes the printable page as its layout.
    label->ApplyPrinter(false, false);
    TLabelSettings& s = label->Settings;
    s.WEBX = 3;
    s.WEBY = 7;
    s.LabelSizeX = 6350;
    s.LabelSizeY = 3810;
    s.GapX = 254;
    s.GapY = 0;
    s.LabelOffsetX = 721;
    s.LabelOffsetY = 1515;

    bench_support::AddFormats(*label);

    TPromptVar* title = AddCounter(*label, 1, "TITLE", "Item ", "000001", 6);
    TPromptVar* item = AddCounter(*label, 2, "ITEM", "ITEM-", "000001", 6);
    // Three digits that wrap from 999 to 000: the label number modulo 1000.
    TPromptVar* article = AddCounter(*label, 3, "ARTICLE", "400638133", "001", 3);
    TPromptVar* address = AddCounter(*label, 4, "ADDRESS", "https://example.com/i/", "000001", 6);

    auto* text = new TText(label.get(), label->IncLastObjectId(), 254, 169);
    std::strcpy(text->LogFont.lfFaceName, "Liberation Sans");
    text->PtSizeY = 90;
    text->Var = title;
    text->VarID = title->ID;
    ++title->UseCount;
    text->Contents = "Item 000001";
    text->UpdateForPrinter();
    label->AddObject(text, false);
    AddBarcode(*label, 254, 610, item, 11, "ITEM-000001", 3, 1000);
    AddBarcode(*label, 135, 1693, article, 1, "400638133001", 4, 1900);
    if (qr) AddBarcode(*label, 4318, 1058, address, 28, "https://example.com/i/000001", 8, 0);
    return label;
}

void Report(benchmark::State& state, int labels, double residentBefore) {
    state.counters["labels/s"] = benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = bench_support::PeakMegabytes();
    state.counters["rss_growth_MB"] = ResidentMegabytes() - residentBefore;
}

// The whole print: the page loop of the printer object, the print-out, the run and
// the drawing of every label into the PDF.
void ToPdf(benchmark::State& state) {
    const int labels = int(state.range(0));
    auto label = MakeLabel(state.range(1) != 0);
    const QString file = QDir(gPdfFolder).filePath(
        QString("labels-%1%2.pdf").arg(labels).arg(state.range(1) ? "-qr" : ""));
    bench_support::ResetPeak();
    const double residentBefore = ResidentMegabytes();
    for (auto _ : state)
        if (!bench_support::PrintToPdf(*label, file.toStdString(), labels)) state.SkipWithError("the print failed");
    Report(state, labels, residentBefore);
    state.counters["pdf_MB"] = double(QFileInfo(file).size()) / 1e6;
}

// The same run without pages: every sheet prepared and every position's values put
// into the objects (values, encoding, layout), nothing drawn.
void ModelOnly(benchmark::State& state) {
    const int labels = int(state.range(0));
    auto label = MakeLabel(state.range(1) != 0);
    bench_support::ResetPeak();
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

// The labels and the job files of --job_folder; false when one cannot be written.
bool WriteJobs(const QString& folder) {
    QDir().mkpath(folder);
    for (const bool qr : {true, false}) {
        const QString name = qr ? "sheet-qr" : "sheet";
        const std::string labelFile = QDir(folder).filePath(name + ".lbl").toStdString();
        TCommonDocData::HandOver(MakeLabel(qr).release(), false);
        vordDocument document;
        if (!document.InitDoc()) return false;
        document.SetDocPath(labelFile);
        if (!document.Commit(true)) return false;
        for (const int labels : {1000, 10000}) {
            const QString job = QString("%1-%2").arg(name).arg(labels);
            std::ofstream out(QDir(folder).filePath(job + ".job").toStdString(), std::ios::binary);
            out << "LABEL " << labelFile << "\nPORT " << QDir(folder).filePath(job + ".pdf").toStdString()
                << "\nPRINT " << labels << "\nQUIT\n";
            if (!out) return false;
        }
    }
    return true;
}

void Runs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"labels", "qr"})->ArgsProduct({{1000, 10000}, {1, 0}});
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(ModelOnly)->Apply(Runs);
BENCHMARK(ToPdf)->Apply(Runs);

}  // namespace

int main(int argc, char** argv) {
    bench_support::Program program(argc, argv);
    gPdfFolder = program.Folder().path();
    const std::string pdfOption = "--pdf_folder=";
    const std::string jobOption = "--job_folder=";
    QString jobFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(pdfOption, 0) == 0) gPdfFolder = QString::fromStdString(argument.substr(pdfOption.size()));
        if (argument.rfind(jobOption, 0) == 0) jobFolder = QString::fromStdString(argument.substr(jobOption.size()));
    }
    QDir().mkpath(gPdfFolder);
    InitPrinterTable();
    std::optional<bench_support::EngineStart> engine(std::in_place);

    int result = 0;
    if (!jobFolder.isEmpty()) {
        result = WriteJobs(jobFolder) ? 0 : 1;
        if (result) std::fprintf(stderr, "The job files cannot be written into %s.\n", qPrintable(jobFolder));
    } else {
        result = program.Run();
    }

    engine.reset();
    ExitPrinterTable();
    return result;
}
