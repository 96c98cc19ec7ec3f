// The dialog's transfer record: its defaults, and objects rebuilt from what an
// object put into it.
#include "EngineTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"

#include <gtest/gtest.h>

namespace {

using namespace engine_test;

TEST(BarDialogXfer, DefaultsOfANewRecord) {
    const BarDialogXfer xfer;
    EXPECT_EQ(xfer.QrModel2, 1);
    EXPECT_EQ(xfer.QrLevelM, 1);
    EXPECT_EQ(xfer.QrOption9, 1);
    EXPECT_EQ(xfer.AztecSizeAuto, 1);
    EXPECT_EQ(xfer.AztecEccValue, 50);
    EXPECT_EQ(xfer.AztecCompactValue, 2);
    EXPECT_EQ(xfer.AztecFullValue, 16);
    EXPECT_EQ(xfer.AztecSymbolCount, 1);
    EXPECT_EQ(xfer.ModuleX, 1);
    EXPECT_EQ(xfer.ModuleY, 4);
    EXPECT_EQ(xfer.DmFormat, 1);
    EXPECT_EQ(xfer.DmEcc, 26);
    EXPECT_EQ(xfer.DmOption, 1);
    EXPECT_EQ(xfer.GapValue, 1);
    EXPECT_EQ(xfer.PharmaSize, 1);
    EXPECT_EQ(xfer.FieldTopLeftBox + xfer.FieldTopRightBox + xfer.FieldBottomLeftBox + xfer.FieldBottomRightBox, 4);
    EXPECT_EQ(xfer.MarksLeftBox, 1);
    EXPECT_EQ(xfer.Color2, TColor(255, 0, 0));
    EXPECT_EQ(xfer.TypeId, 0);
    EXPECT_EQ(xfer.QrModel1 + xfer.QrLevelH + xfer.AztecFlagA + xfer.FrameBox + xfer.Truncated, 0);
    EXPECT_EQ(xfer.TypeList.GetCount(), 0);
}

class Xfer : public EngineTest {};

TEST_F(Xfer, ObjectsComeBackFromTheirTransferRecord) {
    // The data length the dialog gives each type (the 2-of-5 family and the add-on
    // leave it open).
    for (auto [type, dataLength] : {std::pair{1, 12}, std::pair{2, 7}, std::pair{3, 11}, std::pair{4, 6},
                                    std::pair{5, 0}, std::pair{17, 0}, std::pair{36, 13}}) {
        SCOPED_TRACE(type);
        TBarcodeData data = Record(type);
        data.Orientation = 3;
        data.nHumanPos = 2;
        data.QuietZone = 1;
        data.SetContentsMask("**-**");
        auto original = GetVordBarServer()->CreateFromData(data);
        BarDialogXfer xfer;
        ASSERT_EQ(original->ToXfer(xfer, 3, 300, 300), 0);
        EXPECT_EQ(xfer.TypeId, type);
        EXPECT_EQ(xfer.TypeList.GetItemData(xfer.TypeList.GetSelIndex()), uint32_t(type));
        EXPECT_EQ(xfer.Turn270, 1);
        EXPECT_EQ(xfer.TextAbove, 1);
        EXPECT_EQ(xfer.HeightHundredths, 2000);
        EXPECT_DOUBLE_EQ(xfer.ModuleHeight, 20.0);  // millimetres
        EXPECT_STREQ(xfer.UnitText, "mm");
        EXPECT_EQ(xfer.AsGraphics, 1) << "no own driver";
        EXPECT_EQ(xfer.XFactorList.GetSelection(), "4");

        // The dialog's own fields follow its controls.
        xfer.Orientation = 3;
        xfer.TextPos = 2;
        xfer.ModuleX = 5;
        auto rebuilt = GetVordBarServer()->CreateFromXfer(xfer);
        ASSERT_NE(rebuilt, nullptr);
        TBarcodeData back;
        rebuilt->ToBarcodeData(back);
        EXPECT_EQ(+back.BarID, type);
        EXPECT_EQ(back.GetBarcodeName(), data.GetBarcodeName());
        EXPECT_EQ(back.Orientation, 3);
        EXPECT_EQ(+back.nHumanPos, 2);
        EXPECT_EQ(back.QuietZone, 1);
        EXPECT_EQ(back.GetContentsMask(), "**-**");
        EXPECT_EQ(back.HandleMask, 255);
        EXPECT_EQ(back.RotateFlag, 7);
        EXPECT_EQ(+back.nDataLen, dataLength);
        EXPECT_EQ(back.IsFixedLenght, data.IsFixedLenght);
        EXPECT_EQ(back.CheckDigitComputed, data.CheckDigitComputed);
        // The module width from the dialog sizes the symbol (ITF-14's frame does not scale).
        TDeviceScale device = Dpi(300);
        rebuilt->SetSampleData();
        rebuilt->SetDevice(device);
        original->SetSampleData();
        original->SetDevice(device);
        if (type != 36) {
            EXPECT_EQ(rebuilt->GetWidth() * 4, original->GetWidth() * 5);
        }
    }
}

}  // namespace
