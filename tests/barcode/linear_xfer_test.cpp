// The new symbologies through the dialog's transfer record: each object's own
// settings come back in the object built from what it put into the record.
#include "EngineTestSupport.h"

#include "barcode/BarDialogXfer.h"
#include "barcode/TBarServer.h"
#include "barcode/TCode39.h"
#include "barcode/TKixBarcode.h"
#include "barcode/TPharmacodeBarcode.h"
#include "barcode/TPostnetBarcode.h"

#include <gtest/gtest.h>

namespace {

using namespace engine_test;

class LinearXfer : public EngineTest {};

// An object of the type changed by `change`, put into a transfer record and built
// again from it.
template <class T, class Change>
std::unique_ptr<TBarcodeBase> ThroughTheDialog(int type, Change change, BarDialogXfer& xfer) {
    TBarcodeData data = Record(type);
    auto object = GetVordBarServer()->CreateFromData(data);
    change(dynamic_cast<T&>(*object));
    EXPECT_EQ(object->ToXfer(xfer, 3, 300, 300), 0);
    EXPECT_EQ(xfer.TypeId, type);
    return GetVordBarServer()->CreateFromXfer(xfer);
}

TEST_F(LinearXfer, CheckDigitFlagsRatioAndGap) {
    for (int type : {6, 33, 38, 10, 30}) {
        SCOPED_TRACE(type);
        BarDialogXfer xfer;
        auto back = ThroughTheDialog<TLinearBarcode>(
            type,
            [](TLinearBarcode& o) {
                o.SetCheckDigitFlags(true, false, true);
                o.SetRatioIndex(2);
                if (auto* code39 = dynamic_cast<TCode39*>(&o)) code39->SetGap(4);
            },
            xfer);
        EXPECT_EQ(xfer.IncludeCD, 1);
        EXPECT_EQ(xfer.VerifyCD, 1);
        EXPECT_EQ(xfer.RatioIndex, 2);
        ASSERT_TRUE(back);
        const auto& read = dynamic_cast<const TLinearBarcode&>(*back);
        EXPECT_EQ(back->GetTypeId(), type);
        EXPECT_EQ(read.GetRatioIndex(), 2);
        EXPECT_TRUE(read.GetIncludeCheckDigit());
        EXPECT_EQ(read.GetAutoCheckDigit(), type == 38) << "Code 32 always computes its check digit";
        if (const auto* code39 = dynamic_cast<const TCode39*>(back.get())) {
            EXPECT_EQ(xfer.GapValue, 4);
            EXPECT_EQ(code39->GetGap(), 4);
        }
    }
}

TEST_F(LinearXfer, PharmacodePostnetAndKix) {
    BarDialogXfer pharmaXfer;
    auto pharma = ThroughTheDialog<TPharmacodeBarcode>(32, [](TPharmacodeBarcode& o) { o.SetTrackMode(3); },
                                                      pharmaXfer);
    EXPECT_EQ(pharmaXfer.PharmaSize, 3);
    EXPECT_DOUBLE_EQ(pharmaXfer.ModuleHeight, 20.0);  // 2000 hundredths in millimetres
    EXPECT_EQ(pharmaXfer.ModuleX, 8);
    EXPECT_EQ(dynamic_cast<TPharmacodeBarcode&>(*pharma).GetTrackMode(), 3);
    EXPECT_EQ(dynamic_cast<TPharmacodeBarcode&>(*pharma).GetModuleWidth(), 8);

    BarDialogXfer postnetXfer;
    auto postnet = ThroughTheDialog<TPostnetBarcode>(16, [](TPostnetBarcode& o) { o.SetAutoCheckDigit(false); },
                                                     postnetXfer);
    EXPECT_EQ(postnetXfer.HeightHundredths, 26);
    EXPECT_DOUBLE_EQ(postnetXfer.ModuleHeight, 3.0);  // 26 x 300 / 2540, whole dots
    EXPECT_EQ(postnetXfer.IncludeCD, 1);
    EXPECT_EQ(postnetXfer.AutoCD, 0);
    EXPECT_FALSE(dynamic_cast<TPostnetBarcode&>(*postnet).GetAutoCheckDigit());
    TBarcodeData data;
    postnet->ToBarcodeData(data);
    EXPECT_EQ(+data.nDataLen, 12) << "eleven digits and the check digit, typed";

    BarDialogXfer kixXfer;
    auto kix = ThroughTheDialog<TKixBarcode>(35, [](TKixBarcode&) {}, kixXfer);
    EXPECT_EQ(kixXfer.HeightHundredths, 420);
    EXPECT_EQ(kixXfer.IncludeCD + kixXfer.AutoCD + kixXfer.VerifyCD + kixXfer.CDInText, 0);
    EXPECT_EQ(dynamic_cast<TKixBarcode&>(*kix).GetBarHeight(), 420);
    EXPECT_EQ(dynamic_cast<TKixBarcode&>(*kix).GetModuleWidth(), 4);
}

}  // namespace
