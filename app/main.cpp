// The designer's program: a Qt application that runs the program entry. With no
// display it runs on Qt's offscreen platform and never waits for a person.
#include "TAppCommandClient.h"
#include "document_link.h"
#include "program_entry.h"
#include "vordApp.h"

#include "documents/doc_manager_setup.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

bool hasDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

// QUORRA3_QUIT_AFTER_MS: a run for tests and smoke checks closes its main window by
// itself that many milliseconds after the message loop starts.
void scheduleQuit() {
    const char* delay = std::getenv("QUORRA3_QUIT_AFTER_MS");
    if (!delay || !*delay) return;
    QTimer::singleShot(std::atoi(delay), [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("QMainWindow")) window->close();
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    scheduleQuit();
    vordApp::SetDocManagerFactory(MakeDocManager);
    InstallCommandInterface();
    return OwlMain(argc, argv);
}
