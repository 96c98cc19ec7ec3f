// The label's one question (is a variable still used) and its check of wholeness: a
// table of labels broken on purpose, one rule each, and the object edited in place, which
// stays in the label's one list.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LabelFileSupport.h"
#include "label/TInPlaceEditor.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "label/TText.h"
#include "label/TUndoData.h"
#include "platform/TXOwl.h"
#include "variables/TConcOperator.h"
#include "variables/TOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TVar.h"

namespace {

class IntegrityTest : public LabelFileTest {
protected:
    void SetUp() override {
        LabelFileTest::SetUp();
        label = MakeSampleLabel();
        serial = FindVarByName(label->GetVariables(), "Serial", -1);
        batch = FindVarByName(label->GetVariables(), "Batch", -1);
        join = label->GetFunctions()[0];
        for (TObject* object : label->GetObjects()) {
            if (object->Kind == TObject::KindBarcode) barcode = object;
            if (object->Kind == TObject::KindText) text = static_cast<TText*>(object);
        }
        ASSERT_TRUE(serial && batch && join && barcode && text);
        ASSERT_EQ(label->CheckIntegrity(), "");
    }
    // A variable of the label that nothing refers to.
    TVar* AddSpare() {
        auto* spare = new TPromptVar(label.get(), 9);
        spare->Name = "Spare";
        label->GetVariables().Add(spare);
        return spare;
    }

    std::unique_ptr<TLabel> label;
    TVar* serial = nullptr;
    TVar* batch = nullptr;
    TOperator* join = nullptr;
    TObject* barcode = nullptr;
    TText* text = nullptr;
};

// The editor as the label sees it: its object stays in the label's list.
class HeldEditor : public TInPlaceEditor {
public:
    explicit HeldEditor(TObject& object) : object_(object) {}
    TObject* GetObject() const override { return &object_; }
    int GetMode() const override { return 0; }
    void HideCursor() override {}
    void ShowCursor() override {}
    int GetState() const override { return 1; }
    void SetState(int) override {}
    void RefreshLines() override {}
    int SetCaretFromPoint(const TPoint&) override { return 1; }
    int HandleKey(int, unsigned, bool) override { return 1; }
    void SyncFromText() override {}

private:
    TObject& object_;
};

// Each rule of the check, proved by a label that breaks it alone: `broken` breaks it, the
// check names the fault, `mended` puts the label back so that it is freed as it was made.
TEST_F(IntegrityTest, EachRuleNamesTheFaultOfALabelThatBreaksIt) {
    TVar stray(label.get());
    stray.ID = 40;
    stray.Name = "Stray";
    TOperator outsider(label.get(), 7);
    TVar* spare = nullptr;
    std::unique_ptr<TOperator> extra;
    TObject* gone = nullptr;
    const struct {
        const char* rule;
        std::function<void()> broken;
        const char* fault;
        std::function<void()> mended;
    } cases[] = {
        {"variable ids", [&] { serial->ID = batch->ID; }, "two variables have the id", [&] { serial->ID = 1; }},
        {"variable names", [&] { serial->Name = "Batch"; }, "two variables are named \"Batch\"",
         [&] { serial->Name = "Serial"; }},
        {"function ids",
         [&] {
             extra = std::make_unique<TOperator>(label.get(), join->ID);
             label->GetFunctions().Add(extra.get());
         },
         "two functions have the id",
         [&] {
             extra->ID = 99;
             label->GetFunctions().Remove(extra.get());
         }},
        {"object ids", [&] { text->ID = barcode->ID; }, "two objects have the id",
         [&] { text->ID = label->GetLastObjectId() + 1; }},
        {"an object's variable", [&] { text->Var = &stray; }, "shows a variable the label does not have",
         [&] { text->Var = nullptr; }},
        {"an object's variable id", [&] { barcode->VarID = serial->ID; }, "names the variable 1 but shows",
         [&] { barcode->VarID = barcode->Var->ID; }},
        {"a function's variable", [&] { join->Inputs.push_back(&stray); },
         "refers to a variable the label does not have", [&] { join->Inputs.pop_back(); }},
        {"a function's variable id", [&] { static_cast<TConcOperator*>(join)->Parts.push_back(77); },
         "refers to the variable 77", [&] { static_cast<TConcOperator*>(join)->Parts.pop_back(); }},
        {"an input's readers", [&] { serial->GetFunctions().Remove(join); }, "is not among the readers of \"Serial\"",
         [&] { serial->GetFunctions().Add(join); }},
        {"a reader of the label", [&] { batch->GetFunctions().Add(&outsider); },
         "a reader of \"Batch\" is no function of the label", [&] { batch->GetFunctions().Remove(&outsider); }},
        {"a shown variable's source", [&] { label->GetFunctions().Remove(join); }, "which nothing fills at print",
         [&] { label->GetFunctions().Add(join); }},
        {"an RFID block's variable", [&] { label->RFID.Blocks[0].Var = &stray; },
         "an RFID block is bound to a variable the label does not have", [&] { label->RFID.Blocks[0].Var = nullptr; }},
        {"an RFID block's variable id",
         [&] {
             label->RFID.Blocks[0].Var = batch;
             label->RFID.Blocks[0].RFIDBlockVarID = serial->ID;
         },
         "an RFID block names the variable 1 but holds \"Batch\"",
         [&] {
             label->RFID.Blocks[0].Var = nullptr;
             label->RFID.Blocks[0].RFIDBlockVarID = -1;
         }},
        {"use counts", [&] { ++barcode->Var->UseCount; }, "but 1 objects show it", [&] { --barcode->Var->UseCount; }},
        {"the ring holds a variable still used",
         [&] {
             spare = AddSpare();
             label->BeginUndoStep(1);
             label->KeepForUndo(spare);
         },
         "the undo ring holds the variable \"Spare\", which the label still uses",
         // The step the ring ends frees it.
         [&] { label->GetVariables().Remove(spare); }},
        {"the ring holds a function still used",
         [&] {
             label->BeginUndoStep(1);
             extra = std::make_unique<TOperator>(label.get(), 8);
             label->GetFunctions().Add(extra.get());
             label->KeepForUndo(extra.get());
         },
         "the undo ring holds the function",
         [&] {
             label->GetFunctions().Remove(extra.get());
             (void)extra.release();
         }},
        {"the ring holds a variable twice",
         [&] {
             spare = AddSpare();
             label->BeginUndoStep(1);
             label->GetVariables().Remove(spare);
             label->KeepForUndo(spare);
             label->KeepForUndo(spare);
         },
         "the undo ring holds the variable \"Spare\" twice",
         [&] {
             // Undo gives one back to the label, which lets it go to the step again.
             label->RecordUndo(TUndoData::Change, barcode);
             label->EndUndoStep();
             ASSERT_TRUE(label->Undo(true));
             ASSERT_EQ(label->FindVariable(9), spare);
             label->GetVariables().Remove(spare);
         }},
        {"the ring holds a function twice",
         [&] {
             extra = std::make_unique<TOperator>(label.get(), 8);
             label->GetFunctions().Add(extra.get());
             label->BeginUndoStep(1);
             label->GetFunctions().Remove(extra.get());
             label->KeepForUndo(extra.get());
             label->KeepForUndo(extra.get());
         },
         "the undo ring holds the function",
         [&] {
             // Undo gives one back to the label, which lets it go to the step again.
             label->RecordUndo(TUndoData::Change, barcode);
             label->EndUndoStep();
             ASSERT_TRUE(label->Undo(true));
             ASSERT_EQ(FindOperatorById(label->GetFunctions(), 8), extra.get());
             label->GetFunctions().Remove(extra.get());
             (void)extra.release();
         }},
        {"the ring holds an object still in the label",
         [&] {
             // A delete redone leaves the object to its step.
             label->DeselectAll();
             label->SelectObject(text, true);
             // The delete frees the object: its id is taken before.
             const int32_t id = text->ID;
             label->DeleteSelection();
             ASSERT_TRUE(label->Undo(true));
             gone = label->FindObject(id);
             ASSERT_NE(gone, nullptr);
             ASSERT_TRUE(label->Redo());
             label->AddObject(gone, false);
         },
         "the undo ring holds the object \"Batch text\", which is in the label",
         [&] { label->RemoveObject(gone, false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rule);
        c.broken();
        EXPECT_NE(label->CheckIntegrity().find(c.fault), std::string::npos) << label->CheckIntegrity();
        c.mended();
        EXPECT_EQ(label->CheckIntegrity(), "");
    }
}

// An object edited in place stays in the label's one list: what it shows is used, the
// check counts it once, and a save during the edit writes the label as it is.
TEST_F(IntegrityTest, AnObjectEditedInPlaceStaysInTheLabelsList) {
    text->Var = batch;
    text->VarID = batch->ID;
    ++batch->UseCount;
    const int uses = label->CountVariableUses(*batch);
    const BodyStreams whole = WriteBody(*label);
    label->SetInPlaceEditor(std::make_unique<HeldEditor>(*text));
    EXPECT_EQ(label->FindObject(text->ID), text);
    EXPECT_EQ(label->CountVariableUses(*batch), uses);
    EXPECT_FALSE(label->RemoveVariableIfUnused(batch));
    text->Var = nullptr;
    EXPECT_NE(label->CheckIntegrity().find("the use count of \"Batch\""), std::string::npos)
        << "the edited text counts: " << label->CheckIntegrity();
    text->Var = batch;
    EXPECT_EQ(label->CheckIntegrity(), "");
    ExpectSameBytes(WriteBody(*label), whole);
    label->SetInPlaceEditor(nullptr);
    ExpectSameBytes(WriteBody(*label), whole);
}

// Every label and template stored with the suite (the test data as people wrote them, the
// examples) that reads has a source for every variable its objects show.
TEST_F(IntegrityTest, EveryStoredLabelFillsWhatItsObjectsShow) {
    namespace fs = std::filesystem;
    const fs::path data = testing_support::TestDataFolder();
    int checked = 0;
    for (const fs::path& folder : {data, data.parent_path().parent_path() / "examples"}) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".lbl" && extension != ".lbt") continue;
            SCOPED_TRACE(entry.path().string());
            auto stored = MakeLabel();
            stored->SetTextFormat(extension == ".lbt");
            stored->SetDocumentPath(entry.path().string());
            bool read = false;
            try {
                read = stored->Read();
            } catch (const TXOwl&) {
            }
            // Files kept to be refused are proved elsewhere.
            TakeMessages();
            if (!read) continue;
            for (const TObject* object : stored->GetObjects())
                for (const TVar* var : {object->Var, object->AuxVar})
                    EXPECT_TRUE(!var || stored->IsVariableFilled(*var)) << object->Name << " shows " << var->Name;
            ++checked;
        }
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
