#pragma once
// What the print benchmarks share: a process with nobody at the screen and its
// settings in a temporary folder, and a label printed in quantity to a PDF file
// through the print-out and the printer's page loop.
#include "documents/TPrintRequest.h"
#include "documents/APXPrintOut.h"
#include "documents/TProduction.h"
#include "label/TLabel.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/printers.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace bench_support {

// Before the QApplication is made: no display, and settings of the run's own.
inline void PrepareProcess(const QTemporaryDir& folder) {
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

// Prints `labels` labels to `file`; false when the print failed or fell short.
inline bool PrintToPdf(TLabel& label, const std::string& file, int labels) {
    label.Printer.SetOutputName(file.c_str());
    TPrintRequest request;
    request.Quantity = labels;
    APXPrintOut printout(label.Printer, "Bench", nullptr, label, TProduction::ModeCommand, request);
    HGLOBAL devMode = label.Printer.CopyDevMode();
    printout.SetDevMode(static_cast<DEVMODE*>(GlobalLock(devMode)));
    const bool printed = label.Printer.Print(nullptr, printout, false, false) && request.Printed == labels;
    GlobalUnlock(devMode);
    GlobalFree(devMode);
    label.Printer.SetOutputName(nullptr);
    return printed;
}

}  // namespace bench_support
