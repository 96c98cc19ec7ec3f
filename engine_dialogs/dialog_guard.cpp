#include "dialog_guard.h"

#include "controls/library_module.h"

#include "platform/TXOwl.h"
#include "platform/codepage.h"
#include "platform/message_service.h"

#include <QCoreApplication>

int RunGuarded(const std::function<int()>& run) {
    try {
        return run();
    } catch (const TXOwl& failure) {
        platform::MessageBox(LibraryErrorText(failure), platform::UnicodeToAnsi(QCoreApplication::applicationName()),
                             platform::MB_OK | platform::MB_ICONHAND);
        return -1;
    }
}
