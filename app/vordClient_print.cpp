// The File menu's print commands of the MDI client: print, test run, printer set-up,
// the printer's own settings, and the export for a stand-alone printer.
#include "vordClient.h"

#include "TAppCommandClient.h"
#include "TIPelldropProxy.h"
#include "printer_check.h"
#include "vordApp.h"
#include "vordChild.h"

#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "services/TRegProfile.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "services/tracelog.h"
#include "documents/APXProdDialog.h"
#include "documents/TDocument.h"
#include "documents/TPreviewRun.h"
#include "documents/TPrintRequest.h"
#include "documents/TProduction.h"
#include "documents/TSimulateDialog.h"
#include "documents/TStockView.h"
#include "printing/printer_properties.h"
#include "printing/printer_table.h"
#include "documents/vordView.h"
#include "label/TLabel.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"
#include "variables/modes.h"

#include "platform/TXAuto.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/devmode.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/printers.h"

#include <algorithm>

namespace {

constexpr int kTextUserAbort = 6515, kTextNotInstalled = 1290, kTextNeverSaved = 1197;

// The test run shows the run's labels in the view: the positions the start position
// leaves empty are skipped on the first sheet only (the run clears it afterwards).
class TTestRunPreview : public TPreviewRun {
public:
    explicit TTestRunPreview(TProduction& run) : Run(run) {}
    int GetFirstSheetSkip() const override { return Run.GetRequest().StartPosition; }
    int PrepareLabel(int index) override { return Run.PrepareLabel(index); }

private:
    TProduction& Run;
};

// The values the print dialog typed into the label's variables (it sets them as a job
// does), to be put back after a pass of a test run stepped them on.
class TTypedValues {
public:
    explicit TTypedValues(TLabel& label) {
        for (TVar* var : label.GetVariables())
            if (auto* prompted = dynamic_cast<TPromptVar*>(var); prompted && var->InputType == TVar::FromOutside)
                Typed.push_back({prompted, prompted->Value, prompted->SavedValue});
    }
    void Restore() const {
        for (const TTyped& typed : Typed) {
            typed.Var->Value = typed.Value;
            typed.Var->SavedValue = typed.Saved;
        }
    }

private:
    struct TTyped {
        TPromptVar* Var;
        std::string Value, Saved;
    };
    std::vector<TTyped> Typed;
};

TPrintClient* printClient() {
    TAppCommandClient* client = GetCommandClient();
    return client ? &client->GetPrintClient() : nullptr;
}

// Runs one print or test run of the menu; true when it came to its end. A failure ends
// only this run and the designer goes on: the print core has told why a run of its own
// stopped (TXOwl), any other failure is told here.
template <typename Run>
bool guardedRun(QWidget* parent, const char* road, Run&& run) {
    try {
        run();
        return true;
    } catch (const TXOwl& failure) {
        TraceLog("%s ended: %s\r\n", road, failure.what());
    } catch (const std::exception& failure) {
        TraceLog("%s failed: %s\r\n", road, failure.what());
        ErrorStack().PushOutward(FailureText(failure));
        ShowFailureById(parent, TPrintClient::TextPrinterFailed);
    }
    return false;
}

// A print of the menu; true when it came to its end. The request keeps what was asked
// for the next print, which starts at its first sheet again: a print from the step dialog
// of a test run as one from File > Print.
bool printOnce(vordView* view, TLabel& label, TPrintRequest& request) {
    TPrintClient* printing = printClient();
    if (!printing) return false;
    const bool printed = guardedRun(view, "Print from the menu", [&] {
        printing->PrintLabel(view, label, request, TProduction::ModePrintDialog, nullptr);
    });
    request.Printed = 0;
    request.LastSheet = -1;
    request.PrintedAtSheetStart = 0;
    return printed;
}

std::string labelNameOf(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

void markModified(vordChild& child, vordView& view) {
    view.GetDocument().SetDirty(true);
    child.ShowModified(true);
}

}  // namespace

vordView* vordClient::GetActiveLabelView() const {
    vordChild* child = GetActiveChild();
    return child ? dynamic_cast<vordView*>(child->GetClientWindow()) : nullptr;
}

bool vordClient::IsPrintingBusy() const {
    const vordApp* app = vordApp::Instance();
    return (app && app->PrintsRunning != 0) || OnLabelProduction;
}

void vordClient::ReleaseCommandValues(TLabel& label) {
    for (TVar* var : label.GetVariables()) {
        if (var->InputType != TVar::FromOutside) continue;
        var->InputType = var->GetSavedInputType();
        var->SetLifetime(var->GetSavedLifetime());
    }
}

bool vordClient::LoopOnPrintDialog(vordView* view, int dialogMode,
                                   const std::function<bool(vordView&, TLabel&, TPrintRequest&)>& run) {
    TLabel* label = view ? view->GetLabel() : nullptr;
    if (!label) return false;
    TPrintRequest request;
    TPrintRequest::Init(request);
    bool cameToItsEnd = true;
    for (;;) {
        APXProdDialog dialog(this, *label, request, dialogMode, &KeepPromptValues);
        // After a run that did not come to its end the values are offered as they were typed.
        if (!cameToItsEnd) dialog.OfferLastValues();
        if (dialog.Execute() != platform::IDOK) break;
        bool typed = false;
        cameToItsEnd = false;
        guardedRun(view, dialogMode == APXProdDialog::ModePrint ? "Print from the menu" : "Test run", [&] {
            label->PlanPrinterPrompts();
            typed = TProduction::TakesValuesOnLabel(*label);
            if (typed) OnLabelProduction = true;
            cameToItsEnd = run(*view, *label, request);
        });
        if (typed) OnLabelProduction = false;
    }
    ReleaseCommandValues(*label);
    label->ShowValuesAfterPrint();
    return true;
}

void vordClient::CmFilePrint() {
    const bool ran = LoopOnPrintDialog(
        GetActiveLabelView(), APXProdDialog::ModePrint,
        [](vordView& view, TLabel& label, TPrintRequest& request) { return printOnce(&view, label, request); });
    if (ran) RepaintChildren();
}

void vordClient::CmFilePrintPreview() { TestRun(GetActiveLabelView()); }

void vordClient::TestRun(vordView* view) {
    LoopOnPrintDialog(view, APXProdDialog::ModePreview, [this](vordView& view, TLabel& label, TPrintRequest& request) {
        const TPrintRequest asked = request;
        const TTypedValues typed(label);
        bool ran = true, printed = false;
        do {
            // Each pass starts from what was typed, as the request does: a pass steps the
            // counters on as it shows them.
            typed.Restore();
            request.Mode = asked.Mode;
            request.Quantity = asked.Quantity;
            request.Printed = asked.Printed;
            request.LastSheet = asked.LastSheet;
            request.PrintedAtSheetStart = asked.PrintedAtSheetStart;
            request.StartPosition = asked.StartPosition;
            request.PrintToFile = asked.PrintToFile;
            if (request.SimulationState == TPrintRequest::SimulationPrint) {
                ran = printed = printOnce(&view, label, request);
                request.SimulationState = TPrintRequest::SimulationShown;
                RepaintChildren();
            } else {
                request.SimulationState = TPrintRequest::SimulationStepping;
                ran = guardedRun(&view, "Test run",
                                 [&] { SimulatePrint(&view, label, request, TProduction::ModePreview); });
            }
        } while (request.SimulationState == TPrintRequest::SimulationRestart ||
                 request.SimulationState == TPrintRequest::SimulationPrint);
        // A test run prints nothing: the counters stay where they were, and the values
        // typed are offered again. A print offers what follows it, as File > Print does.
        if (!printed) typed.Restore();
        return ran && printed;
    });
}

void vordClient::SimulatePrint(vordView* view, TLabel& label, TPrintRequest& request, int mode) {
    TCountRecord record;
    TProduction run(view, label.Printer, label, mode, request, record);
    TTestRunPreview preview(run);
    const int savedPage = label.Settings.CurrentPage;
    auto repaint = [view] {
        if (!view) return;
        view->viewport()->update();
        view->viewport()->repaint();
    };
    if (view) view->SetProduction(&preview);
    label.Printer.ClearError();
    // Only a leaving on the label during this run stops it.
    label.OnLabelPrompting = 0;

    run.BeginRun();
    if (label.Printer.GetError() < 0) {
        if (view) view->SetProduction(nullptr);
        label.Printer.ClearError();
        label.SetProduction(nullptr);
        label.ShowValuesAfterPrint();
        repaint();
        return;
    }

    bool left = false;
    run.ResetVariables();
    int prepared = TProduction::PageStop;
    try {
        prepared = run.PreparePage(true);
    } catch (const std::exception&) {
        prepared = TProduction::PageStop;
    }
    if (prepared < 0) {
        label.Printer.AbortJob();
        left = true;
    } else if (prepared > 0) {
        request.Mode = TPrintRequest::ModeCount;
        request.Quantity = prepared;
    }

    int shown = 0;
    bool autoStep = false;
    const QRect frame = view ? QRect(view->mapToGlobal(QPoint(0, 0)), view->size()) : QRect();
    TPoint corner(frame.x() + frame.width(), frame.y() + frame.height());
    while (!left && label.Printer.GetError() >= 0) {
        const int perSheet = run.GetLabelsPerPage();
        shown += perSheet - request.StartPosition;
        int onSheet = perSheet;
        if (request.Mode == TPrintRequest::ModeCount && request.Quantity < shown) {
            onSheet -= shown - request.Quantity;
            shown = request.Quantity;
        }
        if (view) {
            view->SetPreviewCount(onSheet);
            view->SetMode(vordView::ModePreview);
        }
        for (int page = 1; page <= std::max(1, label.Settings.nPages) && !left; ++page) {
            label.Settings.CurrentPage = page;
            repaint();
            // The values were being typed on the label, and the operator left with Esc.
            if (label.OnLabelPrompting == TLabel::PromptCancelled) {
                left = true;
                if (view) view->RestoreMouseMode();
                label.OnLabelPrompting = 0;
                break;
            }
            TSimulateDialog step(view, shown, onSheet, request, &autoStep, &corner, mode);
            if (step.Execute() != TSimulateDialog::NextId) left = true;
        }
        if (left) break;
        if (view) view->RestoreMouseMode();
        if (request.Mode == TPrintRequest::ModeCount && request.Quantity <= shown) break;
        int next = TProduction::PageStop;
        try {
            next = run.PreparePage(false);
        } catch (const std::exception&) {
            next = TProduction::PageStop;
        }
        if (next < 0) {
            left = true;
        } else if (next > 0) {
            request.Mode = TPrintRequest::ModeCount;
            request.Quantity = next + shown;
        }
    }

    run.EndRun();
    label.Settings.CurrentPage = savedPage;
    if (view) {
        view->SetProduction(nullptr);
        view->SetMode(label.GetSelectionScreenRect(false).IsEmpty() ? vordView::ModePointer : vordView::ModeSelected);
    }
    label.Printer.ClearError();
    repaint();
    if (left) throw TXOwl(kTextUserAbort);
}

void vordClient::CePrint(TCommandEnabler& enabler) {
    vordView* view = GetActiveLabelView();
    TLabel* label = view ? view->GetLabel() : nullptr;
    enabler.Enable(!IsPrintingBusy() && label && label->Printer.GetSetup().Error == 0 && !label->PageView);
}

void vordClient::CmPrinterSetup() {
    vordChild* child = GetActiveChild();
    if (!child) return;
    if (auto* view = dynamic_cast<vordView*>(child->GetClientWindow())) {
        TLabel* label = view->GetLabel();
        if (!label || label->Settings.DefaultPrinter) return;
        label->SetPrinterDC(nullptr);
        TPrintDialog::TData& setup = label->Printer.GetSetup();
        if (setup.GetDeviceName().empty()) return;
        const DEVMODE* before = setup.GetDevMode();
        const int16_t oldOrientation = before ? before->dmOrientation : 0;
        const int16_t oldPaper = before ? before->dmPaperSize : 0;
        // Only a printer outside the table asks again; Cancel, even after such a printer
        // was chosen, leaves the set-up as it was before the command.
        const TPrintDialog::TData previous = setup;
        do {
            if (label->Printer.RunPageSetup(this) != platform::IDOK) {
                setup = previous;
                return;
            }
        } while (!IsPrinterInstalled(setup.GetDeviceName()));
        if (DEVMODE* after = setup.GetDevMode()) {
            if (after->dmOrientation != oldOrientation) label->OrientationChanged = label->TurnObjectsPending = true;
            if (oldPaper == DMPAPER_USER && after->dmPaperSize != DMPAPER_USER) label->CustomPaperUnavailable = true;
            if (label->Settings.MediaSheets && after->dmPaperSize == DMPAPER_USER && oldPaper != DMPAPER_USER)
                label->SheetBecameCustom = true;
            if (after->dmPaperSize < DMPAPER_USER)
                for (const platform::PaperInfo& paper : platform::PrinterPapers(setup.GetDeviceName()))
                    if (paper.code == after->dmPaperSize) {
                        after->dmPaperWidth = static_cast<int16_t>(paper.extent.width);
                        after->dmPaperLength = static_cast<int16_t>(paper.extent.length);
                        break;
                    }
        }
        markModified(*child, *view);
        view->RefreshLabel();
        view->viewport()->update();
    } else if (auto* stock = dynamic_cast<TStockView*>(child->GetClientWindow())) {
        TLabel* label = stock->GetLabel();
        if (!label) return;
        label->Printer.RunPageSetup(this);
        label->PrinterNotDefined = false;
        stock->MarkModified();
        stock->RefreshLabel();
        stock->viewport()->update();
    }
}

void vordClient::CmPrinterProperties() {
    vordChild* child = GetActiveChild();
    auto* view = child ? dynamic_cast<vordView*>(child->GetClientWindow()) : nullptr;
    TLabel* label = view ? view->GetLabel() : nullptr;
    if (!label) return;
    label->SetPrinterDC(nullptr);
    TPrintDialog::TData& setup = label->Printer.GetSetup();
    if (setup.GetDeviceName().empty()) return;
    if (HGLOBAL copy = label->Printer.CopyDevMode()) {
        auto* edited = static_cast<DEVMODE*>(GlobalLock(copy));
        const int16_t oldOrientation = edited->dmOrientation;
        if (EditPrinterDevMode(this, edited)) {
            setup.SetDevMode(edited, GlobalSize(copy));
            if (edited->dmOrientation != oldOrientation) label->OrientationChanged = label->TurnObjectsPending = true;
        }
        GlobalUnlock(copy);
        GlobalFree(copy);
    }
    markModified(*child, *view);
    view->RefreshLabel();
    view->viewport()->update();
}

void vordClient::CePrinterSetup(TCommandEnabler& enabler, int id) {
    vordChild* child = GetActiveChild();
    if (IsPrintingBusy() || !child) {
        enabler.Enable(false);
        return;
    }
    TViewLink* link = child->GetView();
    TLabel* label = link ? link->GetLabel() : nullptr;
    const bool setupOk = label && label->Printer.GetSetup().Error == 0;
    if (dynamic_cast<vordView*>(child->GetClientWindow()))
        enabler.Enable(setupOk && (id == CmPrinterPropertiesId || !label->Settings.DefaultPrinter));
    else
        enabler.Enable(link && !link->IsLabelView() && setupOk);
}

void vordClient::CmDownload() {
    try {
        DownloadLabel();
    } catch (const TXAuto& failure) {
        platform::UnicodeMessageBox(QString::fromStdString(failure.what()),
                                    platform::AnsiToUnicode(LoadResString(1002)),
                                    platform::MB_OK | platform::MB_ICONHAND, GetMainWindow());
    }
}

void vordClient::DownloadLabel() {
    if (TRegProfile("Special", false, false).GetInt("PelldropInstalled", 0) == 0) {
        ShowMessageById(nullptr, kTextNotInstalled);
        return;
    }
    vordView* view = vordApp::Instance() ? GetActiveLabelView() : nullptr;
    TLabel* label = view ? view->GetLabel() : nullptr;
    if (!label) return;
    const std::string path = view->GetDocumentPath();
    if (path.empty()) {
        ShowMessageById(nullptr, kTextNeverSaved);
        return;
    }
    if (const int refused = label->CheckForDownload(true)) {
        ShowMessageById(nullptr, refused);
        return;
    }

    TPrintRequest request;
    TPrintRequest::Init(request);
    request.Quantity = 1;
    bool printed = false;
    // While the label is stored, its variables print as the printer's references to them.
    DeskTop().DownloadRunning = true;
    SetLabelStoringMode(true);
    label->PlanPrinterPrompts();
    if (TPrintClient* printing = printClient())
        printed = guardedRun(view, "Export for a stand-alone printer", [&] {
            printing->PrintLabel(view, *label, request, TProduction::ModePrintDialog, nullptr);
        });
    SetLabelStoringMode(false);
    DeskTop().DownloadRunning = false;
    label->ShowValuesAfterPrint();
    RepaintChildren();

    // The downloader gets the files only when the print wrote them whole.
    if (!printed) return;
    TIPelldropProxy downloader;
    downloader.Bind(TIPelldropProxy::ProgId);
    downloader.Download(DeskTop().ExportDir, labelNameOf(path),
                        static_cast<int32_t>(static_cast<uint32_t>(effectiveWinId())));
    downloader.Unbind();
}

void vordClient::CeDownload(TCommandEnabler& enabler) {
    if (IsPrintingBusy())
        enabler.Enable(false);
    else
        enabler.Enable(DeskTop().AlwaysEnableExportToPocket || GetActiveLabelView() != nullptr);
}
