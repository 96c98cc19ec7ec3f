/*
 * Checks a cache of measured character widths that keeps its entries in a ring of 32 and finds one
 * by device, resolution, face, sizes, character set, bold and italic. The first tests build
 * entries by hand and add them to a local cache, then look at the count, the write position and
 * what a lookup returns. The last test works on the shared cache that text layout fills, which its
 * fixture empties before and after, since entries left by another test would change the counts.
 * There, four styles of one font are laid out apart and together and must give the same widths.
 */
#include "label/TFontCache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LabelTestSupport.h"
#include "label/TText.h"

namespace {

constexpr int k300[2] = {300, 300};

// Sets the face, the height and one resolution for both axes. SizeX, CharSet, Bold and Italic keep
// their constructor values, which FindSize counts on being 0.
std::unique_ptr<TFCInfo> Entry(const char* device, const char* face, int sizeY, int resolution = 300) {
    auto entry = std::make_unique<TFCInfo>(device);
    entry->SetFaceName(face);
    entry->SizeY = sizeY;
    entry->ResolutionX = entry->ResolutionY = resolution;
    return entry;
}

// Looks up with the key that Entry builds by default, so the height alone tells the entries apart.
// A miss gives null.
TFCInfo* FindSize(const TFontCache& cache, int sizeY) {
    const int sizes[2] = {0, sizeY};
    return cache.Find("PDF", k300, "Arial", sizes, 0, false, false);
}

// Character 32, the space, is the border: below it B is 0, from it on B holds the NotMeasured
// mark. A zero width and a missing measurement therefore stay distinct.
TEST(TFCInfo, NewEntryHasNoWidthsBelowSpaceAndUnmeasuredAbove) {
    const TFCInfo entry("PDF");
    EXPECT_EQ(entry.Widths[0].B, 0);
    EXPECT_EQ(entry.Widths[31].B, 0);
    EXPECT_EQ(entry.Widths[32].B, TFCInfo::NotMeasured);
    EXPECT_EQ(entry.Widths[255].B, TFCInfo::NotMeasured);
    EXPECT_EQ(entry.Widths[65].A, 0);
    EXPECT_EQ(entry.Widths[65].C, 0);
    EXPECT_EQ(entry.TurnedExtents, 0);
    EXPECT_EQ(entry.SubstituteChar, 0);
    EXPECT_STREQ(entry.FaceName, "");
}

TEST(TFontCache, RingReplacesTheOldestEntry) {
    TFontCache cache;
    // Heights run from 10 to 320, which fills the 32 places exactly and brings the position round
    // to 0, where the next entry goes.
    for (int i = 1; i <= 32; ++i) {
        cache.Add(Entry("PDF", "Arial", 10 * i));
    }
    EXPECT_EQ(cache.GetCount(), 32u);
    EXPECT_EQ(cache.GetPosition(), 0u);
    ASSERT_NE(FindSize(cache, 10), nullptr);

    cache.Add(Entry("PDF", "Arial", 330));
    EXPECT_EQ(FindSize(cache, 10), nullptr) << "the 33rd font replaces the first";
    EXPECT_NE(FindSize(cache, 20), nullptr);
    cache.Add(Entry("PDF", "Arial", 340));
    EXPECT_EQ(FindSize(cache, 20), nullptr) << "the 34th the second";
    EXPECT_NE(FindSize(cache, 330), nullptr);
    EXPECT_NE(FindSize(cache, 340), nullptr);
    EXPECT_EQ(cache.GetCount(), 32u);
    EXPECT_EQ(cache.GetPosition(), 2u);
}

// The first lookup repeats the key in full and hits. The ones after it change one field at a time,
// so a miss can be blamed on that field alone.
TEST(TFontCache, EveryKeyFieldTells) {
    TFontCache cache;
    auto entry = Entry("PDF", "Arial", 100);
    entry->SizeX = 50;
    entry->CharSet = 238;
    entry->Bold = 1;
    cache.Add(std::move(entry));
    const int sizes[2] = {50, 100};
    const int otherSizes[2] = {0, 100};
    const int k600[2] = {600, 600};
    EXPECT_NE(cache.Find("PDF", k300, "Arial", sizes, 238, true, false), nullptr);
    EXPECT_EQ(cache.Find("PDF", k300, "arial", sizes, 238, true, false), nullptr) << "face case";
    EXPECT_EQ(cache.Find("pdf", k300, "Arial", sizes, 238, true, false), nullptr) << "device case";
    EXPECT_EQ(cache.Find("Laser", k300, "Arial", sizes, 238, true, false), nullptr) << "device";
    EXPECT_EQ(cache.Find("PDF", k600, "Arial", sizes, 238, true, false), nullptr) << "resolution";
    EXPECT_EQ(cache.Find("PDF", k300, "Arial", otherSizes, 238, true, false), nullptr) << "sizes";
    EXPECT_EQ(cache.Find("PDF", k300, "Arial", sizes, 0, true, false), nullptr) << "character set";
    EXPECT_EQ(cache.Find("PDF", k300, "Arial", sizes, 238, false, false), nullptr) << "bold";
    EXPECT_EQ(cache.Find("PDF", k300, "Arial", sizes, 238, true, true), nullptr) << "italic";
}

// Forty entries wrap the ring and leave the position at 8, so Clear has to reset the position as
// well as the count. Clearing a cache that is still empty is allowed too.
TEST(TFontCache, ClearEmptiesTheRing) {
    TFontCache cache;
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    for (int i = 1; i <= 40; ++i) {
        cache.Add(Entry("PDF", "Arial", i));
    }
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_EQ(cache.GetPosition(), 0u);
    EXPECT_EQ(FindSize(cache, 40), nullptr);
    cache.Add(Entry("PDF", "Arial", 40));
    EXPECT_NE(FindSize(cache, 40), nullptr);
}

// Of 40 characters 31 remain, followed by the terminator that lets FaceName be read as a C string.
TEST(TFontCache, LongFaceNamesAreCutToTheBuffer) {
    TFCInfo entry("PDF");
    const std::string longName(40, 'x');
    entry.SetFaceName(longName.c_str());
    EXPECT_EQ(std::string(entry.FaceName), std::string(31, 'x'));
}

// Texts of one face and size in each of its four styles, laid out on the label's printer:
// each style is measured once, keeps an entry of its own and lays out as it does alone.
class FontCacheLayout : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        GetFontCache().Clear();
        label = MakeLabel();
    }
    void TearDown() override {
        GetFontCache().Clear();
        label.reset();
        LabelTest::TearDown();
    }

    struct Style {
        const char* name;
        int weight;
        bool italic;
    };
    // The contents are worked out before the text joins the label, and the printer layout comes
    // last; it sets the BlockWidth that the test reads and puts the style's entry into the shared
    // cache. The text is handed to the label and is not deleted here.
    TText* LaidOut(const Style& style) {
        auto* text = new TText(label.get(), label->IncLastObjectId(), 500, 500);
        text->Contents = "tilt lift tilt lift";
        std::snprintf(text->LogFont.lfFaceName, sizeof text->LogFont.lfFaceName, "Arial");
        text->LogFont.lfWeight = style.weight;
        text->LogFont.lfItalic = style.italic;
        text->UpdateContents();
        label->AddObject(text, false);
        text->UpdateForPrinter();
        return text;
    }

    std::unique_ptr<TLabel> label;
};

TEST_F(FontCacheLayout, EachStyleOfAFontIsMeasuredOnceAndKeptApart) {
    // Bold first: a regular text laid out after it must not take its widths.
    const std::vector<Style> styles = {
        {"bold", 700, false}, {"regular", 400, false}, {"bold italic", 700, true}, {"italic", 400, true}};
    std::vector<int32_t> alone;
    for (const Style& style : styles) {
        // An empty cache for each style makes these widths the reference: no entry of another
        // style can have been used.
        GetFontCache().Clear();
        alone.push_back(LaidOut(style)->BlockWidth);
    }
    EXPECT_GT(alone[0], alone[1]) << "bold runs wider than regular";

    GetFontCache().Clear();
    std::vector<TText*> texts;
    for (const Style& style : styles) texts.push_back(LaidOut(style));
    const TFontCache& cache = GetFontCache();
    ASSERT_EQ(cache.GetCount(), styles.size()) << "one entry a style";
    const TDeviceScale& printer = label->GetPrinterScale();
    // The lookup needs the device name and resolution the text was laid out with, so they come
    // from the label's printer and not from constants.
    const int resolution[2] = {printer.ResolutionX, printer.ResolutionY};
    const std::string device = label->GetPrinter().GetSetup().GetDeviceName();
    for (size_t i = 0; i < styles.size(); ++i) {
        const TText& text = *texts[i];
        EXPECT_EQ(text.BlockWidth, alone[i]) << styles[i].name << " laid out among the others";
        const int sizes[2] = {text.PtSizeX, text.PtSizeY};
        const TFCInfo* entry = cache.Find(device.c_str(), resolution, "Arial", sizes, text.LogFont.lfCharSet,
                                          styles[i].weight > 400, styles[i].italic);
        ASSERT_NE(entry, nullptr) << styles[i].name;
        EXPECT_EQ(entry->Bold, styles[i].weight > 400 ? 1 : 0) << styles[i].name;
        EXPECT_EQ(entry->Italic, styles[i].italic ? 1 : 0) << styles[i].name;
    }

    for (TText* text : texts) {
        // Without the flag the text could keep its finished layout and never ask the cache. The
        // count and position staying at 4 then show that the second layout added nothing.
        text->NeedsLayout = true;
        text->UpdateForPrinter();
    }
    EXPECT_EQ(cache.GetCount(), styles.size()) << "laid out again, every style finds its entry";
    EXPECT_EQ(cache.GetPosition(), styles.size());
}

}  // namespace
