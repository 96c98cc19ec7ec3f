// The password prompt worked as a person works it, with the designer's template 36.
#include "dialogs/TPasswordDialog.h"

#include "database/database_errors.h"

#include "services/TLanguageModule.h"
#include "controls/goodies.h"

#include "platform/TEdit.h"
#include "platform/message_service.h"

#include "DialogDriver.h"
#include "TestSupport.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;

namespace {

// The buffer starts as "before", so a test can tell a buffer the dialog left alone from one it
// wrote. The dialog receives the array itself, and what OK accepts is read from there.
class PasswordDialogTest : public ::testing::Test {
protected:
    std::unique_ptr<TLanguageModule> module_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
    char buffer_[PasswordBufferSize] = "before";
};

QPushButton* button(TDialog& dialog, int id) { return qobject_cast<QPushButton*>(dialog.GetControl(id)); }

TEST_F(PasswordDialogTest, TypingStopsAtFiftyCharactersAndOkHandsThemOver) {
    ASSERT_TRUE(module_);
    TPasswordDialog dialog(nullptr, buffer_, TPasswordDialog::TemplateId, module_.get());
    ScopedDialogDriver driver([](TDialog& d) {
        auto* edit = qobject_cast<TEdit*>(d.GetControl(TPasswordDialog::PasswordEditId));
        // Sixty keystrokes go ten past the limit: the edit keeps the first fifty, and those fifty
        // are what the buffer holds after OK.
        QTest::keyClicks(edit, QString(60, QLatin1Char('x')));
        EXPECT_EQ(edit->text().size(), 50);
        SaveGrab(d, "dialogs", "password");
        QTest::mouseClick(button(d, platform::IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), platform::IDOK);
    EXPECT_EQ(std::string(buffer_), std::string(50, 'x'));
    EXPECT_EQ(dialog.windowTitle(), "Password");
}

TEST_F(PasswordDialogTest, AnEmptyPasswordIsRefusedAndCancelKeepsTheBuffer) {
    ASSERT_TRUE(module_);
    TPasswordDialog dialog(nullptr, buffer_, TPasswordDialog::TemplateId, module_.get());
    ScopedDialogDriver driver([](TDialog& d) {
        // The refused OK must leave the dialog up for the Cancel after it, which ends Execute and
        // gives it the result IDCANCEL.
        QTest::mouseClick(button(d, platform::IDOK), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "OK with nothing typed leaves the dialog open";
        QTest::mouseClick(button(d, platform::IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), platform::IDCANCEL);
    EXPECT_STREQ(buffer_, "before");
}

TEST_F(PasswordDialogTest, UnattendedThePromptAnswersCancel) {
    ASSERT_TRUE(module_);
    // InitGoodiesLibrary gets this local as a raw pointer, so the library's state is reset at the
    // end of the body, before the module goes out of scope.
    const std::unique_ptr<TModule> application = TModule::FromText("APP.exe", "");
    InitGoodiesLibrary("", application.get(), module_.get());
    TPasswordDialog::Register();
    // No dialog driver exists in this test, so nobody works the prompt: it has to come back by
    // itself with false and an untouched buffer.
    EXPECT_FALSE(AskTablePassword(nullptr, buffer_));
    EXPECT_STREQ(buffer_, "before");
    // The prompt and the library's state are global. Both are put back so that the next test does
    // not start with this one's.
    SetPasswordPrompt(nullptr);
    GoodiesState() = TGoodiesState();
}

}  // namespace
