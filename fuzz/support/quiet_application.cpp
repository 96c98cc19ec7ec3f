#include "quiet_application.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

#include "platform/message_service.h"
#include "platform/printers.h"

void StartQuietApplication(int* argc, char*** argv) {
    static const QTemporaryDir settings;
    setenv("BRIMVALE_SETTINGS_DIR", settings.path().toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv);
    platform::SetUnattended(true);
    platform::SetMessageSink([](const std::string&) {});
    platform::SetSystemPrintersEnabled(false);
}
