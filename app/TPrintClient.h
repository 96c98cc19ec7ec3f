#pragma once
// The print core of the MDI client: one print of a label (PrintLabel, which the menu
// print, the stand-alone download and the print command all use), the print of a
// PRINT command, and the print session of SESSIONSTART, SESSIONPRINT and SESSIONEND,
// in which one print job stays open while a job sets values and prints step by step.
//
// Every print raises the application's count of running prints while it runs and
// lowers it again on every path, also when it fails or throws, so that the program
// can always close and the print commands are never left disabled.
#include "documents/TPrintRequest.h"
#include "documents/TSessionLabels.h"
#include "TSessionSheets.h"
#include "printoutput.h"

#include "platform/TOutwardText.h"
#include "platform/global_memory.h"

#include <functional>
#include <memory>
#include <utility>

class APXPrintOut;
class TLabel;
class vordDocument;
class vordView;
struct DEVMODE;

class TPrintClient {
public:
    // Failures raised as TXOwl.
    static constexpr int TextUserAbort = 6515, TextPrinterFailed = 32742, TextPrintedNotAsDesigned = 5510;

    // The test run of a job against the active label (view, label, request, run mode).
    using TSimulator = std::function<void(vordView*, TLabel&, TPrintRequest&, int)>;

    // `printsRunning`: the application's count of print runs and sessions in progress.
    explicit TPrintClient(int& printsRunning);
    // An open session is ended (its job aborted when it cannot be ended).
    ~TPrintClient();
    TPrintClient(const TPrintClient&) = delete;
    TPrintClient& operator=(const TPrintClient&) = delete;

    // Prints the label once with the request, in run mode `mode`, to `port` (null: the
    // printer's own output). Returns after a completed print, and without printing
    // when the operator cancels the print-file dialog; raises TXOwl 6515 when the
    // operator aborted and 32742 when the printer failed, after cleaning up. A run
    // that a failure ended (already shown) raises TXOwl with that failure's id, and one
    // that a check refused raises std::runtime_error with the check's reason.
    void PrintLabel(vordView* view, TLabel& label, TPrintRequest& request, int mode, const char* port);
    // PRINT: a count, -1 (unlimited) or -2 (the label's quantity variable); 0 and
    // other negative quantities print nothing. Source 1 prints and leaves the document
    // unmodified; source 3 runs the test run instead. Exceptions reach the caller.
    void PrintFromCommand(int quantity, int startPosition, const char* port, int source, vordDocument& document);

    // SESSIONSTART: opens one print job on the document's label; an open session is
    // ended first. When it raises, nothing of the session stays open.
    void SessionStart(const char* port, int source, vordDocument& document);
    // SESSIONPRINT: makes the labels a PRINT of the line would print, with the values of
    // the moment and each label checked as that PRINT checks it, and prints the sheets
    // they complete. A print that fails raises as PrintLabel raises for it and adds
    // nothing to the session, which goes on as before the line; one that a failed
    // evaluation stopped raises with how far it came, and its labels before the failure
    // stay in the session, as a PRINT prints them.
    void SessionPrint(int quantity, int startPosition);
    // SESSIONEND: prints what is pending and ends the job. The session is over when it
    // returns or raises: a failed last print aborts the job.
    void SessionEnd();
    bool IsSessionOpen() const { return SessionPrintout != nullptr; }
    // Whether a job's print since the last call printed objects it named as not printing
    // as designed (or named them before it refused them); cleared.
    bool TakeNamedObjects() { return std::exchange(NamedObjects, false); }

    void SetSimulator(TSimulator simulator) { Simulator = std::move(simulator); }

    // The session's request, labels and sheet arithmetic.
    TPrintRequest SessionRequest;
    int SessionSavedPage = 0;
    int SessionSource = 0;
    TLabel* SessionLabel = nullptr;
    vordView* SessionView = nullptr;
    vordDocument* SessionDocument = nullptr;
    TSessionSheets SessionSheets;
    TSessionLabels SessionLabels;

private:
    // A copy of the label printer's DEVMODE, locked for a print-out.
    struct TDevModeCopy {
        explicit TDevModeCopy(TLabel& label);
        ~TDevModeCopy();
        TDevModeCopy(const TDevModeCopy&) = delete;
        TDevModeCopy& operator=(const TDevModeCopy&) = delete;
        HGLOBAL Handle = 0;
        DEVMODE* Record = nullptr;
    };
    // The running-prints count raised for as long as it lives.
    struct TRunningPrint {
        explicit TRunningPrint(int& count) : Count(count) { ++Count; }
        ~TRunningPrint() { --Count; }
        TRunningPrint(const TRunningPrint&) = delete;
        TRunningPrint& operator=(const TRunningPrint&) = delete;
        int& Count;
    };

    // Prints the first `quantity` labels the session's prints made, those not printed yet;
    // whether the job is alive.
    bool PrintSessionSheets(int32_t quantity);
    // Frees what the session holds and puts the label back; the count is lowered.
    void CloseSession();
    // Names each object of the label whose check marks it as not printable as designed,
    // with its reason; refuses the print when invalid elements are not printed.
    void CheckInvalidObjects(TLabel& label);
    // Names, on the job's standard error, an object a job's print cannot print as designed.
    void NameObject(const platform::TOutwardText& named);
    // After the session's pages: an abort raises the failure `failure` that ended the
    // run (shown already), or 6515 without one; pages not printed raise 32742.
    void RaiseOnFailure(bool printed, int failure);

    int& PrintsRunning;
    TSimulator Simulator;
    std::unique_ptr<APXPrintOut> SessionPrintout;
    std::unique_ptr<TDevModeCopy> SessionDevMode;
    std::unique_ptr<TRunningPrint> SessionRunning;
    TJobOutput SessionOutput;
    bool SessionDefaultsChanged = false;  // a print of the session changed stored values
    bool NamedObjects = false;
};
