// The field description dialog worked as a person works it, with the designer's template 29.
#include "dialogs/TFldDescDialog.h"

#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "database/TFieldArray.h"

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
using testing_support::TypeInto;

namespace {

// One row drives one run of the dialog: what is typed before OK is clicked and what OK has to do.
// closes and message are separate expectations, because a refusal may come without a text: the row
// with width 300 stays open with an empty message.
struct FieldCase {
    const char* what;
    const char* typedName;  // null: left as opened
    const char* width;      // null: left as opened
    bool noOffset;
    bool closes;
    const char* message;  // the text of the refusal, empty when none
};

class FieldDialogTest : public ::testing::TestWithParam<FieldCase> {
protected:
    // The module is handed over as a raw pointer that the fixture owns, so TearDown clears it
    // before module_ is destroyed.
    void SetUp() override { SetLanguageModule(module_.get()); }
    void TearDown() override {
        SetLanguageModule(nullptr);
        platform::SetMessageAnswerer(nullptr);
    }
    std::unique_ptr<TLanguageModule> module_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
};

TEST_P(FieldDialogTest, OkChecksNameWidthAndOffset) {
    const FieldCase& c = GetParam();
    ASSERT_TRUE(module_);
    TFieldArray fields;
    fields.Add(TVordField(1, "CODE", 4, 0));
    fields.Add(TVordField(2, "ZIP", 5, 4));
    TFldDescData data;
    // The opening name is itself in the list of fields, so the duplicate check has to let a field
    // keep its own name: the row that types nothing closes with "CODE", while "ZIP" is refused.
    std::strcpy(data.Name, "CODE");
    data.Width = 4;
    data.Offset = 7;
    data.Fields = &fields;
    data.NoOffset = c.noOffset;
    std::string shown;
    // The lambda writes to a local by reference. TearDown takes it out again, so no later message
    // reaches a variable that is gone.
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned) {
        shown = text;
        return platform::IDOK;
    });
    TFldDescDialog dialog(nullptr, data, TFldDescDialog::TemplateId, module_.get());
    bool stayedOpen = false;
    QWidget* focusAfter = nullptr;
    ScopedDialogDriver driver([&](TDialog& d) {
        auto* offset = qobject_cast<TEdit*>(d.GetControl(TFldDescDialog::OffsetId));
        EXPECT_EQ(offset->isEnabled(), !c.noOffset);
        EXPECT_EQ(offset->text().isEmpty(), c.noOffset);
        // Null and "" differ here: null leaves "CODE" in place, "" empties the edit and brings the
        // refusal for a missing name.
        if (c.typedName) TypeInto(d, TFldDescDialog::NameId, c.typedName);
        if (c.width) TypeInto(d, TFldDescDialog::WidthId, c.width);
        SaveGrab(d, "dialogs", std::string("field_description_") + (c.noOffset ? "separated" : "fixed"));
        QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDOK)), Qt::LeftButton);
        stayedOpen = d.isVisible();
        // Focus is read before Cancel, while the refused dialog is still up. The Cancel that
        // follows is what lets Execute return after a refusal.
        focusAfter = d.GetFocusControl();
        if (stayedOpen) QTest::mouseClick(qobject_cast<QPushButton*>(d.GetControl(platform::IDCANCEL)), Qt::LeftButton);
    });
    const int result = dialog.Execute();
    EXPECT_EQ(result == platform::IDOK, c.closes) << c.what;
    EXPECT_EQ(stayedOpen, !c.closes) << c.what;
    EXPECT_EQ(shown, c.message) << c.what;
    // Both refusals with a text concern the name, so the keyboard must be back in the name edit.
    // The width row has no text and is left out.
    if (!c.closes && *c.message) {
        EXPECT_EQ(focusAfter, dialog.GetControl(TFldDescDialog::NameId)) << c.what;
    }
    if (c.closes && c.typedName) {
        EXPECT_STREQ(data.Name, c.typedName) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldDialogTest,
    ::testing::Values(FieldCase{"its own name unchanged", nullptr, nullptr, false, true, ""},
                      FieldCase{"a name another field has", "ZIP", nullptr, false, false,
                                "Another field already has this name."},
                      FieldCase{"names compare with case", "zip", nullptr, false, true, ""},
                      FieldCase{"no name", "", nullptr, false, false, "Enter a name for the field."},
                      FieldCase{"a width out of range", "WIDE", "300", false, false, ""},
                      FieldCase{"no offset for separated values", "NEXT", "12", true, true, ""}));

}  // namespace
