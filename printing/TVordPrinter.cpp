/*
 * Binds a printer by name, with its stored settings, and keeps one print job open across several
 * print commands. BeginSession opens the context and disables the parent, the first
 * PrintSessionPages starts the document, and EndSession closes what was started, enables the
 * parent and drops the context. SessionDC being set is what marks a session as open. The print-out
 * and the parent are held as plain pointers, so both must live until EndSession. Job belongs to
 * the session in that time, and MakeSessionPrint lends it to a single print and puts it back.
 */
#include "TVordPrinter.h"

#include "TAbortWindow.h"
#include "printer_table.h"

#include "platform/DevModeBlock.h"
#include "platform/TPrintDC.h"
#include "platform/TXOwl.h"
#include "platform/message_service.h"
#include "platform/printers.h"
#include "platform/profile.h"
#include "platform/window_enabling.h"

#include <QApplication>
#include <QWidget>

#include <cstring>
#include <optional>
#include <span>
#include <utility>

namespace {

constexpr int kPrinterNotInstalled = 1012;
constexpr int kPrinterDCFailed = 32742;
// With PD_RETURNDEFAULT the Windows print dialog hands back the default printer without showing
// itself, so RunPageSetup takes these flags out first.
constexpr uint32_t kSetupFlagsDropped = PD_RETURNDC | PD_RETURNDEFAULT;

// The wait cursor, where there is a screen to show it on.
class WaitCursor {
public:
    // The answer is kept, so that the destructor restores exactly when the constructor set. Qt
    // stacks override cursors, and an unmatched restore would take away another one's.
    WaitCursor() : shown_(!platform::IsUnattended()) {
        if (shown_) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() {
        if (shown_) QApplication::restoreOverrideCursor();
    }

private:
    bool shown_;
};

// The DEVMODE at `record` as a whole block: its own sizes say how far it reaches.
std::optional<platform::DevModeBlock> blockAt(const DEVMODE* record, size_t available) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    // The fixed part must be there before its two size fields can be read.
    if (!record || available < sizeof(DEVMODE)) return std::nullopt;
    // With dmSize 220 and 100 driver bytes the block is 320 bytes long, and a memory block of 300
    // is refused.
    const size_t size = size_t{record->dmSize} + record->dmDriverExtra;
    if (size > available) return std::nullopt;
    return platform::DevModeBlock::FromStored(std::span<const uint8_t>(bytes, size));
}

}  // namespace

TVordPrinter::TVordPrinter() = default;

TVordPrinter::~TVordPrinter() {
    // The print-out of an open session must therefore still exist when the printer object is
    // destroyed.
    if (SessionDC) EndSession();
}

void TVordPrinter::SelectPrinter(const char* deviceName) {
    const std::string name = deviceName ? deviceName : "";
    platform::EnsurePrinterProfile();
    char entry[256];
    GetProfileString("PrinterPorts", name.c_str(), "", entry, sizeof entry);
    // The name is the key here, so the entry starts with the driver, unlike the "device" entry of
    // GetDefaultPrinter: "winspool,Ne00:,15,45" gives winspool and Ne00:.
    std::string driver, port, rest;
    // Thrown before SetPrinter, so a failed choice leaves the old printer bound.
    if (name.empty() || !platform::SplitPrinterEntry(entry, driver, port, rest))
        throw TXOwl(kPrinterNotInstalled, "printer \"" + name + "\" is not installed");
    SetPrinter(driver.c_str(), name.c_str(), port.c_str());
    // Clears the 4104 that the constructor leaves when there is no default printer.
    Data.Error = 0;
    // Comes after SetPrinter, which fills in the printer's default settings. The stored ones
    // replace them only when they form a whole block.
    if (HGLOBAL stored = GetPrinterDevModeByName(name)) {
        const auto* record = static_cast<const DEVMODE*>(GlobalLock(stored));
        if (auto block = blockAt(record, GlobalSize(stored))) Data.SetDevMode(block->Bytes().data(), block->TotalSize());
        GlobalUnlock(stored);
    }
}

int TVordPrinter::RunPageSetup(QWidget* parent) {
    Data.Flags = (Data.Flags & ~kSetupFlagsDropped) | PD_PRINTSETUP;
    // Up only while the dialog runs, so that code called from inside it gets true from
    // IsInSetupDialog.
    InSetup = true;
    const int result = ExecPrintDialog(parent);
    InSetup = false;
    return result;
}

TSize TVordPrinter::GetPaperSize() const {
    const DEVMODE* dm = Data.GetDevMode();
    if (!dm) return TSize(0, 0);
    // Only codes 0 to 40 have a table entry; every other code carries its own size.
    const auto standard = platform::StandardPaperExtent(dm->dmPaperSize);
    // Paper code 9 (A4) gives 2100 by 2970, and landscape turns that into 2970 by 2100. A size
    // taken from the DEVMODE itself is turned the same way.
    TSize size = standard ? TSize(standard->width, standard->length) : TSize(dm->dmPaperWidth, dm->dmPaperLength);
    if (dm->dmOrientation == DMORIENT_LANDSCAPE) std::swap(size.cx, size.cy);
    return size;
}

bool TVordPrinter::HasCustomPaperSize() const {
    const DEVMODE* dm = Data.GetDevMode();
    return dm && (dm->dmFields & DM_PAPERLENGTH) && (dm->dmFields & DM_PAPERWIDTH);
}

HGLOBAL TVordPrinter::CopyDevMode() const {
    const size_t size = Data.GetDevModeSize();
    if (size == 0) return 0;
    HGLOBAL copy = GlobalAlloc(GHND, size);
    if (!copy) return 0;
    void* bytes = GlobalLock(copy);
    if (!bytes) {
        // The caller gets 0 and could not free the block, so it is freed here.
        GlobalFree(copy);
        return 0;
    }
    std::memcpy(bytes, Data.GetDevModeBytes(), size);
    GlobalUnlock(copy);
    return copy;
}

void TVordPrinter::GetDocumentProperties(DEVMODE* given) {
    const std::string device = Data.GetDeviceName();
    if (!platform::FindPrinter(device))
        throw TXOwl(kPrinterNotInstalled, "printer \"" + device + "\" cannot be opened");
    // Null gives size 0 and so an empty block, and the merge then starts from the printer's own
    // settings alone.
    const size_t givenSize = given ? size_t{given->dmSize} + given->dmDriverExtra : 0;
    const auto givenBlock = blockAt(given, givenSize);
    const auto merged = platform::MergeDevMode(device, givenBlock ? *givenBlock : platform::DevModeBlock());
    if (!merged) throw TXOwl(kPrinterNotInstalled, "printer \"" + device + "\" cannot be opened");
    Data.SetDevMode(merged->Bytes().data(), merged->TotalSize());
    // The caller's memory holds givenSize bytes and no more. If 220 were given and 320 came back,
    // only Data would take the result and `given` would stay as it was.
    if (given && merged->TotalSize() == givenSize) std::memcpy(given, merged->Bytes().data(), givenSize);
}

void TVordPrinter::AbortJob() {
    // Negative, so the job counts as failed, and without the not-reported bit, so FinishJob shows
    // no message.
    Job.Error = kJobFailedReported;
    SetAbort();
}

bool TVordPrinter::Print(QWidget* parent, TPrintout& printout, bool prompt, bool showAbortWindow) {
    const bool printed = TVordBasePrinter::Print(parent, printout, prompt, showAbortWindow);
    // Checked after the base has closed the job, so the reason was shown and the parent enabled
    // before the exception leaves.
    if (IsPrinterMissing())
        throw TXOwl(kPrinterNotInstalled, "printer \"" + Data.GetDeviceName() + "\" cannot be opened");
    return printed;
}

int TVordPrinter::BeginSession(QWidget* parent, TPrintout& printout, bool, bool showAbortWindow) {
    // A session still open is closed properly first, since the new context would otherwise replace
    // one with a started document.
    if (SessionDC) EndSession();
    Job = TPrintJobState();
    WaitCursor wait;
    SessionDC = MakeJobDC(printout.GetTitle(), SessionOutput, SessionMadeName);
    if (!SessionDC) {
        // The reason first, then the exception; the job counts as failed and reported.
        if (!ErrorText.empty()) ReportError(parent, printout);
        ErrorText.clear();
        Job.Error = kJobFailedReported;
        throw TXOwl(kPrinterDCFailed, "no device context for printer \"" + Data.GetDeviceName() + "\"");
    }
    SessionPrintout = &printout;
    SessionParent = parent;
    SetPageSizes(*SessionDC);
    printout.SetPrintParams(SessionDC.get(), GetPaperSize());
    if (showAbortWindow) CreateAbortWindow(parent, printout, *SessionDC);
    // No scope guard here: the parent has to stay disabled between the print commands, until
    // EndSession.
    platform::EnableWindow(parent, false);
    CalcBandingFlags(*SessionDC);
    Data.Copies = 1;
    if (!(Data.Flags & PD_COLLATE)) SessionDC->SetCopyCount(1);
    // Page 0 tells PrintSessionPages that the document has yet to be started.
    SessionPage = 0;
    SessionPrinting = false;
    SessionDocument = false;
    return 1;
}

bool TVordPrinter::PrintSessionPages() {
    if (!SessionDC || !SessionPrintout) return false;
    const TPageLoopRunning running;
    WaitCursor wait;
    if (SessionPage == 0) {
        // Set before the start, so a failed start is not tried again: later calls skip this block
        // and return false at the SessionDocument test.
        SessionPage = 1;
        // Raised before StartPrintJob, so that EndSession still calls EndPrinting when the start
        // throws.
        SessionPrinting = true;
        if (!StartPrintJob(*SessionPrintout, *SessionDC, Job, SessionOutput, pfBoth)) {
            // The print-out has had its EndPrinting already. Why the job did not start is
            // said now, before the print command fails, and not again at the session's end.
            SessionPrinting = false;
            if (ErrorText.empty()) ErrorText = SessionDC->GetErrorText();
            if (Job.Error < 0 && (Job.Error & SP_NOTREPORTED)) ReportError(SessionParent, *SessionPrintout);
            ErrorText.clear();
            return false;
        }
        SessionDocument = true;
    }
    if (!SessionDocument) return false;
    const TPageShown shown = [this](int page) {
        if (AbortWindow) AbortWindow->ShowPage(page);
    };
    return PrintJobPages(*SessionPrintout, *SessionDC, Job, SessionPage, pfBoth, shown);
}

bool TVordPrinter::MakeSessionPrint(TPrintout& printout, const std::function<void()>& pageDone) {
    if (!SessionDC) return false;
    const TPageLoopRunning running;
    // The print's run aborts and sets copies through the printer's job state: the
    // session's waits aside until the print has ended, also when it throws.
    struct TJobAside {
        explicit TJobAside(TPrintJobState& job) : Job(job), Session(std::exchange(job, TPrintJobState())) {}
        ~TJobAside() {
            // AbortJob sets the flag together with -16385, so a flag beside a positive word came
            // from the operator. It must be read before the session's state is put back over it.
            const bool operatorAbort = Job.Abort && Job.Error > 0;
            Job = Session;
            Job.Abort = Job.Abort || operatorAbort;
        }
        TJobAside(const TJobAside&) = delete;
        TJobAside& operator=(const TJobAside&) = delete;
        TPrintJobState& Job;
        TPrintJobState Session;
    } aside(Job);
    return RunJobWithoutDevice(printout, Job, pageDone);
}

bool TVordPrinter::EndSession() {
    if (!SessionDC) return Job.Error > 0;
    const TPageLoopRunning running;
    TPrintout& printout = *SessionPrintout;
    if (SessionDocument)
        EndPrintJob(printout, *SessionDC, Job);
    else if (SessionPrinting)
        printout.EndPrinting();
    platform::EnableWindow(SessionParent, true);
    // Must run before the context is dropped, because it takes the page count, the error text and
    // the CUPS job from it.
    FinishJob(SessionParent, printout, SessionDC.get(), SessionMadeName, SessionOutput);
    SessionDC.reset();
    SessionPrintout = nullptr;
    SessionParent = nullptr;
    SessionPrinting = false;
    SessionDocument = false;
    return Job.Error > 0;
}

bool HasNoUpperCase(const char* text) {
    if (!text) return true;
    // Only the letters A to Z count: "box-7" gives true and "Box" false, while accented capitals
    // are passed over.
    for (; *text; ++text)
        if (*text >= 'A' && *text <= 'Z') return false;
    return true;
}
