#pragma once
// Works dialogs as a person would: a dialog run through Execute with nobody at the
// screen is handed, live, to the driver set for the scope.
#include "platform/TDialog.h"
#include "platform/modal_dialogs.h"

#include <QTest>

#include <functional>
#include <utility>

namespace testing_support {

// Makes the window the active one, so that focus and keys reach it.
inline void Activate(QWidget& window) {
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
}

class ScopedDialogDriver {
public:
    explicit ScopedDialogDriver(std::function<void(TDialog&)> driver) {
        TDialog::SetTestDriver([driver = std::move(driver)](TDialog& dialog) {
            Activate(dialog);
            driver(dialog);
        });
    }
    ~ScopedDialogDriver() { TDialog::SetTestDriver(nullptr); }
    ScopedDialogDriver(const ScopedDialogDriver&) = delete;
    ScopedDialogDriver& operator=(const ScopedDialogDriver&) = delete;
};

// The same for the platform's own dialogs (file, colour and font choosers).
class ScopedModalDriver {
public:
    explicit ScopedModalDriver(std::function<void(QDialog&)> driver) {
        platform::SetModalDriver([driver = std::move(driver)](QDialog& dialog) {
            Activate(dialog);
            driver(dialog);
        });
    }
    ~ScopedModalDriver() { platform::SetModalDriver(nullptr); }
    ScopedModalDriver(const ScopedModalDriver&) = delete;
    ScopedModalDriver& operator=(const ScopedModalDriver&) = delete;
};

}  // namespace testing_support
