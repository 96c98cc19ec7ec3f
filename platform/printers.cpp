/*
 * Merges CUPS's queues, printers with drivers of the program's own and a built-in "PDF" printer
 * into one list, and answers Windows-style questions from it. One process-wide State keeps the
 * CUPS listing; FindPrinter looks names up, and the DEVMODE, paper and capability functions start
 * from it. CUPS can stay unasked until FindPrinter meets a name that is not built in, which ends
 * the deferral, reloads the list and rewrites the printer entries of WIN.INI. ResolvePrintTarget
 * decides whether a job goes to a queue or a file.
 */
#include "printers.h"

#include "codepage.h"
#include "nocase.h"
#include "cups_queues.h"
#include "message_service.h"
#include "own_driver.h"
#include "paths.h"
#include "profile.h"
#include "TPrintFile.h"

#include <QSizeF>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace platform {
namespace {

constexpr int kPdfResolution = kCupsDefaultResolution;
constexpr int kSystemMaxCopies = 9999;
// Extents reported for sheets of the user's own, tenths of a millimetre; they stay
// below 32768 so that the packed answer is never negative.
constexpr PaperExtent kMinCustomExtent{100, 100};
constexpr PaperExtent kMaxCustomExtent{20000, 20000};
// Names are handed out in slots of fixed width: paper name i starts at i * 64, and the closing
// zero leaves it 63 characters.
constexpr size_t kPaperNameSize = 64;
constexpr size_t kBinNameSize = 24;
constexpr char kAutoBinName[] = "Automatically Select";

// The sheets the "PDF" printer offers besides a size of the user's own.
constexpr int16_t kPdfPapers[] = {DMPAPER_LETTER, 5, 3, 7, 8, DMPAPER_A4, 11, 13, 20, 27, 28};

// A name WIN.INI can hold as a key and as the first item of "device".
bool usableName(std::string_view name) {
    // The test for an empty name comes first, since front() may not be called on one. A comma in a
    // name would make SplitPrinterEntry cut "device" in the wrong place.
    return !name.empty() && name.find_first_of("=,") == std::string_view::npos && name.front() != '[' &&
           name.front() != ';' && name.front() != ' ' && name.back() != ' ';
}

// A CUPS destination as listed; what CUPS says of its queue is asked when first needed.
struct SystemPrinter {
    // The name shown and looked up, in the ANSI code page and with the instance after a slash;
    // CUPS itself is asked by the queue below.
    std::string name;
    std::string queue;  // CUPS's name of the queue, UTF-8
    bool isDefault = false;
    CupsOptions options;  // the destination's, as listed
    // Set once CUPS was asked, whether or not it could answer; asked with nothing described means
    // it could not.
    bool asked = false;
    std::optional<CupsQueue> described;
};

struct State {
    bool systemEnabled = true;
    bool systemLoaded = false;
    // CUPS is left unasked until a printer outside the built-in ones is needed; then `listed`.
    bool systemDeferred = false;
    // Called by ListSystemPrinters when the deferral ends; SetSystemPrintersEnabled drops it
    // uncalled.
    std::function<void()> listed;
    std::vector<SystemPrinter> system;
    // Why CUPS listed no printer at the last listing: its server could not be reached.
    std::string systemProblem;
    std::string labelsFolder;
};

State& state() {
    static State s;
    return s;
}

void loadSystemPrinters(bool again) {
    // A reload destroys the entries and the queue descriptions kept in them, so pointers from
    // systemPrinter and queueOf must not be held across one.
    State& s = state();
    if (s.systemLoaded && !again) return;
    s.system.clear();
    s.systemProblem.clear();
    if (s.systemEnabled && !s.systemDeferred) {
        const std::vector<CupsDestination> destinations = ListCupsDestinations();
        // No queue, or no server: only a connection tells them apart.
        if (destinations.empty()) IsCupsReachable(s.systemProblem);
        for (const CupsDestination& destination : destinations) {
            // Queue "Office" with instance "draft" is listed as "Office/draft".
            QString listed = QString::fromStdString(destination.queue);
            if (!destination.instance.empty()) listed += '/' + QString::fromStdString(destination.instance);
            std::string name = UnicodeToAnsi(listed);
            // Printers are told apart by name alone, so a CUPS queue called "PDF" would be taken
            // for the built-in printer.
            if (EqualNoCase(name, kPdfPrinterName)) name = kCupsPdfPrinterName;
            s.system.push_back(
                {name, destination.queue, destination.isDefault, destination.options, false, std::nullopt});
        }
    }
    // Set even when CUPS is disabled or deferred and was not asked: the empty list then stands
    // until a reload is forced.
    s.systemLoaded = true;
}

SystemPrinter* systemPrinter(std::string_view name) {
    // This does not end a deferral: while CUPS is deferred the list is empty and the answer is
    // null. Callers get here with names that went through FindPrinter or InstalledPrinters.
    loadSystemPrinters(false);
    for (SystemPrinter& printer : state().system)
        if (EqualNoCase(printer.name, name)) return &printer;
    return nullptr;
}

// What CUPS says of the queue; nothing when it cannot tell.
const CupsQueue* queueOf(SystemPrinter& printer) {
    // CUPS is asked once per listing. A failed lookup counts as well, so a queue that does not
    // answer is not asked again with each question until the next reload.
    if (!printer.asked) {
        std::string problem;
        printer.described = LookUpCupsQueue(printer.queue, problem);
        if (printer.described) ApplyDestinationOptions(*printer.described, printer.options);
        printer.asked = true;
    }
    return printer.described ? &*printer.described : nullptr;
}

// The queue of a listed CUPS printer; nothing when CUPS cannot tell.
const CupsQueue* queueOf(std::string_view name) {
    SystemPrinter* printer = systemPrinter(name);
    return printer ? queueOf(*printer) : nullptr;
}

// Decides without CUPS, which lets FindPrinter and DeferSystemPrinters leave it alone for these
// names.
bool builtIn(std::string_view name) {
    return EqualNoCase(name, kPdfPrinterName) ||
           std::any_of(OwnPrinters().begin(), OwnPrinters().end(),
                       [&](const OwnPrinter& o) { return EqualNoCase(o.name, name); });
}

std::string profileValue(const PrinterEntry& p) { return p.driver + "," + p.port + ","; }
// Name, driver and port in the order in which SplitPrinterEntry takes them apart again.
std::string deviceValue(const PrinterEntry& p) { return p.name + "," + p.driver + "," + p.port; }

std::string readProfile(const char* section, const char* key) {
    char buffer[256];
    GetProfileString(section, key, "", buffer, sizeof buffer);
    return buffer;
}

void writePrinterPorts(const std::vector<PrinterEntry>& printers) {
    // This adds and corrects entries but removes none: those of printers that are gone are dropped
    // by RefreshPrinters and UnregisterOwnDriver.
    for (const PrinterEntry& p : printers)
        if (readProfile("PrinterPorts", p.name.c_str()) != profileValue(p))
            WriteProfileString("PrinterPorts", p.name.c_str(), profileValue(p).c_str());
}

// The pointer lies in the caller's list and lasts no longer than it. Lists from InstalledPrinters
// have a default, so callers with such a list use the pointer unchecked.
const PrinterEntry* defaultOf(const std::vector<PrinterEntry>& printers) {
    for (const PrinterEntry& p : printers)
        if (p.isDefault) return &p;
    return nullptr;
}

std::string paperName(int16_t code, const PaperExtent& extent) {
    if (code == DMPAPER_USER) return "User defined";
    // A temporary DEVMODE with just the code and the extents lets DevModePageSize find the sheet,
    // whose name is then Qt's.
    const QPageSize size = DevModePageSize([&] {
        DEVMODE dm{};
        dm.dmPaperSize = code;
        dm.dmPaperWidth = static_cast<int16_t>(extent.width);
        dm.dmPaperLength = static_cast<int16_t>(extent.length);
        return dm;
    }());
    return UnicodeToAnsi(size.name());
}

PaperInfo paperOf(const QPageSize& size, int16_t fallbackCode) {
    DEVMODE dm{};
    SetDevModePageSize(dm, size);
    PaperInfo paper;
    // A sheet without a standard code comes back as DMPAPER_USER; the caller's own code replaces
    // it, so that several such sheets of one queue stay distinct.
    paper.code = dm.dmPaperSize == DMPAPER_USER ? fallbackCode : dm.dmPaperSize;
    paper.extent = {dm.dmPaperWidth, dm.dmPaperLength};
    paper.name = UnicodeToAnsi(size.name());
    return paper;
}

// A sheet as Qt knows it when it is a standard one, else named by its size as CUPS gives it ("4x6in").
QPageSize pageSizeOf(const CupsMedia& media) {
    if (media.width == 0) return {};
    // From hundredths of a millimetre: 21000 by 29700 becomes 210 by 297, which Qt knows as A4.
    const QSizeF size(media.width / 100.0, media.length / 100.0);
    const QPageSize standard(size, QPageSize::Millimeter);
    if (standard.id() != QPageSize::Custom) return standard;
    // What follows the last underscore is the size: "na_index-4x6_4x6in" gives "4x6in". A name
    // without an underscore stays whole, because npos + 1 is 0. ExactMatch keeps Qt from swapping
    // the sheet for a standard one of nearly its size.
    return QPageSize(size, QPageSize::Millimeter, QString::fromStdString(media.name.substr(media.name.rfind('_') + 1)),
                     QPageSize::ExactMatch);
}

bool takesCustomSizes(const PrinterEntry& p) {
    if (p.kind != PrinterEntry::Kind::System) return true;
    const CupsQueue* queue = queueOf(p.name);
    // A largest width of 0 means the queue takes no sizes of the user's own; a queue CUPS cannot
    // describe is treated the same.
    return queue && queue->customMax.width > 0;
}

std::vector<int> resolutionsOf(const PrinterEntry& p) {
    switch (p.kind) {
        case PrinterEntry::Kind::Pdf: return {kPdfResolution, 600};
        case PrinterEntry::Kind::OwnDriver: return {FindOwnDriver(p.name)->Resolution()};
        case PrinterEntry::Kind::System: break;
    }
    const CupsQueue* queue = queueOf(p.name);
    // The list is never left empty: a queue that names no choices gives its one resolution, and an
    // unknown queue the CUPS default.
    if (!queue) return {kCupsDefaultResolution};
    if (queue->resolutions.empty()) return {queue->resolution};
    return queue->resolutions;
}

std::pair<PaperExtent, PaperExtent> extentsOf(const PrinterEntry& p) {
    if (p.kind == PrinterEntry::Kind::System) {
        if (takesCustomSizes(p)) {
            // Not null here, since takesCustomSizes has just found the same queue. Its hundredths
            // of a millimetre become tenths: 10160 gives 1016.
            const CupsQueue& queue = *queueOf(p.name);
            auto tenths = [](const CupsMedia& m) -> PaperExtent {
                return {std::clamp(m.width / 10, 1, 32767), std::clamp(m.length / 10, 1, 32767)};
            };
            return {tenths(queue.customMin), tenths(queue.customMax)};
        }
        // The limits start inside out, so the first sheet replaces them. Width and length are
        // compared apart, so the result may fit no single sheet: 1000 by 3000 and 2000 by 1500
        // give 1000 by 1500 and 2000 by 3000.
        PaperExtent lo{32767, 32767}, hi{0, 0};
        for (const PaperInfo& paper : PrinterPapers(p.name)) {
            lo = {std::min(lo.width, paper.extent.width), std::min(lo.length, paper.extent.length)};
            hi = {std::max(hi.width, paper.extent.width), std::max(hi.length, paper.extent.length)};
        }
        if (hi.width == 0) return {kMinCustomExtent, kMaxCustomExtent};
        return {lo, hi};
    }
    return {kMinCustomExtent, kMaxCustomExtent};
}

// The width goes in the low 16 bits and the length in the high ones: 2100 by 2970 packs to 2970 *
// 65536 + 2100 = 194644020.
int32_t packed(const PaperExtent& e) { return static_cast<int32_t>(e.width | e.length << 16); }

void writeName(char* slot, size_t size, const std::string& name) {
    // Zeroing the whole slot and holding back its last byte closes even a name that is cut short;
    // a slot of 24 keeps 23 characters.
    std::memset(slot, 0, size);
    std::memcpy(slot, name.data(), std::min(name.size(), size - 1));
}

// "LPT1:", "PDF:", "CUPS:" name ports; any other name is a file.
bool isFileName(std::string_view name) { return !name.empty() && name.back() != ':'; }

// A job title as a file name: no folder separators, never empty.
std::string fileNameOf(std::string_view jobTitle) {
    std::string name(jobTitle);
    // Without the cast, bytes above 0x7F would be negative where char is signed and would count as
    // control characters. The title "a/b" gives "a_b.pdf".
    for (char& c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (name.empty() || name == "." || name == "..") name = "Untitled";
    return name + ".pdf";
}

}  // namespace

// Cuts at the first two commas and leaves later ones in rest: "A,B,C,D" gives "A", "B" and "C,D".
// On false the outputs are untouched. The entry must not be a view of one of them, since it is
// still read after first is assigned.
bool SplitPrinterEntry(std::string_view entry, std::string& first, std::string& second, std::string& rest) {
    const size_t one = entry.find(',');
    if (one == std::string_view::npos) return false;
    const size_t two = entry.find(',', one + 1);
    if (two == std::string_view::npos) return false;
    first = entry.substr(0, one);
    second = entry.substr(one + 1, two - one - 1);
    rest = entry.substr(two + 1);
    return true;
}

// CUPS's printers come first, then own drivers, then "PDF", so the list is never empty. Its first
// entry becomes the default when CUPS marks none, or when the marked one was left out for its
// name.
std::vector<PrinterEntry> InstalledPrinters() {
    loadSystemPrinters(false);
    const State& s = state();
    std::vector<PrinterEntry> list;
    auto listed = [&](std::string_view name) {
        return std::any_of(list.begin(), list.end(), [&](const PrinterEntry& p) { return EqualNoCase(p.name, name); });
    };
    for (const SystemPrinter& printer : s.system) {
        const std::string& name = printer.name;
        // An own driver takes over a queue of its name.
        if (!usableName(name) || listed(name)) continue;
        if (std::any_of(OwnPrinters().begin(), OwnPrinters().end(), [&](const OwnPrinter& o) { return EqualNoCase(o.name, name); }))
            continue;
        list.push_back({name, kSystemDriverName, kSystemPort, PrinterEntry::Kind::System, printer.isDefault});
    }
    for (const OwnPrinter& o : OwnPrinters())
        list.push_back({o.name, o.driver->DriverName(), kPdfPort, PrinterEntry::Kind::OwnDriver, false});
    list.push_back({kPdfPrinterName, kPdfDriverName, kPdfPort, PrinterEntry::Kind::Pdf, false});
    if (!defaultOf(list)) list.front().isDefault = true;
    return list;
}

std::optional<PrinterEntry> FindPrinter(std::string_view name) {
    // This has to come before the list is taken. If CUPS is still deferred, it is listed now,
    // which also rewrites the profile and calls the waiting callback.
    if (!builtIn(name)) ListSystemPrinters();
    for (PrinterEntry& p : InstalledPrinters())
        if (EqualNoCase(p.name, name)) return p;
    return std::nullopt;
}

std::string DefaultPrinterName() { return defaultOf(InstalledPrinters())->name; }

std::string SystemPrintersProblem() {
    // The text belongs to the last listing and is empty while CUPS is disabled or deferred, as
    // nothing was asked then.
    loadSystemPrinters(false);
    return state().systemProblem;
}

void RefreshPrinters() {
    // Unasked, CUPS's printers keep their entries.
    if (state().systemDeferred) return EnsurePrinterProfile();
    loadSystemPrinters(true);
    const std::vector<PrinterEntry> printers = InstalledPrinters();
    ProfileSession session("WIN.INI", ProfileSession::Writes::ForTheRun);
    // Without a key the whole section goes, as with the Windows call, and with it the entries of
    // printers that are gone. It must therefore come before the entries are written.
    WriteProfileString("PrinterPorts", nullptr, nullptr);
    writePrinterPorts(printers);
    // The default is taken from the list whatever "device" said before; EnsurePrinterProfile, by
    // contrast, keeps a usable choice.
    WriteProfileString("windows", "device", deviceValue(*defaultOf(printers)).c_str());
}

void EnsurePrinterProfile() {
    const std::vector<PrinterEntry> printers = InstalledPrinters();
    ProfileSession session("WIN.INI", ProfileSession::Writes::ForTheRun);
    writePrinterPorts(printers);
    const std::string device = readProfile("windows", "device");
    // Text without a comma is taken whole as the name. A missing entry gives an empty name, which
    // matches no printer, so a default gets written below.
    const std::string named = device.substr(0, device.find(','));
    const bool installed =
        std::any_of(printers.begin(), printers.end(), [&](const PrinterEntry& p) { return EqualNoCase(p.name, named); });
    // "PDF" stays the default only while nothing else is installed.
    const bool pdfOverOthers = EqualNoCase(named, kPdfPrinterName) && printers.size() > 1;
    // An installed printer named here stays the default even if CUPS marks another. When "PDF"
    // gives way, the marked or first printer takes over; "PDF" stands last in the list, so it is
    // not chosen again.
    if (!installed || pdfOverOthers) WriteProfileString("windows", "device", deviceValue(*defaultOf(printers)).c_str());
}

bool DeferSystemPrinters(std::function<void()> listed) {
    std::string name, driver, port;
    const std::string device = readProfile("windows", "device");
    // Deferring is refused when the default is not built in: with CUPS unlisted,
    // EnsurePrinterProfile would find that printer not installed and replace it.
    if (!SplitPrinterEntry(device, name, driver, port) || !builtIn(name)) return false;
    State& s = state();
    s.systemDeferred = true;
    s.listed = std::move(listed);
    // With the flag already set, this reload empties the list without asking CUPS.
    loadSystemPrinters(true);
    return true;
}

bool ListSystemPrinters() {
    State& s = state();
    if (!s.systemDeferred) return false;
    // Cleared first, because RefreshPrinters leaves CUPS unasked while it is set, and because a
    // callback that looks up a printer must not start the listing again.
    s.systemDeferred = false;
    RefreshPrinters();
    // Moved out before the call, so a callback that defers CUPS anew does not replace the function
    // that is running.
    if (const std::function<void()> listed = std::move(s.listed)) listed();
    return true;
}

// Ends a deferral and reloads at once, but leaves WIN.INI as it is; RefreshPrinters or
// EnsurePrinterProfile brings that up to date.
void SetSystemPrintersEnabled(bool enabled) {
    State& s = state();
    s.systemEnabled = enabled;
    s.systemDeferred = false;
    s.listed = nullptr;
    loadSystemPrinters(true);
}

void RegisterOwnDriver(const std::string& printerName, std::shared_ptr<OwnDriver> driver) {
    // The name becomes a key of WIN.INI, "PDF" belongs to the built-in printer, and the driver is
    // later used without a null check.
    if (!usableName(printerName) || EqualNoCase(printerName, kPdfPrinterName) || !driver)
        throw std::invalid_argument("no own driver can be registered as printer \"" + printerName + "\"");
    auto& own = OwnPrinters();
    auto it = std::find_if(own.begin(), own.end(), [&](const OwnPrinter& o) { return EqualNoCase(o.name, printerName); });
    // A name registered before, in whatever case, keeps its first spelling and gets the new
    // driver.
    if (it != own.end())
        it->driver = std::move(driver);
    else
        own.push_back({printerName, std::move(driver)});
    EnsurePrinterProfile();
}

void UnregisterOwnDriver(const std::string& printerName) {
    auto& own = OwnPrinters();
    if (std::erase_if(own, [&](const OwnPrinter& o) { return EqualNoCase(o.name, printerName); }) == 0) return;
    ProfileSession session("WIN.INI", ProfileSession::Writes::ForTheRun);
    // Deleted by hand, since EnsurePrinterProfile removes no entries, and before that call: a CUPS
    // queue the driver had hidden may now return under this name and needs its entry written.
    WriteProfileString("PrinterPorts", printerName.c_str(), nullptr);
    EnsurePrinterProfile();
}

std::optional<DevModeBlock> DefaultDevMode(std::string_view printerName) {
    const std::optional<PrinterEntry> printer = FindPrinter(printerName);
    if (!printer) return std::nullopt;
    DevModeBlock block;
    switch (printer->kind) {
        case PrinterEntry::Kind::Pdf: {
            block = DevModeBlock::Make(printer->name);
            SetDevModePageSize(*block.Get(), QPageSize(QPageSize::A4));
            SetDevModeResolution(*block.Get(), kPdfResolution);
            break;
        }
        case PrinterEntry::Kind::OwnDriver: {
            const auto driver = FindOwnDriver(printer->name);
            const std::vector<uint8_t> extra = driver->DriverExtra();
            block = DevModeBlock::Make(printer->name, extra);
            // The version has to match the driver's own data, because MergeDevMode takes over
            // private data only between equal versions.
            if (const OwnDriverTail* tail = FindOwnDriverTail(block))
                block->dmDriverVersion = static_cast<uint16_t>(tail->version);
            // A label printer's sheet is a label: 100 x 150 mm until the label says otherwise.
            SetDevModePageSize(*block.Get(), QPageSize(QSizeF(100, 150), QPageSize::Millimeter, QString(),
                                                       QPageSize::ExactMatch));
            SetDevModeResolution(*block.Get(), driver->Resolution());
            break;
        }
        case PrinterEntry::Kind::System: {
            const CupsQueue* queue = queueOf(printer->name);
            block = DevModeBlock::Make(printer->name);
            // When CUPS cannot describe the queue, the sheet is left as an invalid page size; for
            // a layout that is not valid CreatePrintDC falls back on the settings of "PDF".
            SetDevModePageSize(*block.Get(), queue ? pageSizeOf(queue->defaultMedia) : QPageSize());
            SetDevModeResolution(*block.Get(), queue ? queue->resolution : kCupsDefaultResolution);
            break;
        }
    }
    DEVMODE& dm = *block.Get();
    SetDevModeOrientation(dm, QPageLayout::Portrait);
    SetDevModeCopies(dm, 1);
    dm.dmDefaultSource = DMBIN_AUTO;
    dm.dmFields |= DM_DEFAULTSOURCE;
    // MergeDevMode reads these two bits as leave to take a sheet of the user's own.
    if (takesCustomSizes(*printer)) dm.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    return block;
}

std::optional<DevModeBlock> MergeDevMode(std::string_view printerName, const DevModeBlock& given) {
    std::optional<DevModeBlock> merged = DefaultDevMode(printerName);
    if (!merged || given.IsEmpty()) return merged;
    DEVMODE& out = *merged->Get();
    const DEVMODE& in = *given.Get();
    // A field counts when the given settings carry it and the printer's defaults have it too; the
    // rest stays as in the defaults.
    const uint32_t take = in.dmFields & out.dmFields;
    if (take & DM_ORIENTATION) out.dmOrientation = in.dmOrientation;
    if (take & DM_PAPERSIZE) {
        // A sheet of the user's own needs a printer that takes one.
        if (in.dmPaperSize != DMPAPER_USER || (out.dmFields & DM_PAPERWIDTH && out.dmFields & DM_PAPERLENGTH)) {
            out.dmPaperSize = in.dmPaperSize;
            out.dmPaperWidth = in.dmPaperWidth;
            out.dmPaperLength = in.dmPaperLength;
        }
    }
    // Zero or less is no size: if the paper code was not taken over above, the default's measure
    // stays.
    if (take & DM_PAPERWIDTH && in.dmPaperWidth > 0) out.dmPaperWidth = in.dmPaperWidth;
    if (take & DM_PAPERLENGTH && in.dmPaperLength > 0) out.dmPaperLength = in.dmPaperLength;
    if (take & DM_COPIES) out.dmCopies = std::max<int16_t>(1, in.dmCopies);
    if (take & DM_DEFAULTSOURCE) out.dmDefaultSource = in.dmDefaultSource;
    // A CUPS queue prints only at the resolutions it offers; at any other it prints at its own.
    const PrinterEntry printer = *FindPrinter(printerName);
    const std::vector<int> offered = resolutionsOf(printer);
    const bool printable = printer.kind != PrinterEntry::Kind::System ||
                           std::find(offered.begin(), offered.end(), DevModeResolution(in)) != offered.end();
    // For a queue offering 203 and 300, a given 600 is ignored and the default's resolution stays.
    if (take & DM_PRINTQUALITY && printable) out.dmPrintQuality = in.dmPrintQuality;
    if (take & DM_YRESOLUTION && printable) out.dmYResolution = in.dmYResolution;
    // Private data of another version or length would be misread, so the defaults keep their own.
    // Equal lengths also keep the copy within its target.
    if (in.dmDriverVersion == out.dmDriverVersion && in.dmDriverExtra == out.dmDriverExtra) {
        const auto from = given.DriverExtra();
        std::copy(from.begin(), from.end(), merged->DriverExtra().begin());
    }
    return merged;
}

std::vector<PaperInfo> PrinterPapers(std::string_view printerName) {
    const std::optional<PrinterEntry> printer = FindPrinter(printerName);
    std::vector<PaperInfo> papers;
    if (!printer) return papers;
    switch (printer->kind) {
        case PrinterEntry::Kind::Pdf:
            for (int16_t code : kPdfPapers) {
                // The extent is used unchecked, so a code added to kPdfPapers must be one that
                // StandardPaperExtent knows.
                const PaperExtent extent = *StandardPaperExtent(code);
                papers.push_back({code, paperName(code, extent), extent});
            }
            break;
        case PrinterEntry::Kind::OwnDriver: break;
        // The code follows from the sheet's place in the queue's list: a sheet without a standard
        // code gets 257 at place 0 and 260 at place 3.
        case PrinterEntry::Kind::System: {
            // Sheets without a standard code get codes of the printer's own above 256.
            if (const CupsQueue* queue = queueOf(printer->name))
                for (size_t i = 0; i < queue->media.size(); ++i)
                    papers.push_back(paperOf(pageSizeOf(queue->media[i]), static_cast<int16_t>(DMPAPER_USER + 1 + i)));
            break;
        }
    }
    // Own drivers report no sheets at all, although they take custom sizes. The entry added here
    // carries no extent, and extentsOf reads this list just for queues that never get it.
    if (takesCustomSizes(*printer) && printer->kind != PrinterEntry::Kind::OwnDriver)
        papers.push_back({DMPAPER_USER, paperName(DMPAPER_USER, {}), {}});
    return papers;
}

// Returns -1 for an unknown printer or question. Answers that are lists return their count and
// fill output when it is given. Its size is not passed in, so the caller asks for the count first
// and makes room for it.
int32_t DeviceCapabilities(const char* device, const char* port, uint16_t capability, void* output,
                           const DEVMODE* devMode) {
    if (!device) return -1;
    const std::optional<PrinterEntry> printer = FindPrinter(device);
    if (!printer) return -1;
    const auto driver = FindOwnDriver(printer->name);
    switch (capability) {
        case DC_FIELDS: {
            const auto dm = DefaultDevMode(printer->name);
            return static_cast<int32_t>((*dm)->dmFields);
        }
        case DC_SIZE: return sizeof(DEVMODE);
        case DC_EXTRA: return driver ? static_cast<int32_t>(driver->DriverExtra().size()) : 0;
        case DC_DUPLEX: return 0;
        // The angle in degrees by which a landscape page is turned from portrait.
        case DC_ORIENTATION: return 90;
        case DC_COPIES:
            switch (printer->kind) {
                case PrinterEntry::Kind::Pdf: return 1;
                case PrinterEntry::Kind::OwnDriver: return driver->MaxCopies();
                case PrinterEntry::Kind::System: return kSystemMaxCopies;
            }
            return 1;
        case DC_MINEXTENT:
        case DC_MAXEXTENT: {
            const auto [lo, hi] = extentsOf(*printer);
            const int32_t extent = packed(capability == DC_MINEXTENT ? lo : hi);
            if (output) *static_cast<int32_t*>(output) = extent;
            return extent;
        }
        case DC_BINS:
            if (output) *static_cast<int16_t*>(output) = DMBIN_AUTO;
            return 1;
        case DC_BINNAMES:
            if (output) writeName(static_cast<char*>(output), kBinNameSize, kAutoBinName);
            return 1;
        case DC_ENUMRESOLUTIONS: {
            const std::vector<int> list = resolutionsOf(*printer);
            if (output) {
                auto* out = static_cast<int32_t*>(output);
                // Each resolution fills a pair, across and down: 300 and 600 are written as 300
                // 300 600 600, and the count returned is 2.
                for (size_t i = 0; i < list.size(); ++i) out[2 * i] = out[2 * i + 1] = list[i];
            }
            return static_cast<int32_t>(list.size());
        }
        case DC_PAPERS:
        case DC_PAPERNAMES:
        case DC_PAPERSIZE: {
            const std::vector<PaperInfo> papers = PrinterPapers(printer->name);
            if (output) {
                // For each sheet the caller needs room for a 16-bit code, a 64-byte name or two
                // 32-bit extents, depending on the question.
                for (size_t i = 0; i < papers.size(); ++i) {
                    if (capability == DC_PAPERS) static_cast<int16_t*>(output)[i] = papers[i].code;
                    if (capability == DC_PAPERNAMES)
                        writeName(static_cast<char*>(output) + i * kPaperNameSize, kPaperNameSize, papers[i].name);
                    if (capability == DC_PAPERSIZE) {
                        static_cast<int32_t*>(output)[2 * i] = papers[i].extent.width;
                        static_cast<int32_t*>(output)[2 * i + 1] = papers[i].extent.length;
                    }
                }
            }
            return static_cast<int32_t>(papers.size());
        }
        default: return -1;
    }
}

PrintTarget ResolvePrintTarget(std::string_view device, std::string_view port, std::string_view outputName,
                               std::string_view jobTitle) {
    PrintTarget target;
    const std::optional<PrinterEntry> printer = FindPrinter(device);
    if (!printer) return target;
    target.kind = PrintTarget::Kind::PdfFile;
    // The order is the priority: a file named as output, then a file named as port, then the
    // queue. A CUPS printer given a file name thus writes a PDF file and its queue gets nothing.
    if (isFileName(outputName)) {
        target.file = NativePath(outputName);
    } else if (isFileName(port)) {
        target.file = NativePath(port);
    } else if (printer->kind == PrinterEntry::Kind::System) {
        target.kind = PrintTarget::Kind::Queue;
        // Not null, since an entry of kind System was made from this same list and nothing reloads
        // it in between.
        const SystemPrinter* system = systemPrinter(printer->name);
        target.queue = system->queue;
        target.options = system->options;
    } else {
        const std::string& folder = state().labelsFolder;
        // A current folder removed since gives none: the file's name alone, which the write refuses.
        std::error_code removed;
        const std::string base = folder.empty() ? std::filesystem::current_path(removed).native() : NativePath(folder);
        target.file = JoinPath(base, fileNameOf(jobTitle));
        // Marks a name the caller did not choose, the one case in which AnnouncePrintTarget tells
        // the user where the file went.
        target.madeName = true;
    }
    return target;
}

void AnnouncePrintTarget(const PrintTarget& target) {
    if (!target.madeName) return;
    UnicodeMessageBox(QString::fromStdString(TPrintFile::Written(target.file)), kPdfPrinterName,
                      MB_OK | MB_ICONASTERISK);
}

// Takes effect for targets resolved from now on; an empty folder means the current one at that
// time.
void SetLabelsFolder(const std::string& folder) { state().labelsFolder = folder; }

}  // namespace platform
