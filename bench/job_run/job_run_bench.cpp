// A job file that prints the example label in quantity to a PDF file (Job), and the
// same print made directly through the label's printer (Direct), in one designer
// with nobody at the screen. The job layer should cost nothing per label: both report
// about the same labels per second.
//
//   job_run_bench --benchmark_filter=/10000
#include "app/TAppCommandClient.h"
#include "app/TDeskTop.h"
#include "app/TPrintRequest.h"
#include "app/globals.h"
#include "app/jobfiles.h"
#include "app/startflags.h"
#include "app/vordApp.h"
#include "documents/APXPrintOut.h"
#include "documents/TProduction.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordView.h"
#include "label/TLabel.h"
#include "label/label_modes.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

QTemporaryDir* gFolder = nullptr;

std::string InFolder(const std::string& name) { return gFolder->filePath(QString::fromStdString(name)).toStdString(); }

void WriteJob(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The label the command interface opened.
TLabel* CommandLabel() {
    TAppCommandClient* client = GetCommandClient();
    TViewLink* view = client ? client->GetLabelView(client->CmdDoc()) : nullptr;
    return view ? view->GetLabel() : nullptr;
}

void Report(benchmark::State& state, int labels) {
    state.counters["labels/s"] = benchmark::Counter(double(labels), benchmark::Counter::kIsIterationInvariantRate);
}

// The job: its SET lines and one PRINT line through the reader and the executor.
void Job(benchmark::State& state) {
    const int labels = int(state.range(0));
    const std::string job = InFolder("print.job");
    WriteJob(job, "PORT " + InFolder("job.pdf") + "\nSET Serial=000001\nSET ItemCode=\"ITEM-2024\"\n" +
                      "SET EAN13Code=400638133393\nPRINT " + std::to_string(labels) + "\n");
    for (auto _ : state) RunJobFile(*GetCommandClient(), job.c_str(), kJobRun);
    Report(state, labels);
}

// The same labels printed directly: the print-out and the printer's page loop.
void Direct(benchmark::State& state) {
    const int labels = int(state.range(0));
    TLabel* label = CommandLabel();
    const std::string file = InFolder("direct.pdf");
    label->Printer.SetOutputName(file.c_str());
    for (auto _ : state) {
        TPrintRequest request;
        request.Quantity = labels;
        APXPrintOut printout(label->Printer, "Bench", nullptr, *label, TProduction::ModeCommand, request);
        HGLOBAL devMode = label->Printer.CopyDevMode();
        printout.SetDevMode(static_cast<DEVMODE*>(GlobalLock(devMode)));
        if (!label->Printer.Print(nullptr, printout, false, false) || request.Printed != labels)
            state.SkipWithError("the print failed");
        GlobalUnlock(devMode);
        GlobalFree(devMode);
    }
    label->Printer.SetOutputName(nullptr);
    Report(state, labels);
}

BENCHMARK(Job)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Direct)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir folder;
    gFolder = &folder;
    setenv("BRIMVALE_SETTINGS_DIR", folder.filePath("settings").toLocal8Bit().constData(), 1);
    QApplication qt(argc, argv);
    platform::SetSystemPrintersEnabled(false);
    platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned style) {
        return platform::DefaultAnswer(style);
    });

    // The designer as a job file on its command line starts it; the first job opens
    // the example label, which stays open for the benchmarks.
    const std::string open = InFolder("open.job");
    WriteJob(open, "LABEL " + platform::JoinPath(VORD_EXAMPLES_DIR, "demo.lbl") + "\n");
    Arguments = {InFolder("quorra3"), open};
    ProgramPath = Arguments.front();
    DeskTop().Silent = true;
    vordApp::SetDocManagerFactory(MakeDocManager);
    InstallCommandInterface();
    auto app = std::make_unique<vordApp>(std::vector<std::string>{open});
    app->InitInstance();
    SetBarcodeModule(GetBSModule());
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    if (!CommandLabel()) {
        std::fprintf(stderr, "The example label did not open.\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    SetBarcodeModule(nullptr);
    app.reset();
    return 0;
}
