// Reads outside bytes as the printer check's lists in the system folder: the bad-printer
// list "xprint.inf", and after a form feed the crash guard "chkprint.inf" that a killed
// check leaves behind. Then the printer check runs over them and writes the list again,
// which is read once more. Nothing may read past a line or crash.
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/printer_check.h"
#include "services/TDeskTop.h"
#include "input_file.h"
#include "platform/printers.h"
#include "quiet_application.h"

namespace {

constexpr uint8_t GuardSeparator = '\f';

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartQuietApplication(argc, argv);
    SetPrinterProbe([](const platform::PrinterEntry&, const DEVMODE*) { return true; });
    DeskTop().SystemDir = InputFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t split = 0;
    while (split < size && data[split] != GuardSeparator) ++split;
    WriteInputFile(BadPrinterListPath(), data, split);
    if (split < size)
        WriteInputFile(CrashGuardPath(), data + split + 1, size - split - 1);
    else
        std::remove(CrashGuardPath().c_str());
    BadPrinterList().clear();
    ReadBadPrinterList();
    GetCXPrinterInfo(nullptr);
    BadPrinterList().clear();
    ReadBadPrinterList();
    return 0;
}
