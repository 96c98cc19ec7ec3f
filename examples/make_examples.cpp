// Writes the example files into the folder given, with the program's own label code.
#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <string>

#include "checkdigit/TAlgo.h"
#include "demo_label.h"
#include "printing/TBSModule.h"
#include "printing/printer_table.h"
#include "label/label_modes.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_examples FOLDER\n");
        return 2;
    }
    // The examples never depend on the settings or printers of whoever builds them.
    QTemporaryDir settings;
    qputenv("BRIMVALE_SETTINGS_DIR", settings.path().toUtf8());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::SetUnattended(true);
    platform::SetSystemPrintersEnabled(false);
    InitPrinterTable();
    TCXPrinterInfo& pdf = PrinterTable()[PrinterTableCount()++];
    pdf.PrinterName = platform::kPdfPrinterName;
    pdf.DriverName = platform::kPdfDriverName;
    pdf.PortName = platform::kPdfPort;
    pdf.IsDefault = 1;

    const std::string system = platform::JoinPath(platform::ProgramFolder(), "system");
    TAlgo algo;
    algo.Setup(system.c_str(), nullptr);
    TBSModule engine;
    engine.BindEntryPoints();
    if (engine.Init(1, system.c_str(), &algo, false) != 0) {
        std::fprintf(stderr, "make_examples: the barcode engine does not start\n");
        return 1;
    }
    SetBarcodeModule(&engine);
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    const bool written = WriteExamples(argv[1]);
    SetBarcodeModule(nullptr);
    engine.Unload();
    ExitPrinterTable();
    if (!written) std::fprintf(stderr, "make_examples: cannot write the examples into %s\n", argv[1]);
    return written ? 0 : 1;
}
