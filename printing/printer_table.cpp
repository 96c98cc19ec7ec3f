/*
 * Keeps one process-wide table of printers and answers questions about them by name. Name look-ups
 * try the filled entries first and ask the system for its printers only on a miss, then search
 * once more. The default printer is read from the table as it stands, while filling a combo box
 * asks the system first.
 */
#include "printer_table.h"

#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/printers.h"
#include "platform/profile.h"

#include <QComboBox>

#include <algorithm>
#include <cctype>

namespace {

struct PrinterTableData {
    TCXPrinterInfo entries[kPrinterTableSize];
    int count = 0;
};

// Never destroyed: its entries free global memory blocks, whose table may already
// be gone at exit; ExitPrinterTable releases them while it is still there.
PrinterTableData& table() {
    static auto* data = new PrinterTableData;
    return *data;
}

// The casts to unsigned char matter: std::tolower is undefined for the negative values that a
// plain char can hold.
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const TCXPrinterInfo* lookUp(std::string_view name) {
    const PrinterTableData& t = table();
    for (int i = 0; i < t.count; ++i)
        if (equalNoCase(t.entries[i].PrinterName, name)) return &t.entries[i];
    return nullptr;
}

// A printer the table lacks may be a CUPS queue that a silent start left unasked: asking
// CUPS refills the table.
const TCXPrinterInfo* findByName(std::string_view name) {
    if (const TCXPrinterInfo* entry = lookUp(name)) return entry;
    // The table is searched again rather than reusing anything from the first pass, since the
    // listing may have changed its entries.
    return platform::ListSystemPrinters() ? lookUp(name) : nullptr;
}

}  // namespace

TCXPrinterInfo* PrinterTable() { return table().entries; }

int& PrinterTableCount() { return table().count; }

void InitPrinterTable() { ExitPrinterTable(); }

void ExitPrinterTable() {
    PrinterTableData& t = table();
    // Clears all the slots, not just the first `count`, so nothing depends on the count being
    // right.
    for (TCXPrinterInfo& entry : t.entries) entry.Clear();
    t.count = 0;
}

std::string GetDefaultPrinterName() {
    const PrinterTableData& t = table();
    if (t.count <= 0) return {};
    for (int i = 0; i < t.count; ++i)
        if (t.entries[i].IsDefault) return t.entries[i].PrinterName;
    char device[256];
    GetProfileString("windows", "device", "", device, sizeof device);
    const std::string value = device;
    // Without a comma, find gives npos and the whole text is kept; "Laser,winspool,LPT1:" gives
    // "Laser".
    return value.substr(0, value.find(','));
}

bool IsPrinterInstalled(std::string_view name) { return findByName(name) != nullptr; }

std::string GetPrinterPortByName(std::string_view name) {
    const TCXPrinterInfo* entry = findByName(name);
    return entry ? entry->PortName : std::string();
}

HGLOBAL GetPrinterDevModeByName(std::string_view name) {
    const TCXPrinterInfo* entry = findByName(name);
    // This is the table's own handle, not a new copy: callers must not free it or keep it past
    // ExitPrinterTable.
    return entry ? entry->DevMode : 0;
}

void FillPrinterCombo(QComboBox& combo, std::string_view name) {
    platform::ListSystemPrinters();
    combo.clear();
    const PrinterTableData& t = table();
    // Stays -1 when no name matches, which leaves the box with nothing selected; of several
    // matches the first wins.
    int selected = -1;
    for (int i = 0; i < t.count; ++i) {
        combo.addItem(platform::AnsiToUnicode(t.entries[i].PrinterName));
        if (selected < 0 && equalNoCase(t.entries[i].PrinterName, name)) selected = i;
    }
    combo.setCurrentIndex(selected);
}

int ShowMessageBox(QWidget* parent, const std::string& text, const std::string& caption, unsigned type) {
    return platform::MessageBox(text, caption, type, parent);
}

bool IsWindowsNT() { return true; }
