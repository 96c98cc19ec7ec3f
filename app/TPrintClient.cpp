#include "TPrintClient.h"

#include "TCommandClient.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "commandexecutor.h"
#include "printoutput.h"

#include "controls/TProfileIO.h"
#include "documents/APXPrintOut.h"
#include "documents/vordDocument.h"
#include "documents/vordView.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "platform/TOpenSaveDialog.h"
#include "platform/TOutwardText.h"
#include "platform/TXOwl.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"
#include "platform/stop_request.h"

#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

using platform::TOutwardText;

namespace {

// Runs its action when it goes, on every path out of a scope. A failure of the
// action is noted, never thrown from here.
template <typename F>
class OnExit {
public:
    explicit OnExit(F action) : action_(std::move(action)) {}
    ~OnExit() {
        try {
            action_();
        } catch (const std::exception& failure) {
            platform::WriteNotice("Cleaning up after a print failed: " + FailureText(failure));
        }
    }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F action_;
};

vordView* viewOf(TLabel& label) { return dynamic_cast<vordView*>(label.GetWindow()); }

// How far a print that a failure stopped came, and where the failing lookup stood (a
// model text).
TOutwardText stopText(int labels, const std::string& place) {
    const TOutwardText text = "The print stopped on an error after " + TOutwardText::Utf8(std::to_string(labels)) +
                              (labels == 1 ? TOutwardText(" label") : TOutwardText(" labels"));
    return text + (place.empty() ? TOutwardText(".") : ", at " + TOutwardText::FromModel(place) + ".");
}

// How far a print that a stop asked for from outside ended came; a job for a printer's
// queue is cancelled whole.
TOutwardText stoppedText(const TOutwardText& what, int signal, int labels, bool cancelled) {
    const TOutwardText text = what + " was stopped by " + TOutwardText::Utf8(platform::SignalName(signal)) + " after " +
                              TOutwardText::Utf8(std::to_string(labels)) +
                              (labels == 1 ? TOutwardText(" label") : TOutwardText(" labels"));
    return text + (cancelled ? TOutwardText("; its print job was cancelled.") : TOutwardText("."));
}

std::string fileNameOf(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string baseNameOf(const std::string& path) {
    std::string name = fileNameOf(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

std::string titleFor(vordView* view, TLabel& label) {
    return TakeJobTitle(view ? view->GetDocumentPath() : label.GetDocumentPath(),
                        view ? view->GetTitle() : std::string());
}

// The print-file dialog; empty when cancelled or when nobody is at the screen.
std::string choosePrintFile(QWidget* parent, const std::string& documentPath) {
    if (platform::IsUnattended()) return {};
    QFileDialog dialog(parent, "Print to file");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("Print file (*.prn)");
    dialog.setDefaultSuffix("prn");
    dialog.setDirectory(QString::fromStdString(platform::NativePath(DeskTop().PrintFileDir)));
    if (!documentPath.empty()) dialog.selectFile(QString::fromStdString(baseNameOf(documentPath) + ".prn"));
    FitFileColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    std::string chosen = dialog.selectedFiles().front().toStdString();
    DeskTop().PrintFileDir = chosen.substr(0, chosen.find_last_of('/') + 1);
    return chosen;
}

// The stand-alone download prints into "<export folder>\<label>.pnl" and writes the
// label's variables into ".lvr" beside it; both files are replaced, never appended to.
void prepareDownload(TLabel& label, const std::string& documentPath, const std::string& driver,
                     const std::string& device) {
    std::string base = DeskTop().ExportDir;
    if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
    base += baseNameOf(documentPath);
    const std::string printFile = platform::NativePath(base + ".pnl");
    const std::string variableFile = platform::NativePath(base + ".lvr");
    std::remove(printFile.c_str());
    label.Printer.GetSetup().SetDevNames(driver, device, printFile);
    std::remove(variableFile.c_str());
    const bool textForm = label.IsProfileFormat();
    label.SetTextFormat(true);
    {
        TProfileIO io(variableFile.c_str());
        io.SetSection("GENERAL", "varonly");
        label.WriteVariables(label.GetVariables(), io, false);
        io.FlushFile();
    }
    label.SetTextFormat(textForm);
}

// Why a job that the printer reports aborted ended: a check of the run refused it
// (nobody told yet), a failure of the run ended it (shown already), or the operator
// aborted it.
[[noreturn]] void raiseAbort(const TOutwardText& refusal, int failure) {
    if (!refusal.Empty()) throw platform::TOutwardError(refusal);
    throw TXOwl(failure ? failure : TPrintClient::TextUserAbort);
}

// After a print: the label's MDI child becomes active again (posted, as the print may
// have been started from inside another window's handler), and the view's mouse mode
// follows the selection.
void afterPrint(vordView* view, TLabel& label) {
    if (!view) return;
    QWidget* parent = view->parentWidget();
    while (parent && !qobject_cast<QMdiSubWindow*>(parent)) parent = parent->parentWidget();
    if (auto* child = qobject_cast<QMdiSubWindow*>(parent)) {
        QTimer::singleShot(0, child, [child] {
            if (QMdiArea* area = child->mdiArea()) area->setActiveSubWindow(child);
        });
    }
    view->SetMode(label.GetSelectionScreenRect(false).IsEmpty() ? vordView::ModePointer : vordView::ModeSelected);
}

// The output of a print: a chosen print file, else the port or, for a printer that
// would write a file named after the job, that file made unique in this run, in
// `folder` when one is given; with `keepEarlier` (a print from the menu) no file already
// there is replaced.
TJobOutput outputOf(TLabel& label, const std::string& printFile, const char* port, const std::string& title,
                    const std::string& folder = {}, bool keepEarlier = false) {
    const TPrintDialog::TData& setup = label.Printer.GetSetup();
    return CommandOutputName(setup.GetDeviceName(), setup.GetOutputName(), printFile.empty() ? port : printFile.c_str(),
                             title, folder, keepEarlier);
}

void setOutput(TLabel& label, const TJobOutput& output) {
    label.Printer.SetOutputName(output.Name.empty() ? nullptr : output.Name.c_str());
}

// Where a print file went, however its name was chosen, or which CUPS job the print
// became; of a file named after the job, a print from the menu also tells the person at
// the screen, a print from a job never waits for anyone. A print without pages wrote
// no file.
void announce(const TVordPrinter& printer, const TJobOutput& output, int mode) {
    if (const TVordPrinter::TSentJob& sent = printer.GetSentJob(); sent.Id > 0) AnnounceJobSent(sent.Queue, sent.Id);
    if (output.File.empty() || printer.GetPagesWritten() == 0) return;
    AnnounceJobOutput(output.File);
    if (output.Made && mode == TProduction::ModePrintDialog && !platform::IsUnattended()) {
        platform::PrintTarget target;
        target.kind = platform::PrintTarget::Kind::PdfFile;
        target.file = output.Name;
        target.madeName = true;
        platform::AnnouncePrintTarget(target);
    }
}

// What a print from the menu named, shown to the person at the screen, who never sees
// the standard error: each object with its reason, a line each, in the order named.
void showNamedObjects(QWidget* parent, const std::vector<TOutwardText>& named) {
    if (named.empty()) return;
    TOutwardText lines;
    for (const TOutwardText& text : named) lines += (lines.Empty() ? TOutwardText() : TOutwardText("\r\n")) + text;
    ErrorStack().SetOutwardMessage(lines);
    ShowMessageById(parent, TPrintClient::TextPrintedNotAsDesigned);
}

// The request of a print command: a count, -1 unlimited or -2 the label's quantity
// variable; false for 0 and the other negative quantities, which print nothing.
bool commandRequest(int quantity, int startPosition, TPrintRequest& request) {
    TPrintRequest::Init(request);
    if (quantity == -1)
        request.Mode = TPrintRequest::ModeUnlimited;
    else if (quantity == -2)
        request.Mode = TPrintRequest::ModeVariable;
    else if (quantity > 0)
        request.Quantity = quantity;
    else
        return false;
    request.StartPosition = startPosition;
    return true;
}

}  // namespace

TPrintClient::TDevModeCopy::TDevModeCopy(TLabel& label) : Handle(label.Printer.CopyDevMode()) {
    if (Handle) Record = static_cast<DEVMODE*>(GlobalLock(Handle));
}

TPrintClient::TDevModeCopy::~TDevModeCopy() {
    if (!Handle) return;
    GlobalUnlock(Handle);
    GlobalFree(Handle);
}

TPrintClient::TPrintClient(int& printsRunning) : PrintsRunning(printsRunning) {}

TPrintClient::~TPrintClient() {
    if (!IsSessionOpen()) return;
    try {
        SessionEnd();
    } catch (const std::exception& failure) {
        platform::WriteNotice("SESSIONEND failed: " + FailureText(failure));
    }
}

// A job's print of a label whose check marks objects as not printable as designed (a
// text that does not fit its box, an object outside the label, a barcode the engine
// cannot encode): each is named with its reason for every print, and the print is
// refused before a page is written unless invalid elements are printed.
void TPrintClient::CheckInvalidObjects(TLabel& label) {
    const std::string path = label.GetDocumentPath();
    bool invalid = false;
    for (TObject* object : label.GetObjects()) {
        if (object->Status != 1) continue;
        // A symbol that shows a variable is laid out and checked with each value it prints,
        // and any object that shows one is checked against the label with each value.
        if (object->Var &&
            (object->Kind == TObject::KindBarcode || (label.LeavesLabel(*object) && !object->IsUnsupportedByPrinter())))
            continue;
        invalid = true;
        NameObject((path.empty() ? TOutwardText("The label") : TOutwardText::Utf8(path)) + ": the object " +
                   TOutwardText::FromModel(object->Name) +
                   " cannot print as designed: " + TOutwardText::FromModel(object->StatusText));
    }
    if (invalid && !DeskTop().PrintInvalidElements)
        throw std::runtime_error(
            "the label has objects that cannot print as designed, and invalid elements are not "
            "printed; nothing was printed.");
}

void TPrintClient::NameObject(const TOutwardText& named) {
    platform::WriteNotice(named);
    NamedObjects = true;
}

void TPrintClient::RaiseOnFailure(bool printed, int failure) {
    if (SessionLabel->Printer.IsAborted()) raiseAbort({}, failure);
    if (!printed) throw TXOwl(TextPrinterFailed);
}

void TPrintClient::PrintLabel(vordView* view, TLabel& label, TPrintRequest& request, int mode, const char* port) {
    TVordPrinter& printer = label.Printer;
    TPrintDialog::TData& setup = printer.GetSetup();
    const std::string driver = setup.GetDriverName(), device = setup.GetDeviceName(), output = setup.GetOutputName();
    const std::string documentPath = view ? view->GetDocumentPath() : label.GetDocumentPath();

    if (mode == TProduction::ModeCommand) CheckInvalidObjects(label);
    std::string printFile;
    if (request.PrintToFile) {
        printFile = choosePrintFile(view, documentPath);
        if (printFile.empty()) return;
    }
    const TDevModeCopy devMode(label);
    const std::string title = titleFor(view, label);
    const bool download = DeskTop().DownloadRunning;
    const int savedPage = label.Settings.CurrentPage;
    // Whatever happens, the printer gets its names back and the label its page.
    const OnExit restore([&] {
        if (!printFile.empty()) printer.SetOutputName(nullptr);
        if (!printFile.empty() || download) setup.SetDevNames(driver, device, output);
        label.Settings.CurrentPage = savedPage;
    });
    if (download) prepareDownload(label, documentPath, driver, device);

    bool printed = false;
    bool defaultsChanged = false;
    bool stopped = false;
    std::string stopPlace;
    TOutwardText refusal;
    std::vector<TOutwardText> misplaced;
    int failure = 0;
    TJobOutput target;
    {
        APXPrintOut printout(printer, title, view, label, mode, request);
        printout.SetOwnDriver(label.GetVisor().IsDriverPresent());
        printout.SetDevMode(devMode.Record);
        const TRunningPrint running(PrintsRunning);
        if (DeskTop().SplitJob && !printout.IsOwnDriver()) printer.SetSplitJob(true, DeskTop().SplitCount);
        // A print from the menu goes beside its label file; an unsaved label's, and a job's,
        // into the labels folder.
        const bool besideLabel = mode == TProduction::ModePrintDialog && !documentPath.empty();
        const std::string folder = besideLabel ? std::filesystem::path(documentPath).parent_path().native() : "";
        target = outputOf(label, printFile, port, title, folder, mode == TProduction::ModePrintDialog);
        setOutput(label, target);
        printed = printer.Print(view, printout, false, !download);
        defaultsChanged = printout.GetProduction().AreDefaultsChanged();
        stopped = printout.GetProduction().IsStoppedByError();
        stopPlace = printout.GetProduction().GetStopPlace();
        refusal = printout.GetProduction().GetRefusal();
        failure = printout.GetProduction().GetFailureId();
        misplaced = printout.GetProduction().GetMisplacedObjects();
    }
    EndJobOutput(target);
    // Printed anyway, each is named once a print; a refused print names its object in its failure.
    if (refusal.Empty())
        for (const TOutwardText& text : misplaced) NameObject(text);
    if (defaultsChanged && view) view->GetDocument().SetDirty(true);
    afterPrint(view, label);
    if (const int signal = platform::StopRequested(); signal && (printed || printer.IsAborted())) {
        // Told first: at a screen the naming waits in a message box, where the signal ends the program.
        platform::WriteNotice(
            stoppedText("The print of " + TOutwardText::Utf8(documentPath.empty() ? title : documentPath), signal,
                        request.Printed, !printed));
        if (printed) announce(printer, target, mode);
        return;
    }
    if (stopped && mode == TProduction::ModeCommand) {
        // The labels before the failure are made and named; the print failed all the same.
        if (printed && !printer.IsAborted()) announce(printer, target, mode);
        throw platform::TOutwardError(stopText(request.Printed, stopPlace));
    }
    if (printer.IsAborted()) raiseAbort(refusal, failure);
    if (!printed) throw TXOwl(TextPrinterFailed);
    announce(printer, target, mode);
    if (mode == TProduction::ModePrintDialog && !platform::IsUnattended()) showNamedObjects(view, misplaced);
}

void TPrintClient::PrintFromCommand(int quantity, int startPosition, const char* port, int source,
                                    vordDocument& document) {
    TLabel* label = document.GetLabel();
    if (!label) return;
    vordView* view = viewOf(*label);
    TPrintRequest request;
    if (!commandRequest(quantity, startPosition, request)) return;

    // Variable Values shows the values again afterwards, also after a failure.
    const OnExit refresh([label] { label->ShowValuesAfterPrint(); });
    if (source == kJobRun) {
        // A job print never leaves the label marked as changed.
        const bool wasDirty = document.IsDirty();
        const OnExit keepClean([&document, wasDirty] {
            if (!wasDirty && document.IsDirty()) document.SetDirty(false);
        });
        PrintLabel(view, *label, request, TProduction::ModeCommand, port);
    } else if (Simulator) {
        Simulator(view, *label, request, source);
    } else {
        platform::WriteNotice("PRINT in a test run: the test run is not available, nothing is shown");
    }
}

void TPrintClient::SessionStart(const char* port, int source, vordDocument& document) {
    if (IsSessionOpen()) SessionEnd();
    TLabel* label = document.GetLabel();
    if (!label) return;
    CheckInvalidObjects(*label);
    SessionLabel = label;
    SessionDocument = &document;
    SessionView = viewOf(*label);
    SessionSource = source;
    SessionDefaultsChanged = false;
    SessionSheets.Start();
    SessionLabels = TSessionLabels();
    // The session's run prints the labels its prints make, as many as are ready.
    TPrintRequest::Init(SessionRequest);
    SessionRequest.Quantity = 0;

    // Until the job is open, any failure takes the session down again, ending the job
    // if it had begun.
    bool began = false, opened = false;
    const OnExit undo([this, &began, &opened] {
        if (opened) return;
        if (began) {
            SessionLabel->Printer.AbortJob();
            SessionLabel->Printer.EndSession();
        }
        CloseSession();
    });
    SessionDevMode = std::make_unique<TDevModeCopy>(*label);
    const std::string title = titleFor(SessionView, *label);
    SessionSavedPage = label->Settings.CurrentPage;
    SessionPrintout = std::make_unique<APXPrintOut>(label->Printer, title, SessionView, *label, source, SessionRequest);
    SessionPrintout->SetOwnDriver(label->GetVisor().IsDriverPresent());
    SessionPrintout->SetDevMode(SessionDevMode->Record);
    SessionPrintout->DrawLabelsOf(SessionLabels);
    SessionRunning = std::make_unique<TRunningPrint>(PrintsRunning);
    SessionOutput = outputOf(*label, std::string(), port, title);
    setOutput(*label, SessionOutput);
    label->Printer.BeginSession(SessionView, *SessionPrintout, false, true);
    began = true;
    opened = true;
}

bool TPrintClient::PrintSessionSheets(int32_t quantity) {
    const TVordPrinter& printer = SessionLabel->Printer;
    if (quantity <= SessionRequest.Quantity) return printer.GetError() > 0 && !printer.IsAborted();
    // The first sheet keeps the empty positions of the session's first print.
    if (SessionRequest.Quantity == 0) SessionRequest.StartPosition = SessionSheets.SessionStartOffset;
    SessionRequest.Mode = TPrintRequest::ModeCount;
    SessionRequest.Quantity = quantity;
    SessionPrintout->GetProduction().SetQuantity(quantity);
    return SessionLabel->Printer.PrintSessionPages();
}

void TPrintClient::SessionPrint(int quantity, int startPosition) {
    if (!SessionPrintout || !SessionLabel) return;
    TLabel& label = *SessionLabel;
    const int perSheet = SessionPrintout->GetProduction().GetLabelsPerPage();
    // The print leaves the empty positions to the session's sheets, but goes through its
    // own sheets as the PRINT of the line does, so that it makes and checks its labels
    // in the same steps.
    TPrintRequest request;
    const bool prints = commandRequest(quantity, startPosition, request);
    if (prints) CheckInvalidObjects(label);
    // A line that fails leaves the session as it was before it.
    const TSessionSheets before = SessionSheets;
    SessionSheets.Print(startPosition, perSheet);
    if (!prints) return;

    // The print makes its labels now, with the values set before it, and puts each into
    // the objects as a PRINT of the line does. They join the session's labels when a
    // PRINT of the line would have printed them: all of them when it held, those before
    // a failed evaluation when one stopped it, none when it failed otherwise.
    TSessionLabels made;
    bool held = false, stopped = false;
    int failure = 0;
    TOutwardText refusal;
    std::string stopPlace;
    std::vector<TOutwardText> misplaced;
    {
        APXPrintOut print(label.Printer, SessionPrintout->GetTitle(), SessionView, label, SessionSource, request);
        print.MakeLabelsFor(made);
        held = label.Printer.MakeSessionPrint(print, {});
        const TProduction& run = print.GetProduction();
        refusal = run.GetRefusal();
        failure = run.GetFailureId();
        stopped = run.IsStoppedByError();
        stopPlace = run.GetStopPlace();
        SessionDefaultsChanged = SessionDefaultsChanged || run.AreDefaultsChanged();
        misplaced = run.GetMisplacedObjects();
    }
    // A stop asked for from outside leaves the job to the session's end, which prints nothing more.
    if (platform::StopRequested()) return;
    const bool failed = !held || !refusal.Empty();
    // As a PRINT names them.
    if (refusal.Empty())
        for (const TOutwardText& text : misplaced) NameObject(text);
    if (failed || (stopped && made.GetMade() == 0))
        SessionSheets = before;
    else
        SessionLabels.Append(std::move(made));
    if (!failed) {
        const bool alive = PrintSessionSheets(SessionSheets.Ready(SessionLabels.GetMade(), perSheet));
        RaiseOnFailure(alive, SessionPrintout->GetProduction().GetFailureId());
    }
    // The labels before the failure print with the session, which names them.
    if (stopped) throw platform::TOutwardError(stopText(request.Printed, stopPlace));
    if (failed) raiseAbort(refusal, failure);
}

void TPrintClient::SessionEnd() {
    if (!SessionPrintout || !SessionLabel) return;
    const int signal = platform::StopRequested();
    TVordPrinter& printer = SessionLabel->Printer;
    const std::string label =
        SessionLabel->GetDocumentPath().empty() ? SessionPrintout->GetTitle() : SessionLabel->GetDocumentPath();
    // The job ends, or is aborted when its last labels fail, and the session closes. A
    // job the printer did not take at its end is a failed print too.
    bool ended = false, finished = false;
    {
        const OnExit close([this, &ended, &finished] {
            if (!ended) SessionLabel->Printer.AbortJob();
            finished = SessionLabel->Printer.EndSession();
            if (finished && ended) announce(SessionLabel->Printer, SessionOutput, TProduction::ModeCommand);
            CloseSession();
        });
        // The labels that fill no whole sheet print now; with none waiting, the job only
        // ends. After a stop asked for from outside nothing more is printed.
        const int32_t all = TSessionSheets::AtEnd(SessionLabels.GetMade());
        if (!signal && all > SessionRequest.Quantity) {
            // The failure is read once the pages have run: it is the one that ended them.
            const bool printed = PrintSessionSheets(all);
            RaiseOnFailure(printed, SessionPrintout->GetProduction().GetFailureId());
        }
        ended = true;
    }
    if (signal)
        platform::WriteNotice(stoppedText("The print session of " + TOutwardText::Utf8(label), signal,
                                          SessionRequest.Printed, printer.IsAborted()));
    if (!finished) throw TXOwl(TextPrinterFailed);
}

void TPrintClient::CloseSession() {
    TLabel* label = SessionLabel;
    vordView* view = SessionView;
    const bool defaultsChanged = SessionDefaultsChanged;
    SessionPrintout.reset();
    SessionLabels = TSessionLabels();
    SessionDevMode.reset();
    SessionRunning.reset();
    EndJobOutput(SessionOutput);
    SessionOutput = TJobOutput();
    SessionLabel = nullptr;
    SessionView = nullptr;
    vordDocument* document = std::exchange(SessionDocument, nullptr);
    if (!label) return;
    if (defaultsChanged && document) document->SetDirty(true);
    label->Settings.CurrentPage = SessionSavedPage;
    afterPrint(view, *label);
    label->ShowValuesAfterPrint();
}
