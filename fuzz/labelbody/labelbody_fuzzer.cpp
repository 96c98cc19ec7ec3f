// Reads a label body from outside bytes and writes the label back. The input is a
// label file when it starts with the compound-file signature, a label template when
// it starts with '[', and a stock otherwise. Every failure must be the reader's own
// (a message or the stream's exception); nothing may read or write past a buffer,
// hang or allocate without bound.
#include <QApplication>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "checkdigit/TAlgo.h"
#include "documents/printing/TBSModule.h"
#include "documents/TCommonDocData.h"
#include "documents/TStockDocument.h"
#include "documents/printing/printer_table.h"
#include "documents/vordDocument.h"
#include "label/TLabel.h"
#include "label/label_modes.h"
#include "platform/TXOwl.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"

namespace {

constexpr char CompoundSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

QTemporaryDir* folder = nullptr;
TAlgo* algo = nullptr;
TBSModule* engine = nullptr;

void WriteInput(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Reads through the document of the file's kind, then writes it back beside it.
template <class Document>
void ReadAndWrite(Document& document, const std::string& path, const std::string& copy) {
    document.SetDocPath(path);
    if (!document.InitDoc()) return;
    try {
        if (!document.Open(0)) return;
        document.SetDocPath(copy);
        document.Commit(true);
    } catch (const TXOwl&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QTemporaryDir settings;
    folder = new QTemporaryDir();
    setenv("BRIMVALE_SETTINGS_DIR", settings.path().toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv);
    platform::SetUnattended(true);
    platform::SetMessageSink([](const std::string&, const std::string&) {});
    platform::SetSystemPrintersEnabled(false);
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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = folder->path().toStdString() + "/input";
    const std::string input(reinterpret_cast<const char*>(data), std::min<size_t>(size, 8));
    if (input == std::string(CompoundSignature, 8)) {
        WriteInput(base + ".lbl", data, size);
        vordDocument document;
        ReadAndWrite(document, base + ".lbl", base + "-copy.lbl");
    } else if (size > 0 && data[0] == '[') {
        WriteInput(base + ".lbt", data, size);
        vordDocument document(true);
        ReadAndWrite(document, base + ".lbt", base + "-copy.lbt");
    } else {
        WriteInput(base + ".stk", data, size);
        TStockDocument document;
        ReadAndWrite(document, base + ".stk", base + "-copy.stk");
    }
    return 0;
}
