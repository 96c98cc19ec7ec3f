#pragma once
// The command client of the designer: job files and the command line act on the
// application's open documents and their views (through the MDI client's children
// and the document manager), on the labels they hold, and print through the print
// core. The command state is the application's own, so that closing a label's view
// makes the command interface forget it.
#include "TCommandClient.h"
#include "TPrintClient.h"


class vordApp;
class vordDocument;

class TAppCommandClient : public TCommandClient {
public:
    explicit TAppCommandClient(vordApp& app);

    vordApp& GetApp() const { return App; }
    TPrintClient& GetPrintClient() { return Printing; }

    const void* FindLabelDocument(const std::string& path) override;
    const void* OpenLabelDocument(const std::string& path) override;
    TViewLink* GetLabelView(const void* document) override;
    std::string GetDocumentPath(const void* document) override;
    bool CloseDocument(const void* document) override;
    const void* GetActiveLabel(TViewLink*& view) override;
    int SetVariableValue(const void* document, const std::string& name, const std::string& value, int step,
                         int count) override;
    bool SetPrinter(const void* document, const std::string& printer) override;
    std::string PrintSystemProblem() override;
    bool HasPrintClient() override;
    void PrintFromCommand(int quantity, int startPosition, const char* port, int source,
                          const void* document) override;
    void SessionStart(const char* port, int source, const void* document) override;
    void SessionPrint(int quantity, int startPosition) override;
    void SessionEnd() override;
    // The import libraries of the other platform do not exist here: message 1169.
    bool ImportLabelFile(int library, int format, const std::string& source,
                         const std::string& destination) override;
    bool SaveImportedLabel(const std::string& convertedPath, const std::string& target) override;
    void CloseMainWindow(int exitStatus) override;
    bool IsMainWindowOpen() override;
    bool HasDisplay() override;
    void RegisterInfo() override;
    int ChildCount() override;
    void OpenFiles(const std::vector<std::string>& paths) override;
    // The open wizard; its choice is posted to the main window or opened as a dropped file.
    void RunOpenWizard() override;
    const void*& CmdDoc() override;
    TViewLink*& CmdView() override;
    bool& CmdDocOwned() override;
    std::string& CmdPort() override;
    int& CloseMode() override;

private:
    // The view of an open document, found among the MDI client's children.
    TViewLink* viewOf(const void* document) const;
    vordDocument* documentOf(const void* document) const;
    // The print command found its label closed: noted, and the job has failed.
    void labelGone(const char* command);

    vordApp& App;
    TPrintClient Printing;
};

// The command client of the running application, made on first use; null without an
// application. An open print session is ended when the program's message loop ends.
TAppCommandClient* GetCommandClient();

// Makes the command interface handle the command line of the application (command
// 31980): job files, then the label or stock files named on it.
void InstallCommandInterface();
