/*
 * Checks which user input still reaches widgets while a TInputHold exists. A table pairs each
 * input, sent as a synthetic Qt event or a close call, with whether it must take effect under a
 * hold built without arguments and under one built with a dialog and a view. The test runs a row
 * without a hold and under both kinds on fresh windows, then ends the hold and repeats the input
 * on another set.
 */
#include "platform/TInputHold.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

// A program's main window with a field, a button and a view larger than its place, and a
// dialog beside it with a field of its own.
struct Windows {
    // Stands before the children, whose initialisers need its address; as their parent it also
    // deletes them.
    QWidget main;
    QLineEdit* field = new QLineEdit(&main);
    QPushButton* button = new QPushButton("Go", &main);
    int pressed = 0;
    QScrollArea* view = new QScrollArea(&main);
    QWidget dialog;
    QLineEdit* answer = new QLineEdit(&dialog);

    Windows() {
        auto* sheet = new QWidget;
        // 2000 rows in a view 120 high give the scroll bar a range, so a scroll shows as a value
        // above 0.
        sheet->setFixedSize(200, 2000);
        view->setWidget(sheet);
        view->setFixedHeight(120);
        auto* layout = new QVBoxLayout(&main);
        layout->addWidget(field);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
        layout->addWidget(view);
        main.resize(300, 220);
        main.show();
        dialog.resize(160, 60);
        dialog.show();
    }
    int scrolled() const { return view->verticalScrollBar()->value(); }
};

using Action = std::function<bool(Windows&)>;

// Without a hold a row must be taken, so that needs no column.
struct Case {
    const char* what;
    Action taken;   // does it, and says whether it was taken
    bool underAll;  // taken while all input is held
    bool underStep; // taken while the dialog runs and the view is looked over
};

bool Wheel(Windows& w) {
    QWidget* port = w.view->viewport();
    const QPointF at(port->width() / 2.0, port->height() / 2.0);
    // Minus 240 is two wheel notches of 120 downwards.
    QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &wheel);
    return w.scrolled() > 0;
}

bool ClickBelowTheHandle(Windows& w) {
    QScrollBar* bar = w.view->verticalScrollBar();
    // Aims just above a square arrow button at the bar's foot, in the groove under the handle: a
    // bar 16 wide and 118 high is clicked at y 100.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() - 2));
    return w.scrolled() > 0;
}

const Case kCases[] = {
    {"a key in the main window's field",
     [](Windows& w) {
         QTest::keyClick(w.field, Qt::Key_A);
         return w.field->text() == "a";
     },
     false, false},
    {"a key in the dialog's field",
     [](Windows& w) {
         QTest::keyClick(w.answer, Qt::Key_A);
         return w.answer->text() == "a";
     },
     false, true},
    {"a click on the main window's button",
     [](Windows& w) {
         QTest::mouseClick(w.button, Qt::LeftButton);
         return w.pressed == 1;
     },
     false, false},
    {"the wheel on the view", Wheel, false, true},
    {"a click on the view's scroll bar", ClickBelowTheHandle, false, true},
    {"Page Down on the view",
     [](Windows& w) {
         QTest::keyClick(w.view, Qt::Key_PageDown);
         return w.scrolled() > 0;
     },
     false, false},
    {"the close of the view's window", [](Windows& w) { return w.main.close(); }, true, false},
    {"the close of the dialog", [](Windows& w) { return w.dialog.close(); }, true, true},
};

// Each input goes where it goes without a hold, and afterwards again.
TEST(TInputHold, HoldsAllInputButWhatItLetsThrough) {
    for (const Case& c : kCases) {
        for (const int hold : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.what) + (hold == 0 ? ", no hold" : hold == 1 ? ", all held" : ", a step"));
            // Declared before the hold, so the windows outlive it if an assertion leaves early.
            Windows w;
            std::optional<platform::TInputHold> held;
            if (hold == 1) held.emplace();
            if (hold == 2) held.emplace(&w.dialog, w.view);
            // The run without a hold proves that the input works at all; otherwise a refusal under
            // a hold would show nothing.
            EXPECT_EQ(c.taken(w), hold == 0 || (hold == 1 ? c.underAll : c.underStep));
            held.reset();
            // New windows, because the old ones may be closed, scrolled or typed in already.
            Windows after;
            EXPECT_TRUE(c.taken(after)) << "taken once the hold has ended";
        }
    }
}

}  // namespace
