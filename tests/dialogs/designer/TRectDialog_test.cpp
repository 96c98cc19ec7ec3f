// The box dialog, worked through the label's edit operation.
#include "dialogs/designer/TRectDialog.h"

#include "DesignerDialogTest.h"
#include "DialogDriver.h"
#include "TestSupport.h"
#include "controls/widgets/TUnitEdit.h"
#include "label/TRectangle.h"

#include "platform/global_memory.h"
#include "platform/message_service.h"

#include <QTest>

#include <filesystem>
#include <utility>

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
        savedDefaults_ = std::exchange(DeskTop().ObjectDefaults[0], HGLOBAL(0));
        DeskTop().SystemDir = system_.path();
        label->SetCurrentUnit(TUnit::Millimetre);
    }
    void TearDown() override {
        HGLOBAL& defaults = DeskTop().ObjectDefaults[0];
        if (defaults) GlobalFree(defaults);
        defaults = savedDefaults_;
        DeskTop().SystemDir = savedSystemDir_;
        DesignerDialogTest::TearDown();
    }
    // A 40 mm wide, 10 mm high box with 1 mm edges, selected.
    TRectangle* AddBox() {
        auto* box = new TRectangle(label.get(), label->IncLastObjectId(), 100, 100, 4000, 1000, false, false);
        box->Thickness_X = box->Thickness_Y = 100;
        box->SetupUnits();
        label->AddObject(box, false);
        label->DeselectAll();
        label->SelectObject(box, true);
        return box;
    }

    testing_support::TempDir system_;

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
        EXPECT_EQ(dialog.GetThicknessEdit(true)->text(), "5");
        EXPECT_EQ(dialog.GetThicknessEdit(false)->text(), "6");
        SaveGrab(d, "designer_dialogs", "box_dialog");
        QTest::mouseClick(d.GetControl(TWizzard::FinishId), Qt::LeftButton);
    });
    label->EditObjectProperties({0, 0}, true, 0);
    EXPECT_EQ(box->Thickness_X, 500);
    EXPECT_EQ(box->Thickness_Y, 600);
    EXPECT_TRUE(std::filesystem::exists(system_.path() + "/DR.DOB"));

    ASSERT_EQ(label->InsertObject(TObject::KindBox, {2000, 2000}, false, false, 0), 0);
    const auto* drawn = dynamic_cast<const TRectangle*>(label->GetObjects()[label->GetObjects().size() - 1]);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->Thickness_X, 500);
    EXPECT_EQ(drawn->Thickness_Y, 600);
}

TEST_F(RectDialogTest, CancelChangesNothing) {
    TRectangle* box = AddBox();
    ScopedDialogDriver driver([&](TDialog& d) {
        TypeInto(d, TRectDialog::ThicknessYId, "3");
        d.Destroy(platform::IDCANCEL);
    });
    label->EditObjectProperties({0, 0}, true, 0);
    EXPECT_EQ(box->Thickness_Y, 100);
    EXPECT_EQ(DeskTop().ObjectDefaults[0], 0u);
    EXPECT_FALSE(std::filesystem::exists(system_.path() + "/DR.DOB"));
}

}  // namespace
