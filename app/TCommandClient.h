#pragma once
// What the command executor, the job reader and the start-up command line ask of the
// rest of the designer (documents, labels, the MDI client's printing, the main
// window), and the command state they keep from line to line and from job to job.
// The application provides one. Documents are known by their identity (the same for
// every view of a document) and views by their link; the executor never looks inside
// either, it only keeps them and hands them back.
#include <string>
#include <vector>

class TViewLink;

// Where a job comes from: a job file run from the File menu or the command line, or
// a test run against the active label (no PORT, PRINTJOBNAME or session commands,
// and PRINT shows a test run).
inline constexpr int kJobRun = 1;
inline constexpr int kTestRun = 3;

// What a job file run came to; the program's exit status when the job ends the
// program (QUIT, or "-x" on the command line).
inline constexpr int kJobSucceeded = 0;
inline constexpr int kJobLineFailed = 1;      // a line was refused or its command failed
inline constexpr int kJobFileUnreadable = 2;  // the job file could not be opened or read
// Every line did what it said, but a print printed objects it named as not printing as designed.
inline constexpr int kJobPrintedNotAsDesigned = 5;

class TCommandClient {
public:
    virtual ~TCommandClient() = default;

    // Documents. Paths are paths of this machine (the path layer has resolved them).
    // The first open label document whose path equals `path` without regard to case.
    virtual const void* FindLabelDocument(const std::string& path) = 0;
    // Opens the file read-only through the template that matches it (*.lbl, and *.lbt
    // through the text template) with its view. Null when no template matches, no
    // document could be made, or it is not a label document (then closed again).
    virtual const void* OpenLabelDocument(const std::string& path) = 0;
    // The view the document's label draws in; may be null.
    virtual TViewLink* GetLabelView(const void* document) = 0;
    virtual std::string GetDocumentPath(const void* document) = 0;
    // Asks the document to close; true when it closed and was deleted.
    virtual bool CloseDocument(const void* document) = 0;
    // The label document of the active MDI child and its view; null when there is none.
    virtual const void* GetActiveLabel(TViewLink*& view) = 0;

    // The label of a document.
    // TLabel::SetVariableValue: 0, 1140 for an unknown name, else the variable's error id.
    virtual int SetVariableValue(const void* document, const std::string& name, const std::string& value, int step,
                                 int count) = 0;
    // TLabel::SetPrinter: false when no such printer exists.
    virtual bool SetPrinter(const void* document, const std::string& printer) = 0;
    // Why the print system's printers are unknown (its server cannot be reached), in UTF-8;
    // empty when it answered, so that a printer SetPrinter does not find does not exist.
    virtual std::string PrintSystemProblem() = 0;

    // Printing through the MDI client. Without the client nothing can print.
    virtual bool HasPrintClient() = 0;
    // PRINT: a quantity of 0 or below -2 prints nothing. Raises TXOwl 6515 (user
    // abort) or 32742 (printer failure) after cleaning up.
    virtual void PrintFromCommand(int quantity, int startPosition, const char* port, int source,
                                  const void* document) = 0;
    // Opens one print job for the session. When it raises, nothing of the session is
    // left open and the running-prints count is as before.
    virtual void SessionStart(const char* port, int source, const void* document) = 0;
    // Prints the sheets the session has complete; raises like PrintFromCommand.
    virtual void SessionPrint(int quantity, int startPosition) = 0;
    // Prints what is pending and ends the job. Whatever happens, the session is over
    // when it returns or raises: the job ended or aborted, the running-prints count
    // lowered, the print-out freed.
    virtual void SessionEnd() = 0;

    // Label import through the import libraries of the settings.
    // Converts `source` with library `library` (0-based) and its format `format` into
    // a text label file at `destination`; reports its own errors.
    virtual bool ImportLabelFile(int library, int format, const std::string& source,
                                 const std::string& destination) = 0;
    // Opens the converted text label without a view and saves its label as a label
    // file at `target`; false when that cannot be done.
    virtual bool SaveImportedLabel(const std::string& convertedPath, const std::string& target) = 0;

    // The application.
    // Asks the main window to close; when it closes, or was closed already, the program
    // ends with `exitStatus`.
    virtual void CloseMainWindow(int exitStatus) = 0;
    virtual bool IsMainWindowOpen() = 0;
    // Whether the designer is shown on a display; with none nobody can close it, and
    // the end of a job ends the program.
    virtual bool HasDisplay() = 0;
    // Writes the program's registration.
    virtual void RegisterInfo() = 0;
    // The MDI client's child windows.
    virtual int ChildCount() = 0;
    // Opens dropped files: a document already open is activated, others open through their template.
    virtual void OpenFiles(const std::vector<std::string>& paths) = 0;
    // The open wizard, shown when nothing is open after start-up.
    virtual void RunOpenWizard() = 0;

    // The command state the application keeps, so that it can forget the command
    // label when that label's last view closes: the command label's document and view,
    // whether the command interface opened it, the port or output file for the prints
    // of a job (empty: the label's own printer setting), and the close mode of the
    // command line (1 after "-i", 2 after "-x": close the program after the job).
    virtual const void*& CmdDoc() = 0;
    virtual TViewLink*& CmdView() = 0;
    virtual bool& CmdDocOwned() = 0;
    virtual std::string& CmdPort() = 0;
    virtual int& CloseMode() = 0;

    // Executor state for the rest of the program run.
    bool OemOverrideSet = false;  // an OEMTOANSI ran; OemOverride replaces every later convert flag
    bool OemOverride = false;
    bool CommandPrintRunning = false;  // a PRINT is printing or a session is open
    bool CloseRequested = false;       // FILECLOSE arrived while a PRINT printed
    bool SessionActive = false;
    bool MessageGuard = false;  // a syntax or argument error is on screen
    bool JobFailed = false;     // a line of the job file being run was refused or its command failed
    bool JobNamedObjects = false;  // a print of the job printed objects named as not printing as designed

    // What the job file being run came to so far.
    int JobStatus() const {
        return JobFailed ? kJobLineFailed : JobNamedObjects ? kJobPrintedNotAsDesigned : kJobSucceeded;
    }
};
