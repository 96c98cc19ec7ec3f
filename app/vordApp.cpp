#include "vordApp.h"

#include "TAppCommandClient.h"
#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "TFileDrop.h"
#include "services/TLanguageModule.h"
#include "services/TVordError.h"
#include "TSplashDialog.h"
#include "TVordFrame.h"
#include "services/application_module.h"
#include "platform/TModule.h"
#include "commandline.h"
#include "services/commands.h"
#include "controls/goodies.h"
#include "platform/window_ids.h"
#include "documents/doc_manager_setup.h"
#include "documents/document_link.h"
#include "documents/vordDocManager.h"
#include "commandexecutor.h"
#include "globals.h"
#include "platform/help.h"
#include "jobfiles.h"
#include "services/messages.h"
#include "printer_check.h"
#include "services/process.h"
#include "registration.h"
#include "services/startflags.h"
#include "services/tracelog.h"
#include "services/utilities.h"
#include "vordChild.h"
#include "vordClient.h"

#include "printing/TVordBasePrinter.h"
#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"
#include "platform/registry.h"
#include "variables/TFormat.h"
#include "database/database_errors.h"
#include "dialogs/TPasswordDialog.h"
#include "workspace/TAlignControlBar.h"
#include "workspace/TButtonGadget.h"
#include "workspace/TDBControlBar.h"
#include "workspace/TDockableControlBarEx.h"
#include "workspace/TUnitButton.h"
#include "workspace/TErrorDialog.h"
#include "platform/help_window.h"
#include "platform/message_box.h"
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TGadgetWindow.h"
#include "workspace/TFlatSeparatorGadget.h"
#include "workspace/THarborEx.h"
#include "label/TFontCache.h"
#include "workspace/TTextControlBar.h"
#include "workspace/TVControlBar.h"
#include "workspace/TVordStatusBar.h"
#include "workspace/vordToolBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

vordApp* instance = nullptr;
vordApp::TCommandLineProcessor commandLineProcessor;
vordApp::TDocManagerFactory docManagerFactory;

constexpr int kLabelViewIcon = 1002, kStockViewIcon = 1003, kFrameIcon = kProgramIcon;
constexpr char kInstallerKey[] = "SOFTWARE\\Brimvale\\Kilnset\\3.0";
constexpr char kInstallerProgram[] = "kilnset.exe";
constexpr char kCheckProgram[] = "vcheck.exe";
// A recent file that is gone.
constexpr int kFileNotFoundId = 32504;
constexpr int kSeparator = 0;
constexpr int kToggle = -1;  // the next button in the table is a toggle button

// The speed bar's gadgets in order: command ids, 0 for a separator, a toggle button
// marked by a preceding kToggle.
const std::vector<int> kSpeedBar = {24331, 24332, 24333, kSeparator, 24322, 24323, 24324, kSeparator, 24321,
                                    24329, kSeparator, 24342, 24337, 24340, kSeparator, 116, 115, 117,
                                    kSeparator, kToggle, 165, kToggle, 166, kSeparator, kToggle, 109,
                                    kToggle, 150, kToggle, 153, kToggle, 154, kSeparator, 2001};

struct TBarInfo {
    int WindowId;
    int Slot;  // -1: the toolbox
};
const TBarInfo kBars[] = {{11100, -1}, {11101, 0}, {11104, 3}, {11105, 4}};

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool hasExtension(const std::string& name, std::string_view extension) {
    return name.size() > extension.size() && sameText(std::string_view(name).substr(name.size() - extension.size()),
                                                      extension);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

QFont dialogFont() {
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}

QFont gadgetFont() {
    QFont font = QApplication::font();
    font.setPointSize(10);
    return font;
}

// Every button of a bar shows its command's tooltip, and the status bar the command's
// hint while the mouse is over the button.
void giveHints(TVordFrame& frame, QWidget& bar) {
    for (TButtonGadget* button : bar.findChildren<TButtonGadget*>())
        button->setToolTip(platform::AnsiToUnicode(frame.GetHintText(button->GetId(), true)));
    if (auto* gadgets = dynamic_cast<TGadgetWindow*>(&bar)) gadgets->SetHintMode(TGadgetWindow::EnterHints);
}

}  // namespace

const std::array<int, 26> vordApp::ActiveChildCommands = {207, 205, 206, 201, 204, 208, 203, 210, 108,
                                                          107, 202, 209, 120, 121, 430, 431, 413, 414,
                                                          415, 416, 421, 417, 418, 419, 420, 422};

void vordApp::SetCommandLineProcessor(TCommandLineProcessor processor) {
    commandLineProcessor = std::move(processor);
}

void vordApp::SetDocManagerFactory(TDocManagerFactory factory) { docManagerFactory = std::move(factory); }

vordApp::vordApp(std::vector<std::string> commandLine)
    : THarborManagement(LayoutKey), Name(*AppReg().Lookup("appname")), CommandLine(std::move(commandLine)) {
    instance = this;
    RecentFiles.SetMessageHandler([this](int id) { CmMruFile(id); });
    if (docManagerFactory) DocManager = docManagerFactory(*this);
}

vordApp::~vordApp() {
    qApp->removeEventFilter(this);
    if (HelpMode) EndHelpMode();
    SaveSettings();
    // Messages shown from here on have no frame to sit on, and the dialogs registered at
    // the start go with the application that registered them.
    if (GetMainWindow() == Frame.get()) SetMainWindow(nullptr);
    SetErrorDialogRunner(nullptr);
    SetPasswordPrompt(nullptr);
    Frame.reset();
    Splash.reset();
    DocManager.reset();
    DestructGlobals();
    instance = nullptr;
}

vordApp* vordApp::Instance() { return instance; }

// While the frame is there, its texts can say why a save failed; the save at the very
// end then finds nothing more to write.
void vordApp::SaveSettings() {
    if (Frame) Frame->CleanupWindow();
    if (!AutomationRun) DeskTop().Save(false);
}

void vordApp::SaveForSignal() {
    // Nobody is asked anything now: a save that fails is told on the standard error.
    platform::SetUnattended(true);
    // A print session a job left open keeps the labels it printed.
    if (TAppCommandClient* client = GetCommandClient()) EndJobRun(*client, kJobSucceeded);
    if (!DeskTop().Silent && !SaveWindowPlacement()) DeskTop().ReportNotSaved();
    SaveSettings();
}

vordClient* vordApp::GetClient() const { return Frame ? Frame->GetClientWindow() : nullptr; }

void vordApp::InitInstance() {
    TraceLog("..InitInstance BEGIN\r\n");
    InitMainWindow();
    if (!BreakMessageLoop) {
        if (!Frame) throw std::runtime_error("Invalid main window");
        SetMainWindow(Frame.get());
        Frame->SetupWindow();
        switch (ShowCmd) {
            case ShowHidden: break;
            case ShowMinimized: Frame->showMinimized(); break;
            case ShowNormal: Frame->show(); break;
        }
        qApp->installEventFilter(this);
    }
    TraceLog("...MainWindow Created\r\n");
    TraceLog("..InitInstance END\r\n");
    if (!BreakMessageLoop && !DeskTop().Silent) LoadWindowPlacement();
}

void vordApp::CancelStart() {
    BreakMessageLoop = true;
    Splash.reset();
    Frame.reset();
}

void vordApp::CancelStart(const std::exception& failure) {
    if (auto* owl = dynamic_cast<const TXOwl*>(&failure); owl && owl->TextId() != 0) {
        // What was missing, with its path: the text alone does not say which file.
        if (!owl->Detail().empty()) ErrorStack().SetMessage(owl->Detail());
        ShowMessageById(nullptr, owl->TextId());
    } else if (*failure.what())
        platform::UnicodeMessageBox(QString::fromStdString(failure.what()), platform::AnsiToUnicode(Name),
                                    platform::MB_OK);
    CancelStart();
}

void vordApp::InitMainWindow() {
    TDeskTop& desk = DeskTop();
    TraceLog("...InitMainWindow BEGIN\r\n");
    if (!desk.Silent && Arguments.size() <= 1) {
        Splash = std::make_unique<TSplashDialog>(nullptr, SplashResourceId);
        Splash->show();
        Splash->repaint();
        TraceLog("....Splash Created\r\n");
    }
    ShowCmd = desk.HiddenStart || (desk.Silent && NoDisplay) ? ShowHidden : desk.Silent ? ShowMinimized : ShowNormal;
    TraceLog("....StartupInfo set\r\n");
    // A start that fails before the frame is there is told in a box too.
    platform::InstallMessageBoxes();

    try {
        ConstructGlobals();
    } catch (const std::exception& failure) {
        CancelStart(failure);
        return;
    }
    GetLabelTemplate().SetDirectory(desk.LabelsDir);
    GetStockTemplate().SetDirectory(desk.StockDir);
    // The document manager was made before the settings were read.
    if (auto* documents = dynamic_cast<vordDocManager*>(DocManager.get())) SetTemplateFolders(*documents);
    TraceLog("....LabelDir & StockDir Set\r\n");

    auto* client = new vordClient;
    TraceLog("....mdiClient Created\r\n");
    try {
        Frame = std::make_unique<TVordFrame>(Name, MainMenuId, client, true);
    } catch (const std::exception& failure) {
        delete client;
        CancelStart(failure);
        return;
    }
    TraceLog("....Frame Created\r\n");
    SetLanguageModule(Frame->GetLangModule());
    TraceLog("....ResourceModule Got\r\n");

    ResolveHelpFileNames(folderOf(ProgramPath), LoadResString(HelpFileTextId), HelpFileName, HtmlHelpFileName);
    TraceLog("....HelpFileName Set\r\n");
    TErrorDialog::Register();
    TPasswordDialog::Register();
    platform::InstallHelpWindow();
    TModule::SetWindowModule(Frame.get(), &ApplicationModule());
    InitGoodiesLibrary(HelpFileName, &ApplicationModule(), Frame->GetLangModule());
    TraceLog("....Goodies Initialized\r\n");
    // A job printing to a file or an own driver never needs CUPS: it is asked once a queue is.
    if (desk.Silent) platform::DeferSystemPrinters([] { GetCXPrinterInfo(nullptr); });
    InitVPrinter();
    TraceLog("....NPrinter Initialized\r\n");
    // With no display the frame is never seen, nor its picture.
    if (!NoDisplay)
        if (const QPixmap icon = ApplicationModule().LoadBitmap(kFrameIcon); !icon.isNull()) Frame->setWindowIcon(icon);
    TraceLog("....Icons Set\r\n");
    Frame->SetMenu();
    if (!NoDisplay) PreProcessMenu(Frame->menuBar());
    TraceLog("....Menu Set\r\n");

    SetHarbor(new THarborEx(*Frame));
    // A silent run builds its bars once a person sees its window: a job run with nobody
    // there builds none, as their pictures and widgets were most of the start's cost.
    if (!desk.Silent) BuildSpeedBar(*this, *Frame);
    TraceLog("....SpeedBar Set\r\n");
    // With no display nobody reads the status bar, and measuring its fields would load the
    // dialog font only for it; everything that writes to the bar asks whether there is one.
    if (!NoDisplay) {
        auto* statusBar = new TVordStatusBar(Frame.get(), TVordStatusBar::Recessed, 0, dialogFont());
        TraceLog("....StatusBar Created\r\n");
        platform::SetWindowId(statusBar, TVordFrame::StatusBarId);
        Frame->setStatusBar(statusBar);
        Frame->StatusBar = statusBar;
        TraceLog("....StatusBar Initialized\r\n");
    }
    if (!desk.Silent)
        CreateBars();
    else
        Frame->BuildBarsWhenShown([this] { BuildSilentRunBars(); });
    TraceLog("....Docking Initialized\r\n");
    TraceLog("....MainWindow Set\r\n");
    TraceLog("....MenuDescr Set\r\n");

    if (CountPrinters() < 1) {
        TraceLog("....No printers installed\r\n");
        platform::MessageBox(FormatText(LoadResString(NoPrinterTextId), {""}), Name, platform::MB_OK);
        CancelStart();
        return;
    }
    TraceLog("....Getting global formats\r\n");
    NameGlobalFormats();
    TraceLog("....DDE Set\r\n");
    if (Splash) {
        Splash.reset();
        TraceLog("....Splash destroyed\r\n");
    }
    TraceLog("...InitMainWindow END\r\n");
}

void vordApp::CreateBars() {
    const TDeskTop& desk = DeskTop();
    for (const TBarInfo& info : kBars) {
        const bool shown = info.Slot < 0 ? desk.ToolBoxEnabled : desk.ControlBarEnabled[static_cast<size_t>(info.Slot)];
        if (info.Slot < 0) {
            Frame->ToolBox = new vordToolBox(Frame.get(), GetHarbor(), shown, gadgetFont());
            giveHints(*Frame, *Frame->ToolBox);
            Frame->ToolBox->hide();
            continue;
        }
        const std::string caption = LoadResString(info.WindowId - TVordFrame::CaptionOffset);
        TVordControlBar* bar = nullptr;
        TVordFrame* frame = Frame.get();
        if (info.WindowId == TTextControlBar::WindowId)
            bar = new TTextControlBar(info.WindowId, caption.c_str(), frame, GetHarbor(), shown, gadgetFont());
        else if (info.WindowId == TAlignControlBar::WindowId)
            bar = new TAlignControlBar(info.WindowId, caption.c_str(), frame, GetHarbor(), shown, gadgetFont());
        else
            bar = new TDBControlBar(info.WindowId, caption.c_str(), frame, GetHarbor(), shown, gadgetFont());
        giveHints(*Frame, *bar);
        bar->hide();
        Frame->ControlBars[static_cast<size_t>(info.Slot)] = bar;
    }
}

void vordApp::BuildSilentRunBars() {
    // The bars start hidden, and the run leaves the settings of the person's bars as it
    // found them, whatever is shown meanwhile.
    Frame->KeepBarSettings();
    TDeskTop& desk = DeskTop();
    desk.SetToolBoxEnabled(false);
    desk.ControlBarEnabled.fill(false);
    BuildSpeedBar(*this, *Frame);
    // Added to a window that shows already, it shows only when told.
    Frame->SpeedBar->show();
    CreateBars();
    Frame->UpdateCommandEnablers();
}

void vordApp::PressTool(void (vordToolBox::*push)()) {
    if (vordToolBox* toolBox = Frame ? Frame->ToolBox : nullptr) (toolBox->*push)();
}

void vordApp::PressPointerTool() { PressTool(&vordToolBox::PushTool201); }
void vordApp::PressRectangleTool() { PressTool(&vordToolBox::PushTool207); }
void vordApp::PressLineTool() { PressTool(&vordToolBox::PushTool206); }
void vordApp::PressInverseTool() { PressTool(&vordToolBox::PushTool205); }
void vordApp::PressTextTool() { PressTool(&vordToolBox::PushTool204); }
void vordApp::PressSpareTool() { PressTool(&vordToolBox::PushTool211); }
void vordApp::PressPictureTool() { PressTool(&vordToolBox::PushTool203); }
void vordApp::PressBarcodeTool() { PressTool(&vordToolBox::PushTool202); }
void vordApp::NotifyZoomTool() { PressTool(&vordToolBox::PushTool120); }

int vordApp::CountPrinters() {
    // The check program runs beside the designer while the printers are counted; it
    // gets the command line as arguments, never through a shell.
    const QString checkProgram = QString::fromStdString(platform::JoinPath(folderOf(ProgramPath), kCheckProgram));
    QProcess check;
    if (QFileInfo(checkProgram).isExecutable()) {
        QStringList arguments;
        for (const std::string& argument : CommandLine) arguments << QString::fromStdString(argument);
        check.start(checkProgram, arguments);
    }
    const int count = GetCXPrinterInfo(Splash.get());
    if (check.state() != QProcess::NotRunning) {
        check.kill();
        check.waitForFinished();
    }
    return count;
}

void vordApp::NameGlobalFormats() {
    const TLanguageModule* module = GetLanguageModule();
    for (TFormat* format : ApplicationFormats())
        if (format->ID >= 0 && format->ID <= 7)
            if (const std::string* name = module ? module->GetString(FormatNameTextBase + format->ID) : nullptr)
                format->Name = *name;
}

void vordApp::ResolveHelpFileNames(const std::string& folder, const std::string& name, std::string& helpFile,
                                   std::string& htmlHelpFile) {
    std::string candidate = platform::JoinPath(folder, name);
    const size_t nameStart = candidate.size() - name.size();
    const size_t dot = candidate.rfind('.');
    const size_t extensionStart = dot == std::string::npos || dot < nameStart ? candidate.size() : dot;
    const std::string chm = candidate.substr(0, extensionStart) + ".chm";
    auto exists = [](const std::string& path) { return QFileInfo::exists(QString::fromStdString(path)); };
    if (!exists(candidate) && !exists(chm)) {
        std::string base = candidate.substr(nameStart, extensionStart - nameStart);
        if (base.size() > static_cast<size_t>(MaxHelpBaseName)) base.resize(MaxHelpBaseName);
        if (base.size() >= 3) base.replace(base.size() - 3, 3, "eng");
        candidate = candidate.substr(0, nameStart) + base + candidate.substr(extensionStart);
    }
    helpFile = candidate;
    htmlHelpFile = candidate;
    if (size_t hlp = htmlHelpFile.find(".hlp"); hlp != std::string::npos) htmlHelpFile.replace(hlp, std::string::npos, ".chm");
}

int vordApp::Run() {
    if (BreakMessageLoop) return 0;
    const int result = QApplication::exec();
    return result != 0 ? result : ExitCode;
}

bool vordApp::CanClose() {
    if (PrintsRunning != 0) return false;
    const bool allowed = !DocManager || DocManager->CanClose();
    if (allowed && HelpOpen) HelpOpen = ShowHelp(nullptr, HELP_QUIT, 0);
    if (!DeskTop().Silent && !SaveWindowPlacement()) DeskTop().ReportNotSaved();
    return allowed;
}

void vordApp::EvNewView(TViewLink& view) {
    ProgressSetPos(80);
    vordClient* client = GetClient();
    if (!client) {
        ProgressStep();
        return;
    }
    const bool maximize = client->ChildCount == 0 || client->ChildrenMaximized;
    ++client->ChildCount;
    // Every file opened in a window heads the recent files; a temporary copy does not, nor
    // a label a job opens, as a job changes nothing of the user's but what it says.
    if (const std::string path = view.GetDocumentPath(); !JobOpening && !path.empty() &&
                                                         path.find(".tmp") == std::string::npos &&
                                                         path.find(".TMP") == std::string::npos)
        RecentFiles.MoveToTop(path);

    const bool label = view.IsLabelView();
    vordChild* child = nullptr;
    try {
        child = new vordChild(*client, view.GetTitle(), &view);
        if (const QPixmap icon = ApplicationModule().LoadBitmap(label ? kLabelViewIcon : kStockViewIcon); !icon.isNull())
            child->setWindowIcon(icon);
        client->ShowChild(*child, maximize);
        child->UnitButton->setEnabled(true);
        view.AttachToChild(*child);
        child->SetLabel(view.GetLabel());
        if (label) child->Layout(true);
        client->setActiveSubWindow(child);
        view.RefreshLabel();
    } catch (const TXOwl& failure) {
        view.DiscardLabel();
        ShowMessageById(Frame.get(), failure.TextId());
        if (child && child->GetClientWindow()) child->GetClientWindow()->setParent(nullptr);
        view.CloseDocument();
        delete child;
        ProgressStep();
        return;
    }
    ProgressSetPos(90);
    const TDeskTop& desk = DeskTop();
    if (QWidget* window = view.GetWindow()) {
        QPalette colors = window->palette();
        colors.setColor(QPalette::Window, QColor(desk.Background.Red(), desk.Background.Green(), desk.Background.Blue()));
        window->setPalette(colors);
        window->setAutoFillBackground(true);
        if (!desk.SysBackground) window->update();
    }
    if (label) {
        view.CheckObjects();
        view.SetUnit(-2);
        child->SetUnits(view.GetLabelUnit());
        view.ShowLabelStatus(true);
        if (view.GetDocumentPath().empty()) PostCommand(view.GetWindow(), CmLabelSetupId);
    } else {
        view.SetUnit(-2);
        child->ShowDimensions(view.GetLabel());
        child->SetUnits(view.GetLabelUnit());
        view.ShowLabelStatus(false);
    }
    ProgressStep();
}

void vordApp::EvCloseView(TViewLink& view) {
    if (vordClient* client = GetClient()) --client->ChildCount;
    // The command label is forgotten by its document, not by its path: an untitled
    // label has no path to compare.
    if (CmdView && CmdDoc && view.GetDocumentId() == CmdDoc) {
        CmdView = nullptr;
        CmdDoc = nullptr;
        CmdDocOwned = false;
    }
}

void vordApp::CmHelpContents() { HelpOpen = ShowHelp(nullptr, HELP_FINDER, 0); }

void vordApp::CmHelpIndex() { HelpOpen = ShowHelp(nullptr, HELP_FINDER, 0); }

void vordApp::CmOpenJobFile() { RunChosenJobFile(CmOpenJobFileId, kJobRun); }

void vordApp::CmRunJobFile() { RunChosenJobFile(CmRunJobFileId, kTestRun); }

void vordApp::RunChosenJobFile(int command, int source) {
    if (ShowCommandHelp(command)) return;
    if (TAppCommandClient* client = GetCommandClient()) RunMenuJobFile(*client, ChooseJobFile(Frame.get()), source);
}

void vordApp::CeOpenJobFile(TCommandEnabler& enabler) {
    if (Frame)
        for (QObject* holder : Frame->Action(CmOpenJobFileId)->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(holder)) RecentFiles.RebuildMenu(menu);
    enabler.Enable(PrintsRunning == 0);
}

void vordApp::CmMruFile(int id) {
    std::string name;
    // The whole entry: a name cut short would name no file, and its entry could never go.
    RecentFiles.GetMenuText(id, name);
    if (DocManager)
        if (TViewLink* view = DocManager->FindDocumentView(name)) {
            ActivateView(*view);
            return;
        }
    if (!std::filesystem::exists(platform::NativePath(name))) {
        ShowMessageById(Frame.get(), kFileNotFoundId);
        RecentFiles.RemoveEntry(RecentFiles.FindEntry(name));
        return;
    }
    if (!DocManager) return;
    try {
        DocManager->OpenDocument(name, false);
    } catch (const TXOwl& failure) {
        ShowMessageById(Frame.get(), failure.TextId());
        RecentFiles.RemoveEntry(RecentFiles.FindEntry(name));
    }
}

void vordApp::CmClearCache() {
    GetFontCache().Clear();
    EvWinIniChange("clear cache");
}

void vordApp::ActivateView(TViewLink& view) {
    if (vordClient* client = GetClient())
        for (vordChild* child : client->GetChildren())
            if (child->GetView() == &view) client->setActiveSubWindow(child);
}

void vordApp::AddFiles(const std::vector<TFileDrop>& files) {
    for (const TFileDrop& file : files) {
        if (!DocManager) {
            TraceLog(".....No document manager for %s\r\n", file.GetFileName().c_str());
            continue;
        }
        if (TViewLink* view = DocManager->FindDocumentView(file.GetFileName())) {
            ActivateView(*view);
            continue;
        }
        DocManager->OpenDocument(file.GetFileName(), false);
    }
}

void vordApp::EvWinIniChange(const char* section) {
    HKEY key = 0;
    std::string installing = "0";
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kInstallerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        uint8_t value[32];
        uint32_t size = sizeof value, type = 0;
        if (RegQueryValueEx(key, "Installing", nullptr, &type, value, &size) == ERROR_SUCCESS && type == REG_SZ)
            installing.assign(reinterpret_cast<const char*>(value), strnlen(reinterpret_cast<const char*>(value), size));
    }
    const bool running = installing == "1" && IsProcessRunning(kInstallerProgram) == 1;
    if (installing == "1" && !running && key)
        RegSetValueEx(key, "Installing", 0, REG_SZ, reinterpret_cast<const uint8_t*>("0"), 2);
    if (key) RegCloseKey(key);
    // While the printer-driver installer runs, the printers are read at the first
    // settings change after it has ended.
    if (running) return;
    if (sameText(section, "windows") || sameText(section, "devices")) {
        platform::RefreshPrinters();
        GetCXPrinterInfo(nullptr);
    }
    if (vordClient* client = GetClient()) client->ForwardSettingChange(section);
}

void vordApp::CmEnableActiveChild(TCommandEnabler& enabler) {
    vordClient* client = GetClient();
    vordChild* child = client ? client->GetActiveChild() : nullptr;
    auto* view = child ? dynamic_cast<TCommandTarget*>(child->GetClientWindow()) : nullptr;
    if (!view || !view->DispatchEnabler(enabler)) enabler.Enable(false);
}

void vordApp::RegisterInfo() { ::RegisterInfo(); }

void vordApp::ProcessCommandLine() {
    if (commandLineProcessor) {
        commandLineProcessor(*this);
        return;
    }
    RegisterInfo();
    OpenCommandLineFiles();
}

void vordApp::OpenCommandLineFiles() {
    std::vector<TFileDrop> labels, stocks;
    for (size_t i = 1; i < Arguments.size(); ++i) {
        const std::string& argument = Arguments[i];
        std::string option;
        if (ParseOption(argument, option)) continue;
        if (hasExtension(argument, ".lbl") || hasExtension(argument, ".lbt"))
            labels.emplace_back(argument, QPoint(), false);
        else if (hasExtension(argument, ".stk"))
            stocks.emplace_back(argument, QPoint(), false);
    }
    AddFiles(labels.empty() ? stocks : labels);
}

void vordApp::EndHelpMode() {
    if (HelpMode) QApplication::restoreOverrideCursor();
    HelpMode = false;
    MenuHelpMode = false;
}

QWidget* vordApp::HelpOwner() const {
    if (QWidget* dialog = QApplication::activeModalWidget()) return dialog;
    return Frame.get();
}

bool vordApp::ShowCommandHelp(int id) {
    if (!HelpMode && !MenuHelpMode) return false;
    EndHelpMode();
    const int first = TVordFrame::CmControlBarFirst;
    const int context = id > first && id < first + TVordFrame::ControlBarCount ? first : id;
    ShowHelp(HelpOwner(), HELP_CONTEXT, static_cast<uintptr_t>(context));
    return true;
}

bool vordApp::ProcessAppMsg(QObject* receiver, QEvent* event) {
    if (THarborEx* harbor = GetHarbor(); harbor && harbor->RouteControlMouse(receiver, event)) return true;
    // The menu items follow the frame's timer; a shortcut must not wait for it: a key
    // pressed right after a click finds its command enabled for the new selection.
    if (event->type() == QEvent::ShortcutOverride && Frame) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool typed = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                           !key->text().isEmpty() && key->text().front().isPrint();
        if (!typed) Frame->UpdateCommandEnablers();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_F1) {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // F1 on a highlighted menu item: the item runs, and its handler shows its help.
            MenuHelpMode = true;
            QAction* action = menu->activeAction();
            while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (action && !action->menu()) action->trigger();
            return true;
        }
        if (key->modifiers() & Qt::ShiftModifier) {
            if (!HelpMode) QApplication::setOverrideCursor(Qt::WhatsThisCursor);
            HelpMode = true;
            return true;
        }
        ShowHelp(HelpOwner(), HELP_FINDER, 0);
        MenuHelpMode = false;
        return true;
    }
    if (key->key() == Qt::Key_Escape && HelpMode) {
        EndHelpMode();
        return true;
    }
    return false;
}

bool vordApp::eventFilter(QObject* watched, QEvent* event) {
    return ProcessAppMsg(watched, event) || QObject::eventFilter(watched, event);
}

bool vordApp::DispatchCommand(int id) {
    switch (id) {
        case CmHelpContentsId: CmHelpContents(); return true;
        case CmHelpIndexId: CmHelpIndex(); return true;
        case CmProcessCommandLineId: ProcessCommandLine(); return true;
        case CmOpenJobFileId: CmOpenJobFile(); return true;
        case CmRunJobFileId: CmRunJobFile(); return true;
        case CmClearCacheId: CmClearCache(); return true;
        case CmCheckDigitAlgorithmsId: CmCheckDigitAlgorithms(); return true;
        case CmImportLabelId: CmImportLabel(); return true;
        case CmLabelConverterId: CmLabelConverter(); return true;
        case CmSendMailId: CmSendMail(); return true;
        case CmHelpAboutId: CmHelpAbout(); return true;
        default: break;
    }
    if (id >= CmToolbarMenuFirst && id <= CmToolbarMenuLast) {
        CmToolbarMenu(id);
        return true;
    }
    return id >= CmNoActionFirst && id <= CmNoActionLast;
}

bool vordApp::DispatchEnabler(TCommandEnabler& enabler) {
    const int id = enabler.GetId();
    if (std::find(ActiveChildCommands.begin(), ActiveChildCommands.end(), id) != ActiveChildCommands.end()) {
        CmEnableActiveChild(enabler);
        return true;
    }
    if (id == CmOpenJobFileId) {
        CeOpenJobFile(enabler);
        return true;
    }
    switch (id) {
        case CmCheckDigitAlgorithmsId: enabler.Enable(CeCheckDigitAlgorithms()); return true;
        case CmLabelConverterId: enabler.Enable(CeLabelConverter()); return true;
        case CmSendMailId: enabler.Enable(CeSendMail()); return true;
        default: break;
    }
    if (id == CmRunJobFileId || id == CmClearCacheId || id == CmHelpContentsId || id == CmHelpIndexId ||
        id == CmImportLabelId || id == CmHelpAboutId || (id >= CmNoActionFirst && id <= CmNoActionLast)) {
        enabler.Enable(true);
        return true;
    }
    return false;
}

void BuildSpeedBar(vordApp&, TVordFrame& frame) {
    auto* bar = new TVControlBar(&frame, Qt::Horizontal, gadgetFont());
    bool toggle = false;
    for (int entry : kSpeedBar) {
        if (entry == kToggle) {
            toggle = true;
            continue;
        }
        if (entry == kSeparator) {
            bar->Insert(new TFlatSeparatorGadget(0, 0, 0));
            continue;
        }
        bar->Insert(
            new TFlatButtonGadget(entry, entry, toggle ? TFlatButtonGadget::NonExclusive : TFlatButtonGadget::Command));
        toggle = false;
    }
    giveHints(frame, *bar);
    platform::SetWindowId(bar, TVordFrame::SpeedBarId);
    frame.addToolBar(Qt::TopToolBarArea, bar);
    frame.addToolBarBreak(Qt::TopToolBarArea);
    frame.SpeedBar = bar;
}
