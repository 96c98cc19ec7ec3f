#include "PrivateScreen.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <sys/prctl.h>

namespace testing_support {
namespace {

constexpr int kStartMs = 30000;

QProcess* server = nullptr;
std::string folderToRemove;

// The server goes with the test program: asked to end at its exit, killed when it dies.
void endServer() {
    if (server && server->state() != QProcess::NotRunning) {
        server->terminate();
        server->waitForFinished(5000);
    }
    std::error_code error;
    if (!folderToRemove.empty()) std::filesystem::remove_all(folderToRemove, error);
}

}  // namespace

PrivateScreen::PrivateScreen() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vordscreen-XXXXXX").native();
    if (::mkdtemp(pattern.data())) runtimeFolder_ = folderToRemove = pattern;
    server = new QProcess;
    server->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    server->setStandardErrorFile(QProcess::nullDevice());
    // The server writes the number of the display it took, once it takes connections. It
    // does not start over when its last client leaves: a program that connected while it
    // did was refused, and a designer's check of the display is such a last client.
    server->start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0", "1280x1024x24"});
    std::atexit(endServer);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMs);
    QByteArray number;
    while (!number.endsWith('\n') && std::chrono::steady_clock::now() < until && server->waitForReadyRead(kStartMs))
        number += server->readAllStandardOutput();
    if (!number.endsWith('\n')) {
        ADD_FAILURE() << "Xvfb did not start: " << server->errorString().toStdString();
        return;
    }
    display_ = ":" + number.trimmed().toStdString();
    // A first client, answered in full, before the programs under test: a server that takes
    // connections may still be setting up, and under a loaded machine a program's first
    // connection would wait on that, long enough for it to count the display as silent.
    QProcess client;
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    client.start("xdpyinfo", {"-display", QString::fromStdString(display_)});
    if (!client.waitForFinished(kStartMs) || client.exitCode() != 0)
        ADD_FAILURE() << "Xvfb on " << display_ << " does not answer a first client";
}

const PrivateScreen& PrivateScreen::Shared() {
    static const PrivateScreen screen;
    return screen;
}

}  // namespace testing_support
