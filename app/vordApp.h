#pragma once
// The designer's application object: one per run. It builds the program-wide objects
// and the main window at start-up, answers the commands that concern the whole
// designer (help, files dropped or named on the command line, settings changes) and
// frees everything at shut-down.
#include "services/TCommandTarget.h"

#include "documents/TVordRecentFiles.h"
#include "workspace/THarborManagement.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenuBar;
class QWidget;
class TDocumentManagerLink;
class TFileDrop;
class TSplashDialog;
class TViewLink;
class TVordFrame;
class vordClient;
class vordToolBox;

class vordApp : public QObject, public TCommandTarget, public THarborManagement {
public:
    enum : int {
        CmHelpContentsId = 2001,
        CmHelpIndexId = 2002,
        CmOpenJobFileId = 112,
        CmLabelSetupId = 113,
        CmRunJobFileId = 119,
        CmClearCacheId = 149,
        CmCheckDigitAlgorithmsId = 130,
        CmImportLabelId = 131,
        CmLabelConverterId = 196,
        CmSendMailId = 24345,
        CmHelpAboutId = 2009,
        CmProcessCommandLineId = 31980,
        // Commands kept enabled without an action.
        CmNoActionFirst = 31890,
        CmNoActionLast = 31895,
    };
    static constexpr int SplashResourceId = 22022;
    static constexpr int AboutResourceId = 22001;
    // The Help menu's item that carries the product name.
    static constexpr int HelpProductItemId = 185;
    // The registry key of the designer's window layout.
    static constexpr const char* LayoutKey = "Software\\Brimvale\\VORDLabel\\3.0";
    static constexpr int MainMenuId = 100;
    static constexpr int NoPrinterTextId = 1284;
    static constexpr int HelpFileTextId = 7594;
    // Texts 7598 + id name the character formats 0 to 7.
    static constexpr int FormatNameTextBase = 7598;
    static constexpr int MaxHelpBaseName = 15;
    // Commands that only the active child's view can enable.
    static const std::array<int, 26> ActiveChildCommands;

    enum TShowCommand { ShowNormal, ShowHidden, ShowMinimized };

    // Handles command 31980 once the message loop runs (job files, files on the
    // command line, the open wizard); without one, the label files named on the
    // command line (or else the stock files) are opened.
    using TCommandLineProcessor = std::function<void(vordApp&)>;
    static void SetCommandLineProcessor(TCommandLineProcessor processor);
    // Makes the document manager when the application is constructed.
    using TDocManagerFactory = std::function<std::unique_ptr<TDocumentManagerLink>(vordApp&)>;
    static void SetDocManagerFactory(TDocManagerFactory factory);

    // `commandLine`: the arguments after the program, as the registrar left them.
    explicit vordApp(std::vector<std::string> commandLine = {});
    ~vordApp() override;
    vordApp(const vordApp&) = delete;
    vordApp& operator=(const vordApp&) = delete;

    // The application of the run; null outside it.
    static vordApp* Instance();

    const std::string& GetName() const { return Name; }
    const std::vector<std::string>& GetCommandLine() const { return CommandLine; }
    TVordFrame* GetMainWindow() const { return Frame.get(); }
    vordClient* GetClient() const;
    TDocumentManagerLink* GetDocManager() const { return DocManager.get(); }
    bool IsStartCancelled() const { return BreakMessageLoop; }
    TShowCommand GetShowCommand() const { return ShowCmd; }

    void InitInstance();
    void InitMainWindow();
    // 0 when start-up was cancelled, else the message loop's result, or ExitCode
    // when the loop ended as usual.
    int Run();
    bool CanClose();
    // A signal that ends the program (SIGTERM, SIGHUP, SIGINT) came: a print session a job
    // left open is ended with what it printed, and the window places and the settings
    // are saved as a close saves them, without asking anything.
    void SaveForSignal();

    void EvNewView(TViewLink& view);
    void EvCloseView(TViewLink& view);
    void CmHelpContents();
    void CmHelpIndex();
    // The job commands of the File menu: a job run (112) and a test run (119) of a job
    // file the user chooses, against the active label.
    void CmOpenJobFile();
    void CmRunJobFile();
    // A job run may start only while nothing prints; the File menu's recent files are
    // put in again on the way.
    void CeOpenJobFile(TCommandEnabler& enabler);
    // A recent file chosen in the File menu (command 31990 + index): activated when it
    // is open, else opened; a file that is gone or cannot be opened leaves the list.
    void CmMruFile(int id);
    // Empties the font metrics cache and lets every label lay itself out again.
    void CmClearCache();
    TVordRecentFiles& GetRecentFiles() { return RecentFiles; }
    // Puts the product name in front of the Help menu's item 185, once.
    void PreProcessMenu(QMenuBar* menu);
    void CmCheckDigitAlgorithms();
    bool CeCheckDigitAlgorithms() const;
    // Converts a file through an import library into a new untitled label.
    void CmImportLabel();
    // Starts the label converter "tessle.exe" of the program folder.
    void CmLabelConverter();
    bool CeLabelConverter() const;
    // Sends a copy of the current document by mail.
    void CmSendMail();
    bool CeSendMail() const;
    void CmHelpAbout();
    void AddFiles(const std::vector<TFileDrop>& files);
    void EvWinIniChange(const char* section);
    void CmEnableActiveChild(TCommandEnabler& enabler);
    // The toolbox shows the tool the label view took as pressed.
    void PressPointerTool();
    void PressRectangleTool();
    void PressLineTool();
    void PressInverseTool();
    void PressTextTool();
    void PressSpareTool();
    void PressPictureTool();
    void PressBarcodeTool();
    void NotifyZoomTool();
    void RegisterInfo();
    void ProcessCommandLine();
    // In a help mode (F1 on a menu item, Shift+F1) a command shows its help topic
    // instead of running: true when that happened.
    bool ShowCommandHelp(int id);
    bool ProcessAppMsg(QObject* receiver, QEvent* event);

    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

    // The help file names from text 7594: the name in `folder`, or when neither it nor
    // its ".chm" twin exists, the English one (the base name's last three letters
    // "eng"); the HTML help name has ".chm" for the first ".hlp".
    static void ResolveHelpFileNames(const std::string& folder, const std::string& name, std::string& helpFile,
                                     std::string& htmlHelpFile);

    bool HelpOpen = false;
    bool HelpMode = false;
    // The state of the command language: the command label's view and document.
    TViewLink* CmdView = nullptr;
    const void* CmdDoc = nullptr;
    bool CmdDocOwned = false;
    std::string CmdPort;
    int CloseMode = 0;
    // The status the program ends with: a job that closed the main window sets its own.
    int ExitCode = 0;
    int PrintsRunning = 0;
    // A job opens a label: it stays out of the recent files.
    bool JobOpening = false;
    std::string HelpFileName;
    std::string HtmlHelpFileName;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CancelStart();
    void CancelStart(const std::exception& failure);
    // The bars' places into the settings, and the settings saved.
    void SaveSettings();
    int CountPrinters();
    // The toolbox's press operation, when there is a toolbox.
    void PressTool(void (vordToolBox::*push)());
    void CreateBars();
    // The speed bar, toolbox and control bars of a silent run, made hidden once its
    // window is shown.
    void BuildSilentRunBars();
    void NameGlobalFormats();
    void OpenCommandLineFiles();
    void EndHelpMode();
    // The window the help window belongs to: the modal dialog that runs, else the frame,
    // so that the help can be used while the dialog is open.
    QWidget* HelpOwner() const;
    // The job file the user chooses, run from the menu command `command` as `source`.
    void RunChosenJobFile(int command, int source);
    // Brings the MDI child of an open view to the front.
    void ActivateView(TViewLink& view);

    std::string Name;
    std::vector<std::string> CommandLine;
    TVordRecentFiles RecentFiles{4};
    std::unique_ptr<TDocumentManagerLink> DocManager;
    std::unique_ptr<TVordFrame> Frame;
    std::unique_ptr<TSplashDialog> Splash;
    TShowCommand ShowCmd = ShowNormal;
    bool BreakMessageLoop = false;
    // The mail program, once looked for; empty when there is none.
    std::optional<std::string> Mailer;
};

// Builds the speed bar of the main frame and stores it there.
void BuildSpeedBar(vordApp& app, TVordFrame& frame);
