// The installer program: the wizard on the installation set beside it.
#include "TFormMain.h"

#include "platform/message_box.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    platform::InstallMessageBoxes();
    std::vector<std::string> parameters(argv + 1, argv + argc);
    return InstallMain(QCoreApplication::applicationFilePath().toStdString(), parameters);
}
