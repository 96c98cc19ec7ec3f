#pragma once
// The printer object a label owns: the printer the label is laid out for, chosen by
// name, with its paper, DEVMODE copies and refresh, the job abort of the print run,
// and a session page loop that keeps one print job open across several print
// commands of a job file (SESSIONSTART, SESSIONPRINT, SESSIONEND).
#include "TVordBasePrinter.h"

#include "platform/global_memory.h"

#include <functional>
#include <memory>

struct DEVMODE;

// The error word of a job that failed and was reported already (SP_ERROR without SP_NOTREPORTED).
inline constexpr int kJobFailedReported = -16385;

class TVordPrinter : public TVordBasePrinter {
public:
    // Bound to the system's default printer; no session, not in the setup dialog.
    TVordPrinter();
    ~TVordPrinter() override;

    // Binds the printer WIN.INI [PrinterPorts] names ("driver,port,..."), and the
    // DEVMODE the printer table holds for it. Throws TXOwl 1012 when the entry is
    // missing, empty or has fewer than two commas.
    void SelectPrinter(const char* deviceName);
    // The setup dialog with page-setup options; its result.
    int RunPageSetup(QWidget* parent);
    bool IsInSetupDialog() const { return InSetup; }

    // The sheet in tenths of a millimetre as it lies when printed (landscape turns it).
    TSize GetPaperSize() const;
    // The DEVMODE allows a sheet of the user's own (DM_PAPERWIDTH and DM_PAPERLENGTH).
    bool HasCustomPaperSize() const;
    // A new movable block with the DEVMODE and its driver bytes; 0 when there is none
    // or no memory. The caller frees it.
    HGLOBAL CopyDevMode() const;
    // Lets the printer merge `given` (dmSize + dmDriverExtra bytes) into its own
    // settings, which become the setup data's DEVMODE; `given` receives the result
    // when the sizes agree. Throws TXOwl 1012 when the printer is not installed.
    void GetDocumentProperties(DEVMODE* given);

    // Ends the job as failed and already reported.
    void AbortJob();
    // The base's whole job; a printer that is not there (a CUPS queue deleted since it
    // was chosen) throws TXOwl 1012 after the reason was reported.
    bool Print(QWidget* parent, TPrintout& printout, bool prompt, bool showAbortWindow) override;

    // The session page loop: BeginSession opens the job's device context (TXOwl
    // 32742 when it cannot be made, the reason reported first) and returns 1; each PrintSessionPages prints the
    // pages the print-out has ready (the first starts the document) and says whether
    // the job is alive; EndSession ends the job and says whether it ended well.
    int BeginSession(QWidget* parent, TPrintout& printout, bool unused, bool showAbortWindow);
    bool PrintSessionPages();
    // A print of the open session: its print-out runs its pages with no device context,
    // keeping its labels for the session's sheets (RunJobWithoutDevice), in a job state
    // of its own: its failure fails the print and the session's job goes on, while an
    // abort by the operator aborts that job too. `pageDone` after each page, in the
    // print's state. True when the print ended well.
    bool MakeSessionPrint(TPrintout& printout, const std::function<void()>& pageDone);
    bool EndSession();
    // Set between BeginSession and EndSession.
    bool IsInPrintSession() const { return SessionDC != nullptr; }

private:
    std::unique_ptr<TPrintDC> SessionDC;
    TPrintout* SessionPrintout = nullptr;
    QWidget* SessionParent = nullptr;
    int SessionPage = 0;
    bool SessionPrinting = false;  // between BeginPrinting and EndPrinting
    bool SessionDocument = false;  // the document was started
    std::string SessionOutput;
    bool SessionMadeName = false;
    bool InSetup = false;
};

// True when no character is an upper-case letter A to Z; an empty text gives true.
bool HasNoUpperCase(const char* text);
