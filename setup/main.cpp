// The setup launcher: runs the installer of the distribution it lies in.
#include "setup_launcher.h"

#include "installer/TFormMain.h"

#include "platform/display.h"
#include "platform/message_box.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The designer's choice of Qt platform: a display that does not answer, or a platform that
    // needs a screen device or opens a port, leaves nobody at the screen.
    platform::TakeQtDisplayArguments(argc, argv);
    setenv("QT_QPA_PLATFORM", platform::ChooseQtPlatforms(false).c_str(), 1);
    // The installer is a wizard: with no display nobody could work it.
    if (!platform::HasDisplay()) {
        std::fprintf(stderr, "%s\n", kInstallerNoDisplayText);
        return SETUP_NO_DISPLAY;
    }
    QApplication application(argc, argv);
    platform::InstallMessageBoxes();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return RunSetup(QCoreApplication::applicationFilePath().toStdString(), arguments, DefaultSetupRoots());
}
