#pragma once
// The printer check: fills the printer table with the installed printers that pass a
// test, keeping a list of bad printers on disk so that a printer whose driver failed
// (or killed the program) is never tried again while it stays the same.
//
// Files in the "System directory": "xprint.inf" holds the bad-printer list, three
// lines per printer (name, driver name, DEVMODE size); "chkprint.inf" holds the one
// printer being tried and is deleted right after its test, so that its presence at
// the next check means the test killed the program.
#include "platform/devmode.h"
#include "platform/printers.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;
class TSplashDialog;

struct TBadPrinter {
    std::string Name;
    std::string Driver;
    std::string Size;  // dmSize + dmDriverExtra as decimal text, "0" without a DEVMODE

    bool operator==(const TBadPrinter&) const = default;
};

// Fills the printer table and returns its count. With a splash window, each tried
// printer's name shows in it. The built-in "PDF" printer needs no driver test and is
// always listed, so the table is never empty.
int GetCXPrinterInfo(TSplashDialog* splash);

// The program's bad-printer list.
std::vector<TBadPrinter>& BadPrinterList();
// Reads "xprint.inf" and takes over a "chkprint.inf" left by a crash.
void ReadBadPrinterList();
// Rewrites "xprint.inf" from the list.
void WriteBadPrinterList();
std::string BadPrinterListPath();
std::string CrashGuardPath();
// Held while the printers are tested.
std::string PrinterCheckLockPath();

// How a printer is tried: true when a device context for it can be made. Tests put
// their own test here; null restores the real one.
using TPrinterProbe = std::function<bool(const platform::PrinterEntry& printer, const DEVMODE* devMode)>;
void SetPrinterProbe(TPrinterProbe probe);
