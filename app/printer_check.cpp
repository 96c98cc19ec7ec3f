/*
 * Fills the shared printer table with the installed printers that can be opened, and remembers
 * those that cannot in a list kept in the system folder. Before a printer is tested its record
 * goes into a guard file, which is removed once the test returns. A guard found at the next check
 * therefore names a printer whose test never came back, and ReadBadPrinterList adds it to the bad
 * ones. GetCXPrinterInfo drives all this: it reads the list, tests, prunes and writes the list,
 * then picks the default.
 */
#include "printer_check.h"

#include "services/TDeskTop.h"
#include "TSplashDialog.h"
#include "services/messages.h"
#include "services/tracelog.h"

#include "printing/printer_table.h"
#include "platform/TOutwardText.h"
#include "platform/file_lock.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/print_dc.h"
#include "platform/profile.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kSplashPrefix[] = "Checking printer: ";
constexpr int kBadDefaultTextId = 1303;
constexpr int kBadDefaultTitleId = 7827;
constexpr char kBadDefaultText[] =
    "The default printer set on your operating system (%s) can not be used by the application, because it is not a "
    "proper Windows driver. Please set another printer as default and restart the application. If you continue "
    "using this driver as default, the results may be unpredictable!";
constexpr size_t kMaxBadDefaultText = 511;
constexpr size_t kLineRoom = 254;

// Empty until SetPrinterProbe sets one; while it is empty, realProbe does the testing.
TPrinterProbe probe;

bool realProbe(const platform::PrinterEntry& printer, const DEVMODE* devMode) {
    try {
        return platform::CreatePrintDC(printer.driver, printer.name, printer.port, devMode) != nullptr;
    } catch (...) {
        // Anything thrown counts as a printer that cannot be opened, so one driver does not end
        // the whole check.
        return false;
    }
}

bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts are needed because tolower is undefined for negative char values, which
               // letters beyond ASCII can have.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Empty when no system folder is set; the readers and writers here take an empty path as no file.
std::string systemFile(const char* name) {
    const std::string& folder = DeskTop().SystemDir;
    return folder.empty() ? std::string() : platform::NativePath(platform::JoinPath(folder, name));
}

// One line of at most 254 characters, cut at its line feed; false at the end of the file.
// A list of the system folder to read; none when there is no such file (a FIFO or a
// device in its place is none either, and never waited on).
FILE* openToRead(const std::string& path) {
    const int fd = path.empty() ? -1 : platform::OpenFileToRead(path);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "r");
    // fdopen takes over the descriptor only when it succeeds; otherwise it must be closed here.
    if (!file) ::close(fd);
    return file;
}

// The buffer's 255 bytes hold 254 characters and the closing NUL. A last line without a line feed
// is returned as it is.
bool readLine(FILE* file, std::string& line) {
    char buffer[kLineRoom + 1];
    if (!std::fgets(buffer, sizeof buffer, file)) return false;
    line = buffer;
    if (size_t feed = line.find('\n'); feed != std::string::npos) line.erase(feed);
    return true;
}

// A record of three lines; a file that ends early leaves the missing lines empty.
bool readRecord(FILE* file, TBadPrinter& record) {
    // Only a missing first line ends the reading, which is what stops the loop over the list file.
    if (!readLine(file, record.Name)) return false;
    if (!readLine(file, record.Driver)) record.Driver.clear();
    if (!readLine(file, record.Size)) record.Size.clear();
    return true;
}

// Writes the three lines in the order readRecord expects, replacing what was there, so the guard
// holds one printer at a time.
void writeRecord(const std::string& path, const TBadPrinter& record) {
    if (path.empty()) return;
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return;
    std::fprintf(file, "%s\n%s\n%s\n", record.Name.c_str(), record.Driver.c_str(), record.Size.c_str());
    // Closing hands the buffered text to the system, so the record outlasts a crash of this
    // process in the test that follows.
    std::fclose(file);
}

void reportBadDefault(const std::string& name) {
    const TLanguageModule* module = GetLanguageModule();
    std::string format;
    // A text the language module lacks falls back to the built-in English one; a missing title is
    // left empty.
    if (LoadResString(module, kBadDefaultTextId, format) == 0) format = kBadDefaultText;
    std::string text = FormatText(format, {name});
    if (text.size() > kMaxBadDefaultText) text.resize(kMaxBadDefaultText);
    std::string title;
    if (LoadResString(module, kBadDefaultTitleId, title) == 0) title.clear();
    ShowMessageBox(nullptr, text, title, platform::MB_OK);
}

// A copy of the printer's default settings as a movable global block; 0 when none.
HGLOBAL copyDevMode(const platform::DevModeBlock& devMode) {
    // The block belongs to the caller once returned; it is freed here only when it cannot be
    // locked for the copy.
    HGLOBAL block = GlobalAlloc(GHND, devMode.TotalSize());
    if (!block) return 0;
    if (void* bytes = GlobalLock(block)) {
        std::memcpy(bytes, devMode.Bytes().data(), devMode.TotalSize());
        GlobalUnlock(block);
        return block;
    }
    GlobalFree(block);
    return 0;
}

}  // namespace

std::vector<TBadPrinter>& BadPrinterList() {
    static std::vector<TBadPrinter> list;
    return list;
}

std::string BadPrinterListPath() { return systemFile("xprint.inf"); }

std::string CrashGuardPath() { return systemFile("chkprint.inf"); }

std::string PrinterCheckLockPath() { return systemFile("chkprint.lck"); }

void SetPrinterProbe(TPrinterProbe newProbe) { probe = std::move(newProbe); }

// Appends to the list without emptying it, so the caller clears it first.
void ReadBadPrinterList() {
    std::vector<TBadPrinter>& list = BadPrinterList();
    const std::string listPath = BadPrinterListPath();
    if (FILE* file = openToRead(listPath)) {
        for (TBadPrinter record; readRecord(file, record);) list.push_back(record);
        std::fclose(file);
    }
    const std::string guardPath = CrashGuardPath();
    FILE* guard = openToRead(guardPath);
    if (!guard) return;
    TBadPrinter record;
    const bool left = readRecord(guard, record) && !record.Name.empty();
    std::fclose(guard);
    if (!left) return;
    list.push_back(record);
    // The list is saved before the guard is removed; in the other order, a stop between the two
    // would lose the record.
    WriteBadPrinterList();
    std::remove(guardPath.c_str());
}

void WriteBadPrinterList() {
    const std::string path = BadPrinterListPath();
    FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
    if (!file) return;
    for (const TBadPrinter& record : BadPrinterList())
        std::fprintf(file, "%s\n%s\n%s\n", record.Name.c_str(), record.Driver.c_str(), record.Size.c_str());
    std::fclose(file);
}

int GetCXPrinterInfo(TSplashDialog* splash) {
    char device[256];
    GetProfileString("windows", "device", "", device, sizeof device);
    // Keeps what stands before the first comma: "Office,winspool,LPT1:" gives "Office". Without a
    // comma the whole text is the name.
    const std::string defaultName = std::string(device).substr(0, std::string(device).find(','));

    // Programs started together share the system folder: one at a time reads the guard
    // and tests the printers, or one would take the other's guard for a crash.
    platform::FileLock checking;
    if (const std::string lockPath = PrinterCheckLockPath(); !lockPath.empty()) checking.Take(lockPath, true);

    std::vector<TBadPrinter>& badList = BadPrinterList();
    badList.clear();
    ReadBadPrinterList();
    // Runs parallel to badList, one flag per record, and must grow whenever the list does.
    std::vector<bool> seen(badList.size(), false);

    TraceLog(".....GetCXPrinterInfo BEGIN\r\n");
    TraceLog("......Printer Info cleared\r\n");
    TCXPrinterInfo* table = PrinterTable();
    // A reference to the shared count, so the table's users see each change made in the loop.
    int& count = PrinterTableCount();
    count = 0;

    const std::vector<platform::PrinterEntry> printers = platform::InstalledPrinters();
    TraceLog("......Need %ld space for printers\r\n", static_cast<long>(printers.size() * sizeof(platform::PrinterEntry)));
    TraceLog("......Got info for %d printers\r\n", static_cast<int>(printers.size()));
    const std::string guardPath = CrashGuardPath();

    int n = 0;
    for (const platform::PrinterEntry& printer : printers) {
        // Numbers the printers as the system lists them, skipped ones included: if the first is
        // known to be bad, the second is logged as 2 but stored in table[0].
        ++n;
        const std::optional<platform::DevModeBlock> devMode = platform::DefaultDevMode(printer.name);
        // The settings' size is held as text, "0" when there are none, to match the form read back
        // from the file.
        const TBadPrinter record{printer.name, printer.driver,
                                 devMode ? std::to_string(devMode->TotalSize()) : std::string("0")};
        const bool builtIn = printer.kind == platform::PrinterEntry::Kind::Pdf;

        auto bad = std::find(badList.begin(), badList.end(), record);
        // A printer already known to be bad is passed over before any guard is written or driver
        // opened; marking it seen keeps its record in the list. Built-in PDF printers are neither
        // looked up with effect nor tested.
        if (bad != badList.end() && !builtIn) {
            seen[static_cast<size_t>(bad - badList.begin())] = true;
            if (equalNoCase(printer.name, defaultName)) reportBadDefault(printer.name);
            continue;
        }
        if (splash) splash->ShowStatus(kSplashPrefix, printer.name);
        bool listed = true;
        if (!builtIn) {
            // Must come before the test: if the driver brings the program down, this file is what
            // tells the next start which printer it was.
            writeRecord(guardPath, record);
            TraceLog(".......Testing for printer %d:\r\n", n);
            const bool good = (probe ? probe : realProbe)(printer, devMode ? devMode->Get() : nullptr);
            if (!good) {
                badList.push_back(record);
                seen.push_back(true);
                listed = false;
            }
        }
        if (listed) {
            // The index stays within the table because the loop is left as soon as count reaches
            // kPrinterTableSize.
            TCXPrinterInfo& entry = table[count];
            entry.Clear();
            const platform::TOutwardText number = platform::TOutwardText::Utf8(std::to_string(n));
            TraceLogLine(".......Printer " + number + " opened (" + platform::TOutwardText::FromModel(printer.name) +
                         ")");
            if (devMode) {
                TraceLogLine(".......Got DevMode for Printer " + number + ": " +
                             platform::TOutwardText::FromModel(devMode->DeviceName()));
                entry.SetDevMode(copyDevMode(*devMode));
            }
            // This system keeps no access lists on printers: everyone has full control.
            entry.Access = 1;
            TraceLogLine(".......Printer " + number + " good: " + platform::TOutwardText::FromModel(printer.name));
            entry.PrinterName = printer.name;
            entry.DriverName = printer.driver;
            entry.PortName = printer.port;
            ++count;
        }
        // Reached whether the test passed or failed, since either way it returned and the guard
        // has done its work.
        if (!guardPath.empty()) std::remove(guardPath.c_str());
        if (count >= kPrinterTableSize) {
            TraceLog("......Too many printers installed.\r\n");
            break;
        }
    }

    // Asked before the pruning, so a list that loses its last record is still written, as an empty
    // file.
    if (!badList.empty()) {
        // Drops records no printer matched in this run. Going backwards keeps the lower indices in
        // step with `seen`: with flags 1, 0, 1 only index 1 is erased, and index 0 has not moved.
        for (size_t i = badList.size(); i-- > 0;)
            if (!seen[i]) badList.erase(badList.begin() + static_cast<std::ptrdiff_t>(i));
        WriteBadPrinterList();
    }

    bool haveDefault = false;
    for (int i = 0; i < count; ++i) {
        // Set afresh for each entry; an entry whose Access is 3 cannot become the default.
        table[i].IsDefault = equalNoCase(table[i].PrinterName, defaultName) && table[i].Access != 3;
        haveDefault = haveDefault || table[i].IsDefault;
    }
    // With no match, as when the system's default was found bad and left out, the first entry
    // whose Access is not 3 becomes the default. An empty table leaves none.
    for (int i = 0; i < count && !haveDefault; ++i)
        if (table[i].Access != 3) {
            table[i].IsDefault = 1;
            haveDefault = true;
        }

    TraceLog(".....GetCXPrinterInfo END\r\n");
    return count;
}

