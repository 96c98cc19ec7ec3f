// The paragraph object: breaking in its box, alignment, not fitting, best fit up and
// down, shared sizes and its record.
#include <gtest/gtest.h>

#include "FixedMeasure.h"
#include "LabelTestSupport.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "label/TParagraph.h"
#include "variables/TProductionInfo.h"
#include "variables/TVar.h"
#include "label/TFontCache.h"

namespace {

class RunningProduction : public TProductionInfo {
public:
    int GetLabelsPerPage() const override { return 1; }
    int GetRunMode() const override { return 0; }
    int GetQuantityMode() const override { return 0; }
    int GetCopiesFactor() const override { return 1; }
};

std::string LineText(const TParagraph& paragraph, int i) {
    const TTextLine& line = paragraph.GetLine(i);
    return paragraph.Contents.substr(size_t(line.Start), size_t(line.Length));
}

class TParagraphTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        GetFontCache().Clear();
        label = MakeLabel();
        // 254 dots per inch: one printer dot is ten label units.
        TDeviceScale& scale = label->GetPrinterScale();
        scale.ScaleX = scale.ScaleY = 10;
        scale.ResolutionX = scale.ResolutionY = 254;
    }
    void TearDown() override {
        GetFontCache().Clear();
        label.reset();
        LabelTest::TearDown();
    }

    // A paragraph whose box is `width` x `height` printer dots.
    TParagraph* Paragraph(const std::string& contents, int width, int height) {
        auto* paragraph = new TParagraph(label.get(), label->IncLastObjectId(), 1000, 1000);
        paragraph->Contents = contents;
        paragraph->Rect = TRect(1000, 1000, 1000 + 10 * width, 1000 + 10 * height);
        label->AddObject(paragraph, false);
        return paragraph;
    }

    std::unique_ptr<TLabel> label;
    TFixedMeasure dc;
};

TEST_F(TParagraphTest, NewParagraphHasTheDefaults) {
    TParagraph paragraph(label.get(), 7, 300, 400);
    EXPECT_EQ(paragraph.Kind, TObject::KindParagraph);
    EXPECT_EQ(paragraph.Rect, TRect(300, 400, 2300, 900));
    EXPECT_EQ(paragraph.Style, 1);
    EXPECT_EQ(paragraph.Name, LoadResString(7619) + "1");
    EXPECT_EQ(paragraph.MinSizeY, 40);
    EXPECT_EQ(paragraph.MaxSizeY, 480);
    EXPECT_FALSE(paragraph.BestFit);
    EXPECT_EQ(paragraph.GetDownloadName(), "DP.DOB");
    EXPECT_FALSE(paragraph.IsPrinterElement());
    std::string description;
    paragraph.GetDescription(description);
    EXPECT_EQ(description.rfind(LoadResString(7619) + ": Arial 10Pt", 0), 0u) << description;
}

TEST_F(TParagraphTest, WordsWrapInTheBoxAndAlign) {
    struct Case {
        int style;
        int32_t offset;  // of the first line
    };
    // "aaa bbb" is 70 dots in a box of 75. The font is small enough that its ink, which
    // judges the fit, is narrower than what the measure gives.
    const Case cases[] = {{0, 0}, {1, 0}, {2, 20}, {3, 50}};
    for (const Case& c : cases) {
        TParagraph* paragraph = Paragraph("aaa bbb ccc", 75, 50);
        paragraph->PtSizeY = 40;
        paragraph->Style = c.style;
        paragraph->UpdateForPrinter(dc);
        EXPECT_FALSE(paragraph->DoesNotFit);
        ASSERT_EQ(paragraph->GetLineCount(), 2);
        EXPECT_EQ(LineText(*paragraph, 0), "aaa bbb");
        EXPECT_EQ(LineText(*paragraph, 1), "ccc");
        EXPECT_EQ(paragraph->GetLine(0).Spaces, 1);
        EXPECT_FALSE(paragraph->GetLine(0).HardBreak);
        EXPECT_TRUE(paragraph->GetLine(1).HardBreak);
        EXPECT_EQ(paragraph->GetLine(0).Offset, c.offset) << c.style;
        EXPECT_EQ(paragraph->Rect.Size(), TSize(750, 500)) << "the box keeps its size";
        EXPECT_EQ(paragraph->Status, 0);
    }
}

TEST_F(TParagraphTest, ATextTooLongForTheBoxDoesNotFit) {
    TParagraph* paragraph = Paragraph("aaa bbb ccc ddd eee", 75, 50);
    paragraph->UpdateForPrinter(dc);
    EXPECT_TRUE(paragraph->DoesNotFit);
    EXPECT_EQ(paragraph->GetLineCount(), 2) << "the lines that fitted";
    EXPECT_EQ(paragraph->Status, 1);
    EXPECT_EQ(paragraph->StatusText, LoadResString(15025));
    EXPECT_TRUE(paragraph->IsUnsupportedByPrinter());

    TVar var(label.get(), 3);
    paragraph->Var = &var;
    paragraph->UpdateForPrinter(dc);
    EXPECT_EQ(paragraph->Status, 0) << "a variable's value outside a print run";
    EXPECT_FALSE(paragraph->IsUnsupportedByPrinter());
    paragraph->Var = nullptr;

    TParagraph* low = Paragraph("ab", 75, 15);
    low->UpdateForPrinter(dc);
    EXPECT_TRUE(low->DoesNotFit) << "lower than one line";
    EXPECT_EQ(low->GetLineCount(), 1);
    EXPECT_EQ(low->GetLine(0).Length, 0);

    TParagraph* empty = Paragraph("", 75, 50);
    empty->UpdateForPrinter(dc);
    EXPECT_FALSE(empty->DoesNotFit);
    EXPECT_EQ(empty->GetLineCount(), 1);

    std::string many;
    for (int i = 0; i < 150; ++i) {
        many += "x\r\n";
    }
    TParagraph* tall = Paragraph(many, 75, 10000);
    tall->UpdateForPrinter(dc);
    EXPECT_EQ(tall->GetLineCount(), 99);
}

// During a run a value that does not fit is taken and the paragraph marked: the print names
// it with every object that cannot print as designed. Outside a run it is refused.
TEST_F(TParagraphTest, AValueThatDoesNotFitIsMarkedDuringARunAndRefusedOutside) {
    RunningProduction production;
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "during a run" : "outside a run");
        label->SetProduction(running ? &production : nullptr);
        TParagraph* paragraph = Paragraph("", 5, 5);
        paragraph->Format = nullptr;
        ErrorStack().Clear();
        EXPECT_EQ(paragraph->SetValue("far too long for a tiny box", -1, 0), running ? 1 : 0);
        EXPECT_EQ(paragraph->Status, 1);
        EXPECT_TRUE(paragraph->IsUnsupportedByPrinter());
        EXPECT_EQ(ErrorStack().GetCount(), running ? 0 : 1);
        ErrorStack().Clear();
    }
    label->SetProduction(nullptr);
}

TEST_F(TParagraphTest, BestFitGrowsToTheLargestSize) {
    // Widths and heights follow the font, the characters wider than the printer's Arial
    // draws these texts' letters: their ink, which judges the fit, lies within the measure.
    dc.ReferenceHeight = 35;
    dc.CharWidth = 20;
    TParagraph* paragraph = Paragraph("Fits", 2000, 1000);
    paragraph->BestFit = true;
    paragraph->RefitNeeded = true;
    paragraph->UpdateForPrinter(dc);
    EXPECT_EQ(paragraph->PtSizeY, 480);
    EXPECT_FALSE(paragraph->DoesNotFit);
    EXPECT_FALSE(paragraph->RefitNeeded);
}

TEST_F(TParagraphTest, BestFitShrinksToTheLargestSizeThatFits) {
    dc.ReferenceHeight = 35;
    dc.CharWidth = 20;
    TParagraph* paragraph = Paragraph("several words that wrap over a few lines in the box", 120, 60);
    paragraph->BestFit = true;
    paragraph->RefitNeeded = true;
    paragraph->UpdateForPrinter(dc);
    const int fitted = paragraph->PtSizeY;
    EXPECT_FALSE(paragraph->DoesNotFit);
    EXPECT_LT(fitted, 100);
    EXPECT_GE(fitted, 40);

    paragraph->BestFit = false;
    // The search ends when its steps fall below 6: within 11 of the size that failed.
    paragraph->PtSizeY = fitted + 11;
    paragraph->UpdateForPrinter(dc);
    EXPECT_TRUE(paragraph->DoesNotFit) << fitted;
}

TEST_F(TParagraphTest, SharedSizesEndAtTheSmallest) {
    dc.ReferenceHeight = 35;
    dc.CharWidth = 20;
    TParagraph* large = Paragraph("Big", 300, 100);
    TParagraph* small = Paragraph("A longer text in a box", 300, 100);
    for (TParagraph* p : {large, small}) {
        p->BestFit = true;
        p->UniqueSize = true;
        p->RefitNeeded = true;
    }
    small->UpdateForPrinter(dc);
    const int smallSize = small->PtSizeY;
    large->UpdateForPrinter(dc);
    EXPECT_EQ(large->PtSizeY, smallSize);
    EXPECT_EQ(small->PtSizeY, smallSize);

    TParagraph* other = Paragraph("Big", 300, 100);
    other->BestFit = true;
    other->UniqueSize = true;
    other->RefitNeeded = true;
    std::strcpy(other->LogFont.lfFaceName, "Courier New");
    other->UpdateForPrinter(dc);
    EXPECT_GT(other->PtSizeY, smallSize) << "another face fits on its own";
}

TEST_F(TParagraphTest, RecordRoundTripsInBothForms) {
    TParagraph* paragraph = Paragraph("Some words", 200, 50);
    paragraph->BestFit = true;
    paragraph->MinSizeX = 11;
    paragraph->MinSizeY = 60;
    paragraph->MaxSizeX = 22;
    paragraph->MaxSizeY = 300;
    paragraph->UniqueSize = true;
    paragraph->Style = 0;
    const auto check = [](const TParagraph& read) {
        EXPECT_EQ(read.Contents, "Some words");
        EXPECT_TRUE(read.BestFit);
        EXPECT_EQ(read.MinSizeX, 11);
        EXPECT_EQ(read.MinSizeY, 60);
        EXPECT_EQ(read.MaxSizeX, 22);
        EXPECT_EQ(read.MaxSizeY, 300);
        EXPECT_TRUE(read.UniqueSize);
        EXPECT_TRUE(read.RefitNeeded);
        EXPECT_EQ(read.Style, 0) << "a paragraph keeps its alignment";
    };
    TParagraph binary(label.get(), 90);
    ReadBinary(binary, WriteBinary(*paragraph));
    check(binary);

    testing_support::TempDir dir;
    const std::string file = dir.file("label.lbt");
    label->SetTextFormat(true);
    const std::string written = WriteProfile(*paragraph, file, "paragraph");
    EXPECT_NE(written.find("MaxSizeY=300"), std::string::npos) << written;
    TParagraph profile(label.get(), 91);
    ReadProfile(profile, file, "paragraph");
    check(profile);
}

}  // namespace
