// The definition record: its packed size, defaults and the ownership of its blocks.
#include "barcode/TBarcodeData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(TBarcodeData, DefaultsOfANewRecord) {
    const TBarcodeData data;
    EXPECT_EQ(+data.Version, 8u);
    EXPECT_EQ(+data.BarID, 0);
    EXPECT_EQ(data.GetBarcodeName(), "Null barcode");
    EXPECT_EQ(data.AutoScale, 1);
    EXPECT_EQ(data.PrnDoIt, 1);
    EXPECT_EQ(data.MaskCharacter, '*');
    EXPECT_STREQ(data.Font.lfFaceName, "Arial");
    EXPECT_EQ(+data.Font.lfHeight, -12);
    EXPECT_EQ(+data.Font.lfWeight, 700);
    EXPECT_EQ(+data.SymbologyBlock, 0u);
    EXPECT_EQ(+data.NativeBlock, 0u);
    EXPECT_EQ(data.GetCustomCDName(), "");
    EXPECT_EQ(data.GetContentsMask(), "");
}

TEST(TBarcodeData, FieldOffsetsOfThePackedRecord) {
    EXPECT_EQ(offsetof(TBarcodeData, BarcodeName), 8u);
    EXPECT_EQ(offsetof(TBarcodeData, Font), 26u);
    EXPECT_EQ(offsetof(TBarcodeData, SymbologyBlock), 99u);
    EXPECT_EQ(offsetof(TBarcodeData, CustomCDName), 122u);
    EXPECT_EQ(offsetof(TBarcodeData, ContentsMask), 137u);
    EXPECT_EQ(offsetof(TBarcodeData, MaskApplies), 142u);
}

TEST(TBarcodeData, CopiesOwnTheirBlocks) {
    TBarcodeData original;
    original.SymbologyBlock = GlobalAlloc(GHND, 717);
    std::memset(GlobalLock(original.SymbologyBlock), 0x5A, 717);
    GlobalUnlock(original.SymbologyBlock);
    original.SetContentsMask("(***) ***-****");

    auto copy = std::make_unique<TBarcodeData>(original);
    ASSERT_NE(+copy->SymbologyBlock, 0u);
    EXPECT_NE(+copy->SymbologyBlock, +original.SymbologyBlock);
    EXPECT_EQ(GlobalSize(copy->SymbologyBlock), 717u);
    EXPECT_EQ(static_cast<uint8_t*>(GlobalLock(copy->SymbologyBlock))[716], 0x5A);
    GlobalUnlock(copy->SymbologyBlock);
    EXPECT_EQ(copy->GetContentsMask(), "(***) ***-****");

    copy.reset();  // frees the copy's blocks only
    EXPECT_EQ(GlobalSize(original.SymbologyBlock), 717u);
    EXPECT_EQ(original.GetContentsMask(), "(***) ***-****");

    TBarcodeData assigned;
    assigned.SetBarcodeName("Ean-8");
    assigned = original;
    EXPECT_NE(+assigned.SymbologyBlock, +original.SymbologyBlock);
    EXPECT_EQ(assigned.GetBarcodeName(), "Null barcode");
}

TEST(TBarcodeData, AssignmentReplacesTheBlocksItHeld) {
    TBarcodeData source;
    source.BarID = 19;
    source.Font.lfHeight = -20;
    source.SymbologyBlock = GlobalAlloc(GHND, 657);
    TBarcodeData target;
    target.SetCustomCDName("Modulo 43");
    target.NativeBlock = GlobalAlloc(GHND, 34);
    const HGLOBAL oldName = target.BarcodeName, oldAlgorithm = target.CustomCDName, oldNative = target.NativeBlock;

    target = source;
    EXPECT_EQ(GlobalSize(oldName), 0u) << "freed";
    EXPECT_EQ(GlobalSize(oldAlgorithm), 0u);
    EXPECT_EQ(GlobalSize(oldNative), 0u);
    EXPECT_EQ(+target.BarID, 19);
    EXPECT_EQ(+target.Font.lfHeight, -20);
    EXPECT_EQ(target.GetCustomCDName(), "");
    EXPECT_EQ(+target.NativeBlock, 0u);
    ASSERT_NE(+target.SymbologyBlock, +source.SymbologyBlock);
    EXPECT_EQ(GlobalSize(target.SymbologyBlock), 657u);

    const HGLOBAL kept = target.SymbologyBlock;
    const TBarcodeData& self = target;
    target = self;
    EXPECT_EQ(+target.SymbologyBlock, kept) << "assigning a record to itself keeps its blocks";
    EXPECT_EQ(GlobalSize(kept), 657u);
}

TEST(TBarcodeData, ABlockOfSizeZeroCopiesAsNone) {
    TBarcodeData original;
    original.NativeBlock = GlobalAlloc(GHND, 0);
    const TBarcodeData copy(original);
    EXPECT_EQ(+copy.NativeBlock, 0u);
}

}  // namespace
