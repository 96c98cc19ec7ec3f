/*
 * Starts the program and turns its run into an exit code. OwlMain resets the shared start flags,
 * reads the command line in two passes around the building of the registrar, and then either ends
 * after a registration run or lets the registrar run the application through runApplication.
 * Settings travel through globals such as DeskTop(), AutomationRun and Arguments, so they must be
 * in place before the registrar's Run. Beside that path stand two process-wide hooks, one for
 * fatal signals and one for Qt messages, which keep what they replaced so that they can hand over
 * to it.
 */
#include "program_entry.h"

#include "services/TDeskTop.h"
#include "TOcRegistrar.h"
#include "commandexecutor.h"
#include "commandline.h"
#include "registration.h"
#include "services/startflags.h"
#include "services/tracelog.h"
#include "vordApp.h"

#include "services/TRegProfile.h"
#include "documents/doc_manager_setup.h"
#include "platform/codepage.h"
#include "platform/display.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/stop_request.h"
#include "platform/suite_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <exception>
#include <iterator>
#include <string_view>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Indexed as kFatalSignals is: entry i holds the action that signal i of that list had before.
struct sigaction previousActions[std::size(kFatalSignals)];
// Read and written inside a signal handler, hence volatile sig_atomic_t.
volatile sig_atomic_t crashReported = 0;

QtMessageHandler qtDefaultHandler = nullptr;
bool qtMessagesUnattended = false;

// The category is tested first, so the suite's own notices are never taken for Qt's, even in an
// unattended run. A fatal message of another category goes to Qt's handler in both modes, because
// the trace log may be off and the text would be lost.
void routeQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category && std::strcmp(context.category, platform::SuiteLog().categoryName()) == 0) {
        platform::WriteNotice(platform::TOutwardText::Utf8(text.toStdString()));
    } else if (qtMessagesUnattended && type != QtFatalMsg) {
        TraceLog("Qt: %s\r\n", text.toLocal8Bit().constData());
    } else {
        qtDefaultHandler(type, context, text);
    }
}

void restorePreviousHandler(int signal) {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == signal) sigaction(signal, &previousActions[i], nullptr);
}

// A path with a slash is resolved against the current folder: "bin/quorra3" started from /opt
// gives "/opt/bin/quorra3". A bare name says nothing about its folder, so Qt is asked instead; a
// null argument counts as empty and goes the same way.
std::string absoluteProgramPath(const char* argument) {
    const QString given = QString::fromLocal8Bit(argument ? argument : "");
    if (given.contains('/')) return QFileInfo(given).absoluteFilePath().toStdString();
    return QCoreApplication::applicationFilePath().toStdString();
}

std::string folderOf(const std::string& path) { return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString(); }

// These globals outlive a call of OwlMain, so a second call in one process would otherwise start
// with the flags and arguments of the first.
void resetStartFlags() {
    TDeskTop& desk = DeskTop();
    desk.Silent = desk.HiddenStart = desk.MultipleUse = false;
    AutomationRun = NoVord = false;
    Arguments.clear();
}

// Only a job run turns a cancelled start into kExitStartCancelled; without a job, Run is called
// even then and its result counts.
int runApplication(const std::vector<std::string>& commandLine, bool jobRun) {
    vordApp app(commandLine);
    app.InitInstance();
    // The program that wrote the job learns that nothing of it ran.
    if (jobRun && app.IsStartCancelled()) return kExitStartCancelled;
    return app.Run();
}

}  // namespace

// Only async-signal-safe calls: the report goes to the standard error, then the
// signal is raised again under the handler that was there before.
void UnhandledExceptionFilter(int signal) {
    if (!crashReported) {
        // Set before the writes, so that another fatal signal arriving during the report does not
        // start a second one.
        crashReported = 1;
        platform::WriteToStandardError(kCrashTitle);
        platform::WriteToStandardError(": ");
        platform::WriteToStandardError(kCrashText);
        platform::WriteToStandardError("\n");
    }
    // The old action must be back before the raise, or the signal would come to this function
    // again. The handled signal is blocked meanwhile, so the raised one is delivered when this
    // function returns.
    restorePreviousHandler(signal);
    raise(signal);
}

void InstallQtMessageRoute(bool unattended) {
    qtMessagesUnattended = unattended;
    const QtMessageHandler previous = qInstallMessageHandler(routeQtMessage);
    // On a repeated call the replaced handler is routeQtMessage itself; keeping that as the
    // default would make the route call itself without end.
    if (previous != routeQtMessage) qtDefaultHandler = previous;
}

void InstallCrashHandler() {
    struct sigaction action {};
    action.sa_handler = UnhandledExceptionFilter;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &action, &previousActions[i]);
}

std::string NoDisplayText(const std::vector<std::string>& commandLine) {
    std::string text = "There is no display to show the designer on (" + platform::NoDisplayReason() +
                       "). To print with nobody at the screen, run a job file: quorra3 orders.job -x";
    // Every file named is said, with why it did not run.
    for (const std::string& argument : commandLine) {
        std::string option;
        if (!ParseOption(argument, option)) text += "\n" + NotTakenText(argument, nullptr);
    }
    return text;
}

// The result points into commandLine, so it holds only while that vector lives unchanged.
const std::string* JobFileArgument(const std::vector<std::string>& commandLine) {
    const auto job = std::find_if(commandLine.begin(), commandLine.end(),
                                  [](const std::string& argument) { return IsJobFileName(argument); });
    return job == commandLine.end() ? nullptr : &*job;
}

int OwlMain(int argc, char** argv) {
    InstallCrashHandler();
    resetStartFlags();
    PrintCommandFailed = false;
    ProgramPath = absoluteProgramPath(argc > 0 ? argv[0] : nullptr);
    std::vector<std::string> commandLine;
    for (int i = 1; i < argc; ++i) commandLine.emplace_back(argv[i]);

    try {
        TDeskTop& desk = DeskTop();
        bool unregistering = false;
        // First pass, before the registrar is built: the trace log has to be open to record the
        // registration steps, and "unregserver" has to be known before the profile is touched.
        for (size_t i = 0; i < commandLine.size(); ++i) {
            std::string option;
            if (!ParseOption(commandLine[i], option)) continue;
            if (MatchesOptionPrefix(option, "automation")) desk.HiddenStart = desk.Silent = AutomationRun = true;
            if (MatchesOptionPrefix(option, "unregserver")) unregistering = true;
            if (MatchesRestOfLine(commandLine, i, "log", false))
                StartTraceLog(platform::JoinPath(folderOf(ProgramPath), "VORDRUN.LOG"));
        }

        if (!unregistering) {
            TRegProfile special("Special", false, false, false);
            desk.MultipleUse = special.GetInt("MultipleUse", 0) != 0;
            // Writing back what was read creates a missing value as 0 and brings other non-zero
            // numbers to 1: a stored 5 becomes 1.
            special.WriteInt("MultipleUse", desk.MultipleUse ? 1 : 0);
            TraceLog(".MultipleUse Registered\r\n");
            if (desk.MultipleUse) {
                AppReg().Set("usage", "2");
                TraceLog(".MultipleUse Written\r\n");
            }
        }

        // Captured by reference below, because it gets its value only after the registrar is
        // built; a copy would stay false, and a cancelled job start would not give its own exit
        // code.
        bool jobNamed = false;
        TOcRegistrar registrar(
            AppReg(), [&commandLine, &jobNamed](bool) { return runApplication(commandLine, jobNamed); }, commandLine,
            DocTemplates(), ProgramPath);
        if (registrar.IsUnregistering()) {
            UnRegisterInfo();
            TraceLog(".UnRegisterInfo called\r\n");
        }
        if (registrar.IsRegistering()) {
            RegisterInfo();
            TraceLog(".RegisterInfo called\r\n");
        }
        // A registration run ends here, before Arguments is filled and without the registrar's
        // Run.
        if (registrar.AnyRegOption()) return 0;
        if (registrar.IsEmbedded()) desk.Silent = true;

        // The program path comes first, so Arguments is numbered like argv, one ahead of
        // commandLine as filled above.
        Arguments.push_back(ProgramPath);
        for (int i = 1; i < argc; ++i) Arguments.emplace_back(argv[i]);
        TraceLog(".Arguments added\r\n");

        for (size_t i = 0; i < commandLine.size(); ++i) {
            std::string option;
            if (!ParseOption(commandLine[i], option)) continue;
            if (MatchesOptionPrefix(option, "silent")) desk.Silent = true;
            if (MatchesRestOfLine(commandLine, i, "novord", true)) NoVord = true;
        }
        // A start for a job file is silent: the same test the job runner makes.
        jobNamed = JobFileArgument(commandLine) != nullptr;
        if (jobNamed) desk.Silent = true;
        // Where nobody can see the designer, only a job or another program has a use for it.
        if (NoDisplay && !jobNamed && !AutomationRun && !registrar.IsEmbedded()) {
            // Lookup needs no null test here: the table of AppReg is built with "appname", and
            // TRegList has no way to remove a key.
            platform::MessageBox(NoDisplayText(commandLine), *AppReg().Lookup("appname"), platform::MB_OK);
            return kExitNoDisplay;
        }

        TraceLog(".CommandLine pre-processed\r\n");
        // PrintCommandFailed was cleared at the start and is read only after this call. It
        // outranks the run's own result: a failed print gives 1 even when Run returned 0.
        const int result = registrar.Run();
        // The program that wrote the job learns of a print that failed.
        return PrintCommandFailed ? 1 : result;
    } catch (const std::exception& failure) {
        platform::UnicodeMessageBox(QString::fromStdString(failure.what()), "Exception", platform::MB_OK);
        return -1;
    }
}
