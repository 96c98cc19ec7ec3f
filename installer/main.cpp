// The installer program: the wizard on the installation set beside it.
#include "TFormMain.h"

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
    if (!platform::HasDisplay()) {
        std::fprintf(stderr, "%s\n", kInstallerNoDisplayText);
        return kInstallNotFinished;
    }
    QApplication application(argc, argv);
    platform::InstallMessageBoxes();
    std::vector<std::string> parameters(argv + 1, argv + argc);
    return InstallMain(QCoreApplication::applicationFilePath().toStdString(), parameters);
}
