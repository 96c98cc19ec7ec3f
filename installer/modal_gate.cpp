/*
 * Runs dialogs through one gate: a registered driver is queued before exec() and works inside its
 * event loop, while an unattended run without a driver returns before any loop starts.
 */
#include "modal_gate.h"

#include "platform/message_service.h"

#include <QDialog>
#include <QTimer>

#include <cstdio>

namespace {

TDialogDriver driver;

// A dialog closed by its window or Escape ends as Cancel.
constexpr int kCancel = 2;

}  // namespace

void SetDialogDriver(TDialogDriver d) { driver = std::move(d); }

int RunModalDialog(QDialog& dialog) {
    if (driver) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            driver(dialog);
            if (dialog.isVisible()) dialog.done(kCancel);
        });
    } else if (platform::IsUnattended()) {
        std::fprintf(stderr, "%s: not shown with nobody at the screen\n", dialog.windowTitle().toUtf8().constData());
        return kCancel;
    }
    int result = dialog.exec();
    // Rejected is 0, so it is mapped to 2.
    return result == QDialog::Rejected ? kCancel : result;
}
