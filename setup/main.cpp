// The setup launcher: runs the installer of the distribution it lies in.
#include "setup_launcher.h"

#include "platform/message_box.h"

#include <QApplication>

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!(display && *display) && !(wayland && *wayland) && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::InstallMessageBoxes();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return RunSetup(QCoreApplication::applicationFilePath().toStdString(), arguments, DefaultSetupRoots());
}
