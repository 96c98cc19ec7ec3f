#include "TAppCommandClient.h"

#include "TFileDrop.h"
#include "TVordFrame.h"
#include "commandexecutor.h"
#include "documents/document_link.h"
#include "jobfiles.h"
#include "label_import.h"
#include "platform/TOutwardText.h"
#include "services/application_module.h"
#include "services/commands.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "services/startflags.h"
#include "vordApp.h"
#include "vordChild.h"
#include "vordClient.h"

#include "dialogs/designer/TOpenWizard.h"
#include "documents/TCommonDocData.h"
#include "documents/vordDocument.h"
#include "documents/vordView.h"
#include "label/TLabel.h"
#include "platform/message_service.h"
#include "platform/printers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScopedValueRollback>

#include <memory>

namespace {

constexpr int kErrorNoVariable = 1140;

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<TViewLink*> openViews(vordApp& app) {
    std::vector<TViewLink*> views;
    if (vordClient* client = app.GetClient())
        for (vordChild* child : client->GetChildren())
            if (TViewLink* view = child->GetView()) views.push_back(view);
    return views;
}

// A job's print command: the objects its prints name as not printing as designed count
// for the job, also when the command then fails.
class TNamedObjectsWatch {
public:
    TNamedObjectsWatch(TPrintClient& printing, bool& named) : Printing(printing), Named(named) {
        Printing.TakeNamedObjects();
    }
    ~TNamedObjectsWatch() {
        if (Printing.TakeNamedObjects()) Named = true;
    }
    TNamedObjectsWatch(const TNamedObjectsWatch&) = delete;
    TNamedObjectsWatch& operator=(const TNamedObjectsWatch&) = delete;

private:
    TPrintClient& Printing;
    bool& Named;
};

struct TClientSlot {
    QPointer<vordApp> App;
    std::unique_ptr<TAppCommandClient> Client;
};

TClientSlot& clientSlot() {
    static TClientSlot slot;
    return slot;
}

}  // namespace

TAppCommandClient::TAppCommandClient(vordApp& app) : App(app), Printing(app.PrintsRunning) {
    // A job's PRINT against the active label runs the MDI client's test run.
    Printing.SetSimulator([&app](vordView* view, TLabel& label, TPrintRequest& request, int mode) {
        if (vordClient* client = app.GetClient()) client->SimulatePrint(view, label, request, mode);
    });
}

TViewLink* TAppCommandClient::viewOf(const void* document) const {
    if (!document) return nullptr;
    for (TViewLink* view : openViews(App))
        if (view->GetDocumentId() == document) return view;
    return nullptr;
}

void TAppCommandClient::labelGone(const char* command) {
    platform::WriteNotice(platform::TOutwardText::Utf8(command) + ": the label is no longer open");
    JobFailed = true;
}

vordDocument* TAppCommandClient::documentOf(const void* document) const {
    auto* view = dynamic_cast<vordView*>(viewOf(document));
    return view ? dynamic_cast<vordDocument*>(&view->GetDocument()) : nullptr;
}

const void* TAppCommandClient::FindLabelDocument(const std::string& path) {
    for (TViewLink* view : openViews(App))
        if (view->IsLabelView() && equalNoCase(view->GetDocumentPath(), path)) return view->GetDocumentId();
    return nullptr;
}

const void* TAppCommandClient::OpenLabelDocument(const std::string& path) {
    TDocumentManagerLink* manager = App.GetDocManager();
    const QScopedValueRollback opening(App.JobOpening, true);
    // A job reads its labels and never writes them back.
    if (!manager || !manager->OpenDocument(path, true)) return nullptr;
    TViewLink* view = manager->FindDocumentView(path);
    if (!view) return nullptr;
    if (!view->IsLabelView()) {
        view->CloseDocument();
        return nullptr;
    }
    return view->GetDocumentId();
}

TViewLink* TAppCommandClient::GetLabelView(const void* document) { return viewOf(document); }

std::string TAppCommandClient::GetDocumentPath(const void* document) {
    TViewLink* view = viewOf(document);
    return view ? view->GetDocumentPath() : std::string();
}

bool TAppCommandClient::CloseDocument(const void* document) {
    TViewLink* view = viewOf(document);
    if (!view) return true;
    if (!view->CanClose()) return false;
    view->CloseDocument();
    return true;
}

const void* TAppCommandClient::GetActiveLabel(TViewLink*& view) {
    view = nullptr;
    vordClient* client = App.GetClient();
    vordChild* child = client ? client->GetActiveChild() : nullptr;
    TViewLink* active = child ? child->GetView() : nullptr;
    if (!active || !active->IsLabelView()) return nullptr;
    view = active;
    return active->GetDocumentId();
}

int TAppCommandClient::SetVariableValue(const void* document, const std::string& name, const std::string& value,
                                        int step, int count) {
    TViewLink* view = viewOf(document);
    TLabel* label = view ? view->GetLabel() : nullptr;
    return label ? label->SetVariableValue(name.c_str(), value.c_str(), step, count) : kErrorNoVariable;
}

bool TAppCommandClient::SetPrinter(const void* document, const std::string& printer) {
    TViewLink* view = viewOf(document);
    TLabel* label = view ? view->GetLabel() : nullptr;
    return label && label->SetPrinter(printer);
}

std::string TAppCommandClient::PrintSystemProblem() { return platform::SystemPrintersProblem(); }

bool TAppCommandClient::HasPrintClient() { return App.GetClient() != nullptr; }

void TAppCommandClient::PrintFromCommand(int quantity, int startPosition, const char* port, int source,
                                         const void* document) {
    const TNamedObjectsWatch watch(Printing, JobNamedObjects);
    if (vordDocument* label = documentOf(document))
        Printing.PrintFromCommand(quantity, startPosition, port, source, *label);
    else
        labelGone("PRINT");
}

void TAppCommandClient::SessionStart(const char* port, int source, const void* document) {
    const TNamedObjectsWatch watch(Printing, JobNamedObjects);
    if (vordDocument* label = documentOf(document))
        Printing.SessionStart(port, source, *label);
    else
        labelGone("SESSIONSTART");
}

void TAppCommandClient::SessionPrint(int quantity, int startPosition) {
    const TNamedObjectsWatch watch(Printing, JobNamedObjects);
    Printing.SessionPrint(quantity, startPosition);
}

void TAppCommandClient::SessionEnd() { Printing.SessionEnd(); }

bool TAppCommandClient::ImportLabelFile(int library, int format, const std::string& source,
                                        const std::string& destination) {
    return ::ImportLabelFile(library, format, source, destination);
}

bool TAppCommandClient::SaveImportedLabel(const std::string& convertedPath, const std::string& target) {
    TLabel* label = ReadConvertedLabel(convertedPath);
    if (!label) return false;
    TCommonDocData::HandOver(label, false);
    vordDocument saved;
    if (!saved.InitDoc()) return false;
    saved.SetDocPath(target);
    return saved.Commit(true);
}

void TAppCommandClient::CloseMainWindow(int exitStatus) {
    TVordFrame* frame = App.GetMainWindow();
    if (!frame) return;
    // A window that a person closed while a job waited is not asked again.
    if (frame->IsClosed() || frame->close()) App.ExitCode = exitStatus;
}

bool TAppCommandClient::IsMainWindowOpen() { return App.GetMainWindow() && !App.GetMainWindow()->IsClosed(); }

bool TAppCommandClient::HasDisplay() { return !NoDisplay; }

void TAppCommandClient::RegisterInfo() { App.RegisterInfo(); }

int TAppCommandClient::ChildCount() {
    vordClient* client = App.GetClient();
    return client ? client->ChildCount : 0;
}

void TAppCommandClient::OpenFiles(const std::vector<std::string>& paths) {
    std::vector<TFileDrop> files;
    files.reserve(paths.size());
    for (const std::string& path : paths) files.emplace_back(path, QPoint(), false);
    App.AddFiles(files);
}

void TAppCommandClient::RunOpenWizard() {
    TVordFrame* frame = App.GetMainWindow();
    TOpenWizard wizard(frame, &ApplicationModule(), GetLanguageModule());
    if (wizard.Execute() != platform::IDOK) return;
    switch (wizard.Choice) {
        case TOpenWizard::ChoiceNew:
        case TOpenWizard::ChoiceOpen: PostCommand(frame, wizard.Choice); break;
        // A recent file opens as the recent-files menu opens it, whatever it holds.
        case TOpenWizard::ChoiceRecent: OpenFiles({wizard.ChosenFile}); break;
        default: break;
    }
}

const void*& TAppCommandClient::CmdDoc() { return App.CmdDoc; }
TViewLink*& TAppCommandClient::CmdView() { return App.CmdView; }
bool& TAppCommandClient::CmdDocOwned() { return App.CmdDocOwned; }
std::string& TAppCommandClient::CmdPort() { return App.CmdPort; }
int& TAppCommandClient::CloseMode() { return App.CloseMode; }

TAppCommandClient* GetCommandClient() {
    vordApp* app = vordApp::Instance();
    TClientSlot& slot = clientSlot();
    if (!app) return nullptr;
    if (slot.Client && slot.App == app) return slot.Client.get();
    slot.App = app;
    slot.Client = std::make_unique<TAppCommandClient>(*app);
    // A session still open when the message loop ends is ended while its label lives.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, app, [] {
        TClientSlot& current = clientSlot();
        if (current.Client && current.Client->GetPrintClient().IsSessionOpen()) {
            try {
                current.Client->GetPrintClient().SessionEnd();
            } catch (const std::exception& failure) {
                platform::WriteNotice("SESSIONEND failed: " + FailureText(failure));
            }
        }
    });
    return slot.Client.get();
}

void InstallCommandInterface() {
    vordApp::SetCommandLineProcessor([](vordApp&) {
        if (TAppCommandClient* client = GetCommandClient()) ProcessCommandLine(*client, Arguments);
    });
}
