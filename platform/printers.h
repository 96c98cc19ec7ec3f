#pragma once
// The installed printers: those CUPS knows, then the printers an own driver is
// registered for, then the built-in printer "PDF" (port "PDF:") that writes a PDF
// file. "PDF" is the default printer only when nothing else is installed. A CUPS
// queue named "PDF" (as Debian's cups-pdf names its queue) is listed as "PDF (CUPS)",
// so that both can be chosen.
//
// The list is also kept in WIN.INI, where the Windows-era code reads it:
//   [PrinterPorts] <name>=<driver>,<port>,
//   [windows]      device=<name>,<driver>,<port>
//
// Printer names are matched without regard to case everywhere. Names and texts are
// Windows-1252, as the model holds them.
#include "DevModeBlock.h"
#include "cups_queues.h"
#include "devmode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class OwnDriver;

inline constexpr char kPdfPrinterName[] = "PDF";
inline constexpr char kPdfDriverName[] = "PDF";
inline constexpr char kPdfPort[] = "PDF:";
inline constexpr char kSystemDriverName[] = "CUPS";
inline constexpr char kSystemPort[] = "CUPS:";
inline constexpr char kCupsPdfPrinterName[] = "PDF (CUPS)";

struct PrinterEntry {
    enum class Kind { System, OwnDriver, Pdf };
    std::string name;
    std::string driver;
    std::string port;
    Kind kind = Kind::Pdf;
    bool isDefault = false;
};

// Splits a WIN.INI printer entry at its first two commas ("driver,port,..." or
// "name,driver,port"): the first two items, and the rest after the second comma.
// False when the entry has fewer than two commas.
bool SplitPrinterEntry(std::string_view entry, std::string& first, std::string& second, std::string& rest);

// The printers in list order, the default one marked.
std::vector<PrinterEntry> InstalledPrinters();
std::optional<PrinterEntry> FindPrinter(std::string_view name);
std::string DefaultPrinterName();
// Why the system's printers are missing from the list: the CUPS server could not be
// reached when they were last listed. Empty when it was, or when they are left out.
std::string SystemPrintersProblem();

// The printer table mirrors the system into WIN.INI for the run's own readers: what the
// calls below write changes the run's copy of it, never the user's file.
// Asks CUPS again and rewrites both WIN.INI sections from the list.
void RefreshPrinters();
// Puts every listed printer into WIN.INI [PrinterPorts] and names the default in
// [windows] "device" when that names no listed printer, or names "PDF" while other
// printers are installed; other entries stay.
void EnsurePrinterProfile();

// Leaves CUPS's printers out of the list (tests, runs that must not reach CUPS); either
// way it ends a deferral (below) without asking.
void SetSystemPrintersEnabled(bool enabled);

// For a run with nobody at the screen: while WIN.INI names a built-in default printer
// ("PDF" or one of an own driver), CUPS is not asked (nor libcups loaded) and its printers
// stay out of the list, their WIN.INI entries kept, until a printer that is not built in
// is looked up or ListSystemPrinters is called; then CUPS is asked, WIN.INI refreshed and
// `listed` called. False, with nothing deferred, when the default printer is another one
// (a CUPS queue) or none is named.
bool DeferSystemPrinters(std::function<void()> listed);
// Ends the deferral: true when CUPS's printers were listed now.
bool ListSystemPrinters();

// A printer served by one of the suite's own drivers; it joins the list and WIN.INI.
// Its pages are written like those of "PDF". Registering a name again replaces the driver.
void RegisterOwnDriver(const std::string& printerName, std::shared_ptr<OwnDriver> driver);
void UnregisterOwnDriver(const std::string& printerName);

// The printer's own settings (DocumentProperties with an out-buffer); nothing for a
// printer that is not installed.
std::optional<DevModeBlock> DefaultDevMode(std::string_view printerName);
// The printer's settings with those of `given` merged in (in-buffer and out-buffer):
// every field `given` marks in dmFields that the printer takes; the driver's extra
// bytes when `given` comes from the same driver (same driver version and extra size).
std::optional<DevModeBlock> MergeDevMode(std::string_view printerName, const DevModeBlock& given);

// DeviceCapabilities: the count asked for (or the value, for DC_COPIES,
// DC_ORIENTATION, DC_SIZE, DC_EXTRA, DC_FIELDS, DC_DUPLEX; the extent packed as
// x | y << 16 for DC_MINEXTENT and DC_MAXEXTENT); -1 for a printer that is not
// installed or a capability not answered. With `output` not null the list is
// written there: DC_PAPERS and DC_BINS 16-bit codes, DC_PAPERSIZE (width, length)
// as two 32-bit values in tenths of a millimetre, DC_PAPERNAMES 64 and DC_BINNAMES
// 24 characters per entry, DC_ENUMRESOLUTIONS (x, y) as two 32-bit values,
// DC_MINEXTENT and DC_MAXEXTENT the packed extent as one 32-bit value.
// `devMode` may be null; the answers do not depend on it here. A CUPS queue's
// resolutions are those CUPS reports for it (its own first when it names no others).
inline constexpr uint16_t DC_FIELDS = 1, DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_MINEXTENT = 4, DC_MAXEXTENT = 5,
                          DC_BINS = 6, DC_DUPLEX = 7, DC_SIZE = 8, DC_EXTRA = 9, DC_BINNAMES = 12,
                          DC_ENUMRESOLUTIONS = 13, DC_PAPERNAMES = 16, DC_ORIENTATION = 17, DC_COPIES = 18;
int32_t DeviceCapabilities(const char* device, const char* port, uint16_t capability, void* output,
                           const DEVMODE* devMode);

// The papers a printer offers, as DC_PAPERS, DC_PAPERNAMES and DC_PAPERSIZE give them.
struct PaperInfo {
    int16_t code = 0;
    std::string name;
    PaperExtent extent;
};
std::vector<PaperInfo> PrinterPapers(std::string_view printerName);

// Where a print job goes. An output name of the job that is a file wins; else a
// port that is a file; else the CUPS queue of a system printer; else (the "PDF"
// printer, or a printer with an own driver) "<job title>.pdf" in the labels folder,
// or in the current folder while no labels folder is set. A name ending in ':'
// ("LPT1:", "PDF:") is a port, not a file; files may be given as Windows paths.
struct PrintTarget {
    enum class Kind { None, Queue, PdfFile };
    Kind kind = Kind::None;  // None: the printer is not installed
    std::string queue;       // CUPS's name of the printer
    CupsOptions options;     // the options of the destination (an instance's among them)
    std::string file;        // the file on this machine
    bool madeName = false;   // the file name was made from the job title
    std::string problem;     // why a printer that is listed cannot be printed on, where known
};
PrintTarget ResolvePrintTarget(std::string_view device, std::string_view port, std::string_view outputName,
                               std::string_view jobTitle);
// Tells, through the message service, where a job whose file name was made went.
void AnnouncePrintTarget(const PrintTarget& target);

// The labels folder of the settings (a Windows path is allowed); empty: none set.
void SetLabelsFolder(const std::string& folder);

}  // namespace platform
