/*
 * Runs whole print jobs on the printer kept in the setup data, and picks that printer. Print asks
 * with the dialog, opens a context, runs the page loop with the parent disabled and closes the job
 * in FinishJob. The error word and the abort flag in Job link these steps: the job ended well only
 * when the word is positive and the flag is down. MakeJobDC leaves the reason of a failed opening
 * in ErrorText, which FinishJob shows and clears, so Print calls FinishJob also when it got no
 * context.
 */
#include "TVordBasePrinter.h"

#include "TAbortWindow.h"
#include "TPrintSetupDialog.h"

#include "platform/TCupsJob.h"
#include "platform/TPrintDC.h"
#include "platform/gdi.h"
#include "platform/message_service.h"
#include "platform/modal_dialogs.h"
#include "platform/print_dc.h"
#include "platform/printers.h"
#include "platform/profile.h"
#include "platform/window_enabling.h"

#include <QWidget>

namespace {

constexpr int SP_APPABORT = -2, SP_USERABORT = -3, SP_OUTOFDISK = -4, SP_OUTOFMEMORY = -5;

// What a failed job's error word says, when no text was kept for it. The word is
// taken with its not-reported bit, so that a reported failure reads the same.
std::string errorTextOf(int error) {
    // ReportError takes the bit out of a negative word, so -2 becomes -16386. The OR puts it back
    // and gives -2 again, which finds its case.
    switch (error | SP_NOTREPORTED) {
        case SP_APPABORT: return "The print job was stopped by the program.";
        case SP_USERABORT: return "The print job was stopped.";
        case SP_OUTOFDISK: return "There is not enough disk space to print.";
        case SP_OUTOFMEMORY: return "There is not enough memory to print.";
        default: return "The printer could not print the job.";
    }
}

// The parent cannot be used while a job prints on it.
class DisabledWhilePrinting {
public:
    // The destructor enables the parent, so this happens also when the page loop is left by an
    // exception.
    explicit DisabledWhilePrinting(QWidget* parent) : parent_(parent) { platform::EnableWindow(parent_, false); }
    ~DisabledWhilePrinting() { platform::EnableWindow(parent_, true); }

private:
    QWidget* parent_;
};

}  // namespace

TPrintDC* TVordBasePrinter::UserAbortDC = nullptr;
int TVordBasePrinter::PageLoopsRunning = 0;

void InitVPrinter() {
    platform::RefreshPrinters();
    // The barcode engine sizes symbols for the resolution the printer's context has.
    platform::InstallPrinterContexts();
}

TVordBasePrinter::TVordBasePrinter() {
    // Zeroed first, because GetDefaultPrinter may leave 4104 here, which the other order would
    // wipe out.
    Job.Error = 0;
    TVordBasePrinter::GetDefaultPrinter();
}

TVordBasePrinter::~TVordBasePrinter() = default;

void TVordBasePrinter::ClearDevice() {
    Data.ClearDevNames();
    Data.ClearDevMode();
}

int TVordBasePrinter::Setup(QWidget* parent) {
    // The flag stands in Data, which Print's dialog is given too. It is taken out after the call,
    // so that a later print dialog does not open as a setup dialog.
    Data.Flags |= PD_PRINTSETUP;
    const int result = ExecPrintDialog(parent);
    Data.Flags &= ~PD_PRINTSETUP;
    return result;
}

bool TVordBasePrinter::Print(QWidget* parent, TPrintout& printout, bool prompt, bool showAbortWindow) {
    // A cancelled dialog returns before Job is reset, so GetError and GetPagesWritten still tell
    // of the job before.
    if (prompt && ExecPrintDialog(parent) != platform::IDOK) return false;
    const TPageLoopRunning running;
    Job = TPrintJobState();
    std::string jobOutput;
    bool madeName = false;
    std::unique_ptr<TPrintDC> dc = MakeJobDC(printout.GetTitle(), jobOutput, madeName);
    if (!dc) {
        // SP_ERROR carries the not-reported bit, so FinishJob shows the reason that MakeJobDC
        // left.
        Job.Error = SP_ERROR;
        FinishJob(parent, printout, nullptr, false, jobOutput);
        return false;
    }
    // Must come before CalcBandingFlags, which builds its rectangle from PageSize.
    SetPageSizes(*dc);
    CalcBandingFlags(*dc);
    if (showAbortWindow) CreateAbortWindow(parent, printout, *dc);
    {
        // The block ends before FinishJob, so the parent is enabled again when a failure message
        // opens on it.
        DisabledWhilePrinting disabled(parent);
        const TPageShown shown = [this](int page) {
            if (AbortWindow) AbortWindow->ShowPage(page);
        };
        PrintJob(printout, *dc, Job, PageSize, jobOutput, shown);
    }
    FinishJob(parent, printout, dc.get(), madeName, jobOutput);
    return Job.Error > 0 && !Job.Abort;
}

// A negative word stays negative without the bit: -1 becomes -16385, still a failure, but
// FinishJob will not report it a second time.
void TVordBasePrinter::ReportError(QWidget* parent, TPrintout& printout) {
    // The reason names the file (UTF-8) and the title the job.
    const std::string text = ErrorText.empty() ? errorTextOf(Job.Error) : ErrorText;
    platform::UnicodeMessageBox(QString::fromStdString(text), QString::fromStdString(printout.GetTitle()),
                                platform::MB_OK | platform::MB_ICONHAND, parent);
    // Reported now: the bit that asked for it goes.
    if (Job.Error < 0) Job.Error &= ~SP_NOTREPORTED;
}

void TVordBasePrinter::SetAbort() { Job.Abort = true; }

// The value lasts for one job at most, as Print replaces Job with a fresh state after the dialog.
void TVordBasePrinter::SetCopies(int copies) { Job.Copies = copies; }

void TVordBasePrinter::SetSplitJob(bool split, int count) {
    SplitJob = split;
    SplitCount = count;
}

void TVordBasePrinter::SetOwnDriver(bool ownDriver) { OwnDriver = ownDriver; }

bool TVordBasePrinter::IsOwnDriver() { return OwnDriver; }

void TVordBasePrinter::SetOutputName(const char* name) {
    OutputName = name ? std::string(name).substr(0, kMaxOutputName) : std::string();
}

void TVordBasePrinter::HideAbortWindow() {
    if (AbortWindow) AbortWindow->hide();
}

void TVordBasePrinter::ShowAbortWindow() {
    if (AbortWindow) AbortWindow->show();
}

void TVordBasePrinter::GetDefaultPrinter() {
    platform::EnsurePrinterProfile();
    // The entry reads "name,driver,port": "Office,winspool,Ne00:" binds the printer Office. When
    // it cannot be split or has no name, the names already in Data stay.
    char device[256];
    GetProfileString("windows", "device", "", device, sizeof device);
    std::string name, driver, port;
    if (!platform::SplitPrinterEntry(device, name, driver, port) || name.empty()) {
        Data.Error = PDERR_NODEFAULTPRN;
        Job.Error = static_cast<int>(PDERR_NODEFAULTPRN);
        return;
    }
    SetPrinter(driver.c_str(), name.c_str(), port.c_str());
}

void TVordBasePrinter::SetPrinter(const char* driver, const char* device, const char* port) {
    // Names and DEVMODE change together. Without default settings the old DEVMODE is cleared, so
    // that one printer's settings do not stay with another's names.
    Data.SetDevNames(driver ? driver : "", device ? device : "", port ? port : "");
    const auto settings = platform::DefaultDevMode(device ? device : "");
    if (settings)
        Data.SetDevMode(settings->Bytes().data(), settings->TotalSize());
    else
        Data.ClearDevMode();
}

// Setup, ExecPageSetupDialog and Print all reach the dialog through this virtual method, so an
// override acts on all three.
int TVordBasePrinter::ExecPrintDialog(QWidget* parent) {
    // Nobody to ask: the dialog takes its default answer and changes nothing.
    if (platform::IsUnattended() && !platform::HasModalDriver()) return platform::IDOK;
    TPrintSetupDialog dialog(parent, Data);
    return platform::ExecModal(dialog) == QDialog::Accepted ? platform::IDOK : platform::IDCANCEL;
}

int TVordBasePrinter::ExecPageSetupDialog(QWidget* parent) {
    Data.Flags |= PD_PRINTSETUP;
    const int result = ExecPrintDialog(parent);
    Data.Flags &= ~PD_PRINTSETUP;
    return result;
}

TAbortWindow* TVordBasePrinter::CreateAbortWindow(QWidget* parent, TPrintout& printout, TPrintDC& dc) {
    // The old window goes before the unattended test, so a null result also means that no window
    // is left.
    DestroyAbortWindow();
    if (platform::IsUnattended()) return nullptr;
    // The callback holds the print-out by reference, so the window must be gone before the
    // print-out is. FinishJob sees to that.
    AbortWindow = std::make_unique<TAbortWindow>(parent, printout.GetTitle(), [this, &printout] {
        UserAbortDC = printout.GetPrintDC();
        SetAbort();
    });
    // The flag is read after the window had its look, so a Cancel taken during that look ends the
    // wait at once.
    dc.SetWait([this] {
        if (AbortWindow) AbortWindow->WaitALook();
        return !Job.Abort;
    });
    AbortWindow->show();
    return AbortWindow.get();
}

void TVordBasePrinter::SetPageSizes(const TPrintDC& dc) {
    PageSize = TSize(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
}

void TVordBasePrinter::CalcBandingFlags(TPrintDC&) {
    PageFlags = pfBoth;
    BandRect = TRect(0, 0, PageSize.cx, PageSize.cy);
}

std::unique_ptr<TPrintDC> TVordBasePrinter::MakeJobDC(const std::string& jobTitle, std::string& jobOutput,
                                                      bool& madeName) {
    const DEVMODE* devMode = Data.GetDevMode();
    platform::PrintTarget target;
    auto dc = platform::CreatePrintDC(Data.GetDriverName(), Data.GetDeviceName(), Data.GetOutputName(), devMode,
                                      OutputName, jobTitle, &target);
    jobOutput = target.file;
    madeName = target.madeName;
    // Stays false when the opening failed for another reason, so that TVordPrinter::Print throws
    // only for a missing printer.
    PrinterMissing = target.kind == platform::PrintTarget::Kind::None;
    SentJob = TSentJob();
    if (!dc) ErrorText = target.problem;
    return dc;
}

void TVordBasePrinter::FinishJob(QWidget* parent, TPrintout& printout, TPrintDC* dc, bool madeName,
                                 const std::string& jobOutput) {
    DestroyAbortWindow();
    // The pointer is shared by all printers, so it is cleared only when it names this job's
    // context.
    if (dc && UserAbortDC == dc) UserAbortDC = nullptr;
    // A text set earlier wins over the device's own.
    if (dc && ErrorText.empty()) ErrorText = dc->GetErrorText();
    PagesWritten = dc ? dc->GetPagesPrinted() : 0;
    const TCupsJob* job = dc ? dc->GetJob() : nullptr;
    if (Job.Error > 0 && !Job.Abort && job && job->IsStarted()) SentJob = {job->GetQueue(), job->GetJobId()};
    // Only a name made by the program is announced, and only when pages were written, since a job
    // without pages leaves no file.
    if (Job.Error > 0 && !Job.Abort && madeName && PagesWritten > 0) {
        platform::PrintTarget target;
        target.kind = platform::PrintTarget::Kind::PdfFile;
        target.file = jobOutput;
        target.madeName = true;
        platform::AnnouncePrintTarget(target);
    }
    // SP_ERROR (-1) has the bit and is reported here; the -16385 of AbortJob lacks it and passes
    // silently.
    if (Job.Error < 0 && (Job.Error & SP_NOTREPORTED)) ReportError(parent, printout);
    ErrorText.clear();
}

void TVordBasePrinter::DestroyAbortWindow() { AbortWindow.reset(); }
