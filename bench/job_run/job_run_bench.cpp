// A job file that prints the example label in quantity to a PDF file (Job), and the
// same print made directly through the label's printer (Direct), in one designer
// with nobody at the screen. The job layer should cost nothing per label: both report
// about the same labels per second.
//
//   job_run_bench --benchmark_filter=/10000
#include "app/TAppCommandClient.h"
#include "services/TDeskTop.h"
#include "app/globals.h"
#include "app/jobfiles.h"
#include "services/startflags.h"
#include "app/vordApp.h"
#include "app/doc_manager_factory.h"
#include "documents/vordView.h"
#include "label/TLabel.h"
#include "label/label_modes.h"
#include "platform/paths.h"

#include "bench/support/bench_support.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

const QTemporaryDir* gFolder = nullptr;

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
    for (auto _ : state)
        if (!bench_support::PrintToPdf(*label, InFolder("direct.pdf"), labels)) state.SkipWithError("the print failed");
    Report(state, labels);
}

BENCHMARK(Job)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Direct)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench_support::Program program(argc, argv);
    gFolder = &program.Folder();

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

    const int result = program.Run();
    SetBarcodeModule(nullptr);
    app.reset();
    return result;
}
