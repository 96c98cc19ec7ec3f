#pragma once
// The designer's table of installed printers, filled by the printer check at
// start-up, and the look-ups that labels, the label wizard and the printer object
// make in it. Names are compared without regard to case.
#include "TCXPrinterInfo.h"

#include "platform/global_memory.h"

#include <string>
#include <string_view>

class QComboBox;
class QWidget;

inline constexpr int kPrinterTableSize = 256;

// The table's entries (kPrinterTableSize of them) and the count of those filled.
TCXPrinterInfo* PrinterTable();
int& PrinterTableCount();
// Start-up and exit of the table: both leave it empty, the exit freeing every DEVMODE copy.
void InitPrinterTable();
void ExitPrinterTable();

// The first entry marked as the default; without one, WIN.INI [windows] "device"
// up to its first comma; an empty text while the table is empty.
std::string GetDefaultPrinterName();
// Whether the table holds a printer of that name.
bool IsPrinterInstalled(std::string_view name);
// The port of the entry of that name; empty when there is none.
std::string GetPrinterPortByName(std::string_view name);
// The DEVMODE copy of the entry of that name; 0 when there is none.
HGLOBAL GetPrinterDevModeByName(std::string_view name);
// Fills the box with the names in table order and selects the given one; CUPS's printers
// are asked for first when a silent start left them unasked.
void FillPrinterCombo(QComboBox& combo, std::string_view name);

// The program's message box for fatal errors and printer warnings; it goes through
// the message service, so a run with nobody at the screen never waits on it.
int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type);
// This system stands where the Windows NT family stood (security on printers, Unicode).
bool IsWindowsNT();
