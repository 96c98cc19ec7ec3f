#pragma once
// What the benchmark programs share: a process with nobody at the screen and its
// settings in a temporary folder, the main that runs Google Benchmark in it, a new
// label in a view, and a label printed in quantity to a PDF file through the
// print-out and the printer's page loop. Only what a program uses is linked into it.
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "checkdigit/TAlgo.h"
#include "documents/TDocument.h"
#include "documents/TPrintRequest.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordDocManager.h"
#include "documents/vordView.h"
#include "printing/TBSModule.h"
#include "label/label_modes.h"
#include "variables/TFormat.h"
#include "documents/APXPrintOut.h"
#include "documents/TProduction.h"
#include "label/TLabel.h"
#include "platform/allocator.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/TOutwardText.h"
#include "platform/paths.h"
#include "platform/printers.h"

#include "bench/support/run_benchmarks.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench_support {

// Before the QApplication is made: the heap as the program sets it, no display, and
// settings of the run's own.
inline void PrepareProcess(const QTemporaryDir& folder) {
    platform::KeepFreedMemoryForReuse();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("BRIMVALE_SETTINGS_DIR", folder.filePath("settings").toLocal8Bit().constData(), 1);
}

// After it: only the built-in printers, and every message answered by its default.
inline void RunUnattended() {
    platform::SetSystemPrintersEnabled(false);
    platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned style) {
        return platform::DefaultAnswer(style);
    });
}

// A benchmark program's process: prepared, its application made and the run unattended.
// Made first in main; Run then runs the benchmarks the command line names.
class Program {
public:
    Program(int& argc, char** argv) : argc_(argc), argv_(argv), application_(Prepared(folder_, argc), argv) {
        RunUnattended();
    }
    const QTemporaryDir& Folder() const { return folder_; }
    int Run() { return RunBenchmarks(argc_, argv_); }

private:
    // The process is prepared before the application is made.
    static int& Prepared(const QTemporaryDir& folder, int& argc) {
        PrepareProcess(folder);
        return argc;
    }

    QTemporaryDir folder_;
    int& argc_;
    char** argv_;
    QApplication application_;
};

// A new label shown in a view of 800 x 600 pixels, as File > New opens it.
inline vordView& NewLabelView(vordDocManager& manager) {
    RegisterDocTemplates(manager);
    manager.CmFileNew();
    auto* view = dynamic_cast<vordView*>(manager.GetCurrentDoc()->GetFirstView());
    view->resize(800, 600);
    view->show();
    view->RefreshLabel();
    return *view;
}

// The barcode engine as the program's start-up binds it, with its check digits from the
// program's "System directory"; SetBarcodeModule(nullptr) and Unload at the end.
struct EngineStart {
    EngineStart() {
        const std::string system = TDeskTop::DefaultSystemFolder(platform::ProgramFolder());
        algo.Setup(system.c_str(), nullptr);
        module.BindEntryPoints();
        module.Init(1, system.c_str(), &algo, false);
        SetBarcodeModule(&module);
    }
    ~EngineStart() {
        SetBarcodeModule(nullptr);
        module.Unload();
    }
    TAlgo algo;
    TBSModule module;
};

// The process's peak resident memory since the last ResetPeak, in megabytes.
inline double PeakMegabytes() {
    double peak = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %lf", &peak) == 1) break;
        std::fclose(status);
    }
    return peak / 1024.0;
}

// Starts the peak over from the resident memory of now, so that each run reports its own.
inline void ResetPeak() {
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// The formats a label of the benchmarks has: every code, digits that count, and the
// engine's input formats, as the program's start-up gives every label.
inline void AddFormats(TLabel& label) {
    auto* digits = new TFormat(TFormat::DigitsId, "Digits");
    digits->Codes.fill(0);
    for (char c = '0'; c <= '9'; ++c) digits->SetAllowed(static_cast<unsigned char>(c), true);
    digits->CanIncrement = true;
    label.GetFormats().push_back(new TFormat(TFormat::FallbackId, "All"));
    label.GetFormats().push_back(digits);
    for (const TBarcodeInputFormat& format : GetBarcodeModule()->InputFormats())
        label.GetFormats().push_back(new TFormat(reinterpret_cast<const uint8_t(&)[TFormat::RecordSize]>(format)));
}

// Prints `labels` labels to `file`; false when the print failed or fell short.
inline bool PrintToPdf(TLabel& label, const std::string& file, int labels) {
    label.Printer.SetOutputName(file.c_str());
    TPrintRequest request;
    request.Quantity = labels;
    APXPrintOut printout(label.Printer, "Bench", nullptr, label, TProduction::ModeCommand, request);
    HGLOBAL devMode = label.Printer.CopyDevMode();
    printout.SetDevMode(static_cast<DEVMODE*>(GlobalLock(devMode)));
    const bool printed = label.Printer.Print(nullptr, printout, false, false) && request.Printed == labels;
    if (!printed) {
        // What stopped it, as a job would name it.
        platform::TOutwardText why;
        ErrorStack().GetText(why);
        for (int i = 0; i < ErrorStack().GetCount(); ++i) {
            platform::TOutwardText entry;
            ErrorStack().GetEntryText(entry, i);
            why += "\n" + entry;
        }
        std::fprintf(stderr, "%d of %d labels printed: %s\n", request.Printed, labels, why.Text().c_str());
    }
    GlobalUnlock(devMode);
    GlobalFree(devMode);
    label.Printer.SetOutputName(nullptr);
    return printed;
}

}  // namespace bench_support
