// Every object dialog of every label and template the suite ships and tests with, opened
// and closed with OK without a change: the saved file is the file saved before. Then one
// field of the variable page changed, undone and redone: the saved file is the one before
// the change and the one after it.
#include "dialogs/designer/TBarcodeDialog.h"
#include "dialogs/designer/TLabelWizard.h"
#include "dialogs/designer/TRectDialog.h"
#include "dialogs/designer/TTextDialog.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "SavedKeys.h"
#include "StoredLabel.h"
#include "TestSupport.h"
#include "label/TObject.h"
#include "variables/TAppID.h"

#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include <QLineEdit>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

using Pages = TVarSourcePages;

class OkWithoutChangeTest : public DesignerDialogTest {
protected:
    void SetUp() override {
        DesignerDialogTest::SetUp();
        savedSystemDir_ = DeskTop().SystemDir;
        DeskTop().SystemDir = system_.path();
        for (HGLOBAL& defaults : DeskTop().ObjectDefaults)
            savedDefaults_.push_back(std::exchange(defaults, HGLOBAL(0)));
        // The identifiers an EAN/UCC-128 barcode is composed of, as the program loads them.
        ASSERT_EQ(LoadAppIDs(platform::JoinPath(platform::ProgramFolder(), "resources/APPI.DEF")), 0);
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned) {
            shown_.push_back(text);
            return platform::IDOK;
        });
    }
    void TearDown() override {
        FreeAppIDs();
        for (size_t i = 0; i < savedDefaults_.size(); ++i) {
            HGLOBAL& defaults = DeskTop().ObjectDefaults[i];
            if (defaults) GlobalFree(defaults);
            defaults = savedDefaults_[i];
        }
        DeskTop().SystemDir = savedSystemDir_;
        DesignerDialogTest::TearDown();
    }

    // Saves the document's label under `name` and gives what the file holds.
    std::map<std::string, std::string> Save(vordDocument& document, const std::string& name, bool textForm) {
        const std::string path = folder_.file(name + (textForm ? ".lbt" : ".lbl"));
        // A template is written over the keys of the file there: a new file each time.
        std::filesystem::remove(path);
        document.SetDocPath(path);
        EXPECT_TRUE(document.Commit(true)) << path;
        return SavedKeys(path, textForm);
    }

    // Opens every object's dialog in turn; `work` drives each and answers the keys of a
    // variable its change may write (none: no change). A template changed differs from the
    // one before in those keys of its variables alone, beside what the object shows. A
    // change is undone, redone and undone again: the saved file is the file before it,
    // after it, and before it again, which `before` holds.
    void EditEveryObject(vordDocument& document, bool textForm, const std::map<std::string, std::string>& before,
                         const std::function<std::set<std::string>(TDialog&)>& work, int& opened) {
        TLabel& label = *document.GetLabel();
        std::vector<int32_t> ids;
        for (TObject* object : label.GetObjects())
            if (object->Kind == TObject::KindText || object->Kind == TObject::KindBarcode ||
                object->Kind == TObject::KindBox)
                ids.push_back(object->ID);
        for (int32_t id : ids) {
            TObject* object = label.FindObject(id);
            if (!object) continue;
            const std::string name = object->Name;
            bool ran = false;
            int depth = 0;
            std::set<std::string> writable;
            // The object's dialog, and the dialogs `work` opens from it, each closed with
            // Finish or OK unless it closed with the one it opened.
            ScopedDialogDriver driver([&](TDialog& d) {
                const bool outer = depth++ == 0;
                ran = true;
                std::set<std::string> written = work(d);
                if (outer) writable = std::move(written);
                if (d.isVisible()) {
                    auto* finish = qobject_cast<QAbstractButton*>(d.GetControl(TWizzard::FinishId));
                    auto* ok = qobject_cast<QAbstractButton*>(d.GetControl(platform::IDOK));
                    ASSERT_TRUE(finish || ok);
                    QTest::mouseClick(finish ? finish : ok, Qt::LeftButton);
                }
                --depth;
            });
            label.DeselectAll();
            label.SelectObject(object, true);
            label.EditObjectProperties({0, 0}, true, 0);
            EXPECT_TRUE(ran) << name;
            // Nothing to refuse in a dialog that nobody changed (the label's own check may
            // still say that a picture is missing).
            for (int refusal : {1010, 1200, 1201, 1202, 1258, 1274, 1292, 1150, 1049, 1291, 1293}) {
                const std::string text = LoadResString(refusal);
                for (const std::string& message : shown_) EXPECT_NE(message.find(text), 0u) << name << ": " << message;
            }
            shown_.clear();
            opened += ran;
            if (writable.empty()) continue;
            // Undone at once: the ring holds the last 20 steps only.
            const std::map<std::string, std::string> after = Save(document, "changed", textForm);
            if (textForm)
                for (const auto& [key, value] : ChangedKeys(after, before)) {
                    const std::string section = key.substr(0, key.find("] ") + 1);
                    const std::string field = key.substr(key.find("] ") + 2);
                    // What an object shows, and so its size, follows the change.
                    const bool shown = field == "Contents" || field.starts_with("Rect") || field == "UX" ||
                                       field == "UY" || field == "UW" || field == "UH";
                    const bool meant = section.find("VAR") != std::string::npos && writable.count(field);
                    EXPECT_TRUE(shown || meant) << name << ": " << key << " = " << value;
                }
            ASSERT_TRUE(label.Undo(true)) << name;
            EXPECT_EQ(FirstDifference(Save(document, "undone", textForm), before), "") << name;
            ASSERT_TRUE(label.Redo()) << name;
            EXPECT_EQ(FirstDifference(Save(document, "redone", textForm), after), "") << name;
            ASSERT_TRUE(label.Undo(true)) << name;
        }
    }

    using TWork = std::function<void(vordDocument&, bool textForm, const std::map<std::string, std::string>& before)>;

    // Each file as it lies (as people write them, keys left out) and as the designer saved
    // it: saved as it opened, then after `work`, the two are the same.
    void CheckEveryFile(const TWork& work) {
        for (const std::string& path : testing_support::SuiteLabelFiles()) {
            const bool textForm = path.ends_with(".lbt");
            const std::string saved = folder_.file(std::string("saved") + (textForm ? ".lbt" : ".lbl"));
            for (const std::string& opened : {path, saved}) {
                SCOPED_TRACE(opened == path ? path : path + " as saved");
                // Opened where it lies, beside the pictures it names; only saved elsewhere.
                std::unique_ptr<vordDocument> document = OpenStoredLabel(opened, textForm);
                ASSERT_NE(document->GetLabel(), nullptr);
                // As the label view checks the label it frames.
                document->GetLabel()->CheckObjects();
                const std::map<std::string, std::string> before = Save(*document, "before", textForm);
                if (opened == path)
                    std::filesystem::copy_file(folder_.file(std::string("before") + (textForm ? ".lbt" : ".lbl")),
                                               saved, std::filesystem::copy_options::overwrite_existing);
                work(*document, textForm, before);
                EXPECT_EQ(FirstDifference(Save(*document, "after", textForm), before), "");
            }
        }
    }

    // Every object's dialog of every file, driven by `work`.
    void EditEveryFile(const std::function<std::set<std::string>(TDialog&)>& work) {
        int opened = 0;
        CheckEveryFile([&](vordDocument& document, bool textForm, const std::map<std::string, std::string>& before) {
            EditEveryObject(document, textForm, before, work, opened);
        });
        EXPECT_GT(opened, 20);
    }

    testing_support::TempDir folder_;
    testing_support::TempDir system_;
    testing_support::ScopedSettingsFolder settings_;
    std::vector<std::string> shown_;

private:
    std::string savedSystemDir_;
    std::vector<HGLOBAL> savedDefaults_;
};

// The dialogs an object's dialog opens are finished without a change too: a text's font
// chooser, and the EAN/UCC-128 wizard of such a barcode, whose Finish closes both.
TEST_F(OkWithoutChangeTest, EveryObjectOfEveryLabelSavesAsItWas) {
    int chosen = 0, composed = 0;
    EditEveryFile([&](TDialog& d) {
        if (dynamic_cast<TTextDialog*>(&d) && d.GetControl(TTextDialog::FontButtonId)->isEnabled()) {
            ++chosen;
            QTest::mouseClick(d.GetControl(TTextDialog::FontButtonId), Qt::LeftButton);
        } else if (auto* barcode = dynamic_cast<TBarcodeDialog*>(&d); barcode && barcode->IsEanMode()) {
            ++composed;
            QTest::mouseClick(d.GetControl(TWizzard::NextId), Qt::LeftButton);
        }
        return std::set<std::string>{};
    });
    EXPECT_GT(chosen, 10);
    EXPECT_GT(composed, 2);
}

// The prompt's text, the counter's step or the date's days: one field of the page the
// dialog opens on, written into the variable alone, then Undo.
TEST_F(OkWithoutChangeTest, AChangeOnTheVariablePageUndoneSavesAsItWas) {
    EditEveryFile([](TDialog& d) -> std::set<std::string> {
        auto* pages = dynamic_cast<TVarSourcePages*>(&d);
        if (!pages) return {};
        switch (pages->GetCurrentPage()) {
            case Pages::PromptPage: TypeInto(d, Pages::PromptTextId, "Changed?"); return {"Prompt"};
            case Pages::CounterPage: {
                // A counter that steps days keeps its step: its labels per value change.
                const bool step = d.GetControl(Pages::StepId)->isEnabled();
                TypeInto(d, step ? Pages::StepId : Pages::RepeatId, "7");
                std::set<std::string> writable =
                    step ? std::set<std::string>{"StepInt", "StepKind"} : std::set<std::string>{"Count"};
                // A counter asked for its start needs a prompt once it is changed.
                if (d.GetControl(Pages::CounterPromptId)->isEnabled()) {
                    TypeInto(d, Pages::CounterPromptId, "Start?");
                    writable.insert("Prompt");
                }
                return writable;
            }
            case Pages::DateTimePage:
                if (!d.GetControl(Pages::DaysId)->isVisible()) return {};
                TypeInto(d, Pages::DaysId, "3");
                return {"IncrementType", "StepKind", "StepDay", "StepMon", "StepYear"};
            default: return {};
        }
    });
}

}  // namespace

// Label Setup, opened on the page of the label's media and finished at once.
TEST_F(OkWithoutChangeTest, LabelSetupFinishedWithoutAChangeSavesAsItWas) {
    CheckEveryFile([this](vordDocument& document, bool, const std::map<std::string, std::string>&) {
        bool ran = false;
        ScopedDialogDriver driver([&](TDialog& d) {
            ran = true;
            ASSERT_NE(dynamic_cast<TLabelWizard*>(&d), nullptr);
            QTest::mouseClick(qobject_cast<QAbstractButton*>(d.GetControl(TWizzard::FinishId)), Qt::LeftButton);
        });
        shown_.clear();
        document.GetLabel()->LabelSetup();
        EXPECT_TRUE(ran);
        // Nothing to refuse in a layout nobody changed (the label's own check may still say
        // that a picture is missing).
        for (int refusal : {TLabelWizard::OffsetMessage, TLabelWizard::GapMessage, TLabelWizard::LabelSizeMessage,
                            TLabelWizard::NoFitMessage})
            for (const std::string& message : shown_) EXPECT_NE(message.find(LoadResString(refusal)), 0u) << message;
    });
}
