#include "commandexecutor.h"

#include "TCommandClient.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "commandparser.h"
#include "label_import.h"
#include "services/messages.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordDocManager.h"

#include "platform/TOutwardText.h"
#include "platform/codepage.h"
#include "platform/leftover_files.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/stop_request.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <vector>

using platform::TOutwardText;

std::string PrintJobName;
bool PrintCommandFailed = false;

namespace {

// Message ids.
constexpr int kMsgSyntaxError = 1137;
constexpr int kMsgBadArgument = 1138;
constexpr int kMsgNoVariable = 1140;
constexpr int kMsgNoLabel = 1141;
constexpr int kMsgCannotImport = 1169;
constexpr int kMsgSessionActive = 1275;
constexpr int kMsgNoSession = 1276;
constexpr int kMsgNoPrinter = 1289;
constexpr int kMsgQuitInTestRun = 5506;
constexpr int kMsgSetFailed = 15019;

// What CREATEFILE writes into a new marker file: exactly these ten characters.
constexpr char kMarkerText[] = "VORD Label";
constexpr size_t kMarkerLength = sizeof kMarkerText - 1;

bool quiet() { return DeskTop().NoDDEWarning; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string folderOrCurrent(const std::string& folder) {
    if (!folder.empty()) return platform::NativePath(folder);
    std::error_code error;
    return std::filesystem::current_path(error).native();
}

// The file LABEL names: a name with a folder separator is a path; a bare name lies in
// the labels folder. A name that is not a label's or a label template's (by the end of
// the name, in any case) gets ".lbl" added.
std::string labelPath(const std::string& name) {
    std::string path = name;
    if (name.find_first_of("/\\") == std::string::npos) {
        const std::string& folder = DeskTop().LabelsDir;
        if (!folder.empty()) path = folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + name;
    }
    const char* named = DocTemplateIdOfName(path);
    const std::string_view id = named ? named : "";
    if (id != vordDocManager::LabelTemplateId && id != vordDocManager::TextLabelTemplateId) path += ".lbl";
    return platform::NativePath(path);
}

// The commands that would disturb an open print session are refused while it is open.
bool refusedInSession(TCommandClient& app) {
    if (!app.SessionActive) return false;
    ShowMessageById(nullptr, kMsgSessionActive);
    app.JobFailed = true;
    return true;
}

// Names the refused line in the message that follows, as the job file has it.
void pushLine(const QString& line) { ErrorStack().PushOutward(TOutwardText::Utf8(line.toStdString())); }

// The command label as messages name it: its file, or, untitled, the active label it was taken from.
TOutwardText commandLabelName(TCommandClient& app) {
    const std::string path = app.GetDocumentPath(app.CmdDoc());
    return path.empty() ? TOutwardText("the active label") : TOutwardText::Utf8(path);
}

bool noLabel() {
    ShowMessageById(nullptr, kMsgNoLabel);
    return false;
}

const char* portOrNull(TCommandClient& app) { return app.CmdPort().empty() ? nullptr : app.CmdPort().c_str(); }

void printFailed(const char* command, const std::exception& failure) {
    PrintCommandFailed = true;
    platform::WriteNotice(TOutwardText::Utf8(command) + " failed: " + FailureText(failure));
}

// Forgets the command label and asks it to close; when it refuses it stays the command label.
void closeCommandLabel(TCommandClient& app) {
    app.CmdDocOwned() = false;
    app.CmdView() = nullptr;
    if (app.CmdDoc() && app.CloseDocument(app.CmdDoc())) app.CmdDoc() = nullptr;
}

// Ends the open session; the session is over afterwards whatever happened. False
// when its last labels or its job failed, which is reported unless the session is
// ended after a failure that has been.
bool endSession(TCommandClient& app, bool report = true) {
    bool ended = true;
    try {
        app.SessionEnd();
    } catch (const std::exception& failure) {
        if (report) printFailed("SESSIONEND", failure);
        ended = false;
    }
    app.SessionActive = false;
    app.CommandPrintRunning = false;
    return ended;
}

// Why a label file did not open: the system's reason when it cannot be read (missing,
// no permission, a folder), what it is when it is no file (a FIFO, a device), else its
// contents.
std::string labelProblem(const std::string& path) {
    std::string reason;
    const int file = platform::OpenFileToRead(path, &reason);
    if (file < 0) return reason;
    ::close(file);
    return "it is not a label file, or it is damaged";
}

bool commandLabel(TCommandClient& app, const std::string& name) {
    if (refusedInSession(app)) return false;
    const std::string path = labelPath(name);
    if (app.CmdDocOwned()) {
        if (!app.CmdDoc()) {
            app.CmdDocOwned() = false;
        } else if (equalNoCase(app.GetDocumentPath(app.CmdDoc()), path)) {
            return true;
        } else if (app.CloseDocument(app.CmdDoc())) {
            app.CmdDoc() = nullptr;
            app.CmdView() = nullptr;
            app.CmdDocOwned() = false;
        } else {
            // The job goes on with the label it has, but it did not get the one it asked for.
            platform::WriteNotice("LABEL: the open label does not close, so " + TOutwardText::Utf8(path) +
                                  " is not opened");
            app.JobFailed = true;
            return true;
        }
    }
    if (const void* open = app.FindLabelDocument(path)) {
        app.CmdDoc() = open;
        app.CmdView() = app.GetLabelView(open);
        app.CmdDocOwned() = false;
        return true;
    }
    const void* document = app.OpenLabelDocument(path);
    if (!document) {
        platform::WriteNotice("LABEL: cannot open the label " + TOutwardText::Utf8(path) + ": " +
                              TOutwardText::Utf8(labelProblem(path)));
        return false;
    }
    app.CmdDoc() = document;
    app.CmdView() = app.GetLabelView(document);
    app.CmdDocOwned() = true;
    return true;
}

bool commandSet(TCommandClient& app, const TJobCommand& command, const QString& line) {
    if (!app.CmdDoc()) return noLabel();
    const std::string name(command.Set.VarName, strnlen(command.Set.VarName, TJobCommand::VarNameSize));
    const int result = app.SetVariableValue(app.CmdDoc(), name, command.Set.Value, command.Set.Step, command.Set.Count);
    if (result == 0) return true;
    // "NoDDEWarning" lets the job go on in silence; the job has failed all the same.
    if (quiet()) {
        app.JobFailed = true;
        return true;
    }
    // A name that the label lacks is the whole story: no variable refused the value.
    if (result != kMsgNoVariable) ErrorStack().PushString(FormatText(LoadResString(kMsgSetFailed), {name}));
    ErrorStack().PushOutward("Label: " + commandLabelName(app));
    pushLine(line);
    ShowMessageById(nullptr, result);
    return false;
}

bool commandPrint(TCommandClient& app, int source, const TJobCommand& command) {
    if (refusedInSession(app)) return false;
    if (!app.CmdDoc()) {
        TViewLink* view = nullptr;
        if (const void* active = app.GetActiveLabel(view)) {
            app.CmdDoc() = active;
            app.CmdView() = view;
            app.CmdDocOwned() = false;
        }
    }
    if (!app.CmdDoc()) return noLabel();
    if (!app.HasPrintClient()) return false;
    const int quantity = command.Print.Quantity;
    if (quantity == 0 || quantity < kQuantityVariable) {
        platform::WriteNotice("PRINT " + TOutwardText::Utf8(std::to_string(quantity)) + ": nothing is printed");
        return true;
    }
    app.CommandPrintRunning = true;
    try {
        app.PrintFromCommand(quantity, command.Print.StartPosition, portOrNull(app), source, app.CmdDoc());
    } catch (const std::exception& failure) {
        app.CommandPrintRunning = false;
        printFailed("PRINT", failure);
        return false;
    }
    app.CommandPrintRunning = false;
    if (app.CloseRequested) {
        closeCommandLabel(app);
        app.CloseRequested = false;
    }
    return true;
}

bool commandQuit(TCommandClient& app, int source) {
    if (refusedInSession(app)) return false;
    if (DeskTop().Silent || source == kJobRun)
        app.CloseMainWindow(app.JobStatus());
    else
        ShowMessageById(nullptr, kMsgQuitInTestRun);
    return false;
}

bool commandClose(TCommandClient& app) {
    if (refusedInSession(app)) return false;
    if (app.CommandPrintRunning)
        app.CloseRequested = true;
    else if (app.CmdDoc())
        closeCommandLabel(app);
    return true;
}

bool commandBadArgument(TCommandClient& app, const QString& line) {
    if (app.MessageGuard || quiet()) return false;
    app.MessageGuard = true;
    pushLine(line);
    ShowMessageById(nullptr, kMsgBadArgument);
    app.MessageGuard = false;
    return false;
}

void fileCommandNotice(const char* command, const std::string& path, int error) {
    platform::WriteNotice(TOutwardText::Utf8(command) + " " + TOutwardText::Utf8(path) + ": " +
                          TOutwardText::Utf8(std::strerror(error)));
}

// A failed file command is reported and fails the job, which goes on.
void fileCommandFailed(TCommandClient& app, const char* command, const std::string& path, int error) {
    fileCommandNotice(command, path, error);
    app.JobFailed = true;
}

// Job writers delete marker files that may not exist: a file that is not there is
// reported, but the job has what it asked for.
bool commandDeleteFile(TCommandClient& app, const std::string& name) {
    const std::string path = platform::NativePath(name);
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT)
        fileCommandNotice("DELETEFILE", name, errno);
    else
        fileCommandFailed(app, "DELETEFILE", name, errno);
    return true;
}

// An existing file is left as it is.
bool commandCreateFile(TCommandClient& app, const std::string& name) {
    const std::string path = platform::NativePath(name);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file < 0) {
        if (errno != EEXIST) fileCommandFailed(app, "CREATEFILE", name, errno);
        return true;
    }
    const bool written = ::write(file, kMarkerText, kMarkerLength) == static_cast<ssize_t>(kMarkerLength);
    const int writeError = errno;
    if (::close(file) != 0 || !written) fileCommandFailed(app, "CREATEFILE", name, written ? errno : writeError);
    return true;
}

bool commandPrinter(TCommandClient& app, const TJobCommand& command, const QString& line) {
    if (refusedInSession(app)) return false;
    if (!app.CmdDoc()) return noLabel();
    // A listed printer that cannot be opened (its server gone since it was listed) fails
    // the line as a missing one does; it never ends the job unreported.
    TOutwardText failure;
    try {
        if (app.SetPrinter(app.CmdDoc(), command.LongName.Text1)) return true;
    } catch (const std::exception& error) {
        failure = FailureText(error);
    }
    if (quiet()) return false;
    // With the print system out of reach no printer of it is known: that is the failure.
    if (const std::string problem = app.PrintSystemProblem(); !problem.empty()) failure = TOutwardText::Utf8(problem);
    if (!failure.Empty()) {
        platform::WriteNotice(TOutwardText::Utf8(line.toStdString()) + " failed: " + failure);
        return false;
    }
    pushLine(line);
    ShowMessageById(nullptr, kMsgNoPrinter);
    return false;
}

bool commandSessionStart(TCommandClient& app, int source) {
    if (source == kTestRun) return true;
    if (!app.CmdDoc()) return noLabel();
    if (!app.HasPrintClient()) return false;
    // A new session ends the open one first, so that its print job is never orphaned.
    if (app.SessionActive) {
        platform::WriteNotice("SESSIONSTART: the open print session is ended first");
        endSession(app);
    }
    app.CommandPrintRunning = true;
    try {
        app.SessionStart(portOrNull(app), source, app.CmdDoc());
    } catch (const std::exception& failure) {
        app.CommandPrintRunning = false;
        printFailed("SESSIONSTART", failure);
        return false;
    }
    if (app.CommandPrintRunning) app.SessionActive = true;
    return true;
}

bool noSession() {
    ShowMessageById(nullptr, kMsgNoSession);
    return false;
}

bool commandSessionPrint(TCommandClient& app, int source, const TJobCommand& command) {
    if (!app.SessionActive) return noSession();
    if (source == kTestRun) return true;
    if (!app.CmdDoc()) return noLabel();
    if (!app.HasPrintClient()) return false;
    try {
        app.SessionPrint(command.Print.Quantity, command.Print.StartPosition);
    } catch (const std::exception& failure) {
        printFailed("SESSIONPRINT", failure);
        endSession(app, false);
        return false;
    }
    return true;
}

bool commandSessionEnd(TCommandClient& app, int source) {
    if (!app.SessionActive) return noSession();
    if (source == kTestRun) return true;
    if (!app.CmdDoc()) return noLabel();
    if (!app.HasPrintClient()) return false;
    endSession(app);
    return true;
}

// The file an import converts into, removed at every end of the line, and watched while
// it lives, so that a run a signal ends at once leaves it behind neither.
class TConvertedFile {
public:
    explicit TConvertedFile(std::string path) : path_(std::move(path)) { watched_.Watch(path_, false); }
    ~TConvertedFile() { ::unlink(path_.c_str()); }
    TConvertedFile(const TConvertedFile&) = delete;
    TConvertedFile& operator=(const TConvertedFile&) = delete;

private:
    std::string path_;
    platform::TLeftoverFile watched_;
};

bool commandImportLabel(TCommandClient& app, const TJobCommand& command, const std::string& source,
                        const std::string& target) {
    const int library = command.Text.Number1;
    if (library < 0 || library >= DeskTop().ImportFilterCount) {
        ShowMessageById(nullptr, kMsgCannotImport);
        return false;
    }
    // The library reads what it is given: a FIFO nobody writes would hold it for good.
    const std::string given = platform::NativePath(source);
    if (const std::string reason = platform::NotAFileReason(given); !reason.empty()) {
        platform::WriteNotice("IMPORTLABEL: cannot import " + TOutwardText::Utf8(given) + ": " +
                              TOutwardText::Utf8(reason));
        return false;
    }
    const std::string folder = folderOrCurrent(DeskTop().ImportDir);
    std::string failure;
    const std::string converted = MakeImportFile(folder, failure);
    if (converted.empty()) {
        platform::WriteNotice("IMPORTLABEL: no file for the converted label: " + TOutwardText::Utf8(failure));
        return false;
    }
    const TConvertedFile made(converted);
    if (!app.ImportLabelFile(library, command.Text.Number2, given, converted)) return false;
    const std::string saved = platform::NativePath(target);
    if (!app.SaveImportedLabel(converted, saved)) {
        platform::WriteNotice("IMPORTLABEL: the label was not saved as " + TOutwardText::Utf8(saved));
        app.JobFailed = true;
    }
    return true;
}

// The one decoding of a job file's texts: what `text` says, read in its line's encoding.
QString decoded(std::string_view text, TJobEncoding encoding) {
    switch (encoding) {
        case TJobEncoding::Utf8: return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        case TJobEncoding::Oem: return platform::OemToUnicode(text);
        case TJobEncoding::Ansi: break;
    }
    return platform::AnsiToUnicode(text);
}

// A line that the labels' code page cannot hold, written one byte a character so that
// the parser counts and cuts it in characters, as it does a line the code page holds:
// ASCII stays, and each character beyond it becomes a byte from 0x80 on. 128 such bytes
// cannot tell apart every character a line may hold, so the line is written twice, the
// number of each different character in two digits of base 128: once with the low digits,
// once with the high ones. The parser takes every byte from 0x80 on alike, so both lines
// parse into the same texts, byte for byte, whose bytes together name the characters. The
// parser reads no more than 255 characters of a line: none of them comes after the 16384th
// different one.
class TByteLine {
public:
    explicit TByteLine(const QString& line) {
        for (const char32_t c : line.toUcs4()) {
            if (c < 0x80) {
                Low += static_cast<char>(c);
                High += static_cast<char>(c);
                continue;
            }
            auto at = std::find(characters_.begin(), characters_.end(), c);
            if (at == characters_.end()) at = characters_.insert(at, c);
            const size_t number = static_cast<size_t>(at - characters_.begin());
            Low += static_cast<char>(0x80 + number % kDigits);
            High += static_cast<char>(0x80 + number / kDigits % kDigits);
        }
    }
    // The characters that a text parsed from both lines stands for.
    QString Read(std::string_view low, std::string_view high) const {
        QString text;
        for (size_t i = 0; i < low.size(); ++i) {
            const auto byte = static_cast<unsigned char>(low[i]);
            if (byte < 0x80)
                text += QChar(byte);
            else
                text += QString::fromUcs4(&characters_[digit(high[i]) * kDigits + digit(low[i])], 1);
        }
        return text;
    }

    std::string Low, High;

private:
    static constexpr size_t kDigits = 0x80;
    static size_t digit(char byte) { return static_cast<size_t>(static_cast<unsigned char>(byte) - 0x80); }
    std::vector<char32_t> characters_;
};

// The texts of a parsed line that name something outside the label (a label, a port,
// a print job, a file) or make a message, read as the line was written for the parser;
// the texts that go into the label are taken as the parser gives them.
struct TLineTexts {
    QString First, Second;
};

// A text of a parsed line, taken from a command that the parser made.
using TParsedText = const char* (*)(const TJobCommand& command);
const char* firstText(const TJobCommand& command) { return command.Text.Text1; }
const char* secondText(const TJobCommand& command) { return command.Text.Text2; }
const char* longName(const TJobCommand& command) { return command.LongName.Text1; }

template <typename Reader>
TLineTexts decodedTexts(int32_t code, const Reader& read) {
    switch (code) {
        case kCmdLabel:
        case kCmdMessageBox:
        case kCmdDeleteFile:
        case kCmdCreateFile:
        case kCmdImportLabel: return {read(firstText), read(secondText)};
        case kCmdPort:
        case kCmdPrintJobName: return {read(longName), {}};
        default: return {};
    }
}

// A variable's name and value and a printer's name go into the label as they stand, in
// the labels' code page.
bool goesIntoTheLabel(int32_t code) { return code == kCmdSet || code == kCmdPrinter; }

// The line in the labels' code page; what the code page cannot hold of it, quoted for a
// message, in `unheld`.
std::string inLabelCodePage(const QString& line, std::string& unheld) {
    const QString composed = platform::Composed(line);
    const qsizetype at = platform::FirstNotInAnsi(composed);
    if (at < 0) return platform::UnicodeToAnsi(composed);
    unheld = '"' + composed.mid(at, composed.at(at).isHighSurrogate() ? 2 : 1).toStdString() + '"';
    return {};
}

// A line with a character that labels cannot hold fails; "NoDDEWarning" lets the job go
// on in silence, failed all the same.
bool refuseLine(TCommandClient& app, const QString& line, const std::string& unheld) {
    app.JobFailed = true;
    if (quiet()) return true;
    platform::WriteNotice(TOutwardText::Utf8(line.toStdString()) + ": the value holds " + TOutwardText::Utf8(unheld) +
                          ", which the label's code page (Windows-1252) cannot hold; the value is refused.");
    return false;
}

bool reportSyntaxError(TCommandClient& app, const QString& line) {
    if (app.MessageGuard || quiet()) return false;
    app.MessageGuard = true;
    pushLine(line);
    ShowMessageById(nullptr, kMsgSyntaxError);
    app.MessageGuard = false;
    return false;
}

// Carries the parsed line out, with its texts decoded; true to go on with the next line.
bool carryOut(TCommandClient& app, int source, const TJobCommand& command, const TLineTexts& texts,
              const QString& line) {
    switch (command.Code) {
        case kCmdLabel: return commandLabel(app, texts.First.toStdString());
        case kCmdSet: return commandSet(app, command, line);
        case kCmdPrint: return commandPrint(app, source, command);
        case kCmdQuit: return commandQuit(app, source);
        case kCmdReturn:
            refusedInSession(app);
            return false;
        case kCmdPort:
            if (refusedInSession(app)) return false;
            if (source != kTestRun) app.CmdPort() = texts.First.toStdString();
            return true;
        case kCmdClose: return commandClose(app);
        case kCmdSyntaxError: return reportSyntaxError(app, line);
        case kCmdBadArgument: return commandBadArgument(app, line);
        case kCmdMessageBox:
            platform::UnicodeMessageBox(texts.First, texts.Second, platform::MB_OK, GetMainWindow());
            return true;
        case kCmdDeleteFile: return commandDeleteFile(app, texts.First.toStdString());
        case kCmdCreateFile: return commandCreateFile(app, texts.First.toStdString());
        case kCmdLogin: return true;
        case kCmdOemToAnsi:
            app.OemOverrideSet = true;
            app.OemOverride = command.Oem.Convert != 0;
            return true;
        case kCmdPrinter: return commandPrinter(app, command, line);
        case kCmdPrintJobName:
            if (refusedInSession(app)) return false;
            if (source != kTestRun) PrintJobName = texts.First.toStdString();
            return true;
        case kCmdSessionStart: return commandSessionStart(app, source);
        case kCmdSessionPrint: return commandSessionPrint(app, source, command);
        case kCmdSessionEnd: return commandSessionEnd(app, source);
        case kCmdImportLabel:
            return commandImportLabel(app, command, texts.First.toStdString(), texts.Second.toStdString());
        default: return true;
    }
}

}  // namespace

int EndJobRun(TCommandClient& app, int status) {
    if (!app.SessionActive) return status;
    // A session that a stop from outside ends prints nothing more and says so itself.
    if (!platform::StopRequested()) {
        platform::WriteNotice("The job left the print session of " +
                              (app.CmdDoc() ? commandLabelName(app) : TOutwardText("its label")) +
                              " open: it is ended here, and what it holds is printed.");
    }
    return endSession(app) ? status : kJobLineFailed;
}

TJobEncoding JobLineEncoding(const TCommandClient& app, bool convert, bool utf8) {
    if (utf8) return TJobEncoding::Utf8;
    if (app.OemOverrideSet) convert = app.OemOverride;
    return convert ? TJobEncoding::Oem : TJobEncoding::Ansi;
}

TOutwardText JobLineText(const std::string& line, TJobEncoding encoding) {
    return TOutwardText::Utf8(decoded(line, encoding).toStdString());
}

bool ReportSyntaxError(TCommandClient& app, const std::string& line, TJobEncoding encoding) {
    return reportSyntaxError(app, decoded(line, encoding));
}

bool ExecuteCommand(TCommandClient& app, int source, const char* line, bool convert, bool utf8) {
    const std::string given = line ? line : "";
    const TJobEncoding encoding = JobLineEncoding(app, convert, utf8);
    const QString text = decoded(given, encoding);
    std::string unheld;
    const std::string inLabel = inLabelCodePage(text, unheld);
    // A line the labels' code page holds is parsed in it, so that a variable's name is
    // cut at its characters, not at the bytes of UTF-8; any other is parsed one byte a
    // character too, and may only name what lies outside the label.
    const bool held = unheld.empty();
    const TByteLine bytes(held ? QString() : text);
    const TJobCommand command = ParseCommand(held ? inLabel.c_str() : bytes.Low.c_str(), false);
    if (!held && goesIntoTheLabel(command.Code)) return refuseLine(app, text, unheld);
    const TJobCommand high = held ? command : ParseCommand(bytes.High.c_str(), false);
    const auto read = [&](TParsedText parsed) {
        return held ? platform::AnsiToUnicode(parsed(command)) : bytes.Read(parsed(command), parsed(high));
    };
    try {
        if (carryOut(app, source, command, decodedTexts(command.Code, read), text)) return true;
    } catch (const std::exception& failure) {
        // What the system refused on the way (a current folder removed, memory run out)
        // fails the line, never the run.
        platform::WriteNotice(TOutwardText::Utf8(text.toStdString()) +
                              ": the line failed: " + TOutwardText::Utf8(failure.what()));
        app.JobFailed = true;
        return false;
    }
    // QUIT and RETURN end the job as they should; any other command stops it by failing.
    if (command.Code != kCmdQuit && command.Code != kCmdReturn) app.JobFailed = true;
    return false;
}
