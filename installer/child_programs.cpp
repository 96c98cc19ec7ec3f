/*
 * Registers automation modules and runs outside programs, reporting failures as text in an error
 * argument that is cleared on entry. RunCommandText splits the command, starts the program
 * directly and then relies on WaitForProcess, whose local event loop keeps the user interface
 * responsive.
 */
#include "child_programs.h"

#include "command_words.h"

#include "platform/automation.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdlib>
#include <unistd.h>

bool RegisterComServer(const std::string& modulePath, bool doRegister, std::string& error) {
    error.clear();
    HRESULT result = doRegister ? platform::RegisterServer(modulePath, error) : platform::UnregisterServer(modulePath, error);
    return SUCCEEDED(result);
}

bool WaitForProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return process.exitStatus() == QProcess::NormalExit;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only these two errors mean that the process is over; a read or write error must not end the
    // wait.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError failure) {
        if (failure == QProcess::Crashed || failure == QProcess::FailedToStart) loop.quit();
    });
    // A process that has already ended sends no further finished signal, so entering the loop then
    // would never return.
    if (process.state() != QProcess::NotRunning) loop.exec();
    return process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit;
}

bool RunCommandText(const std::string& commandText, const std::string& folder, std::string& error) {
    error.clear();
    std::vector<std::string> words = SplitCommandLine(commandText);
    // A command beginning with "" yields an empty first word, which is refused like a blank
    // command.
    if (words.empty() || words.front().empty()) {
        error = "No program to run in \"" + commandText + "\".";
        return false;
    }
    QStringList arguments;
    for (size_t i = 1; i < words.size(); ++i) arguments << QString::fromStdString(words[i]);
    QProcess process;
    // The program's output goes straight to the installer's own streams instead of collecting in
    // the QProcess.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!folder.empty()) process.setWorkingDirectory(QString::fromStdString(folder));
    // What a program registers as root is for every user of the machine.
    if (::geteuid() == 0 && !std::getenv("XDG_DATA_HOME")) {
        // Starts from the installer's environment so that the program keeps every other variable;
        // the installer's own is not changed.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/usr/local/share"));
        process.setProcessEnvironment(environment);
    }
    process.start(QString::fromStdString(words.front()), arguments);
    // Waits without a time limit, so a failed start is reported here and WaitForProcess gets a
    // process that did start.
    if (!process.waitForStarted(-1)) {
        error = "Cannot start " + words.front() + ": " + process.errorString().toStdString();
        return false;
    }
    if (!WaitForProcess(process)) {
        error = words.front() + " did not end normally.";
        return false;
    }
    if (process.exitCode() != 0) {
        error = words.front() + " ended with exit code " + std::to_string(process.exitCode()) + ".";
        return false;
    }
    return true;
}
