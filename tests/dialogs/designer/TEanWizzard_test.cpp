// The EAN/UCC-128 wizard worked page by page as a person works it, over a small
// APPI.DEF of its own: the composed text, the entries and their variables are read
// from the wizard's data afterwards.
#include "dialogs/designer/TEanWizzard.h"

#include "dialogs/designer/TAppIDData.h"
#include "dialogs/designer/TEanWizData.h"

#include "DesignerDialogTest.h"
#include "EanTestSupport.h"
#include "DialogDriver.h"
#include "TestSupport.h"
#include "services/TVordProfile.h"
#include "services/application_module.h"
#include "label/TLabel.h"
#include "variables/TAppID.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"

#include "platform/TButton.h"
#include "platform/TEdit.h"
#include "platform/TListBox.h"
#include "platform/TStatic.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

// Besides the SSCC: 02 is digits with a check digit but no fixed length; 77 takes its
// length from the multiplier list.
constexpr const char* kAppIds = R"([AI2]
ID=2
AppID=01
Description=Global Trade Item Number
MaxLen=14
Attributes=3
CheckDigit=1

[AI3]
ID=3
AppID=02
Description=Contained trade items
MaxLen=14
Attributes=2
CheckDigit=1

[AI4]
ID=4
AppID=10
Description=Batch
MaxLen=20
Attributes=0

[AI5]
ID=5
AppID=77
Description=Length-coded reference
MaxLen=19
Attributes=2
UseLength=1
)";

// The group head's id is the SSCC's own id, 1, moved up by the offset. Picking it starts the whole
// group, while its members have the ids 101 to 103.
constexpr int kSsccHead = 1 + TAppID::GroupHeadOffset;

// Each test fills a TEanWizData, hands it to Run with a lambda that clicks through the wizard, and
// checks the data once Run has returned. The label, the loaded identifiers and the message
// answerer are set up per test and shared by the helpers. A failed ASSERT inside a helper or
// lambda leaves only that function, so the test itself goes on to its later checks.
class EanWizardTest : public DesignerDialogTest {
protected:
    // The base class goes first because loading the identifiers already needs its label.
    void SetUp() override {
        DesignerDialogTest::SetUp();
        ean_test::LoadIdentifiersAndFormats(dir_, kAppIds, *label);
        // Message texts are recorded here and answered in code. The lambda captures the fixture,
        // so TearDown has to take it out again before the fixture is destroyed.
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned style) {
            messages.push_back(text);
            // An answer of 0 means no reply was chosen by the test, and the default for the
            // message's button style is returned.
            return answer ? answer : platform::DefaultAnswer(style);
        });
    }
    void TearDown() override {
        platform::SetMessageAnswerer(nullptr);
        FreeAppIDs();
        ReleaseProfileCache();
        DesignerDialogTest::TearDown();
    }

    // Runs the wizard on `data`; `work` drives it. The wizard's result.
    int Run(TEanWizData& data, const std::function<void(TEanWizzard&)>& work) {
        // The driver has to be in place before Execute, which does not return until the wizard has
        // ended. The cast to a reference throws if some other dialog turns up. Several tests
        // return from their work with the wizard still open, so ending it then is left to the
        // driver.
        ScopedDialogDriver driver([&](TDialog& d) { work(dynamic_cast<TEanWizzard&>(d)); });
        TEanWizzard wizard(nullptr, label.get(), &data, &ApplicationModule(), module_.get());
        return wizard.Execute();
    }

    // Looks for the resource text anywhere within a recorded message, so text around it does not
    // matter. Messages pile up over the whole test; one that expects the same message again, or
    // none, has to clear them first.
    bool Shown(int id) const {
        const std::string text = LoadResString(id);
        for (const std::string& message : messages)
            if (message.find(text) != std::string::npos) return true;
        return false;
    }

    static void Click(TEanWizzard& w, int id) {
        QWidget* control = w.GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        // A click on a disabled button would do nothing and show up only as a puzzling failure
        // later, so the state is checked here and the page is named.
        ASSERT_TRUE(control->isEnabled()) << id << " on page " << w.GetCurrentPage();
        testing_support::ClickButton(control);
    }
    // The id has to belong to an existing list box, since the cast's result is dereferenced
    // unchecked.
    static TListBox& List(TEanWizzard& w, int id) { return *dynamic_cast<TListBox*>(w.GetControl(id)); }
    // Clicks the line of a list.
    static void ClickLine(TEanWizzard& w, int id, int line) {
        TListBox& list = List(w, id);
        ASSERT_GE(line, 0);
        ASSERT_LT(line, list.GetCount());
        // A line outside the visible part has its rectangle outside the viewport, and the click
        // would miss it, so the list is scrolled first.
        list.scrollToItem(list.item(line));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(line)).center());
    }
    // Clicks the identifier's line on the identifier page.
    static void PickAppId(TEanWizzard& w, int id) {
        // Matches the id stored with the line and not its text, because the SSCC and its group
        // head both start with 00.
        TListBox& list = List(w, TEanWizzard::AppIdListId);
        for (int line = 0; line < list.GetCount(); ++line)
            if (int(list.GetItemData(line)) == id) return ClickLine(w, TEanWizzard::AppIdListId, line);
        FAIL() << "no line for identifier " << id;
    }
    // From the identifier page: a fixed value for the identifier.
    static void FixedValue(TEanWizzard& w, const char* value) {
        // Expects the source page and leaves through the value page. The page after the last Next
        // is not checked here: it is the value page again if the value is refused, the source page
        // if another group member follows, and otherwise the list page. Callers check what they
        // expect.
        ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::SourcePage);
        Click(w, TEanWizzard::FixedValueId);
        Click(w, TWizzard::NextId);
        ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::ValuePage);
        TypeInto(w, TEanWizzard::ValueId, value);
        Click(w, TWizzard::NextId);
    }
    // The counterpart of FixedValue for a value asked for at print time: source page, then prompt
    // page. Formats and counting stay as the wizard has set them.
    static void Prompted(TEanWizzard& w, const char* prompt) {
        ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::SourcePage);
        Click(w, TEanWizzard::PromptedId);
        Click(w, TWizzard::NextId);
        ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::PromptPage);
        TypeInto(w, TEanWizzard::PromptTextId, prompt);
        Click(w, TWizzard::NextId);
    }
    static std::string Text(TEanWizzard& w, int id) { return dynamic_cast<TEdit*>(w.GetControl(id))->GetText(); }

    // An entry made as the wizard makes it, with a fixed value.
    static void Append(TEanWizData& data, int id, const std::string& value) {
        // The true makes the entry create its own variable in data.Vars, which is why the value
        // can be set through Var straight away. Data keeps the raw pointer in the next unused
        // slot. There is no limit check, so callers must not go past MaxEntries.
        auto* entry = new TAppIDData(data.Label, &data.Vars, true);
        entry->IdentifierID = id;
        entry->Var->DefaultValue = value;
        data.Entries[size_t(data.EntryCount++)] = entry;
    }
    // EntryCount says how many slots are in use; the slots behind it must not be read.
    static std::vector<int> Ids(const TEanWizData& data) {
        std::vector<int> ids;
        for (int i = 0; i < data.EntryCount; ++i) ids.push_back(data.Entries[size_t(i)]->IdentifierID);
        return ids;
    }

    // Holds the definition files the identifiers are loaded from, for as long as the fixture
    // lives.
    testing_support::TempDir dir_;
    // Texts of the messages shown so far, oldest first.
    std::vector<std::string> messages;
    // The reply given to every message, or 0 for each message's default.
    int answer = 0;
};

}  // namespace

// With no entries there is nothing to list, so the wizard opens on the identifier page in adding
// mode. Back, Next and Finish are all off until an identifier is picked.
TEST_F(EanWizardTest, EmptyDataStartsAddingOnTheIdentifierPage) {
    TEanWizData data(label.get());
    const int result = Run(data, [&](TEanWizzard& w) {
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::AppIdPage);
        EXPECT_TRUE(w.IsAdding());
        EXPECT_FALSE(w.GetButton(TWizzard::BackId)->isEnabled());
        EXPECT_FALSE(w.GetButton(TWizzard::NextId)->isEnabled());
        EXPECT_FALSE(w.GetButton(TWizzard::FinishId)->isEnabled());
        TListBox& list = List(w, TEanWizzard::AppIdListId);
        // Members are not listed; the group head follows the identifier it copies.
        ASSERT_EQ(list.GetCount(), 6);
        EXPECT_EQ(list.GetString(0), "00\tSerial Shipping Container Code");
        EXPECT_EQ(list.GetString(1), "00\t" + LoadResString(7515) + " - Serial Shipping Container Code");
        SaveGrab(w, "ean_wizard", "page1_identifiers");
        PickAppId(w, 4);
        EXPECT_TRUE(w.GetButton(TWizzard::NextId)->isEnabled());
        Click(w, TWizzard::NextId);
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::SourcePage);
        EXPECT_EQ(w.windowTitle().toStdString(), w.GetBaseCaption() + "    [AI 10: Batch]");
        SaveGrab(w, "ean_wizard", "page3_source");
        Prompted(w, "Batch?");
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::ListPage);
        // Batch allows any characters, so its placeholder is the letter A, repeated up to the
        // maximum length of 20. Digit-only identifiers show nines instead.
        EXPECT_EQ(Text(w, TEanWizzard::ResultId), "(10)AAAAAAAAAAAAAAAAAAAA");
        SaveGrab(w, "ean_wizard", "page0_list");
        Click(w, TWizzard::FinishId);
    });
    EXPECT_EQ(result, TEanWizzard::FinishResult);
    ASSERT_EQ(data.EntryCount, 1);
    const TPromptVar& var = *data.Entries[0]->Var;
    EXPECT_EQ(var.DefaultType, TPromptVar::NoDefault);
    EXPECT_EQ(var.Prompt, "Batch?");
    EXPECT_EQ(var.Length, 20);
    EXPECT_FALSE(var.FixedLength);
    EXPECT_EQ(var.Name, "Batch");
    // One variable for one entry shows that adding left no working copy behind.
    EXPECT_EQ(data.Vars.size(), 1u);
}

// With Sscc set and no entries, the wizard skips the identifier page and begins at the group's
// first member. Each finished member leads to the source page of the next one, and the group head
// is dropped after the third.
TEST_F(EanWizardTest, AnSsccStartsWithItsGroupAndAddsTheThreeMembers) {
    TEanWizData data(label.get());
    data.Sscc = true;
    Run(data, [&](TEanWizzard& w) {
        ASSERT_NE(w.GetGroupHead(), nullptr);
        EXPECT_EQ(w.GetGroupHead()->ID, kSsccHead);
        EXPECT_EQ(w.GetCurrent()->IdentifierID, 101);
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::SourcePage);
        FixedValue(w, "3");
        EXPECT_EQ(w.GetCurrent()->IdentifierID, 102);
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::SourcePage);
        FixedValue(w, "123456789");
        EXPECT_EQ(w.GetCurrent()->IdentifierID, 103);
        Prompted(w, "Serial");
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::ListPage);
        EXPECT_EQ(w.GetGroupHead(), nullptr);
        EXPECT_FALSE(w.IsAdding());
        Click(w, TWizzard::FinishId);
    });
    EXPECT_EQ(Ids(data), (std::vector<int>{101, 102, 103}));
    // The three members join into one number behind a single (00): 1 typed digit, 9 typed digits
    // and 7 placeholder nines make 17. SampleData is the same without the identifier and its
    // separators.
    EXPECT_EQ(data.Text, "(00)31234567899999999");
    EXPECT_EQ(data.SampleData, "31234567899999999");
}

// When the check digit is computed, the value may hold one digit less than MaxLen, so 14 becomes
// 13. Entering it by hand gives the full 14. Length is the room the variable has and not the
// number of digits typed: 123 under 02 still yields 13.
TEST_F(EanWizardTest, CheckDigitTakesOneDigitOffTheFixedValue) {
    struct Case {
        int id;
        bool enterCheckDigit;
        const char* typed;
        bool refused;
        int length;
        const char* text;
    };
    // In the first case the fourteenth typed digit, 4, is not kept. In the third the last digit is
    // the proper check digit: weighting 1234567890123 by 3 and 1 in turn from the right sums to
    // 109, and 1 brings that to 110.
    const Case cases[] = {
        // 01 has a fixed length: exactly 13 digits with the computed check digit.
        {2, false, "12345678901234", false, 13, "(01)1234567890123"},
        {2, false, "123456789012", true, 0, ""},
        {2, true, "12345678901231", false, 14, "(01)12345678901231"},
        // 02 is digits only, without a fixed length: up to 13.
        {3, false, "123", false, 13, "(02)123"},
        {3, false, "", true, 0, ""},
    };
    for (const Case& c : cases) {
        // Without this, the refusal in the second case would still be found by Shown in the
        // accepted cases after it.
        messages.clear();
        TEanWizData data(label.get());
        Run(data, [&](TEanWizzard& w) {
            PickAppId(w, c.id);
            Click(w, TWizzard::NextId);
            ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::CheckDigitPage);
            if (c.id == 2 && !c.enterCheckDigit) SaveGrab(w, "ean_wizard", "page2_check_digit");
            // Left untouched, the page has the computed check digit selected, as the
            // CalcCheckDigit check below confirms.
            if (c.enterCheckDigit) Click(w, TEanWizzard::EnterCheckDigitId);
            Click(w, TWizzard::NextId);
            Click(w, TEanWizzard::FixedValueId);
            Click(w, TWizzard::NextId);
            TypeInto(w, TEanWizzard::ValueId, c.typed);
            if (c.id == 2 && !c.enterCheckDigit && !c.refused) {
                EXPECT_EQ(dynamic_cast<TStatic*>(w.GetControl(TEanWizzard::LengthHintId))->text().toStdString(),
                          "13 digits");
                SaveGrab(w, "ean_wizard", "page4_value");
            }
            Click(w, TWizzard::NextId);
            // A refused value keeps the wizard on the value page, where it can be corrected.
            EXPECT_EQ(w.GetCurrentPage(), c.refused ? TEanWizzard::ValuePage : TEanWizzard::ListPage) << c.typed;
        });
        EXPECT_EQ(Shown(TEanWizzard::WrongLengthMessage), c.refused) << c.typed;
        if (c.refused) {
            // An entry still being added does not reach the data when the wizard ends without it
            // being completed.
            EXPECT_EQ(data.EntryCount, 0) << c.typed;
            continue;
        }
        ASSERT_EQ(data.EntryCount, 1) << c.typed;
        EXPECT_EQ(data.Entries[0]->Var->Length, c.length) << c.typed;
        EXPECT_EQ(data.Entries[0]->CalcCheckDigit, !c.enterCheckDigit) << c.typed;
        EXPECT_EQ(data.Text, c.text) << c.typed;
    }
}

// The placeholder has 14 nines although the variable's length is 13, because it also stands for
// the computed check digit. The first Next leads to the check digit page, the second accepts its
// preset choice, and the source page follows.
TEST_F(EanWizardTest, PromptedDigitsShowPlaceholderNinesOfTheFullLength) {
    TEanWizData data(label.get());
    Run(data, [&](TEanWizzard& w) {
        PickAppId(w, 2);
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        Click(w, TEanWizzard::PromptedId);
        Click(w, TWizzard::NextId);
        // An empty prompt is refused.
        Click(w, TWizzard::NextId);
        EXPECT_TRUE(Shown(TEanWizzard::EmptyPromptMessage));
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::PromptPage);
        // Identifier 01 takes digits only, so the format for characters cannot be chosen.
        EXPECT_FALSE(w.GetControl(TEanWizzard::CharactersFormatId)->isEnabled());
        // The step field can be used once a counting direction is selected.
        Click(w, TEanWizzard::CountUpId);
        EXPECT_TRUE(w.GetControl(TEanWizzard::StepId)->isEnabled());
        TypeInto(w, TEanWizzard::PromptTextId, "GTIN?");
        SaveGrab(w, "ean_wizard", "page5_prompt");
        Click(w, TWizzard::NextId);
    });
    ASSERT_EQ(data.EntryCount, 1);
    EXPECT_EQ(data.Text, "(01)99999999999999");
    const TPromptVar& var = *data.Entries[0]->Var;
    EXPECT_EQ(var.Length, 13);
    EXPECT_TRUE(var.FixedLength);
    EXPECT_EQ(var.IncrementType, 1);
    EXPECT_EQ(var.FormatID, 1);
}

TEST_F(EanWizardTest, TheFourthLengthGivesSevenCharactersAndTheDigitThree) {
    TEanWizData data(label.get());
    Run(data, [&](TEanWizzard& w) {
        PickAppId(w, 5);
        Click(w, TWizzard::NextId);
        ASSERT_EQ(w.GetCurrentPage(), TEanWizzard::MultiplierPage);
        TListBox& lengths = List(w, TEanWizzard::MultiplierListId);
        // One line for each digit from 0 to 9 that can follow the identifier.
        ASSERT_EQ(lengths.GetCount(), 10);
        EXPECT_EQ(lengths.GetString(3), "7");
        EXPECT_EQ(w.GetV3Controls(TEanWizzard::MultiplierPage).titleId, 1464);
        ClickLine(w, TEanWizzard::MultiplierListId, 3);
        SaveGrab(w, "ean_wizard", "page6_length");
        Click(w, TWizzard::NextId);
        Prompted(w, "Reference");
    });
    ASSERT_EQ(data.EntryCount, 1);
    EXPECT_EQ(data.Entries[0]->Multiplier, 3);
    EXPECT_EQ(data.Entries[0]->Var->Length, 7);
    EXPECT_EQ(data.Text, "(773)9999999");
}

TEST_F(EanWizardTest, DeletingAGroupMemberDeletesTheGroup) {
    TEanWizData data(label.get());
    Append(data, 4, "B1");
    for (int id : {101, 102, 103}) Append(data, id, "1");
    Append(data, 2, "1234567890123");
    for (const int reply : {platform::IDNO, platform::IDYES}) {
        answer = reply;
        Run(data, [&](TEanWizzard& w) {
            ClickLine(w, TEanWizzard::EntryListId, 2);
            Click(w, TEanWizzard::DeleteId);
            EXPECT_EQ(List(w, TEanWizzard::EntryListId).GetCount(), data.EntryCount);
        });
        EXPECT_TRUE(Shown(TEanWizzard::DeleteQuestion));
    }
    EXPECT_EQ(Ids(data), (std::vector<int>{4, 2}));
    EXPECT_EQ(data.Vars.size(), 2u);
    EXPECT_EQ(data.Text, "(10)B1(01)1234567890123");
}

// A group counts as one block, whether it is moved itself or passed by a neighbour, and the
// selection stays with the entry that was clicked.
TEST_F(EanWizardTest, MovesKeepGroupsTogether) {
    struct Case {
        int line;
        int button;
        std::vector<int> ids;
        int selected;
    };
    const Case cases[] = {
        {0, TEanWizzard::DownId, {101, 102, 103, 4, 2}, 3},
        {4, TEanWizzard::UpId, {4, 2, 101, 102, 103}, 1},
        {2, TEanWizzard::UpId, {101, 102, 103, 4, 2}, 1},
        {3, TEanWizzard::DownId, {4, 2, 101, 102, 103}, 4},
        {4, TEanWizzard::DownId, {4, 101, 102, 103, 2}, 4},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh data, since a move rewrites the order of the entries.
        TEanWizData data(label.get());
        Append(data, 4, "B1");
        for (int id : {101, 102, 103}) Append(data, id, "1");
        Append(data, 2, "1234567890123");
        int selected = -1;
        std::vector<std::string> lines;
        Run(data, [&](TEanWizzard& w) {
            ClickLine(w, TEanWizzard::EntryListId, c.line);
            Click(w, c.button);
            TListBox& list = List(w, TEanWizzard::EntryListId);
            // Selection and lines are copied out while the wizard is open, because its list no
            // longer exists after Run.
            selected = list.GetSelIndex();
            for (int i = 0; i < list.GetCount(); ++i) lines.push_back(list.GetString(i));
        });
        EXPECT_EQ(Ids(data), c.ids) << c.line;
        EXPECT_EQ(selected, c.selected) << c.line;
        ASSERT_EQ(lines.size(), c.ids.size());
        for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], FindAppIdById(c.ids[i])->Description) << c.line;
    }
}

// Three runs on the same data: the first adds an entry with a computed check digit, the second
// starts to edit it and cancels, and the third edits it through to the end. Editing works on a
// copy that is written back only on completion.
TEST_F(EanWizardTest, EditingTakesTheOtherCheckDigitChoiceAndCancelKeepsTheEntry) {
    TEanWizData data(label.get());
    Run(data, [&](TEanWizzard& w) {
        PickAppId(w, 3);
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        Prompted(w, "Contained?");
    });
    ASSERT_EQ(data.EntryCount, 1);
    TAppIDData* entry = data.Entries[0];
    EXPECT_EQ(entry->Var->Length, 13);
    // Cancel while editing drops the copy and stays; the entry keeps its length.
    int pagesAfterCancel = -1;
    Run(data, [&](TEanWizzard& w) {
        ClickLine(w, TEanWizzard::EntryListId, 0);
        Click(w, TEanWizzard::EditId);
        EXPECT_TRUE(w.IsEditing());
        Click(w, TWizzard::NextId);
        Click(w, TEanWizzard::EnterCheckDigitId);
        // While an entry is being edited, Cancel ends only the edit; on the list page it closes
        // the wizard.
        Click(w, platform::IDCANCEL);
        pagesAfterCancel = w.GetCurrentPage();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.IsEditing());
    });
    EXPECT_EQ(pagesAfterCancel, TEanWizzard::ListPage);
    EXPECT_EQ(data.Entries[0]->Var->Length, 13);
    // The copy's variable has gone along with the copy.
    EXPECT_EQ(data.Vars.size(), 1u);
    Run(data, [&](TEanWizzard& w) {
        ClickLine(w, TEanWizzard::EntryListId, 0);
        Click(w, TEanWizzard::EditId);
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::AppIdPage);
        Click(w, TWizzard::NextId);
        Click(w, TEanWizzard::EnterCheckDigitId);
        Click(w, TWizzard::NextId);
        // The source page is showing here, yet the prompt's edit already holds the stored text.
        // The two clicks on Next that follow pass the source and prompt pages with their stored
        // choices unchanged.
        EXPECT_EQ(Text(w, TEanWizzard::PromptTextId), "Contained?");
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
    });
    ASSERT_EQ(data.EntryCount, 1);
    // The same object is still in the slot: the copy is assigned back to the entry instead of
    // replacing it, so pointers to the entry stay valid after an edit.
    EXPECT_EQ(data.Entries[0], entry);
    // With the check digit entered by hand, the length rises from 13 to the full 14.
    EXPECT_EQ(entry->Var->Length, 14);
    EXPECT_FALSE(entry->CalcCheckDigit);
    EXPECT_EQ(data.Vars.size(), 1u);
}

// Data that already has an entry opens on the list page, and all three buttons close the wizard
// from there. The text is composed in each case, even after Cancel, so a caller has to go by the
// result and not by whether Text is filled.
TEST_F(EanWizardTest, ResultsOfBackFinishAndCancel) {
    struct Case {
        const char* what;
        int button;
        int result;
    };
    const Case cases[] = {{"back on the list page", TWizzard::BackId, platform::IDOK},
                          {"finish", TWizzard::FinishId, TEanWizzard::FinishResult},
                          {"cancel", platform::IDCANCEL, platform::IDCANCEL}};
    for (const Case& c : cases) {
        TEanWizData data(label.get());
        Append(data, 4, "B1");
        const int result = Run(data, [&](TEanWizzard& w) {
            EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::ListPage);
            Click(w, c.button);
        });
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(data.Text, "(10)B1") << c.what;
    }
}

// An SSCC label needs identifier 00 among its entries. Finish is refused once because it is
// missing and once because its group is only begun, and the wizard stays open both times.
TEST_F(EanWizardTest, FinishOnAnSsccWithoutIdentifier00IsRefused) {
    TEanWizData data(label.get());
    data.Sscc = true;
    Append(data, 4, "B1");
    const int result = Run(data, [&](TEanWizzard& w) {
        Click(w, TWizzard::FinishId);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(Shown(TEanWizzard::NoSsccMessage));
        Click(w, TEanWizzard::AddId);
        // The group head has no value of its own, so the next page is already the source page of
        // the first member.
        PickAppId(w, kSsccHead);
        Click(w, TWizzard::NextId);
        // Closing while the group is being added is refused.
        Click(w, TWizzard::FinishId);
        EXPECT_TRUE(Shown(TEanWizzard::GroupPendingMessage));
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::SourcePage);
        FixedValue(w, "3");
        FixedValue(w, "123456789");
        FixedValue(w, "1234567");
        Click(w, TWizzard::FinishId);
    });
    EXPECT_EQ(result, TEanWizzard::FinishResult);
    // The group is added behind the existing entry: 1, 9 and 7 digits run together under one (00).
    EXPECT_EQ(data.Text, "(10)B1(00)31234567891234567");
}

// Finish on the value page first stores the entry, as Next would, and then closes the wizard. The
// value has to meet the length rule here too: 13 digits with the computed check digit.
TEST_F(EanWizardTest, FinishCommitsTheEntryBeingAdded) {
    TEanWizData data(label.get());
    Append(data, 4, "B1");
    const int result = Run(data, [&](TEanWizzard& w) {
        Click(w, TEanWizzard::AddId);
        PickAppId(w, 2);
        Click(w, TWizzard::NextId);
        Click(w, TWizzard::NextId);
        Click(w, TEanWizzard::FixedValueId);
        Click(w, TWizzard::NextId);
        TypeInto(w, TEanWizzard::ValueId, "1234567890123");
        Click(w, TWizzard::FinishId);
    });
    EXPECT_EQ(result, TEanWizzard::FinishResult);
    EXPECT_EQ(data.Text, "(10)B1(01)1234567890123");
}

TEST_F(EanWizardTest, EmptySeparatorsRunIdentifiersAndDataTogether) {
    TEanWizData data(label.get());
    Append(data, 4, "B1");
    Append(data, 2, "1234567890123");
    Run(data, [&](TEanWizzard& w) {
        TypeInto(w, TEanWizzard::LeftSeparatorId, "");
        TypeInto(w, TEanWizzard::RightSeparatorId, "");
        // The click also takes the focus off the separator's edit before the composed text is
        // read.
        ClickLine(w, TEanWizzard::EntryListId, 0);
        EXPECT_EQ(Text(w, TEanWizzard::ResultId), "10B1011234567890123");
        Click(w, TWizzard::FinishId);
    });
    // An empty edit is stored as character 0, which adds nothing to the text: 10, B1, 01 and the
    // 13 digits follow each other directly.
    EXPECT_EQ(data.LeftSeparator, 0);
    EXPECT_EQ(data.RightSeparator, 0);
    EXPECT_EQ(data.Text, "10B1011234567890123");
}

// Enter in a separator's edit finishes the wizard before the edit loses the focus.
TEST_F(EanWizardTest, ASeparatorConfirmedWithEnterIsTaken) {
    TEanWizData data(label.get());
    Append(data, 4, "B1");
    const int result = Run(data, [&](TEanWizzard& w) {
        TypeInto(w, TEanWizzard::LeftSeparatorId, "[");
        // Only the left separator was changed, so the closing bracket stays as it was and the text
        // begins with [10).
        QTest::keyClick(w.GetControl(TEanWizzard::LeftSeparatorId), Qt::Key_Return);
    });
    EXPECT_EQ(result, TEanWizzard::FinishResult);
    EXPECT_EQ(data.LeftSeparator, '[');
    EXPECT_EQ(data.Text, "[10)B1");
}

// The limit is checked when adding starts, before the identifier page, and once more before each
// further group member.
TEST_F(EanWizardTest, A513thEntryIsRefusedAndNothingIsStored) {
    TEanWizData data(label.get());
    for (int i = 0; i < TEanWizData::MaxEntries; ++i) Append(data, 4, "B");
    Run(data, [&](TEanWizzard& w) {
        Click(w, TEanWizzard::AddId);
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::ListPage);
        EXPECT_FALSE(w.IsAdding());
    });
    EXPECT_TRUE(Shown(TEanWizzard::TooManyEntriesMessage));
    EXPECT_EQ(data.EntryCount, TEanWizData::MaxEntries);
    // The refused attempt has not left a variable behind either.
    EXPECT_EQ(data.Vars.size(), size_t(TEanWizData::MaxEntries));

    // A group begun with room for one member stops after it.
    TEanWizData nearlyFull(label.get());
    for (int i = 0; i < TEanWizData::MaxEntries - 1; ++i) Append(nearlyFull, 4, "B");
    // The first half recorded the same message, which would satisfy the check at the end.
    messages.clear();
    Run(nearlyFull, [&](TEanWizzard& w) {
        Click(w, TEanWizzard::AddId);
        PickAppId(w, kSsccHead);
        Click(w, TWizzard::NextId);
        FixedValue(w, "3");
        EXPECT_EQ(w.GetCurrentPage(), TEanWizzard::ListPage);
        EXPECT_EQ(w.GetGroupHead(), nullptr);
    });
    EXPECT_TRUE(Shown(TEanWizzard::TooManyEntriesMessage));
    // The one member that fitted is kept, so the data is exactly full and holds an incomplete
    // group.
    EXPECT_EQ(nearlyFull.EntryCount, TEanWizData::MaxEntries);
}

// A new variable gets the lowest id used neither by the label nor by the wizard's own variables: 1
// is taken on the label, so the first entry gets 2 and the next variable 3.
TEST_F(EanWizardTest, EntriesTakeFreeVariableIdsAndAssignmentCopiesTheVariable) {
    label->GetVariables().Add(new TPromptVar(label.get(), 1));
    TEanWizData data(label.get());
    auto* first = new TAppIDData(label.get(), &data.Vars, true);
    EXPECT_EQ(first->Var->ID, 2);
    EXPECT_EQ(first->Var->DefaultType, TPromptVar::FixedDefault);
    EXPECT_EQ(first->Var->InputType, TVar::Prompted);
    first->IdentifierID = 5;
    first->Multiplier = 3;
    first->CalcCheckDigit = false;
    first->Var->DefaultValue = "1234567";
    // Made with false, the entry has no variable until something is assigned to it. It is declared
    // after data and therefore destroyed before it, which matters because an entry takes its
    // variable out of data.Vars when it goes.
    TAppIDData bare(label.get(), &data.Vars, false);
    EXPECT_EQ(bare.Var, nullptr);
    // Assignment creates a separate variable with its own id and copies the contents, so the two
    // entries do not share one.
    bare = *first;
    ASSERT_NE(bare.Var, nullptr);
    EXPECT_EQ(bare.Var->ID, 3);
    EXPECT_EQ(bare.Var->DefaultValue, "1234567");
    EXPECT_EQ(bare.IdentifierID, 5);
    EXPECT_EQ(bare.Multiplier, 3);
    EXPECT_FALSE(bare.CalcCheckDigit);
    EXPECT_EQ(data.Vars.size(), 2u);
    // Deleting an entry removes its variable from the list, and the copy made from it stays
    // intact.
    delete first;
    EXPECT_EQ(data.Vars.size(), 1u);
    EXPECT_EQ(FindVarById(data.Vars, 3), bare.Var);
}
