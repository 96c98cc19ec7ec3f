// The box dialog, worked through the label's edit operation.
#include "dialogs/designer/TRectDialog.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "TestSupport.h"
#include "controls/widgets/TUnitEdit.h"
#include "label/TRectangle.h"

#include "platform/global_memory.h"
#include "platform/message_service.h"

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using testing_support::SaveGrab;
using testing_support::ScopedDialogDriver;
using testing_support::TypeInto;

namespace {

class RectDialogTest : public DesignerDialogTest {
protected:
    void SetUp() override {
        DesignerDialogTest::SetUp();
        savedSystemDir_ = DeskTop().SystemDir;
        // Takes the box defaults out so that a test starts with none, and keeps the old handle for
        // TearDown. Defaults left here could give their thicknesses to the boxes a test inserts.
        savedDefaults_ = std::exchange(DeskTop().ObjectDefaults[0], HGLOBAL(0));
        DeskTop().SystemDir = system_.path();
        label->SetCurrentUnit(TUnit::Millimetre);
    }
    void TearDown() override {
        HGLOBAL& defaults = DeskTop().ObjectDefaults[0];
        // A handle found here was made during the test, since SetUp left the slot at zero. It is
        // freed before the saved one goes back, or it would leak.
        if (defaults) GlobalFree(defaults);
        defaults = savedDefaults_;
        DeskTop().SystemDir = savedSystemDir_;
        DesignerDialogTest::TearDown();
    }
    // A 40 mm wide, 10 mm high box with 1 mm edges, selected.
    TRectangle* AddBox() {
        auto* box = new TRectangle(label.get(), label->IncLastObjectId(), 100, 100, 4000, 1000, false, false);
        // Lengths are in hundredths of a millimetre: 4000 is 40 mm and 100 is the 1 mm edge.
        // SetupUnits follows a direct change of the thicknesses, here and in the stored case
        // further down.
        box->Thickness_X = box->Thickness_Y = 100;
        box->SetupUnits();
        label->AddObject(box, false);
        label->DeselectAll();
        label->SelectObject(box, true);
        return box;
    }

    // The system folder and the settings folder are two places, so a test can tell in which of
    // them DR.DOB was written.
    testing_support::TempDir system_;
    testing_support::ScopedSettingsFolder settings_;

private:
    std::string savedSystemDir_;
    HGLOBAL savedDefaults_ = 0;
};

TEST_F(RectDialogTest, AThicknessAboveHalfTheBoxIsHalvedAndNewBoxesTakeTheThicknesses) {
    TRectangle* box = AddBox();
    ScopedDialogDriver driver([&](TDialog& d) {
        auto& dialog = dynamic_cast<TRectDialog&>(d);
        // An ordinary printer allows edges of up to 9999 dots.
        EXPECT_NEAR(dialog.GetThicknessEdit(true)->GetMaxInternal(),
                    label->GetPrinterScale().DeviceToLabel(TRectDialog::OtherPrinterMaximum, true), 1);
        for (int id : {TRectDialog::ThicknessXId, TRectDialog::ThicknessYId}) {
            TypeInto(d, id, "6");
            QTest::keyClick(d.GetControl(id), Qt::Key_Tab);
        }
        // The same 6 mm meets two limits: the X thickness stops at half the height, 10 / 2 = 5,
        // while the Y thickness may go up to half the width, 40 / 2 = 20, and stays 6.
        EXPECT_EQ(dialog.GetThicknessEdit(true)->text(), "5");
        EXPECT_EQ(dialog.GetThicknessEdit(false)->text(), "6");
        SaveGrab(d, "designer_dialogs", "box_dialog");
        QTest::mouseClick(d.GetControl(TWizzard::FinishId), Qt::LeftButton);
    });
    // Returns after the dialog has closed, so the checks below see what Finish wrote into the box.
    label->EditObjectProperties({0, 0}, true, 0);
    EXPECT_EQ(box->Thickness_X, 500);
    EXPECT_EQ(box->Thickness_Y, 600);
    // The user's own defaults go where the settings live; the system folder keeps the shipped ones.
    EXPECT_TRUE(std::filesystem::exists(settings_.path() + "/DR.DOB"));
    EXPECT_TRUE(std::filesystem::exists(settings_.path() + "/DEFVER.DV"));
    EXPECT_FALSE(std::filesystem::exists(system_.path() + "/DR.DOB"));

    ASSERT_EQ(label->InsertObject(TObject::KindBox, {2000, 2000}, false, false, 0), 0);
    const auto* drawn = dynamic_cast<const TRectangle*>(label->GetObjects()[label->GetObjects().size() - 1]);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Thickness_X, 500);
    EXPECT_EQ(drawn->Thickness_Y, 600);
}

// Enter closes the dialog with the focus still in the edit: a typed thickness above half
// the box becomes that half there, shown while the dialog stays open; a box stored
// thicker keeps its edges while nobody changes them.
TEST_F(RectDialogTest, AThicknessTypedAndEnteredMeetsItsLimitBeforeTheBoxTakesIt) {
    // With `typed` null nothing is typed: the stored 8 mm is above the 5 mm limit and must still
    // come back as 800, because the limit acts on a typed value.
    const struct {
        int id;
        const char* typed;
        const char* shown;
        int32_t thickness;
    } cases[] = {{TRectDialog::ThicknessXId, "6", "5", 500},
                 {TRectDialog::ThicknessYId, "30", "20", 2000},
                 {TRectDialog::ThicknessXId, nullptr, nullptr, 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "stored");
        TRectangle* box = AddBox();
        if (!c.typed) {
            box->Thickness_X = 800;
            box->SetupUnits();
        }
        // Counts the Enters the dialog needed. A typed value above the limit takes two, one that
        // corrects it and one that closes; the untouched box takes one.
        int enters = 0;
        ScopedDialogDriver driver([&](TDialog& d) {
            QWidget* edit = d.GetControl(c.typed ? c.id : TRectDialog::ThicknessXId);
            if (c.typed) {
                TypeInto(d, c.id, c.typed);
                QTest::keyClick(edit, Qt::Key_Return);
                ++enters;
                ASSERT_TRUE(d.isVisible());
                EXPECT_EQ(qobject_cast<TUnitEdit*>(edit)->text(), c.shown);
                EXPECT_EQ(QApplication::focusWidget(), edit);
            }
            // Gives the untouched edit the focus as well, so the closing Enter comes from inside
            // an edit in all three cases.
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
            ++enters;
        });
        label->EditObjectProperties({0, 0}, true, 0);
        EXPECT_EQ(enters, c.typed ? 2 : 1);
        EXPECT_EQ(c.id == TRectDialog::ThicknessXId ? box->Thickness_X : box->Thickness_Y, c.thickness);
        label->RemoveObject(box, true);
    }
}

// A settings folder where no file can be made (a file stands in its place): the box keeps
// what the dialog set, and the failure is said naming the file and the reason.
TEST_F(RectDialogTest, DefaultsThatCannotBeStoredAreReported) {
    // A path below a plain file fails with "Not a directory" even for a user with all rights,
    // which a folder made read-only would not ensure.
    testing_support::WriteFile(settings_.path() + "/blocked", "a file where the settings folder should be");
    const testing_support::ScopedEnvironment blocked("BRIMVALE_SETTINGS_DIR", settings_.path() + "/blocked");
    std::vector<std::string> messages;
    platform::SetMessageAnswerer([&](const std::string&, const std::string& text, unsigned style) {
        messages.push_back(text);
        return platform::DefaultAnswer(style);
    });
    TRectangle* box = AddBox();
    ScopedDialogDriver driver([&](TDialog& d) {
        TypeInto(d, TRectDialog::ThicknessYId, "3");
        QTest::mouseClick(d.GetControl(TWizzard::FinishId), Qt::LeftButton);
    });
    label->EditObjectProperties({0, 0}, true, 0);
    // The answerer holds a reference to `messages`, so it is taken away before that goes out of
    // scope, and ahead of the ASSERT that may leave early.
    platform::SetMessageAnswerer(nullptr);
    EXPECT_EQ(box->Thickness_Y, 300);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(settings_.path() + "/blocked/"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Not a directory"), std::string::npos) << messages[0];
    // A failed store must not fall back on the system folder.
    EXPECT_FALSE(std::filesystem::exists(system_.path() + "/DR.DOB"));
}

TEST_F(RectDialogTest, CancelChangesNothing) {
    TRectangle* box = AddBox();
    ScopedDialogDriver driver([&](TDialog& d) {
        TypeInto(d, TRectDialog::ThicknessYId, "3");
        d.Destroy(platform::IDCANCEL);
    });
    label->EditObjectProperties({0, 0}, true, 0);
    EXPECT_EQ(box->Thickness_Y, 100);
    // Still the zero from SetUp: Cancel makes no defaults in memory and no file.
    EXPECT_EQ(DeskTop().ObjectDefaults[0], 0u);
    EXPECT_FALSE(std::filesystem::exists(settings_.path() + "/DR.DOB"));
}

}  // namespace
