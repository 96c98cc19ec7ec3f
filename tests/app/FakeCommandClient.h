#pragma once
// A command client that stands for the documents, labels and printing of the
// designer: it opens any label file that exists, records every call in `Calls`, and
// can be told to refuse, fail or throw.
#include "app/TCommandClient.h"

#include "platform/TXOwl.h"

#include <deque>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

struct FakeDocument {
    std::string Path;
    bool RefuseClose = false;
    bool Open = true;
    bool Ours = false;  // opened through the command interface
};

class FakeCommandClient : public TCommandClient {
public:
    // Documents never move, so their addresses serve as the document pointers.
    std::deque<FakeDocument> Documents;
    FakeDocument* Active = nullptr;
    std::vector<std::string> Calls;

    std::map<std::string, int> VariableErrors;  // SET of these names fails with the id
    std::set<std::string> Printers{"PDF"};
    std::string PrintSystemDown;  // why the print system is out of reach; empty: it answers
    bool PrintClient = true;
    bool MainWindowOpen = true;
    bool Display = true;  // the designer is shown on a display
    int Children = 0;
    int WizardRuns = 0;
    int PrintFailure = 0;         // PrintFromCommand and SessionPrint throw TXOwl with this id
    int SessionStartFailure = 0;  // SessionStart throws TXOwl with this id
    int SessionEndFailure = 0;    // SessionEnd throws TXOwl with this id
    bool ImportSucceeds = true;
    bool SaveImportSucceeds = true;
    std::string ImportThrows;           // ImportLabelFile throws std::runtime_error with this text
    std::function<void()> DuringPrint;  // runs inside PrintFromCommand, as a print pumps messages

    // The command state the application would keep.
    const void* Doc = nullptr;
    TViewLink* View = nullptr;
    bool Owned = false;
    std::string Port;
    int Close = 0;

    static const void* Handle(FakeDocument* document) { return document; }
    static FakeDocument* Of(const void* document) {
        return const_cast<FakeDocument*>(static_cast<const FakeDocument*>(document));
    }
    // Views are never looked into: any distinct address serves.
    static TViewLink* ViewOf(FakeDocument* document) {
        return reinterpret_cast<TViewLink*>(reinterpret_cast<char*>(document) + 1);
    }

    FakeDocument* AddDocument(const std::string& path) {
        Documents.push_back({path});
        return &Documents.back();
    }
    FakeDocument* Command() const { return Of(Doc); }
    int OpenCount() const {
        int count = 0;
        for (const FakeDocument& document : Documents) count += document.Open ? 1 : 0;
        return count;
    }

    const void* FindLabelDocument(const std::string& path) override {
        for (FakeDocument& document : Documents)
            if (document.Open && equalNoCase(document.Path, path)) return Handle(&document);
        return nullptr;
    }
    const void* OpenLabelDocument(const std::string& path) override {
        Calls.push_back("open " + path);
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) return nullptr;
        FakeDocument* document = AddDocument(path);
        document->Ours = true;
        return Handle(document);
    }
    TViewLink* GetLabelView(const void* document) override { return ViewOf(Of(document)); }
    std::string GetDocumentPath(const void* document) override { return Of(document)->Path; }
    bool CloseDocument(const void* document) override {
        FakeDocument* fake = Of(document);
        Calls.push_back("close " + fake->Path);
        if (fake->RefuseClose) return false;
        fake->Open = false;
        return true;
    }
    const void* GetActiveLabel(TViewLink*& view) override {
        view = Active ? ViewOf(Active) : nullptr;
        return Active ? Handle(Active) : nullptr;
    }
    int SetVariableValue(const void* document, const std::string& name, const std::string& value, int step,
                         int count) override {
        Calls.push_back("set " + Of(document)->Path + " " + name + "=" + value + "," + std::to_string(step) + "," +
                        std::to_string(count));
        const auto error = VariableErrors.find(name);
        return error == VariableErrors.end() ? 0 : error->second;
    }
    bool SetPrinter(const void* document, const std::string& printer) override {
        Calls.push_back("printer " + Of(document)->Path + " " + printer);
        return Printers.count(printer) != 0;
    }
    std::string PrintSystemProblem() override { return PrintSystemDown; }
    bool HasPrintClient() override { return PrintClient; }
    void PrintFromCommand(int quantity, int startPosition, const char* port, int source,
                          const void* document) override {
        Calls.push_back("print " + Of(document)->Path + " " + std::to_string(quantity) + "," +
                        std::to_string(startPosition) + " port=" + (port ? port : "(none)") +
                        " source=" + std::to_string(source));
        if (DuringPrint) DuringPrint();
        if (PrintFailure) throw TXOwl(PrintFailure);
    }
    void SessionStart(const char* port, int source, const void* document) override {
        Calls.push_back("sessionstart " + Of(document)->Path + " port=" + (port ? port : "(none)") +
                        " source=" + std::to_string(source));
        if (SessionStartFailure) throw TXOwl(SessionStartFailure);
    }
    void SessionPrint(int quantity, int startPosition) override {
        Calls.push_back("sessionprint " + std::to_string(quantity) + "," + std::to_string(startPosition));
        if (PrintFailure) throw TXOwl(PrintFailure);
    }
    void SessionEnd() override {
        Calls.push_back("sessionend");
        if (SessionEndFailure) throw TXOwl(SessionEndFailure);
    }
    bool ImportLabelFile(int library, int format, const std::string& source,
                         const std::string& destination) override {
        Calls.push_back("import " + std::to_string(library) + "," + std::to_string(format) + " " + source);
        ImportedTo = destination;
        if (!ImportThrows.empty()) throw std::runtime_error(ImportThrows);
        return ImportSucceeds;
    }
    bool SaveImportedLabel(const std::string& convertedPath, const std::string& target) override {
        Calls.push_back("save " + target + (convertedPath == ImportedTo ? "" : " (another file)"));
        return SaveImportSucceeds;
    }
    void CloseMainWindow(int exitStatus) override {
        Calls.push_back("closemain " + std::to_string(exitStatus));
        MainWindowOpen = false;
    }
    bool IsMainWindowOpen() override { return MainWindowOpen; }
    bool HasDisplay() override { return Display; }
    void RegisterInfo() override { Calls.push_back("register"); }
    int ChildCount() override { return Children; }
    void OpenFiles(const std::vector<std::string>& paths) override {
        for (const std::string& path : paths) Calls.push_back("openfile " + path);
    }
    void RunOpenWizard() override { ++WizardRuns; }
    const void*& CmdDoc() override { return Doc; }
    TViewLink*& CmdView() override { return View; }
    bool& CmdDocOwned() override { return Owned; }
    std::string& CmdPort() override { return Port; }
    int& CloseMode() override { return Close; }

    std::string ImportedTo;

private:
    static bool equalNoCase(const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
};
