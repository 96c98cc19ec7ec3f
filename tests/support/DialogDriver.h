#pragma once
// Works dialogs as a person would: a dialog run through Execute with nobody at the
// screen is handed, live, to the driver set for the scope.
#include "platform/TDialog.h"
#include "platform/modal_dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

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

// Replaces what an edit of one line or of several holds, as typed keys would.
inline void TypeInto(QWidget* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The same for the dialog's edit `id`.
inline void TypeInto(TDialog& dialog, int id, const QString& text) { TypeInto(dialog.GetControl(id), text); }

// Clicks a button as the mouse would; a radio button or check box takes the press on its
// mark, since one beside its text misses it.
inline void ClickButton(QWidget* control) {
    auto* button = qobject_cast<QAbstractButton*>(control);
    ASSERT_NE(button, nullptr);
    const bool marked = qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, marked ? QPoint(6, button->height() / 2) : button->rect().center());
}

// Clicks the file in a live file dialog's list, once the list has read the folder.
inline void SelectInFileDialog(QFileDialog& dialog, const QString& path) {
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    ASSERT_NE(view, nullptr);
    const QString name = QFileInfo(path).fileName();
    QModelIndex found;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            if (index.data().toString() == name) found = index;
        }
        return found.isValid();
    })) << name.toStdString();
    view->scrollTo(found);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found).center());
}

}  // namespace testing_support
