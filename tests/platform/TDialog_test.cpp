/*
 * Builds dialogs from templates held as text and works them with simulated keys and clicks,
 * checking the controls made, the notifications logged and the fields filled. NameDialog binds an
 * edit control to a character array and records what reaches it, and CountingDialog adds its own
 * answer to OK. Control objects are made in the constructor, Create then joins them to the
 * template, and only a close with OK copies their text back to the field. The last test runs
 * Execute, which cancels by itself unless a driver is there to work the dialog.
 */
#include "platform/TDialog.h"

#include "platform/TEdit.h"
#include "platform/TModule.h"
#include "platform/TXOwl.h"
#include "platform/dialog_units.h"
#include "platform/message_service.h"
#include "platform/trace.h"
#include "platform/window_ids.h"
#include "platform/window_styles.h"

#include "DialogDriver.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using testing_support::ScopedDialogDriver;

namespace {

// Titles are keyed by D, the template name, a dot and the control id, with 0 for the window
// itself. A control whose template title is "@" takes its text from here, so 101 gets "&Name:".
const char* const kTable =
    "DBOX.0\tBox\nDBOX.1\tOK\nDBOX.2\tCancel\nDBOX.101\t&Name:\nDBOX.105\tFirst\nDBOX.106\tSecond\n";
// Each control line gives class, id, styles, a further number, then x, y, width and height in
// dialog units, and a title. The number after a template's name is its count of controls: 8 for
// BOX, 1 for ODD. ODD names a window class that does not exist, to make Create fail.
const char* const kTemplates =
    "DIALOG BOX 8 0 0 160 100 WS_POPUP|WS_CAPTION|DS_SETFONT @ 8 MS Sans Serif\n"
    "0x82 101 SS_LEFT|WS_VISIBLE 0 8 8 40 8 @\n"
    "0x81 102 WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 50 6 80 12 -\n"
    "0x80 103 BS_AUTOCHECKBOX|WS_VISIBLE|WS_TABSTOP 0 8 26 80 10 #7\n"
    "0x80 104 BS_AUTORADIOBUTTON|WS_VISIBLE|WS_DISABLED 0 8 40 40 10 -\n"
    "0x80 105 BS_AUTORADIOBUTTON|WS_VISIBLE|WS_GROUP|WS_TABSTOP 0 8 52 40 10 @\n"
    "0x80 106 BS_AUTORADIOBUTTON|WS_VISIBLE 0 60 52 40 10 @\n"
    "0x80 1 BS_DEFPUSHBUTTON|WS_VISIBLE|WS_TABSTOP 0 40 80 50 14 @\n"
    "0x80 2 WS_VISIBLE|WS_TABSTOP 0 100 80 50 14 @\n"
    "END\n"
    "DIALOG ODD 1 0 0 60 40 WS_POPUP -\n"
    "Gadget 5 WS_VISIBLE 0 0 0 10 10 -\n"
    "END\n";

// The next control in the focus chain that takes the focus.
QWidget* nextTabStop(QWidget* control) {
    // The chain is a ring, so the walk stops when it comes round again, and a control that is the
    // only tab stop is returned itself. Labels are passed over because they do not take the focus.
    QWidget* next = control->nextInFocusChain();
    while (next != control && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    return next;
}

class TDialogTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so each has its own module. It outlives the
    // dialogs, which are locals of the test body.
    std::unique_ptr<TModule> module_ = TModule::FromText("T.dll", kTable, kTemplates);
};

// A dialog with an edit object for control 102 bound to a name field, and a log of what reached it.
class NameDialog : public TDialog {
public:
    NameDialog(const TModule* module, char* field) : TDialog(nullptr, "BOX", module) {
        // The object has to exist before Create, which looks for one made for the id. The limit of
        // 20 matches the char[20] arrays the tests pass, since Bind is given a bare pointer
        // without a size.
        Name = new TEdit(this, 102, 20);
        Bind(Name, field);
        OnAnyCode(102, [this](unsigned code) { codes.push_back(code); });
    }
    void EvHelp(const HELPINFO& info) override { helpFor.push_back(info.iCtrlId); }

    TEdit* Name;
    std::vector<unsigned> codes;
    std::vector<int> helpFor;
};

TEST_F(TDialogTest, MakesItsWindowFromTheTemplate) {
    char name[20] = "Smith";
    NameDialog dialog(module_.get(), name);
    dialog.Create();
    EXPECT_EQ(dialog.windowTitle(), "Box");
    // Dialog units depend on the font, so the expected sizes are worked out from the dialog's own
    // base units and not written as fixed pixels.
    const QSize base = dialog.BaseUnits();
    EXPECT_EQ(base, platform::DialogBaseUnits(dialog.font()));
    EXPECT_EQ(dialog.size(), platform::MapDialogRect(QRect(0, 0, 160, 100), base).size());
    auto* label = qobject_cast<QLabel*>(dialog.GetControl(101));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "&Name:");
    EXPECT_EQ(label->buddy(), dialog.Name);  // its mnemonic focuses the next control
    EXPECT_EQ(dialog.GetControl(102), dialog.Name);  // the object made for the id is the control
    EXPECT_EQ(dialog.Name->geometry(), platform::MapDialogRect(QRect(50, 6, 80, 12), base));
    EXPECT_EQ(dialog.Name->text(), "Smith");  // filled from its field at set-up
    auto* check = qobject_cast<QCheckBox*>(dialog.GetControl(103));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), "#7");  // a title given as ordinal 7
    EXPECT_FALSE(dialog.GetControl(104)->isEnabled());
    EXPECT_EQ(dialog.GetDefaultId(), 1);
    EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.GetControl(1))->isDefault());
    // Tab order is template order.
    EXPECT_EQ(nextTabStop(dialog.Name), check);
    // Radio buttons from a WS_GROUP control on exclude each other; 104 stands alone.
    auto* first = qobject_cast<QRadioButton*>(dialog.GetControl(105));
    auto* second = qobject_cast<QRadioButton*>(dialog.GetControl(106));
    auto* alone = qobject_cast<QRadioButton*>(dialog.GetControl(104));
    // The order matters: alone is checked between the other two, so in a shared group it would be
    // unchecked again by second. As it is, second unchecks only first, the other member of the
    // group that 105 opens.
    first->setChecked(true);
    alone->setChecked(true);
    second->setChecked(true);
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(alone->isChecked());
}

TEST_F(TDialogTest, AMissingTemplateOrControlRaises10001) {
    struct Case {
        const char* templateName;
        int strayControl;  // a control object made for an id; 0 for none
        const char* detail;
    };
    const Case cases[] = {
        {"NONE", 0, "no template NONE in T.dll"},
        {"BOX", 999, "control 999 is in no template of BOX"},
        {"ODD", 0, "control 5 of template ODD: no window of class Gadget"},
    };
    for (const Case& c : cases) {
        TDialog dialog(nullptr, c.templateName, module_.get());
        // The dialog is its parent, but no line of BOX has the id 999, so Create has nothing to
        // join it to.
        if (c.strayControl) new TEdit(&dialog, c.strayControl, 10);
        try {
            dialog.Create();
            // Reached only when Create did not throw. Without it a missing exception would go
            // unnoticed.
            ADD_FAILURE() << c.templateName << " was made";
        } catch (const TXOwl& failure) {
            EXPECT_EQ(failure.TextId(), 10001);
            EXPECT_EQ(failure.Detail(), c.detail);
        }
    }
    TDialog orphan(nullptr, "BOX");
    try {
        orphan.Create();
        ADD_FAILURE() << "made without a module";
    } catch (const TXOwl& failure) {
        EXPECT_EQ(failure.Detail(), "no module holds template BOX");
    }
}

TEST_F(TDialogTest, OkTransfersTheFieldsOutAndEnds) {
    char name[20] = "Smith";
    NameDialog dialog(module_.get(), name);
    dialog.Create();
    dialog.show();
    // Moves the cursor behind "Smith", so that the typed letters are appended and do not land in
    // front of it or replace it.
    QTest::keyClick(dialog.Name, Qt::Key_End);
    QTest::keyClicks(dialog.Name, "son");
    EXPECT_STREQ(name, "Smith");  // nothing moves before the close
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetControl(2)), Qt::LeftButton);
    EXPECT_STREQ(name, "Smith");  // Cancel transfers nothing
    EXPECT_EQ(dialog.result(), platform::IDCANCEL);
    // The same window is shown again and still holds the typed "Smithson", which is why OK can
    // transfer it without further typing.
    dialog.show();
    QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetControl(1)), Qt::LeftButton);
    EXPECT_STREQ(name, "Smithson");
    EXPECT_EQ(dialog.result(), platform::IDOK);
    EXPECT_FALSE(dialog.isVisible());
}

// A derived class answers OK itself; its entry comes before the framework's.
class CountingDialog : public NameDialog {
public:
    CountingDialog(const TModule* module, char* field) : NameDialog(module, field) {
        OnCommand(platform::IDOK, [this] { ++oks; });
    }
    int oks = 0;
};

TEST_F(TDialogTest, TheMostDerivedEntriesComeFirst) {
    char name[20] = "";
    CountingDialog dialog(module_.get(), name);
    dialog.Create();
    dialog.EvCommand(platform::IDOK, platform::BN_CLICKED);
    EXPECT_EQ(dialog.oks, 1);
    // Had the framework's own answer to OK run as well, it would have closed the dialog with the
    // result IDOK.
    EXPECT_FALSE(dialog.isHidden() && dialog.result() == platform::IDOK);
    dialog.EvCommand(platform::IDOK, platform::EN_CHANGE);  // another code finds no entry
    EXPECT_EQ(dialog.oks, 1);
}

TEST_F(TDialogTest, ControlsTellTheirNotificationsAndKeysReachTheTable) {
    char name[20] = "";
    CountingDialog dialog(module_.get(), name);
    dialog.Create();
    // Key presses and focus changes reach the controls as they would for a user only when the
    // window is active.
    testing_support::Activate(dialog);
    dialog.Name->setFocus();
    QTest::keyClick(dialog.Name, Qt::Key_A);
    // Searched for anywhere in the log, as focus changes may add codes of their own around it.
    EXPECT_NE(std::find(dialog.codes.begin(), dialog.codes.end(), platform::EN_CHANGE), dialog.codes.end());
    TDialog::SendNotification(dialog.Name, 0x0602);
    EXPECT_EQ(dialog.codes.back(), 0x0602u);
    // Return in the edit control stands for the default button, id 1. CountingDialog only counts
    // it, so the dialog stays open for the steps that follow.
    QTest::keyClick(dialog.Name, Qt::Key_Return);  // the default command
    EXPECT_EQ(dialog.oks, 1);
    QTest::keyClick(dialog.Name, Qt::Key_F1);
    EXPECT_EQ(dialog.helpFor, std::vector<int>{102});
    // Taking the focus away from the edit control is what produces the EN_KILLFOCUS looked for at
    // the end. Escape is then pressed in another control, to show that it cancels from anywhere.
    dialog.GetControl(103)->setFocus();
    QTest::keyClick(dialog.GetControl(103), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), platform::IDCANCEL);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_NE(std::find(dialog.codes.begin(), dialog.codes.end(), platform::EN_KILLFOCUS), dialog.codes.end());
}

TEST_F(TDialogTest, AHiddenControlHoldsTheFocusUntilShown) {
    char name[20] = "";
    NameDialog dialog(module_.get(), name);
    dialog.Create();
    testing_support::Activate(dialog);
    dialog.Name->hide();
    TDialog::FocusControl(dialog.Name);
    EXPECT_EQ(dialog.GetFocusControl(), dialog.Name);
    // A hidden widget cannot have the real focus, so the dialog remembers the wish. Once the
    // control is shown, the pending events have to run before Qt reports it as the focus widget.
    dialog.Name->show();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), dialog.Name);
    EXPECT_EQ(dialog.GetFocusControl(), dialog.Name);
}

TEST_F(TDialogTest, NobodyAtTheScreenCancelsAtOnceUnlessADriverWorksTheDialog) {
    std::vector<std::string> trace;
    // The sink is global and writes to a local vector by reference, so it is taken out again
    // before the vector goes away.
    platform::SetTraceSink([&](const std::string& line) { trace.push_back(line); });
    char name[20] = "";
    NameDialog quiet(module_.get(), name);
    EXPECT_EQ(quiet.Execute(), platform::IDCANCEL);
    EXPECT_FALSE(quiet.IsCreated());
    EXPECT_EQ(trace, std::vector<std::string>{"Dialog BOX not shown: nobody at the screen"});
    platform::SetTraceSink(nullptr);

    NameDialog worked(module_.get(), name);
    {
        // Execute does not return until the dialog closes, so the work is handed over beforehand
        // as a function. The inner block limits the driver to this one call.
        ScopedDialogDriver driver([](TDialog& dialog) {
            QTest::keyClicks(dialog.GetControl(102), "Jones");
            QTest::mouseClick(qobject_cast<QPushButton*>(dialog.GetControl(1)), Qt::LeftButton);
        });
        EXPECT_EQ(worked.Execute(), platform::IDOK);
    }
    EXPECT_STREQ(name, "Jones");
    testing_support::SaveGrab(worked, "platform", "template-dialog");
}

}  // namespace
