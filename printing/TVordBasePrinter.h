#pragma once
// The printer base of the designer's printer object: the print-dialog setup data,
// the print and setup dialogs, the ordinary page loop and the abort window.
//
// Messages and the abort window go through the message service: in a run with
// nobody at the screen no dialog or window is shown and nothing waits.
#include "platform/TPrintDialog.h"
#include "platform/TPrinter.h"
#include "platform/TPrintout.h"
#include "platform/geometry.h"
#include "platform/page_loop.h"

#include <memory>
#include <string>

class QWidget;
class TAbortWindow;
class TPrintDC;

// The job's not-yet-reported bit: a failure with it set is reported at the end of the job.
inline constexpr int SP_NOTREPORTED = 0x4000;
// The setup data's error word when no default printer exists.
inline constexpr uint32_t PDERR_NODEFAULTPRN = 0x1008;
// The most characters of an output name.
inline constexpr size_t kMaxOutputName = 259;

// Called once at start-up, before any printer object: takes in the installed printers.
void InitVPrinter();

// The engine reads the setup data through its printer interface, so the designer hands
// it this object itself.
class TVordBasePrinter : public TPrinter {
public:
    // Bound to the system's default printer.
    TVordBasePrinter();
    ~TVordBasePrinter() override;
    TVordBasePrinter(const TVordBasePrinter&) = delete;
    TVordBasePrinter& operator=(const TVordBasePrinter&) = delete;

    // Forgets the printer: no names, no DEVMODE.
    virtual void ClearDevice();
    // The printer setup dialog; IDOK or IDCANCEL.
    virtual int Setup(QWidget* parent);
    // A whole job: the print dialog first when `prompt`, the abort window when
    // `showAbortWindow`. True when every page was printed.
    virtual bool Print(QWidget* parent, TPrintout& printout, bool prompt, bool showAbortWindow);
    // Tells the operator why the job failed (the kept error text, or the error word's).
    virtual void ReportError(QWidget* parent, TPrintout& printout);

    virtual void SetAbort();
    // The copies of the page being printed; the print-out sets them in its prepare call.
    virtual void SetCopies(int copies);
    virtual void SetSplitJob(bool split, int count);
    virtual void SetOwnDriver(bool ownDriver);
    virtual bool IsOwnDriver();
    // The job's output (a file, or a port name that leaves the printer's own); null clears it.
    virtual void SetOutputName(const char* name);

    virtual void HideAbortWindow();
    virtual void ShowAbortWindow();
    // Binds the printer WIN.INI [windows] "device" names; error word 4104 without one.
    virtual void GetDefaultPrinter();
    // Binds the printer to these names and to the printer's own settings.
    virtual void SetPrinter(const char* driver, const char* device, const char* port);
    virtual int ExecPrintDialog(QWidget* parent);
    virtual int ExecPageSetupDialog(QWidget* parent);
    // The abort window of a job on `dc`, or null when nobody is at the screen to see it; a
    // wait of the job for its target runs in it, so that its Cancel ends the wait.
    virtual TAbortWindow* CreateAbortWindow(QWidget* parent, TPrintout& printout, TPrintDC& dc);

    TPrintDialog::TData& GetSetup() override { return Data; }
    const TPrintDialog::TData& GetSetup() const { return Data; }

    // Page size in device dots from the printer's context.
    void SetPageSizes(const TPrintDC& dc);
    // The page-loop flags of the coming page; no bands here, so the page holds both.
    void CalcBandingFlags(TPrintDC& dc);

    int GetError() const { return Job.Error; }
    // The last job found no such printer (a CUPS queue deleted since it was chosen, or
    // a server that cannot be reached).
    bool IsPrinterMissing() const { return PrinterMissing; }
    // The CUPS job the last job that ended well was sent as; Id 0 for a job written to a file.
    struct TSentJob {
        std::string Queue;
        int Id = 0;
    };
    const TSentJob& GetSentJob() const { return SentJob; }
    // The pages the last job wrote; a job without pages leaves no file and no CUPS job.
    int GetPagesWritten() const { return PagesWritten; }
    void ClearError() { Job.Error = 0; }
    bool IsAborted() const { return Job.Abort; }
    int GetCopies() const { return Job.Copies; }
    const std::string& GetOutputName() const { return OutputName; }
    bool IsSplitJob() const { return SplitJob; }
    int GetSplitCount() const { return SplitCount; }
    TSize GetPageSize() const { return PageSize; }
    // The text (UTF-8) that the next report shows instead of the error word's.
    void SetErrorText(std::string text) { ErrorText = std::move(text); }

    // The context of the job the operator stopped in the abort window; null otherwise.
    static TPrintDC* UserAbortDC;
    // A page loop of some printer runs now: a stop asked for from outside ends it at its
    // next label, and what it printed is finished, before the program may end.
    static bool IsPrinting() { return PageLoopsRunning > 0; }

protected:
    // Counts a page loop for as long as it lives.
    struct TPageLoopRunning {
        TPageLoopRunning() { ++PageLoopsRunning; }
        ~TPageLoopRunning() { --PageLoopsRunning; }
        TPageLoopRunning(const TPageLoopRunning&) = delete;
        TPageLoopRunning& operator=(const TPageLoopRunning&) = delete;
    };
    static int PageLoopsRunning;

    // A context for a job on the setup data's printer (its output name, or the file
    // a "PDF" job is given when it has none). Null when the printer is not installed
    // or cannot be opened; the error text then says why, where the printer layer knows.
    std::unique_ptr<TPrintDC> MakeJobDC(const std::string& jobTitle, std::string& jobOutput, bool& madeName);
    // The end of every job: report a failure not yet reported (in the device's words when
    // it gave any), tell where a made file went, keep which CUPS job a print became.
    void FinishJob(QWidget* parent, TPrintout& printout, TPrintDC* dc, bool madeName, const std::string& jobOutput);
    void DestroyAbortWindow();

    TPrintJobState Job;  // error word, copies of the page, abort byte
    TPrintDialog::TData Data;
    unsigned PageFlags = pfBoth;
    TRect BandRect;
    TSize PageSize;
    bool OwnDriver = false;
    bool SplitJob = false;
    int SplitCount = 1;
    std::string OutputName;
    bool PrinterMissing = false;
    TSentJob SentJob;
    int PagesWritten = 0;
    std::unique_ptr<TAbortWindow> AbortWindow;
    std::string ErrorText;
};
