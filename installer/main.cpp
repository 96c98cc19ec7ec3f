// The installer program: the wizard on the installation set beside it.
#include "TFormMain.h"

#include "platform/display.h"
#include "platform/message_box.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (!platform::HasDisplay()) {
        std::fprintf(stderr, "%s\n", kInstallerNoDisplayText);
        return kInstallNotFinished;
    }
    QApplication application(argc, argv);
    platform::InstallMessageBoxes();
    std::vector<std::string> parameters(argv + 1, argv + argc);
    return InstallMain(QCoreApplication::applicationFilePath().toStdString(), parameters);
}
