// The text object: defaults, the contents mask and lines, the record in both forms
// and across file versions, values and placeholders, handle drags, and the layout
// on a printer whose characters have fixed widths.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <utility>

#include "FixedMeasure.h"
#include "LabelTestSupport.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "services/TRegProfile.h"
#include "label/TText.h"
#include "variables/TFormat.h"
#include "variables/TProductionInfo.h"
#include "variables/TVar.h"
#include "label/TFontCache.h"

namespace {

// 254 dots per inch: one printer dot is ten label units.
void UsePrinter254(TLabel& label) {
    // The reference makes the changes land in the label's own printer scale. 10 is 254 divided by
    // 25.4, so the scale and the resolution agree.
    TDeviceScale& scale = label.GetPrinterScale();
    scale.ScaleX = scale.ScaleY = 10;
    scale.ResolutionX = scale.ResolutionY = 254;
}

// The least a production needs to be handed to TLabel::SetProduction: one label per page, one copy
// and mode 0 throughout.
class RunningProduction : public TProductionInfo {
public:
    int GetLabelsPerPage() const override { return 1; }
    int GetRunMode() const override { return 0; }
    int GetQuantityMode() const override { return 0; }
    int GetCopiesFactor() const override { return 1; }
};

// A record whose sub-streams 2, 6, 7, 9 and 10 go to streams of their own.
std::map<int, std::string> WriteSplit(TObject& object) {
    // Each sub-stream gets a buffer of its own, and the rest of the record goes to main, kept
    // under key 0. A test can then erase single entries before ReadSplit puts the record together
    // again.
    std::ostringstream main, s2, s6, s7, s9, s10;
    TIO io(nullptr, &main);
    io.SetStreams(&s2, 2);
    io.SetStreams(&s6, 6);
    io.SetStreams(&s7, 7);
    io.SetStreams(&s9, 9);
    io.SetStreams(&s10, 10);
    object.Write(io, false);
    return {{0, main.str()}, {2, s2.str()}, {6, s6.str()}, {7, s7.str()}, {9, s9.str()}, {10, s10.str()}};
}

void ReadSplit(TObject& object, const std::map<int, std::string>& record) {
    // The map owns the streams while TIO is given only their addresses, so it is declared before
    // io and outlives the read. A number that is absent from the record gets no stream, which is
    // how a file without that sub-stream is imitated.
    std::map<int, std::istringstream> in;
    for (const auto& [n, bytes] : record) {
        in.emplace(n, std::istringstream(bytes));
    }
    TIO io;
    for (auto& [n, stream] : in) {
        io.SetStreams(&stream, n);
    }
    object.Read(io, false);
}

class TTextTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        // The font cache is shared by all tests, so it is emptied before and after each one;
        // otherwise a font measured by an earlier test could answer for this one.
        GetFontCache().Clear();
        label = MakeLabel();
        UsePrinter254(*label);
    }
    void TearDown() override {
        GetFontCache().Clear();
        label.reset();
        LabelTest::TearDown();
    }

    // Takes the next object id of the label, so the first text of a test gets id 1. The contents
    // are assigned directly and nothing is laid out until the test calls UpdateForPrinter.
    std::unique_ptr<TText> Text(const std::string& contents, int x = 1000, int y = 1000) {
        auto text = std::make_unique<TText>(label.get(), label->IncLastObjectId(), x, y);
        text->Contents = contents;
        return text;
    }

    std::unique_ptr<TLabel> label;
    // Unless a test sets Special or CharWidthAt, a character measures 10 dots wide and 20 high,
    // which is 100 by 200 label units on the printer set up above.
    TFixedMeasure dc;
};

TEST_F(TTextTest, NewTextHasTheDefaults) {
    const auto text = Text("");
    EXPECT_EQ(text->Kind, TObject::KindText);
    EXPECT_EQ(text->Rect, TRect(1000, 1000, 1100, 1100));
    EXPECT_EQ(text->Name, LoadResString(7611) + "1");
    EXPECT_EQ(text->PtSizeY, 100);
    EXPECT_EQ(text->PtSizeX, 0);
    // PtSizeY counts tenths of a point, so 100 is 10 points, and 10 * 254 / 72 = 35.3 gives 35
    // dots. The minus sign is the Windows convention for a character height rather than a cell
    // height.
    EXPECT_EQ(text->LogFont.lfHeight, -35) << "10 points at 254 dpi";
    EXPECT_STREQ(text->LogFont.lfFaceName, "Arial");
    EXPECT_EQ(text->LogFont.lfWeight, 400);
    EXPECT_EQ(text->LogFont.lfCharSet, 1);
    EXPECT_EQ(text->LogFont.lfOutPrecision, 4);
    EXPECT_EQ(text->LogFont.lfClipPrecision, 32);
    EXPECT_EQ(text->LogFont.lfQuality, 1);
    EXPECT_EQ(text->LogFont.lfPitchAndFamily, 2);
    EXPECT_EQ(text->ScaleFactor, 100);
    EXPECT_TRUE(text->ScaleFactorStale);
    EXPECT_EQ(text->MaskCharacter, '*');
    EXPECT_EQ(text->GetDownloadName(), "DT.DOB");
    EXPECT_EQ(TText(nullptr, 1).LogFont.lfHeight, -10) << "without a label";
}

TEST_F(TTextTest, TheMaskMakesTheDisplayText) {
    struct Case {
        const char* mask;
        char placeholder;
        const char* contents;
        const char* expected;
    };
    // Placeholders take the characters in turn and other mask characters are copied. When the mask
    // runs out, the remaining contents follow unchanged, so "abcdef" in "##-##" ends in "cdef".
    // When the contents run out, unfilled placeholders vanish but literals stay, so "a" becomes
    // "a-".
    const Case cases[] = {
        {"(**) **-**", '*', "abcdef", "(ab) cd-ef"},
        {"##-##", '#', "abcdef", "ab-cdef"},
        {"##-##", '#', "a", "a-"},
        {"", '*', "abc", "abc"},
        {"(###) ###-####", '#', "1234567890", "(123) 456-7890"},
    };
    for (const Case& c : cases) {
        auto text = Text(c.contents);
        text->ContentsMask = c.mask;
        text->MaskCharacter = c.placeholder;
        text->UpdateForPrinter(dc);
        EXPECT_EQ(text->DisplayText, c.expected) << c.mask << " " << c.contents;
    }
}

TEST_F(TTextTest, OneLineAtNoAngleSizesTheBox) {
    auto text = Text("ABC");
    text->UpdateForPrinter(dc);
    EXPECT_FALSE(text->NeedsLayout);
    EXPECT_EQ(text->GetLineCount(), 1);
    EXPECT_EQ(text->BlockWidth, 300);
    EXPECT_EQ(text->BlockHeight, 200);
    EXPECT_EQ(text->GetLineHeight(), 200);
    EXPECT_EQ(text->GetLine(0).Offset, 0);
    EXPECT_EQ(text->GetLine(0).Advances, (std::vector<int32_t>{100, 100, 100}));
    EXPECT_EQ(text->Rect, TRect(1000, 1000, 1302, 1202)) << "the block plus 2 each way, at the anchor";
    EXPECT_EQ(text->LogFont.lfHeight, -35);
    EXPECT_EQ(text->ScaleFactor, 100);

    // Five characters need 500 + 2 units. With the right edge held at 1302, the left edge moves to
    // 800; the height is unchanged, so top and bottom stay too.
    text->nAnchorPoint = 8;  // bottom right stays
    text->Contents = "ABCDE";
    text->UpdateForPrinter(dc);
    EXPECT_EQ(text->Rect, TRect(800, 1000, 1302, 1202)) << "the right edge stays";
}

TEST_F(TTextTest, CentredShortLineAndEmptyText) {
    // An i is 1 dot wide in all, so the second line measures 6 * 10 + 1 = 61 dots. Half of the 39
    // dots left over is cut to 19 before it is turned into 190 label units; halving in label units
    // would give 195.
    dc.Special['i'] = ABC{0, 1, 0};
    auto text = Text("AAAAAAAAAA\r\nAAAAAAi");
    text->Style = 2;
    text->UpdateForPrinter(dc);
    EXPECT_EQ(text->GetLine(1).Offset, 190) << "100 and 61 dots: the short line moves by 19 dots";

    auto empty = Text("");
    empty->UpdateForPrinter(dc);
    EXPECT_EQ(empty->GetLineCount(), 1);
    EXPECT_EQ(empty->GetLine(0).Length, 0);
    EXPECT_EQ(empty->GetLineHeight(), 200) << "the height of an A";
    EXPECT_EQ(empty->GetElementCount(), 1);
}

TEST_F(TTextTest, AHundredAndFiftyLinesShowNinetyNine) {
    std::string contents;
    for (int i = 0; i < 150; ++i) {
        contents += "line\r\n";
    }
    auto text = Text(contents);
    text->UpdateForPrinter(dc);
    // The count includes one empty line after the 99 that are shown: index 98 is the last with
    // text and index 99 has length 0.
    EXPECT_EQ(text->GetLineCount(), 100);
    EXPECT_EQ(text->GetLine(98).Length, 4);
    EXPECT_EQ(text->GetLine(99).Length, 0);
}

TEST_F(TTextTest, TurnedTextIsMeasuredAtTheQuarterAfterFirst) {
    auto text = Text("ABC");
    text->RotateFlag = 255;
    text->Rotation = 90;
    // Angles are in tenths of a degree. Characters are made 11 dots wide at 1800 only, so the two
    // measures differ, 330 against 300 units, and the test can tell which one is kept.
    dc.CharWidthAt[1800] = 11;
    text->UpdateForPrinter(dc);
    // The last two selections are compared, in order. With fewer than two, stepping back from the
    // end would be invalid, so the whole list is compared and the failure prints it.
    EXPECT_EQ(dc.Selected.size() >= 2 ? std::vector<int>(dc.Selected.end() - 2, dc.Selected.end())
                                      : dc.Selected,
              (std::vector<int>{1800, 900}));
    EXPECT_EQ(text->BlockWidth, 330) << "the wider measure wins";
    // A quarter turn swaps the sides: the block height of 200 becomes the width and the 330 the
    // height, each plus 2.
    EXPECT_EQ(text->Rect.Size(), TSize(202, 332));
    EXPECT_EQ(text->LogFont.lfEscapement, 900);
}

TEST_F(TTextTest, HandleDragsScaleTheFont) {
    struct Case {
        const char* name;
        int handle;
        double dx;  // of the width
        double dy;  // of the height
        int32_t sizeX;
        int32_t sizeY;
    };
    // The natural width: 10 dots, 100 label units, 28 tenths of a point.
    const Case cases[] = {
        {"right side to twice the width doubles PtSizeX from N", 5, 1.0, 0, 56, 100},
        // PtSizeX becomes N, all of the natural width at the new height: held as its record
        // reads it back, the natural width.
        {"bottom side to 1.5 times the height", 7, 0, 0.5, 0, 150},
        {"corner to 1.26 times, rounded to whole points", 8, 0.26, 0.26, 0, 130},
    };
    for (const Case& c : cases) {
        auto text = Text("ABC");
        text->UpdateForPrinter(dc);
        // The first layout supplies the box that the drag is a fraction of. The handle is chosen
        // before tracking begins, Resize then changes the box and raises ResizedByHandle, and the
        // next UpdateForPrinter turns the box into font sizes and lowers the flag.
        text->ActiveHandle = c.handle;
        text->BeginTracking();
        // Adding 0.5 before the cast rounds the drag to the nearest unit; all fractions here are
        // zero or positive.
        TPoint delta(int32_t(text->GetWidth() * c.dx + 0.5), int32_t(text->GetHeight() * c.dy + 0.5));
        text->Resize(delta);
        EXPECT_TRUE(text->ResizedByHandle) << c.name;
        text->UpdateForPrinter(dc);
        EXPECT_FALSE(text->ResizedByHandle) << c.name;
        EXPECT_EQ(text->PtSizeX, c.sizeX) << c.name;
        EXPECT_EQ(text->PtSizeY, c.sizeY) << c.name;
        // Its record read back and laid out prints the same font.
        TText read(label.get(), 50);
        ReadBinary(read, WriteBinary(*text));
        read.UpdateForPrinter(dc);
        EXPECT_EQ(std::pair(read.PtSizeX, read.LogFont.lfWidth), std::pair(text->PtSizeX, text->LogFont.lfWidth))
            << c.name;
    }
}

TEST_F(TTextTest, RecordRoundTripsInBothForms) {
    auto text = Text("First\r\nSecond");
    text->LogFont.lfWeight = 700;
    text->LogFont.lfItalic = 1;
    text->LogFont.lfCharSet = 238;
    std::strcpy(text->LogFont.lfFaceName, "Times New Roman");
    // Set to a value other than 0 so that the check below proves the spacing is dropped on
    // loading, while SpacingY is kept.
    text->SpacingX = 50;
    text->SpacingY = 20;
    text->PtSizeX = 80;
    text->PtSizeY = 140;
    text->Style = 3;
    text->ScaleFactor = 90;
    text->bInverse = true;
    text->bMirror = true;
    text->ContentsMask = "##-##";
    text->MaskCharacter = '#';

    // One set of expectations serves both forms, so a field that only one of them keeps makes the
    // test fail.
    const auto check = [](const TText& read) {
        EXPECT_EQ(read.Contents, "First\r\nSecond");
        EXPECT_EQ(read.LogFont.lfWeight, 700);
        EXPECT_EQ(read.LogFont.lfItalic, 1);
        EXPECT_EQ(read.LogFont.lfCharSet, 238);
        EXPECT_STREQ(read.LogFont.lfFaceName, "Times New Roman");
        EXPECT_EQ(read.SpacingX, 0) << "a loaded text has no letter spacing";
        EXPECT_EQ(read.SpacingY, 20);
        EXPECT_EQ(read.PtSizeX, 80);
        EXPECT_EQ(read.PtSizeY, 140);
        EXPECT_EQ(read.Style, 3);
        EXPECT_EQ(read.ScaleFactor, 90);
        // A factor that came with the record counts as current and is applied; records without one
        // load with 100 and the stale flag, as the version test shows.
        EXPECT_FALSE(read.ScaleFactorStale);
        EXPECT_TRUE(read.ApplyScaleFactor);
        EXPECT_TRUE(read.bInverse);
        EXPECT_TRUE(read.bMirror);
        EXPECT_EQ(read.ContentsMask, "##-##");
        EXPECT_EQ(read.MaskCharacter, '#');
        EXPECT_EQ(read.LogFont.lfOrientation, read.LogFont.lfEscapement);
    };
    TText binary(label.get(), 50);
    ReadBinary(binary, WriteBinary(*text));
    check(binary);

    testing_support::TempDir dir;
    const std::string file = dir.file("label.lbt");
    label->SetTextFormat(true);
    const std::string written = WriteProfile(*text, file, "text");
    EXPECT_NE(written.find("lfFaceName=\"Times New Roman\""), std::string::npos) << written;
    EXPECT_NE(written.find("MaskCharacter="), std::string::npos);
    TText profile(label.get(), 51);
    ReadProfile(profile, file, "text");
    check(profile);
}

TEST_F(TTextTest, LongContentsAreCutToTheLongestTextOnSave) {
    auto text = Text(std::string(5000, 'x'));
    TText read(label.get(), 60);
    // The cut happens while writing and changes the object itself, so the text in memory and the
    // saved one stay equal.
    ReadBinary(read, WriteBinary(*text));
    EXPECT_EQ(read.Contents.size(), size_t(MaxTextContents));
    EXPECT_EQ(text->Contents.size(), size_t(MaxTextContents)) << "the object keeps what was saved";
}

TEST_F(TTextTest, OlderVersionsAndMissingSubStreams) {
    auto text = Text("single line");
    text->PtSizeX = 80;
    text->ScaleFactor = 90;
    // The version belongs to the label, which both the written and the read object share, so one
    // call sets the form for both directions.
    label->SetVersion(24);
    TText v24(label.get(), 70);
    ReadBinary(v24, WriteBinary(*text));
    EXPECT_EQ(v24.PtSizeX, 0) << "an ordinary font before version 25 has its natural width";
    EXPECT_TRUE(v24.ScaleFactorStale);

    label->SetVersion(26);
    TText v26(label.get(), 71);
    ReadBinary(v26, WriteBinary(*text));
    EXPECT_EQ(v26.PtSizeX, 80);
    EXPECT_EQ(v26.ScaleFactor, 100) << "no ScaleFactor before version 27";
    EXPECT_TRUE(v26.ScaleFactorStale);
    EXPECT_FALSE(v26.ApplyScaleFactor);
    // The label still stands at 26, so the version is raised before the split records below are
    // written.
    label->SetVersion(29);

    struct Case {
        const char* contents;
        int style;
        int anchor;
        int styleAfter;
    };
    // Without the sub-streams the anchor is derived from the style: 3 gives 2, 2 gives 1 and 0
    // gives 0. A single line then has its style reset to 0, while two lines keep theirs.
    const Case cases[] = {
        {"one line", 3, 2, 0},
        {"one line", 2, 1, 0},
        {"two\r\nlines", 3, 2, 3},
        {"one line", 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto old = Text(c.contents);
        old->Style = c.style;
        // The inverse flag and the mask are set so that finding them at their defaults afterwards
        // shows they were lost with the erased streams.
        old->bInverse = true;
        old->ContentsMask = "**";
        std::map<int, std::string> record = WriteSplit(*old);
        record.erase(6);
        record.erase(7);
        record.erase(10);
        TText read(label.get(), 72);
        ReadSplit(read, record);
        EXPECT_EQ(read.nAnchorPoint, c.anchor) << c.contents << " " << c.style;
        EXPECT_EQ(read.Style, c.styleAfter) << c.contents << " " << c.style;
        EXPECT_FALSE(read.bInverse);
        EXPECT_TRUE(read.ContentsMask.empty());
        EXPECT_EQ(read.MaskCharacter, '*');
    }
}

TEST_F(TTextTest, PlaceholdersFollowTheFormat) {
    auto text = Text("");
    text->Format = nullptr;
    text->FillPlaceholders(5);
    EXPECT_EQ(text->Contents, "?????");

    TFormat digits(1, "Digits");
    // All codes are cleared first so that only the digits are allowed. The placeholder is then 9,
    // and for the format that allows only X it is X; without a format it is a question mark.
    digits.Codes.fill(0);
    for (char c = '0'; c <= '9'; ++c) {
        digits.SetAllowed(static_cast<unsigned char>(c), true);
    }
    text->Format = &digits;
    text->FillPlaceholders(5);
    EXPECT_EQ(text->Contents, "99999");

    TFormat upper(3, "Upper");
    upper.Codes.fill(0);
    upper.SetAllowed('X', true);
    text->Format = &upper;
    text->FillPlaceholders(2);
    EXPECT_EQ(text->Contents, "XX");
}

TEST_F(TTextTest, ValuesDuringAPrintRun) {
    RunningProduction production;
    label->SetProduction(&production);
    TVar var(label.get(), 5);
    auto text = Text("old");
    text->Format = nullptr;
    text->Var = &var;
    // Makes room for the values of two records, which the calls below address as 0 and 1.
    text->AllocRecordValues(2);
    EXPECT_EQ(text->SetValue("new", 0, 0), 1);
    EXPECT_EQ(text->Contents, "new");
    EXPECT_TRUE(text->ValueChanged);
    // An arbitrary box serves as a marker: a new layout would overwrite it, so finding it
    // unchanged shows that the repeated value was skipped.
    text->Rect = TRect(1, 2, 3, 4);
    EXPECT_EQ(text->SetValue("new", 0, 0), 1);
    EXPECT_EQ(text->Rect, TRect(1, 2, 3, 4)) << "the same value for the same record is not laid out again";

    TFormat digits(1, "Digits");
    digits.Codes.fill(0);
    for (char c = '0'; c <= '9'; ++c) {
        digits.SetAllowed(static_cast<unsigned char>(c), true);
    }
    text->Format = &digits;
    // The error stack is shared, so it is emptied first; the count of 1 then belongs to the
    // refused "abc" alone, which also leaves the contents at "new".
    ErrorStack().Clear();
    EXPECT_EQ(text->SetValue("abc", 1, 1), 0);
    EXPECT_EQ(text->Contents, "new");
    EXPECT_EQ(ErrorStack().GetCount(), 1);
    ErrorStack().Clear();
    // The label belongs to the fixture and outlives the local production, so the pointer is
    // withdrawn before production goes out of scope.
    label->SetProduction(nullptr);
}

TEST_F(TTextTest, ASingleLineVariableKeepsItsDesignBoxWhilePrinting) {
    TVar var(label.get(), 6);
    auto text = Text("12345");
    text->Format = nullptr;
    text->Var = &var;
    text->UpdateForPrinter(dc);
    const TRect design = text->Rect;
    // Switching to the printer scale marks the change from design to printing. The new value has
    // 19 characters and would need 1902 units against the 502 of the design box, yet only the
    // displayed text changes.
    label->UsePrinterScale(true);
    text->Contents = "a much longer value";
    text->UpdateForPrinter(dc);
    EXPECT_EQ(text->Rect, design);
    EXPECT_EQ(text->DisplayText, "a much longer value");

    text->Rotation = 2;
    text->UpdateForPrinter(dc);
    EXPECT_NE(text->Rect, design) << "a turned text is laid out again";
    label->UsePrinterScale(false);
}

TEST_F(TTextTest, SavedLayoutComesBack) {
    auto text = Text("short");
    text->UpdateForPrinter(dc);
    const TRect rect = text->Rect;
    // Held as a copy, because the layout of the longer value replaces the advances of the line.
    const std::vector<int32_t> advances = text->GetLine(0).Advances;
    text->SaveValue();
    EXPECT_TRUE(text->HasSavedLayout);
    text->Contents = "a longer value";
    text->UpdateForPrinter(dc);
    EXPECT_NE(text->Rect, rect);
    text->RestoreValue();
    EXPECT_FALSE(text->HasSavedLayout);
    EXPECT_EQ(text->Contents, "short");
    EXPECT_EQ(text->Rect, rect);
    EXPECT_EQ(text->GetLine(0).Advances, advances);
}

TEST_F(TTextTest, DescriptionNamesFaceAndWholePoints) {
    auto text = Text("x");
    // 10.4 points are shown as 10, since the description gives no tenths.
    text->PtSizeY = 104;
    std::string description;
    text->GetDescription(description);
    EXPECT_EQ(description, LoadResString(7611) + ": Arial 10Pt (" + text->Name + ")");
}

TEST_F(TTextTest, CopiesRebuildTheirLines) {
    auto text = Text("one\r\ntwo");
    text->UpdateForPrinter(dc);
    const TText copy(*text);
    // A copy splits its contents into lines at once but carries no measured advances, so it has to
    // go through UpdateForPrinter before its positions can be used.
    EXPECT_TRUE(copy.NeedsLayout);
    EXPECT_EQ(copy.GetLineCount(), 2);
    EXPECT_TRUE(copy.GetLine(0).Advances.empty());
    EXPECT_EQ(copy.DisplayText, "one\r\ntwo");
    std::unique_ptr<TObject> clone(text->Clone());
    EXPECT_EQ(dynamic_cast<TText*>(clone.get())->Contents, "one\r\ntwo");
}

TEST_F(TTextTest, DefaultsTakeTheKeyboardsCharacterSet) {
    struct Case {
        int bits;
        int charSet;
    };
    // Each bit selects one character set, and with no bit set the text stays at 1, the value a new
    // text starts with.
    const Case cases[] = {{1, 0}, {2, 238}, {4, 204}, {8, 161}, {16, 162}, {32, 177}, {64, 178}, {128, 186}, {0, 1}};
    for (const Case& c : cases) {
        TRegProfile("DESKTOP", true, true).WriteInt("Keyboard Code Pages", c.bits);
        // A fresh text is needed for each case, because ApplyDefaults replaces only the initial
        // set and would leave one chosen in an earlier round.
        auto text = Text("x");
        text->ApplyDefaults();
        EXPECT_EQ(text->LogFont.lfCharSet, c.charSet) << c.bits;
        text->LogFont.lfCharSet = 162;
        text->ApplyDefaults();
        EXPECT_EQ(text->LogFont.lfCharSet, 162) << "a set chosen before stays";
    }
}

}  // namespace
