#pragma once
// The built program as an integrator runs it: a job file as its argument and "-x", in a
// folder of the test, with nobody at the screen (the environment, and so the settings
// and ODBC files of the test, passed on).
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>

struct TProgramRun {
    int Status = -1;
    std::string Output;  // the standard output
    std::string Errors;  // the standard error
};

inline TProgramRun RunProgram(const std::string& folder, const std::string& job) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QString::fromStdString(folder));
    program.start(QCoreApplication::applicationDirPath() + "/quorra3", {QString::fromStdString(job), "-x"});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        ADD_FAILURE() << "the program did not end";
    }
    return {program.exitCode(), program.readAllStandardOutput().toStdString(),
            program.readAllStandardError().toStdString()};
}
