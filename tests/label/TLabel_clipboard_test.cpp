// Copy, cut, paste and duplicate: what a copy carries, where a paste lands, how the
// carried variables and functions are renamed or merged, and what other programs get.
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "EditingSupport.h"
#include "OutsideReaders.h"
#include "TestSupport.h"
#include "services/TVordError.h"
#include "platform/TOutwardText.h"
#include "services/clipboard_format.h"
#include "label/TBarcode.h"
#include "label/TOleObject.h"
#include "label/TRectangle.h"
#include "label/TText.h"
#include "variables/TClockVar.h"
#include "variables/TConcOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TSeekOperator.h"
#include "variables/TVar.h"

namespace {

// The label format is registered by name, and its MIME type is how Qt's clipboard lists it; the
// truncation test uses the same type to plant its own bytes.
QString LabelMime() { return ClipboardFormatMimeType(RegisterClipboardFormat("VORDLabel")); }

// The clipboard owns the returned data and replaces it at the next copy, so tests ask again
// instead of keeping the pointer across one.
const QMimeData* Clipboard() { return QGuiApplication::clipboard()->mimeData(); }

bool LabelOnClipboard() { return Clipboard() && Clipboard()->hasFormat(LabelMime()); }

// Replaces the selection with the objects of the given kinds. Several objects of one kind are all
// selected, so the size of the selection depends on the label.
void SelectOnly(TLabel& label, std::initializer_list<uint32_t> kinds) {
    label.DeselectAll();
    for (TObject* object : label.GetObjects())
        if (std::find(kinds.begin(), kinds.end(), object->Kind) != kinds.end()) label.SelectObject(object, true);
}

// Gives the first match in the label's object order, or null if there is none. A paste leaves its
// new objects selected, so asking for a selected one tells the pasted barcode from its original in
// the same label.
TObject* FindKind(TLabel& label, uint32_t kind, bool selected) {
    for (TObject* object : label.GetObjects())
        if (object->Kind == kind && object->IsSelected() == selected) return object;
    return nullptr;
}

}  // namespace

// Works with two labels: the filled sample, which most tests copy from, and the fixture's own
// label, which serves as another target or as an empty place to build a special case.
class ClipboardTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        // The clipboard belongs to the whole process: a label left there by an earlier test would
        // make LabelOnClipboard true before anything was copied.
        QGuiApplication::clipboard()->clear();
        sample = MakeSampleLabel();
        UseUnitScreen(*sample);
    }
    void TearDown() override {
        sample.reset();
        // GlobalFree returns null on success, so the assignment also clears the desktop's handle.
        // The desktop outlives the test, and a block left there would reach the next one.
        if (DeskTop().ClipboardData) DeskTop().ClipboardData = GlobalFree(DeskTop().ClipboardData);
        EditingTest::TearDown();
    }

    std::unique_ptr<TLabel> sample;
};

TEST_F(ClipboardTest, APasteLandsBesideTheOriginalOrAtTheGivenPointWithNewIds) {
    SelectOnly(*sample, {TObject::KindBox});
    TObject* box = sample->GetSelection()[0];
    sample->Copy();
    ASSERT_TRUE(LabelOnClipboard());
    sample->Paste(nullptr);
    TObject* beside = sample->GetSelection()[0];
    EXPECT_NE(beside, box);
    // 2 mm on from the copy's place would leave the 58 x 38 mm box 1 mm off the 60 x 40 mm
    // label: it lies at the label's far edges instead.
    EXPECT_EQ(box->GetRect(), TRect(100, 100, 5900, 3900));
    // In hundredths of a millimetre, a step of 200 would put the right edge at 5900 + 200 = 6100
    // and the bottom at 4100. Pulled back to 6000 and 4000, the box has moved by 100 each way and
    // kept its size.
    EXPECT_EQ(beside->GetRect(), TRect(200, 200, 6000, 4000));
    const TPoint at{1000, 700};
    sample->Paste(&at);
    TObject* placed = sample->GetSelection()[0];
    // A given point becomes the top left corner as it is, with no pull back to the edges: 1000 +
    // 5800 = 6800 lies beyond the label's width of 6000.
    EXPECT_EQ(placed->GetRect(), TRect(1000, 700, 1000 + box->GetWidth(), 700 + box->GetHeight()));
    std::set<int32_t> ids;
    for (TObject* object : sample->GetObjects()) ids.insert(object->ID);
    // The set drops duplicates, so equal sizes mean that no two objects share an id after both
    // pastes.
    EXPECT_EQ(ids.size(), sample->GetObjects().size());
    // Each paste is one undo step, and the copy adds none.
    EXPECT_EQ(sample->GetUndoCount(), 2);
    EXPECT_TRUE(questions.asked.empty());
}

// The barcode shows the result of a function, so copying it carries the function, its inputs and
// its result. Inputs already in the label are used again by name, while the function and its
// result get new names made from their new ids.
TEST_F(ClipboardTest, AConcatenationPastedIntoItsOwnLabelIsRenamedAndItsInputsMerge) {
    SelectOnly(*sample, {TObject::KindBarcode});
    const size_t vars = sample->GetVariables().size();
    sample->Copy();
    sample->Paste(nullptr);
    platform::TOutwardText error;
    ErrorStack().GetText(error);
    // The first question is read only when the assertion fails, which is when the list has an
    // entry. The error text is fetched beforehand so that the message can show why the paste
    // stopped.
    ASSERT_TRUE(questions.asked.empty()) << questions.asked[0] << " " << error.Text();
    ASSERT_EQ(sample->GetFunctions().size(), 2u);
    // The pasted function is added behind the original, which keeps index 0.
    TOperator* copy = sample->GetFunctions()[1];
    EXPECT_EQ(copy->Name, "Conc " + std::to_string(copy->ID));
    ASSERT_EQ(copy->Outputs.size(), 1u);
    EXPECT_EQ(copy->Outputs[0]->Name, "ConcV" + std::to_string(copy->Outputs[0]->ID));
    EXPECT_EQ(sample->GetVariables().size(), vars + 1) << "only the result is new";
    for (TVar* input : copy->Inputs) {
        // Comparing pointers shows that the copy is joined to the label's own variable and not to
        // a carried one of the same name.
        EXPECT_EQ(FindVarByName(sample->GetVariables(), input->Name.c_str(), -1), input);
        // The link runs both ways: the function lists its inputs, and each input lists the
        // functions that use it.
        EXPECT_TRUE(input->GetFunctions().Contains(copy));
    }
    TObject* pasted = FindKind(*sample, TObject::KindBarcode, true);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->Var, copy->Outputs[0]);
}

TEST_F(ClipboardTest, AVariableNamedAsOneOfAnotherInputTypeStopsTheMerge) {
    SelectOnly(*sample, {TObject::KindBarcode});
    sample->Copy();
    // The target has a variable of the carried name but of another input type. Merging by name
    // alone would bind the pasted function to a clock, so the whole paste has to be given up.
    auto* clash = new TVar(label.get(), 1);
    clash->Name = "Batch";
    clash->InputType = TVar::ComputerClock;
    label->GetVariables().Add(clash);
    // Kept to show that ids handed out during the paste are taken back: without that, a refused
    // paste would still change the label.
    const int32_t lastId = label->GetLastObjectId();
    label->Paste(nullptr);
    EXPECT_EQ(questions.asked, std::vector<int>{1124});
    platform::TOutwardText error;
    ErrorStack().GetText(error);
    EXPECT_FALSE(error.Empty());
    EXPECT_EQ(label->GetObjects().size(), 0u);
    EXPECT_EQ(label->GetVariables().size(), 1u);
    EXPECT_TRUE(label->GetFunctions().empty());
    EXPECT_EQ(label->GetLastObjectId(), lastId);
    EXPECT_EQ(label->GetUndoCount(), 0);
}

TEST_F(ClipboardTest, CopyIsOfferedForOneObjectAndForSeveralWithoutAnOleObject) {
    struct Case {
        std::vector<uint32_t> kinds;
        bool can;
    };
    // One object may be copied whatever its kind, several only if no OLE object is among them;
    // with nothing selected there is nothing to copy.
    const Case cases[] = {{{}, false},
                          {{TObject::KindOle}, true},
                          {{TObject::KindBox, TObject::KindBox}, true},
                          {{TObject::KindBox, TObject::KindOle}, false}};
    for (const Case& c : cases) {
        // A new label for each case, so that objects selected for the case before do not count in
        // this one.
        label = NewLabel();
        for (uint32_t kind : c.kinds) {
            // Both branches of the conditional need a common type, hence the cast of one of them
            // to the base class.
            TObject* object = kind == TObject::KindOle
                                  ? static_cast<TObject*>(new TOleObject(label.get(), label->IncLastObjectId()))
                                  : new TRectangle(label.get(), label->IncLastObjectId(), 10, 10, 100, 100, false, false);
            object->SelectState = 1;
            label->AddObject(object, false);
        }
        EXPECT_EQ(label->CanCopy(), c.can) << c.kinds.size();
    }
}

TEST_F(ClipboardTest, ACtrlDragDuplicateUsesTheBufferAndALaterCopyTheClipboard) {
    SelectOnly(*sample, {TObject::KindText});
    sample->CopyToBuffer();
    EXPECT_NE(DeskTop().ClipboardData, 0u);
    // The duplicate travels through the desktop's own block, so dragging a copy does not replace
    // what the user has on the clipboard.
    EXPECT_FALSE(LabelOnClipboard());
    const size_t count = sample->GetObjects().size();
    sample->Duplicate({2000, 1500});
    EXPECT_EQ(sample->GetObjects().size(), count + 1);
    EXPECT_EQ(DeskTop().ClipboardData, 0u) << "the paste consumed the buffer";
    ASSERT_EQ(sample->GetSelection().size(), 1u);
    EXPECT_EQ(sample->GetSelection()[0]->GetRect().left, 2000);
    // The flag sends a copy to the buffer. If it stayed set after the duplicate, the ordinary copy
    // below would miss the clipboard.
    EXPECT_FALSE(sample->IsBufferFlagSet());
    sample->Copy();
    EXPECT_TRUE(LabelOnClipboard());
    EXPECT_EQ(DeskTop().ClipboardData, 0u);
}

TEST_F(ClipboardTest, ACutIsUndoneLikeADelete) {
    SelectOnly(*sample, {TObject::KindBox});
    const size_t count = sample->GetObjects().size();
    sample->Cut();
    EXPECT_EQ(sample->GetObjects().size(), count - 1);
    EXPECT_TRUE(LabelOnClipboard());
    // One undo is enough to bring the box back, so the removal is recorded as a single step.
    sample->Undo(true);
    EXPECT_EQ(sample->GetObjects().size(), count);
}

TEST_F(ClipboardTest, ABarcodeOfAFunctionPastedIntoAnotherLabelShowsTheSameValues) {
    SelectOnly(*sample, {TObject::KindBarcode});
    sample->Copy();
    label->Paste(nullptr);
    ASSERT_TRUE(questions.asked.empty());
    ASSERT_EQ(label->GetFunctions().size(), 1u);
    // The target starts without variables, so nothing merges and the counts must agree: the inputs
    // and the result have all been carried over.
    EXPECT_EQ(label->GetVariables().size(), sample->GetVariables().size());
    DeskTop().VariableViewMode = 1;
    sample->UpdateVariableValues(nullptr, false, false);
    label->UpdateVariableValues(nullptr, false, false);
    // The mode is shared by the whole program and is put back before the assertions below, since a
    // failing ASSERT leaves the test at once and would hand mode 1 to the tests after it.
    DeskTop().VariableViewMode = 0;
    // The copied barcode is still selected in the sample, as the pasted one is in its own label,
    // so both are found by the same call.
    auto* original = static_cast<TBarcode*>(FindKind(*sample, TObject::KindBarcode, true));
    auto* pasted = static_cast<TBarcode*>(FindKind(*label, TObject::KindBarcode, true));
    ASSERT_NE(original, nullptr);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(original->Contents, "B70001");
    EXPECT_EQ(pasted->Contents, original->Contents);
    // With the mode at 0 again, a second update takes both labels out of mode 1 before they are
    // destroyed.
    sample->UpdateVariableValues(nullptr, false, false);
    label->UpdateVariableValues(nullptr, false, false);
}

TEST_F(ClipboardTest, OneCopiedBarcodeGivesOtherProgramsABitmapAndADrawingThatDecode) {
    SelectOnly(*sample, {TObject::KindBarcode});
    sample->Copy();
    const QMimeData* data = Clipboard();
    ASSERT_TRUE(data->hasImage());
    const QImage image = qvariant_cast<QImage>(data->imageData());
    // 300 dots per inch given per metre: 300 * 100 * 0.3937 is about 11811.02, cut to the whole
    // number 11811.
    EXPECT_EQ(image.dotsPerMeterX(), int(300 * 100 * 0.39370078740157477));
    // The value is read back from the bars themselves, so a picture of the right size with wrong
    // bars fails here.
    EXPECT_EQ(testing_support::DecodedTexts(image), std::vector<std::string>{"B70001"});

    // The drawing holds the symbol's own bars, not a bitmap of them.
    const QByteArray svg = data->data("image/svg+xml");
    ASSERT_FALSE(svg.isEmpty());
    EXPECT_EQ(svg.indexOf("<image"), -1);
    EXPECT_NE(svg.indexOf("VORD Label"), -1);
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(image.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; the white ground gives the reader the contrast and the
    // quiet zone around the bars.
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    // Painting has to be finished before the image is read.
    painter.end();
    EXPECT_EQ(testing_support::DecodedTexts(drawn), std::vector<std::string>{"B70001"});
}

TEST_F(ClipboardTest, ATruncatedBlockIsRefusedAndChangesNothing) {
    SelectOnly(*sample, {TObject::KindBarcode});
    sample->Copy();
    QByteArray bytes = Clipboard()->data(LabelMime());
    bytes.truncate(bytes.size() / 2);
    // Carries the label format alone, so the paste finds no other form of the data to fall back
    // on. The clipboard takes ownership of the object in setMimeData, so the test does not delete
    // it.
    auto* truncated = new QMimeData;
    truncated->setData(LabelMime(), bytes);
    QGuiApplication::clipboard()->setMimeData(truncated);
    const size_t objects = sample->GetObjects().size(), vars = sample->GetVariables().size(),
                 functions = sample->GetFunctions().size();
    const int32_t lastId = sample->GetLastObjectId();
    const int undo = sample->GetUndoCount();
    sample->Paste(nullptr);
    ASSERT_FALSE(questions.asked.empty());
    EXPECT_EQ(questions.asked.back(), 1118);
    EXPECT_EQ(sample->GetObjects().size(), objects);
    EXPECT_EQ(sample->GetVariables().size(), vars);
    EXPECT_EQ(sample->GetFunctions().size(), functions);
    EXPECT_EQ(sample->GetLastObjectId(), lastId);
    EXPECT_EQ(sample->GetUndoCount(), undo);
    // rfind with position 0 matches only at the start of the name, so this asks that no variable
    // is left whose name begins with "V ", as well as that their number is unchanged.
    for (TVar* var : sample->GetVariables()) EXPECT_NE(var->Name.rfind("V ", 0), 0u) << var->Name;
}

TEST_F(ClipboardTest, AFailedCopyPutsTheObjectsBackAndLeavesTheClipboard) {
    auto* huge = new TPromptVar(label.get(), 1);
    huge->Name = "Huge";
    huge->InputType = TVar::Prompted;
    // The 40000 characters of this value make the copy fail once the text bound to the variable is
    // selected.
    huge->DefaultValue = std::string(40000, 'x');
    label->GetVariables().Add(huge);
    auto* text = new TText(label.get(), label->IncLastObjectId(), 700, 800);
    text->Var = huge;
    text->SelectState = 1;
    label->AddObject(text, false);
    const TRect before = text->GetRect();
    // Put there before the copy: if a failing copy emptied or replaced the clipboard first, this
    // text would be gone.
    QGuiApplication::clipboard()->setText("kept");
    label->Copy();
    EXPECT_EQ(questions.asked, std::vector<int>{1113});
    EXPECT_EQ(text->GetRect(), before);
    EXPECT_FALSE(label->IsCopying());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
}

// Pastes undone and redone, over every object of a label bound to every kind of variable
// and function alone and all together, into a new label and into labels that already have
// the carried names and ids: undoing gives back the saved label of before the paste, in
// both file forms, and redoing the saved label of after it.
class PasteUndoTest : public ClipboardTest {
protected:
    // The sample label with a clock shown by a text, a prompted value in a text, and a
    // barcode of the join of two fields of a table lookup keyed by a prompted value.
    std::unique_ptr<TLabel> MakeBoundLabel() {
        auto made = MakeSampleLabel();
        TLabel& l = *made;
        // Binds a new text to a variable. The binding is made by hand, so the variable's use count
        // has to be raised by hand too, or it would not match the objects that show it.
        const auto show = [&](TVar* var, int y) {
            auto* text = new TText(&l, l.IncLastObjectId(), 300, y);
            text->Var = var;
            text->Contents = var->Name;
            ++var->UseCount;
            l.AddObject(text, false);
        };
        auto* clock = new TClockVar(&l);
        clock->ID = NextFreeVarId(l.GetVariables(), 0);
        clock->Name = "Today";
        clock->InputType = TVar::ComputerClock;
        l.GetVariables().Add(clock);
        show(clock, 1500);
        show(FindVarByName(l.GetVariables(), "Batch", -1), 1800);

        auto* key = new TPromptVar(&l, NextFreeVarId(l.GetVariables(), 0));
        key->Name = "Cust";
        key->InputType = TVar::Prompted;
        key->DefaultValue = "C1";
        l.GetVariables().Add(key);
        auto* lookup = new TSeekOperator(&l, NextFreeOperatorId(l.GetFunctions()));
        lookup->Name = "Customers";
        lookup->TableName = "CUSTOMERS.TXT";
        lookup->GetDatabase().DriverType = "ASCIIDRV";
        lookup->GetDatabase().Alias = lookup->GetDatabase().Name = "Shop";
        lookup->Inputs = {key};
        // Entered on the variable's side as well as in the lookup's inputs, because both lists
        // describe the same link.
        key->GetFunctions().Add(lookup);
        l.GetFunctions().Add(lookup);
        std::vector<TVar*> fields;
        for (const char* name : {"NAME", "CITY"}) {
            auto* field = new TVar(&l, NextFreeVarId(l.GetVariables(), 0));
            field->Name = name;
            field->InputType = TVar::DatabaseField;
            field->Length = 20;
            l.GetVariables().Add(field);
            lookup->Outputs.push_back(field);
            // The field is numbered before it joins the list, so NAME gets 0 + 1 = 1 and CITY gets
            // 2. It holds both the variable and its id, and the two must agree.
            lookup->Fields.emplace_back(int(fields.size()) + 1, name, 20, -1, true, field, field->ID, 1);
            fields.push_back(field);
        }
        auto* join = new TConcOperator(&l, NextFreeOperatorId(l.GetFunctions()), l.GetVariables(), true);
        // Parts holds the ids in the order they are joined, Inputs the variables themselves; the
        // two name the same fields.
        join->Parts = {fields[0]->ID, fields[1]->ID};
        join->Inputs = fields;
        for (TVar* field : fields) field->GetFunctions().Add(join);
        l.GetFunctions().Add(join);
        auto* barcode = new TBarcode(&l, l.IncLastObjectId(), 3000, 2500);
        // The join already has its result from its constructor, which is why Outputs can be read
        // here though nothing was added to it.
        barcode->Var = join->Outputs.front();
        ++barcode->Var->UseCount;
        barcode->Contents = "ANNA";
        barcode->UpdateContents();
        barcode->UpdateForPrinter();
        l.AddObject(barcode, false);
        return made;
    }

    // The bound label as the designer shows it: its objects laid out with their values.
    std::unique_ptr<TLabel> MakeShownLabel() {
        // Units, values and layouts are settled here, before the test saves the label for the
        // first time. Otherwise a layout made only during the paste could show up as a difference
        // after undoing it.
        auto shown = MakeBoundLabel();
        UseUnitScreen(*shown);
        for (TObject* object : shown->GetObjects()) object->SetupUnits();
        shown->UpdateVariableValues(nullptr, true, true);
        shown->CheckObjects();
        return shown;
    }

    // The label in the text form, as its template keeps it.
    std::string TextForm(TLabel& l) {
        const std::string path = dir_.file("form.lbt");
        // A template is written over the keys of the file there: a new file each time.
        std::filesystem::remove(path);
        l.SetTextFormat(true);
        l.SetDocumentPath(path);
        EXPECT_TRUE(l.Write());
        // Set back at once, so that the label is left in the binary form for whatever is saved
        // next.
        l.SetTextFormat(false);
        return testing_support::ReadFile(path);
    }

    struct TSaved {
        BodyStreams body;
        std::string text;
    };
    // The braces fix the order: the body is written first, and only then does TextForm change the
    // label's format and path.
    TSaved Save(TLabel& l) { return {WriteBody(l), TextForm(l)}; }
    static void ExpectSame(const TSaved& one, const TSaved& other) {
        ExpectSameBytes(one.body, other.body);
        // Stops at the first difference or at the end of the shorter text. Both positions must
        // therefore be at their ends, or a text that merely begins like the other would pass as
        // equal.
        const auto differ = std::mismatch(one.text.begin(), one.text.end(), other.text.begin(), other.text.end());
        EXPECT_TRUE(differ.first == one.text.end() && differ.second == other.text.end())
            << "text forms of " << one.text.size() << " and " << other.text.size() << " characters differ from "
            << std::string(differ.first, std::min(differ.first + 60, one.text.end()));
    }

    testing_support::TempDir dir_;
};

TEST_F(PasteUndoTest, UndoGivesBackTheSavedLabelOfBeforeThePasteAndRedoTheOneAfter) {
    auto source = MakeBoundLabel();
    UseUnitScreen(*source);
    std::vector<std::vector<size_t>> selections;
    // With n objects this makes n selections of one each, and the block after it adds one of all
    // together, where objects share variables and functions within a single paste.
    for (size_t n = 0; n < source->GetObjects().size(); ++n) selections.push_back({n});
    selections.emplace_back();
    for (size_t n = 0; n < source->GetObjects().size(); ++n) selections.back().push_back(n);
    // Functions and not labels, because each selection needs a target that no earlier paste has
    // touched. The second has the source's names and ids, so there the paste must merge or rename.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<TLabel>()>>> targets = {
        {"a new label", [this] { return NewLabel(); }},
        {"a label of the same names and ids", [this] { return MakeShownLabel(); }}};
    for (const std::vector<size_t>& selection : selections) {
        source->DeselectAll();
        for (size_t n : selection) source->SelectObject(source->GetObjects()[n], true);
        // Copied once for both targets: the first paste must leave the clipboard as it was.
        ASSERT_TRUE(source->Copy());
        for (const auto& [name, make] : targets) {
            SCOPED_TRACE(std::string(name) + ", " + std::to_string(selection.size()) + " objects from the " +
                         std::to_string(selection.front()) + "th");
            std::unique_ptr<TLabel> target = make();
            const TSaved before = Save(*target);
            ASSERT_TRUE(target->Paste(nullptr)) << testing::PrintToString(questions.asked);
            const TSaved after = Save(*target);
            // The second round undoes a redo instead of the paste itself, and so finds anything
            // the first round failed to put back, such as an id or a use count.
            for (int cycle = 0; cycle < 2; ++cycle) {
                ASSERT_TRUE(target->Undo(true));
                ExpectSame(Save(*target), before);
                ASSERT_TRUE(target->Redo());
                ExpectSame(Save(*target), after);
            }
        }
    }
    // Checked once at the end, as questions from all the pastes gather in the same list.
    EXPECT_TRUE(questions.asked.empty());
}
