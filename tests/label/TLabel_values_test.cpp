/*
 * Checks how the values of variables travel through a label: prompts feed a concatenation, the
 * concatenation fills its output variable, and text objects show that output. The helpers build
 * this chain by hand, and a test then triggers one step, such as UpdateVariableValues or
 * UpdateOutputs, and compares what arrives at the far end. Further tests cover setting values by
 * name, formats, download checks, defaults from the ini file and the preview image. The view mode
 * of the desk top and the application's format list are shared by the whole process, so tests that
 * change them must put them back.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

#include "LabelFileSupport.h"
#include "services/TDeskTop.h"
#include "label/TParagraph.h"
#include "label/TText.h"
#include "platform/TDib.h"
#include "printing/TSVisor.h"
#include "platform/profile.h"
#include "variables/TConcOperator.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"

namespace {

// The length of 4 feeds the expected output lengths below: two such prompts and a one-character
// separator make 4 + 1 + 4 = 9.
TPromptVar* AddPrompt(TLabel& label, int id, const char* name, const char* value) {
    auto* var = new TPromptVar(&label, id);
    var->InputType = TVar::Prompted;
    var->Name = name;
    var->DefaultType = TPromptVar::OfferedDefault;
    var->DefaultValue = value;
    var->Length = 4;
    label.GetVariables().Add(var);
    return var;
}

// The link has to be made in both directions: the join knows its parts by id and by pointer, and
// each part lists the join among its functions. Parts and Inputs run in parallel, so position 0 of
// both means a.
TConcOperator* Join(TLabel& label, TVar* a, TVar* b) {
    auto* join = new TConcOperator(&label, 1, label.GetVariables(), true);
    join->Parts = {a->ID, b->ID};
    join->Inputs = {a, b};
    a->GetFunctions().Add(join);
    b->GetFunctions().Add(join);
    label.GetFunctions().Add(join);
    return join;
}

template <class T>
T* Show(TLabel& label, TVar* var) {
    auto* object = new T(&label, label.IncLastObjectId(), 100, 100);
    object->Var = var;
    // Var is assigned directly, so the use count is raised by hand to match.
    ++var->UseCount;
    label.AddObject(object, false);
    return object;
}

}  // namespace

class TLabelValuesTest : public LabelFileTest {
protected:
    // The view mode lives in the desk top and outlasts the label, so a mode left at 1 or 2 would
    // carry over into the next test.
    void TearDown() override {
        DeskTop().VariableViewMode = 0;
        LabelFileTest::TearDown();
    }

    // Prompts A ("AB") and B ("CD") joined, and a text showing the join.
    struct TJoined {
        std::unique_ptr<TLabel> label;
        TPromptVar* a;
        TPromptVar* b;
        TConcOperator* join;
        TText* text;
    };
    // The prompts must exist before the join, and the join before the text, because each step
    // takes pointers made by the one before it. The text is bound to the join's first output, not
    // to a prompt.
    TJoined MakeJoined() {
        TJoined made{MakeLabel(), nullptr, nullptr, nullptr, nullptr};
        made.a = AddPrompt(*made.label, 1, "A", "AB");
        made.b = AddPrompt(*made.label, 2, "B", "CD");
        made.join = Join(*made.label, made.a, made.b);
        made.text = Show<TText>(*made.label, made.join->Outputs.front());
        return made;
    }
};

TEST_F(TLabelValuesTest, ThePreviewShowsDefaultsAndWhatTheFunctionsMakeOfThem) {
    auto [label, a, b, join, text] = MakeJoined();

    DeskTop().VariableViewMode = 1;
    label->UpdateVariableValues(nullptr, false, false);
    EXPECT_EQ(label->GetPreviewState(), 1);
    EXPECT_EQ(a->PreviewValue, "AB");
    EXPECT_EQ(join->Outputs.front()->PreviewValue, "ABCD");
    EXPECT_EQ(text->Contents, "ABCD");

    // Switched off, the objects show the design text again; only 1 is on.
    for (const int off : {0, 2}) {
        // Each round switches the preview on first and confirms ABCD, so the check after it proves
        // a change back rather than text left over from the round before.
        DeskTop().VariableViewMode = 1;
        label->UpdateVariableValues(nullptr, false, false);
        ASSERT_EQ(text->Contents, "ABCD");
        DeskTop().VariableViewMode = off;
        label->UpdateVariableValues(nullptr, false, false);
        EXPECT_EQ(label->GetPreviewState(), off);
        // Ten question marks are not the sum of the two prompt lengths; nothing here has called
        // UpdateOutputs on the join yet.
        EXPECT_EQ(text->Contents, std::string(10, '?')) << "mode " << off;
    }
}

// A changed concatenation shows its new designer text in the objects of the label.
TEST_F(TLabelValuesTest, AFunctionsNewOutputReachesTheObjectsThatShowIt) {
    auto [label, a, b, join, text] = MakeJoined();
    TText* other = Show<TText>(*label, a);
    const std::string otherBefore = other->Contents;

    join->SetSeparator("-");
    join->UpdateOutputs();
    // Both prompts are 4 long and the separator adds one: 4 + 1 + 4 = 9. The text follows with
    // nine question marks without a call to UpdateVariableValues.
    EXPECT_EQ(join->Outputs.front()->Length, 9);
    EXPECT_EQ(text->Contents, std::string(9, '?'));
    EXPECT_EQ(other->Contents, otherBefore) << "objects of other variables keep their text";
}

// A property dialog replaces the variable of the object it edits: the parts are held
// as object names meanwhile; the edited object's come back with its new variable, the
// others as they were, shown by an object or not.
TEST_F(TLabelValuesTest, APropertyDialogSwapsAConcatenationsPartThroughObjectNames) {
    auto label = MakeLabel();
    TPromptVar* a = AddPrompt(*label, 1, "A", "AB");
    TPromptVar* b = AddPrompt(*label, 2, "B", "CD");
    TPromptVar* c = AddPrompt(*label, 3, "C", "EF");
    c->Length = 6;
    TConcOperator* join = Join(*label, a, b);
    // Only Parts gets the four entries; Inputs still holds a and b. The four names expected below
    // therefore have to come from Parts.
    join->Parts = {a->ID, b->ID, a->ID, c->ID};
    TText* first = Show<TText>(*label, a);
    first->Name = "First";
    TText* second = Show<TText>(*label, b);
    second->Name = "Second";
    TText* joined = Show<TText>(*label, join->Outputs.front());
    joined->Name = "Joined";

    // Parts that are the edited variable get the name passed in, although their object is still
    // called First. B is found through the text that shows it, and C has no object, so its name
    // stays empty.
    join->InputsToObjectNames(a, nullptr, "Edited");
    EXPECT_EQ(join->GetObjectNames(), (std::vector<std::string>{"Edited", "Second", "Edited", ""}))
        << "a part that no object shows holds no name";
    EXPECT_TRUE(join->AreNamesHeld());
    EXPECT_TRUE(join->Parts.empty());
    EXPECT_TRUE(join->Inputs.empty());
    EXPECT_FALSE(a->GetFunctions().Contains(join));
    EXPECT_FALSE(b->GetFunctions().Contains(join));

    // The edited object now shows C; its name went from "First" to "Edited".
    first->Var = c;
    first->Name = "Edited";
    // Edited now means C, Second leads back to B through its text, and the entry with the empty
    // name must still return as C. That gives C, B, C, C.
    join->InputsFromObjectNames(c, nullptr, "Edited");
    EXPECT_EQ(join->Parts, (std::vector<int>{c->ID, b->ID, c->ID, c->ID}));
    EXPECT_EQ(join->Inputs, (std::vector<TVar*>{c, b, c, c}));
    EXPECT_TRUE(c->GetFunctions().Contains(join));
    EXPECT_TRUE(b->GetFunctions().Contains(join));
    EXPECT_TRUE(join->GetObjectNames().empty());
    EXPECT_FALSE(join->AreNamesHeld());
    // C is 6 long and B is 4, so C, B, C, C add up to 6 + 4 + 6 + 6 = 22.
    EXPECT_EQ(join->Outputs.front()->Length, 22);
    EXPECT_EQ(joined->Contents, std::string(22, '?')) << "the output's objects show the new length";

    // Names not held: nothing changes.
    TConcOperator other(label.get(), 2, label->GetVariables(), false);
    other.InputsFromObjectNames(c, nullptr, "Edited");
    EXPECT_TRUE(other.Parts.empty());
}

// A part another object shows as its second variable stays that variable, not the one the
// object shows first.
TEST_F(TLabelValuesTest, APartShownAsAnotherObjectsSecondVariableStaysItself) {
    auto label = MakeLabel();
    TPromptVar* a = AddPrompt(*label, 1, "A", "AB");
    TPromptVar* b = AddPrompt(*label, 2, "B", "CD");
    TPromptVar* fixed = AddPrompt(*label, 3, "FixedV1", "EF");
    TConcOperator* join = Join(*label, a, fixed);
    TText* edited = Show<TText>(*label, a);
    edited->Name = "Edited";
    TText* other = Show<TText>(*label, b);
    other->Name = "Other";
    // The object called Other shows B first and the join's second part only here. The name alone
    // would lead back to B, so the way back must also know which of the two variables was meant.
    other->AuxVar = fixed;

    join->InputsToObjectNames(a, nullptr, "Edited");
    EXPECT_EQ(join->GetObjectNames(), (std::vector<std::string>{"Edited", "Other"}));
    join->InputsFromObjectNames(a, nullptr, "Edited");
    EXPECT_EQ(join->Parts, (std::vector<int>{a->ID, fixed->ID}));
    EXPECT_EQ(join->Inputs, (std::vector<TVar*>{a, fixed}));
}

TEST_F(TLabelValuesTest, AValueIsSetByItsNameInAnyCase) {
    auto label = MakeLabel();
    AddPrompt(*label, 1, "BATCH", "");
    // The blanks around the name are ignored as well as its case. Zero means the value was set,
    // while a name that no variable has returns 1140.
    EXPECT_EQ(label->SetVariableValue("  batch ", "B7", TVar::KeepStep, TVar::KeepStep), 0);
    EXPECT_EQ((*label->GetVariables().begin())->Value, "B7");
    EXPECT_EQ(label->SetVariableValue("LOT", "1", TVar::KeepStep, TVar::KeepStep), 1140);
}

TEST_F(TLabelValuesTest, PromptsOnTheLabelNeedATextForEachPrompt) {
    auto label = MakeLabel();
    TPromptVar* batch = AddPrompt(*label, 1, "Batch", "");
    Show<TParagraph>(*label, batch);
    EXPECT_FALSE(label->AllPromptVarsOnLabel()) << "a paragraph does not count";
    Show<TText>(*label, batch);
    EXPECT_TRUE(label->AllPromptVarsOnLabel());

    // The prompt stands on the label, yet the label counts as prompt free until PromptType is set.
    // Below, the fixed default makes it free again with PromptType still at 1.
    EXPECT_TRUE(label->IsPromptFree());
    batch->PromptType = 1;
    EXPECT_FALSE(label->IsPromptFree()) << "a prompt every few labels";
    batch->DefaultType = TPromptVar::FixedDefault;
    EXPECT_TRUE(label->IsPromptFree()) << "a fixed value asks nothing";
}

TEST_F(TLabelValuesTest, AnOwnFormatThatIsGoneFallsBackToFormatZero) {
    // The application's format 0, for the test's duration.
    struct SharedFormat {
        // The application list holds a bare pointer to this member, so the destructor must take it
        // out before the format goes away.
        TFormat all{0, "All characters"};
        SharedFormat() { ApplicationFormats().push_back(&all); }
        ~SharedFormat() { std::erase(ApplicationFormats(), &all); }
    } shared;
    auto label = MakeLabel();
    // The printer driver's record becomes the label's own format.
    TBarcodeInputFormat record;
    std::strcpy(record.Name, "Printer digits");
    record.FormatId = 1005;
    // Bits are numbered from the high end of each byte. For example '0' is 48, which is byte 6,
    // bit 128, and '9' is 57, which is byte 7, bit 64.
    for (char c = '0'; c <= '9'; ++c) record.CharSet[c / 8] |= uint8_t(128 >> (c % 8));
    // The cast calls the overload of the visor's owner interface, which takes driver records; the
    // later call on the label itself takes TFormat pointers.
    static_cast<TSVisor::TOwner&>(*label).UpdateFormats(std::vector<TBarcodeInputFormat>{record});
    TFormat* own = label->FindFormat(1005);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Name, "Printer digits");
    EXPECT_TRUE(own->IsDigitsOnly());
    TPromptVar* var = AddPrompt(*label, 1, "Code", "");
    var->SetFormat(own);
    ASSERT_EQ(var->FormatID, 1005);
    // An empty list leaves the label without format 1005, so the variable that used it must move
    // to format 0 and not keep a pointer to the old one.
    label->UpdateFormats(std::vector<TFormat*>{});
    EXPECT_EQ(var->FormatID, 0);
    ASSERT_NE(var->GetFormat(), nullptr);
    EXPECT_EQ(var->GetFormat()->ID, 0);
    // The label is released while format 0 is still registered; shared takes it off the list only
    // at the end of the scope.
    label.reset();
}

TEST_F(TLabelValuesTest, ALabelWithAUsedFunctionCannotBeStoredInThePrinter) {
    auto label = MakeLabel();
    TPromptVar* a = AddPrompt(*label, 1, "A", "AB");
    TPromptVar* b = AddPrompt(*label, 2, "B", "CD");
    Show<TText>(*label, a);
    EXPECT_EQ(label->CheckForDownload(false), 1254) << "a text in a font the printer does not hold";
    TConcOperator* join = Join(*label, a, b);
    Show<TText>(*label, join->Outputs.front());
    // The text that caused 1254 is still on the label, so the used function is reported ahead of
    // the font.
    EXPECT_EQ(label->CheckForDownload(false), 1198);
}

TEST_F(TLabelValuesTest, ANewLabelTakesItsDefaultsFromVordIni) {
    // The entries must be written before MakeLabel, since the new label picks them up as it is
    // made. A width of 0 counts as not set and gives 10000, and the keys not written here leave
    // 6000 for the height and 1 for WEBY.
    WritePrivateProfileString("LABEL DEFAULTS", "Width", "0", "VORD.INI");
    WritePrivateProfileString("LABEL DEFAULTS", "X Gap", "250", "VORD.INI");
    WritePrivateProfileString("LABEL DEFAULTS", "X Web", "3", "VORD.INI");
    auto label = MakeLabel();
    EXPECT_EQ(label->Settings.LabelSizeX, 10000);
    EXPECT_EQ(label->Settings.LabelSizeY, 6000);
    EXPECT_EQ(label->Settings.GapX, 250);
    EXPECT_EQ(label->Settings.WEBX, 3);
    EXPECT_EQ(label->Settings.WEBY, 1);
}

TEST_F(TLabelValuesTest, ThePreviewFitsTheLabelAndKeepsItsProportions) {
    auto label = MakeLabel();
    label->Settings.LabelSizeX = 10000;
    label->Settings.LabelSizeY = 6000;
    const TDeviceScale before = label->GetScreenScale();
    // 10000 by 6000 in a square of 100 is scaled by 100 / 10000, giving 100 by 60 pixels. The 40
    // rows left over are split evenly, 20 above and 20 below.
    std::unique_ptr<TDib> dib = label->MakePreview(100, 100, true);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(dib->BitsPerPixel(), 4);
    EXPECT_EQ(dib->NumColors(), 16);
    const QImage& image = dib->GetImage();
    // The label fills rows 20 to 79 (its outline on the edge), black above and below.
    EXPECT_EQ(QColor(image.pixel(50, 18)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(50, 22)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(50, 77)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(50, 81)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(2, 50)), QColor(Qt::white)) << "the full width";
    // Drawing the preview needs a scale of its own, so the label's screen scale is compared with
    // the copy taken before the call.
    EXPECT_EQ(int(label->GetScreenScale().Zoom), int(before.Zoom));
    EXPECT_EQ(double(label->GetScreenScale().ScaleX), double(before.ScaleX));
    EXPECT_EQ(DeskTop().VariableViewMode, 0) << "the preview mode is put back";
}
