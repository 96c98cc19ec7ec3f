/*
 * Tests a list box and two kinds of combo box inside a dialog built from a template text. Each
 * combo box is bound to a TComboBoxData field: creating the dialog puts the record into the
 * control, and closing it with IDOK reads the control back into the record. Tests therefore fill
 * the fields before Create or Execute and look at them or at the controls afterwards. Key presses
 * come from a driver callback that runs while Execute is busy with the dialog.
 */
#include "controls/widgets/TExactComboBox.h"
#include "controls/widgets/TIDListBox.h"
#include "controls/widgets/TTrComboBox.h"

#include "platform/TDialog.h"
#include "platform/TModule.h"
#include "platform/message_service.h"
#include "platform/window_styles.h"

#include "DialogDriver.h"
#include "TestSupport.h"

using testing_support::SaveGrab;

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Ids 120, 130 and 131 must match those the ListsDialog constructor uses, and the texts marked "@"
// are the DLISTS entries given to the fixture's module.
constexpr const char* kTemplates =
    "DIALOG LISTS 4 0 0 200 120 WS_POPUP|WS_CAPTION|DS_SETFONT @ 8 MS Sans Serif\n"
    "0x83 120 LBS_NOTIFY|WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 6 6 80 60 -\n"
    "0x85 130 CBS_DROPDOWN|WS_VISIBLE|WS_TABSTOP 0 100 6 80 60 -\n"
    "0x85 131 CBS_DROPDOWN|WS_VISIBLE|WS_TABSTOP 0 100 26 80 60 -\n"
    "0x80 1 BS_DEFPUSHBUTTON|WS_VISIBLE|WS_TABSTOP 0 140 100 50 14 @\n"
    "END\n";

// A dialog with the list 120 and the combo boxes 130 (transferring) and 131 (exact),
// bound to fields; it records every notification of the list.
class ListsDialog : public TDialog {
public:
    // The control objects attach to the template's controls by id. The records are members and
    // already exist when this body runs, so Bind gets addresses that stay valid as long as the
    // dialog.
    explicit ListsDialog(const TModule* module) : TDialog(nullptr, TResId("LISTS"), module) {
        list = new TIDListBox(this, 120);
        trCombo = new TTrComboBox(this, 130);
        exactCombo = new TExactComboBox(this, 131);
        Bind(trCombo, &trData);
        Bind(exactCombo, &exactData);
        // Takes every code the list sends, not just the expected ones, so a test can also prove
        // that a key sent nothing.
        OnAnyCode(120, [this](unsigned code) { seen.push_back({120, code}); });
    }

    TIDListBox* list;
    TTrComboBox* trCombo;
    TExactComboBox* exactCombo;
    TComboBoxData trData, exactData;
    std::vector<std::pair<int, unsigned>> seen;
};

class ListComboTest : public ::testing::Test {
protected:
    std::unique_ptr<TModule> module_ = TModule::FromText("LISTS.dll", "DLISTS.0\tLists\nDLISTS.1\tOK\n", kTemplates);
};

TEST_F(ListComboTest, InsertAndDeleteTellTheDialogWithTheListsId) {
    ListsDialog dialog(module_.get());
    testing_support::ScopedDialogDriver driver([](TDialog& d) {
        QWidget* list = d.GetControl(120);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Insert);
        QTest::keyClick(list, Qt::Key_Delete);
        QTest::keyClick(list, Qt::Key_A);
    });
    dialog.Execute();
    // The whole sequence is compared: Insert gives code 100, Delete 101, and the letter A must add
    // no third entry.
    EXPECT_EQ(dialog.seen, (std::vector<std::pair<int, unsigned>>{{120, 100}, {120, 101}}));
}

TEST_F(ListComboTest, ATypedTextIsTransferredOutWithEveryItemAndItsData) {
    ListsDialog dialog(module_.get());
    dialog.trData.AddStringItem("A", 11);
    dialog.trData.AddStringItem("AB", 22);
    testing_support::ScopedDialogDriver driver([](TDialog& d) {
        auto* combo = qobject_cast<QComboBox*>(d.GetControl(130));
        combo->lineEdit()->clear();
        // Typing "AB" passes through "A", which is an entry too; the record must end with the full
        // text.
        QTest::keyClicks(combo->lineEdit(), "AB");
        SaveGrab(d, "controls", "list_and_combo_dialog");
        // Closing with IDOK makes Execute return that value and carries the combo box's state out
        // to trData.
        d.CloseWindow(platform::IDOK);
    });
    ASSERT_EQ(dialog.Execute(), platform::IDOK);
    EXPECT_EQ(dialog.trData.GetStrings(), (std::vector<std::string>{"A", "AB"}));
    EXPECT_EQ(dialog.trData.GetItemDatas(), (std::vector<uint32_t>{11, 22}));
    EXPECT_EQ(dialog.trData.GetSelection(), "AB");
}

TEST_F(ListComboTest, PuttingDataBack) {
    // The record holds "AB", "A", "B"; it selects by index, or holds a text only (-1).
    struct Case {
        const char* what;
        bool exact;
        int selIndex;
        const char* selection;
        int selected;  // the entry the combo box ends with, -1: none
        const char* shown;
    };
    // With the entries "AB", "A", "B", index 1 means the text "A". The exact box keeps index 1,
    // while the framework's box searches by text and stops at "AB", index 0. For "b" it passes
    // over "AB" and "A" and ends at index 2.
    const Case cases[] = {
        {"exact: by index although item 0 starts alike", true, 1, nullptr, 1, "A"},
        {"exact: -1 shows the text as typed", true, -1, "ab typed", -1, "ab typed"},
        {"framework: the first entry beginning with the text, not the index", false, 1, nullptr, 0, "AB"},
        {"framework: letters without regard to case", false, -1, "b", 2, "B"},
        {"framework: no entry begins with it", false, -1, "zz", -1, "zz"},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case, so no entries or selection carry over from the one before.
        ListsDialog dialog(module_.get());
        TComboBoxData& data = c.exact ? dialog.exactData : dialog.trData;
        for (const char* text : {"AB", "A", "B"}) data.AddStringItem(text, 5);
        if (c.selIndex >= 0)
            data.Select(c.selIndex);
        else
            data.SetSelection(c.selection);
        // Create is enough to put the record into the controls; no modal loop runs, so no driver
        // is needed.
        dialog.Create();
        // The two combo classes are different pointer types; the cast gives the conditional a
        // common one.
        TComboBox* combo = c.exact ? static_cast<TComboBox*>(dialog.exactCombo) : dialog.trCombo;
        EXPECT_EQ(combo->GetSelIndex(), c.selected) << c.what;
        EXPECT_EQ(combo->GetText(), c.shown) << c.what;
        EXPECT_EQ(combo->GetItemData(2), 5u) << c.what;
    }
}

TEST_F(ListComboTest, TheExactComboBoxTransfersOutWhatItWasGiven) {
    ListsDialog dialog(module_.get());
    dialog.exactData.AddStringItem("A", 1);
    dialog.exactData.AddStringItem("AB", 2);
    dialog.exactData.Select(1);
    dialog.Create();
    TComboBoxData out;
    // Reads into a separate record, so the values checked below cannot be the ones the test itself
    // put into exactData.
    dialog.exactCombo->Transfer(&out, tdGetData);
    EXPECT_EQ(out.GetSelIndex(), 1);
    EXPECT_EQ(out.GetSelection(), "AB");
    EXPECT_EQ(out.GetItemDatas(), (std::vector<uint32_t>{1, 2}));
}

}  // namespace
