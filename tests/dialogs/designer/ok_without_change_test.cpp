// Every object dialog of every label and template the suite ships and tests with, opened
// and closed with OK without a change: the saved file is the file saved before. Then one
// field of the variable page changed and undone: the variables and functions are again
// those before (Undo shows the variables' designer texts in the objects).
#include "dialogs/designer/TBarcodeDialog.h"
#include "dialogs/designer/TRectDialog.h"
#include "dialogs/designer/TTextDialog.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "StoredLabel.h"
#include "TemplateLines.h"
#include "TestSupport.h"
#include "label/TObject.h"
#include "label/TUndoData.h"

#include "platform/global_memory.h"
#include "platform/message_service.h"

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

// The labels and templates of the suite: the shipped example and the test fixtures.
std::vector<std::string> SuiteLabels() {
    std::vector<std::string> files;
    const std::filesystem::path data = testing_support::TestDataFolder();
    for (const std::filesystem::path& folder : {data / ".." / ".." / "examples", data}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".lbl" || extension == ".lbt") files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The keys of a template by section (an object's by its name), but the sizes in units:
// where a template leaves them out they are saved as 0 until the label's check after an
// edit works them out from the place and size. A label file by its variables, functions
// and what each object shows.
std::map<std::string, std::string> Contents(const std::string& path, bool textForm) {
    std::map<std::string, std::string> found;
    if (textForm) {
        const std::vector<testing_support::TemplateLine> lines =
            testing_support::TemplateLines(testing_support::ReadFile(path));
        // An object by its name: putting an object back after its dialog may renumber the sections.
        std::map<std::string, std::string> names;
        for (const testing_support::TemplateLine& line : lines)
            if (line.key == "Name" && line.section.find("VAR") == std::string::npos) names[line.section] = line.value;
        const std::set<std::string> derived = {"UX", "UY", "UW", "UH", "UThickness_X", "UThickness_Y"};
        for (const testing_support::TemplateLine& line : lines) {
            if (line.key.empty() || derived.count(line.key)) continue;
            const auto name = names.find(line.section);
            const std::string section =
                name == names.end()
                    ? line.section
                    : line.section.substr(0, line.section.find_first_of("0123456789")) + " " + name->second;
            found["[" + section + "] " + line.key] = line.value;
        }
        return found;
    }
    std::unique_ptr<vordDocument> document = OpenStoredLabel(path, false);
    const std::unique_ptr<TUndoLists> lists = document->GetLabel()->SaveLists();
    if (!lists) return found;
    found["lists"] = lists->Bytes;
    for (const TUndoLists::TShown& shown : lists->Shown)
        found["object " + std::to_string(shown.ObjectID)] =
            std::to_string(shown.VarID) + "/" + std::to_string(shown.AuxVarID);
    return found;
}

// Empty when the two hold the same streams or keys; else the first that differs, by sizes
// and the first byte apart.
std::string Difference(const std::map<std::string, std::string>& after,
                       const std::map<std::string, std::string>& before) {
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end()) return name + " is gone";
        if (it->second != bytes) {
            if (bytes.size() < 200 && it->second.size() < 200) return name + ": " + it->second + " was " + bytes;
            return testing_support::BytesDifference(name + " after", it->second, name + " before", bytes);
        }
    }
    for (const auto& [name, bytes] : after)
        if (!before.count(name)) return name + " is new";
    return {};
}

class OkWithoutChangeTest : public DesignerDialogTest {
protected:
    void SetUp() override {
        DesignerDialogTest::SetUp();
        savedSystemDir_ = DeskTop().SystemDir;
        DeskTop().SystemDir = system_.path();
        for (HGLOBAL& defaults : DeskTop().ObjectDefaults)
            savedDefaults_.push_back(std::exchange(defaults, HGLOBAL(0)));
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned) {
            shown_.push_back(text);
            return platform::IDOK;
        });
    }
    void TearDown() override {
        for (size_t i = 0; i < savedDefaults_.size(); ++i) {
            HGLOBAL& defaults = DeskTop().ObjectDefaults[i];
            if (defaults) GlobalFree(defaults);
            defaults = savedDefaults_[i];
        }
        DeskTop().SystemDir = savedSystemDir_;
        DesignerDialogTest::TearDown();
    }

    // Opens every object's dialog in turn; `work` drives each and answers whether it changed
    // something, which `undo` then undoes.
    void EditEveryObject(TLabel& label, const std::function<bool(TDialog&)>& work, bool undo, int& opened) {
        std::vector<int32_t> ids;
        for (TObject* object : label.GetObjects())
            if (object->Kind == TObject::KindText || object->Kind == TObject::KindBarcode ||
                object->Kind == TObject::KindBox)
                ids.push_back(object->ID);
        for (int32_t id : ids) {
            TObject* object = label.FindObject(id);
            if (!object) continue;
            bool ran = false, changed = false;
            ScopedDialogDriver driver([&](TDialog& d) {
                ran = true;
                changed = work(d);
                auto* finish = qobject_cast<QAbstractButton*>(d.GetControl(TWizzard::FinishId));
                ASSERT_NE(finish, nullptr);
                QTest::mouseClick(finish, Qt::LeftButton);
            });
            const std::unique_ptr<TUndoLists> lists = label.SaveLists();
            label.DeselectAll();
            label.SelectObject(object, true);
            label.EditObjectProperties({0, 0}, true, 0);
            EXPECT_TRUE(ran) << object->Name;
            // Nothing to refuse in a dialog that nobody changed (the label's own check may
            // still say that a picture is missing).
            for (int refusal : {1010, 1200, 1201, 1202, 1258, 1274, 1292, 1150, 1049, 1291, 1293}) {
                const std::string text = LoadResString(refusal);
                for (const std::string& message : shown_)
                    EXPECT_NE(message.find(text), 0u) << object->Name << ": " << message;
            }
            shown_.clear();
            opened += ran;
            // Undone at once: the ring holds the last 20 steps only.
            if (undo && changed) {
                EXPECT_TRUE(label.Undo(true)) << object->Name;
                // Undo shows the designer texts: the variables and functions tell.
                EXPECT_TRUE(*label.SaveLists() == *lists) << object->Name;
            }
        }
    }

    // Saves the file as it opened, then after `work`: the two are the same.
    void CheckEveryFile(const std::function<bool(TDialog&)>& work, bool undo) {
        int opened = 0;
        for (const std::string& path : SuiteLabels()) {
            SCOPED_TRACE(path);
            const bool textForm = path.ends_with(".lbt");
            const std::string extension = textForm ? ".lbt" : ".lbl";
            // Opened where it lies, beside the pictures it names; only saved elsewhere.
            std::unique_ptr<vordDocument> document = OpenStoredLabel(path, textForm);
            TLabel* label = document->GetLabel();
            ASSERT_NE(label, nullptr);
            const std::string before = folder_.file("before" + extension);
            document->SetDocPath(before);
            ASSERT_TRUE(document->Commit(true));
            EditEveryObject(*label, work, undo, opened);
            const std::string after = folder_.file("after" + extension);
            document->SetDocPath(after);
            ASSERT_TRUE(document->Commit(true));
            if (!undo) {
                EXPECT_EQ(Difference(Contents(after, textForm), Contents(before, textForm)), "");
            }
        }
        EXPECT_GT(opened, 10);
    }

    testing_support::TempDir folder_;
    testing_support::TempDir system_;
    testing_support::ScopedSettingsFolder settings_;
    std::vector<std::string> shown_;

private:
    std::string savedSystemDir_;
    std::vector<HGLOBAL> savedDefaults_;
};

TEST_F(OkWithoutChangeTest, EveryObjectOfEveryLabelSavesAsItWas) {
    CheckEveryFile([](TDialog&) { return false; }, false);
}

// The prompt's text, the counter's step or the date's days: one field of the page the
// dialog opens on, then Undo.
TEST_F(OkWithoutChangeTest, AChangeOnTheVariablePageUndoneSavesAsItWas) {
    CheckEveryFile(
        [](TDialog& d) {
            auto* pages = dynamic_cast<TVarSourcePages*>(&d);
            if (!pages) return false;
            switch (pages->GetCurrentPage()) {
                case Pages::PromptPage: TypeInto(d, Pages::PromptTextId, "Changed?"); return true;
                case Pages::CounterPage:
                    TypeInto(d, Pages::StepId, "7");
                    // A counter asked for its start needs a prompt once it is changed.
                    if (d.GetControl(Pages::CounterPromptId)->isEnabled())
                        TypeInto(d, Pages::CounterPromptId, "Start?");
                    return true;
                case Pages::DateTimePage:
                    if (!d.GetControl(Pages::DaysId)->isVisible()) return false;
                    TypeInto(d, Pages::DaysId, "3");
                    return true;
                default: return false;
            }
        },
        true);
}

}  // namespace
