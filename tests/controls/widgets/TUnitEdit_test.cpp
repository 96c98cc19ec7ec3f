/*
 * Checks a number edit that shows a length in a changeable unit, with its range given in
 * centimetres and kept in thousandths of a centimetre. The edit learns which TUnit it serves at
 * the first transfer, which Create brings about, and ignores a range set before that. To change
 * the unit, a test converts the length, then the edit, and then transfers, so that text, bounds
 * and label agree again.
 */
#include "controls/widgets/TUnitEdit.h"

#include "controls/TUnit.h"
#include "controls/widgets/TDRangeValidator.h"

#include "platform/TDialog.h"
#include "platform/TStatic.h"
#include "platform/message_service.h"

#include "DialogDriver.h"
#include "WizardTestModule.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::ScopedDialogDriver;

namespace {

// The dialog NUMS with a unit edit for control 705 and its label 27705, bound to a length.
class Lengths : public TDialog {
public:
    // The bounds are in centimetres whatever unit the length has, and -1 leaves a side open.
    Lengths(const TModule* module, double min, double max) : TDialog(nullptr, "NUMS", module) {
        Width = new TUnitEdit(this, 705, true, min, max, 0);
        Bind(Width, &Length);
    }
    TUnitEdit* Width;
    // The edit keeps a pointer to this member, so a change made to it here shows after the next
    // transfer. 2540 internal units are 2.54 cm.
    TUnit Length{TUnit::Inch, 2540, 0};  // 1 inch
};

class UnitEditTest : public ::testing::Test {
protected:
    std::unique_ptr<TModule> module_ = wizard_test::MakeModule();
};

TEST_F(UnitEditTest, TheCentimetreRangeTakesEffectAtTheFirstTransfer) {
    Lengths dialog(module_.get(), 0.5, 10.0);
    dialog.Width->SetRange(1.0, 2.0);  // nothing bound yet: ignored
    EXPECT_EQ(dialog.Width->GetMinInternal(), -1);
    EXPECT_EQ(dialog.Width->GetDecimals(), 3);
    dialog.Create();
    EXPECT_EQ(dialog.Width->GetUnit(), &dialog.Length);
    // 0.5 cm times 1000; the upper bound of 10 cm becomes 10000 in the same way.
    EXPECT_EQ(dialog.Width->GetMinInternal(), 500);
    EXPECT_EQ(dialog.Width->GetMaxInternal(), 10000);
    // 0.5 / 2.54 = 0.19685 is rounded to 0.197, and 10 / 2.54 = 3.93701 to 3.937.
    EXPECT_NEAR(dialog.Width->GetMin(), 0.197, 1e-9);  // 0.5 cm in inches, to 3 decimals
    EXPECT_NEAR(dialog.Width->GetMax(), 3.937, 1e-9);
    // 1 inch comes back from 2540 internal units a hair below 1, so all 3 decimals show.
    EXPECT_EQ(dialog.Width->text(), "1.000");
    EXPECT_EQ(dialog.Width->GetUnitLabel()->text(), "inch");
    dialog.Width->SetRange(1.0, -1);  // now in centimetres, -1 no bound
    EXPECT_EQ(dialog.Width->GetMinInternal(), 1000);
    EXPECT_EQ(dialog.Width->GetMaxInternal(), -1);
    EXPECT_NEAR(dialog.Width->GetMin(), 0.394, 1e-9);
    // The mark for no bound is passed on as it is and not converted to inches.
    EXPECT_EQ(dialog.Width->GetMax(), -1);
}

TEST_F(UnitEditTest, ConvertToAndChangeResReexpressValueAndBounds) {
    Lengths dialog(module_.get(), 0.5, 10.0);
    dialog.Create();
    dialog.Length.ConvertTo(TUnit::Millimetre);
    dialog.Width->ConvertTo(TUnit::Millimetre);
    dialog.TransferData(tdSetData);
    // The length itself has not changed: 2540 internal units are 25.4 mm, and the bounds of 0.5
    // and 10 cm read 5 and 100.
    EXPECT_EQ(dialog.Width->text(), "25.4");
    EXPECT_EQ(dialog.Width->GetDecimals(), 2);
    EXPECT_DOUBLE_EQ(dialog.Width->GetMin(), 5);
    EXPECT_DOUBLE_EQ(dialog.Width->GetMax(), 100);
    EXPECT_EQ(dialog.Width->GetUnitLabel()->text(), "mm");

    // Setup gets the same internal value again, so the inch stays an inch and becomes 300 dots at
    // 300 to the inch.
    dialog.Length.Setup(TUnit::Dot, dialog.Length.GetIntValue(), 300);
    dialog.Width->ConvertTo(TUnit::Dot);
    dialog.TransferData(tdSetData);
    EXPECT_EQ(dialog.Width->text(), "300");
    EXPECT_EQ(dialog.Width->GetDecimals(), 0);
    // The bound is rounded to whole dots: 10 cm are 3.937 inches, which gives 1181.1 and so 1181.
    // At 600 to the inch it is 2362.2 and so 2362.
    EXPECT_DOUBLE_EQ(dialog.Width->GetMax(), std::trunc(10000 * 0.39370078740157477 * 0.001 * 300 + 0.5));
    dialog.Length.ChangeRes(600);
    dialog.Width->ChangeRes(600);
    dialog.TransferData(tdSetData);
    EXPECT_EQ(dialog.Width->text(), "600");
    EXPECT_DOUBLE_EQ(dialog.Width->GetMax(), std::trunc(10000 * 0.39370078740157477 * 0.001 * 600 + 0.5));
    EXPECT_EQ(dialog.Width->GetUnitLabel()->text(), "dots");

    // A point keeps the decimals of the unit before.
    dialog.Length.ConvertTo(TUnit::Point);
    dialog.Width->ConvertTo(TUnit::Point);
    EXPECT_EQ(dialog.Width->GetDecimals(), 0);
    // The same rule from another start: dots left 0 decimals behind, centimetres leave 3.
    dialog.Length.ConvertTo(TUnit::Centimetre);
    dialog.Width->ConvertTo(TUnit::Centimetre);
    dialog.Length.ConvertTo(TUnit::Point);
    dialog.Width->ConvertTo(TUnit::Point);
    EXPECT_EQ(dialog.Width->GetDecimals(), 3);
    dialog.TransferData(tdSetData);
    EXPECT_EQ(dialog.Width->GetUnitLabel()->text(), "pt");
}

TEST_F(UnitEditTest, ShowWindowHidesEditAndLabelTogether) {
    Lengths dialog(module_.get(), -1, -1);
    dialog.Create();
    // isVisible is false for every child of a window that is not shown, so the dialog has to be
    // shown first.
    dialog.show();
    EXPECT_TRUE(dialog.Width->GetUnitLabel()->isVisible());
    dialog.Width->ShowWindow(0);
    EXPECT_FALSE(dialog.Width->isVisible());
    EXPECT_FALSE(dialog.Width->GetUnitLabel()->isVisible());
    dialog.Width->ShowWindow(1);
    EXPECT_TRUE(dialog.Width->isVisible());
    EXPECT_TRUE(dialog.Width->GetUnitLabel()->isVisible());
}

TEST_F(UnitEditTest, AValueOutsideTheRangeIsRefusedAtTheCloseCheck) {
    Lengths dialog(module_.get(), 0.5, 10.0);
    ScopedDialogDriver driver([&](TDialog& d) {
        // 5 inches are 12.7 cm. The refused close puts the upper bound into the edit, so the
        // second click on OK goes through.
        dialog.Width->setText("5");  // inches: beyond 10 cm
        auto* ok = qobject_cast<QPushButton*>(d.GetControl(platform::IDOK));
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(dialog.Width->text(), "3.937");
        EXPECT_EQ(QApplication::focusWidget(), dialog.Width);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.Execute(), platform::IDOK);
    EXPECT_EQ(dialog.Length.unit, TUnit::Inch);
    EXPECT_DOUBLE_EQ(dialog.Length.value, 3.937);
    // 3.937 inches are 9999.98 internal units, rounded to 10000, so the corrected value sits
    // exactly on the bound.
    EXPECT_EQ(dialog.Length.GetIntValue(), 10000);
}

}  // namespace
