// A symbol and a neighbour of every object kind, in templates as people write them by hand:
// the symbol growing with its value into the neighbour, the neighbour growing with its own
// into the symbol, an overlap the design holds, the neighbour moved onto the symbol or off it
// in the designer, a frame or a background around the symbol, a frame in the grown symbol's
// quiet zone, turned objects, a neighbour not printed or on the second page, and a
// paragraph whose value breaks its lines; each with the symbol's sample in the template and
// without one. Each print's status and naming are checked, and on the page what printed:
// nothing without "Print invalid elements"; the neighbour's ink where the symbol is read
// (its bars and quiet zone) exactly where the two overlap, named or by design; and a symbol
// nothing covers reads back as its value, as it does with its neighbour not printed. A move
// in the designer prints the same from the open label as from its saved file read afresh.
#include "app/TCommandClient.h"
#include "documents/TDocument.h"
#include "documents/TView.h"
#include "documents/vordView.h"
#include "documents/document_link.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "services/TDeskTop.h"

#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kDpi = 150;
constexpr const char* kShort = "CD";
constexpr const char* kLong = "ABCDEFGHIJKLMNOPQR";
// The symbol's place; its sample "AB" covers from there about 19 x 22 mm (bars and text).
constexpr int kSymbolLeft = 500, kSymbolTop = 500;

enum class Situation {
    SymbolGrows,
    NeighbourGrows,
    Designed,
    MovedOnto,
    MovedOff,
    SymbolMoved,
    Around,
    FrameCrossed,
    FrameInQuietZone,
    Turned,
    NotPrinted,
    SecondPage,
    LineBreaks,
};

const char* NameOf(Situation s) {
    switch (s) {
        case Situation::SymbolGrows: return "symbol-grows";
        case Situation::NeighbourGrows: return "neighbour-grows";
        case Situation::Designed: return "designed";
        case Situation::MovedOnto: return "moved-onto";
        case Situation::MovedOff: return "moved-off";
        case Situation::SymbolMoved: return "symbol-moved";
        case Situation::Around: return "around";
        case Situation::FrameCrossed: return "frame-crossed";
        case Situation::FrameInQuietZone: return "frame-in-quiet-zone";
        case Situation::Turned: return "turned";
        case Situation::NotPrinted: return "not-printed";
        case Situation::SecondPage: return "second-page";
        case Situation::LineBreaks: return "line-breaks";
    }
    return "";
}

struct Kind {
    const char* name;
    const char* section;  // the section and the count key of the template
    const char* count;
    bool grows;   // it shows a variable and grows with its value
    bool frames;  // it may lie around a symbol
    bool small;   // it fits within the sample's symbol
};

// clang-format off
const Kind kKinds[] = {
    {"text", "TEXT1", "nTexts", true, false, true},
    {"paragraph", "PARAGRAPH1", "nParagraphs", false, true, true},
    {"box", "RECTANGLE1", "nRectangles", false, true, true},
    {"line", "RECTANGLE1", "nRectangles", false, false, true},
    {"inverse", "RECTANGLE1", "nRectangles", false, true, true},
    {"picture", "GRAPHICS1", "nGraphics", false, true, true},
    {"barcode", "BARCODE2", "nBarcodes", true, false, false},
};
// clang-format on

std::string Key(const char* key, int value) { return std::string(key) + "=" + std::to_string(value) + "\r\n"; }
std::string Box(const TRect& r) {
    return Key("RectLeft", r.left) + Key("RectTop", r.top) + Key("RectRight", r.right) + Key("RectBottom", r.bottom);
}

// How the template lays the two out beyond their places.
struct Layout {
    int symbolTurns = 0, neighbourTurns = 0;  // quarter turns
    int neighbourPage = 1, pages = 1;
    bool neighbourPrinted = true;
};

// The neighbour's record at `at` (its place; a box for the kinds that need one), showing the
// variable Other when `variable`.
std::string Neighbour(const Kind& kind, const TRect& at, bool variable, const Layout& layout) {
    std::string record = "[" + std::string(kind.section) + "]\r\nName=\"Neighbour\"\r\n";
    const std::string name = kind.name;
    if (name == "text")
        record += "Kind=301\r\n" + Key("RectLeft", at.left) + Key("RectTop", at.top) +
                  "lfFaceName=Arial\r\nPtSizeY=80\r\nContents=\"Lot 7\"\r\n";
    else if (name == "paragraph")
        record += "Kind=309\r\n" + Box(at) + "lfFaceName=Arial\r\nPtSizeY=100\r\nContents=\"Keep dry\"\r\n";
    else if (name == "box")
        record += "Kind=302\r\n" + Box(at) + "Thickness_X=40\r\nThickness_Y=40\r\n";
    else if (name == "line")
        record += "Kind=305\r\n" + Box(TRect(at.left, at.top, at.right, at.top + 50));
    else if (name == "inverse")
        record += "Kind=306\r\n" + Box(at);
    else if (name == "picture")
        record += "Kind=303\r\n" + Box(at) + "FileName=\"colours24.bmp\"\r\n";
    else
        record +=
            "Kind=304\r\n" + Key("RectLeft", at.left) + Key("RectTop", at.top) + "BarID=11\r\nContents=\"XY\"\r\n";
    if (variable) record += "VarID=2\r\n";
    if (layout.neighbourTurns) record += Key("Rotation", layout.neighbourTurns);
    if (layout.neighbourPage != 1) record += Key("nPage", layout.neighbourPage);
    if (!layout.neighbourPrinted) record += "Status=2\r\n";
    return record;
}

// A label of 100 x 40 mm with the symbol Code (Code 128 showing Value, given only its place,
// with its sample "AB" or none) and the neighbour.
std::string Template(const Kind& kind, const TRect& symbol, bool sample, const TRect& neighbour, bool neighbourGrows,
                     const Layout& layout = {}) {
    const bool twoSymbols = std::string(kind.name) == "barcode";
    std::string counts = "nPromptVariables=2\r\n" + std::string(twoSymbols ? "nBarcodes=2\r\n" : "nBarcodes=1\r\n");
    if (!twoSymbols) counts += std::string(kind.count) + "=1\r\n";
    return "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\n" + counts +
           "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\nLabelSizeX=10000\r\n"
           "LabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n" +
           Key("nPages", layout.pages) +
           "[PROMPTVAR1]\r\nID=1\r\nName=\"Value\"\r\nInputType=1\r\nLength=40\r\n"
           "[PROMPTVAR2]\r\nID=2\r\nName=\"Other\"\r\nInputType=1\r\nLength=40\r\n"
           "[BARCODE1]\r\nKind=304\r\nName=\"Code\"\r\n" +
           Key("RectLeft", symbol.left) + Key("RectTop", symbol.top) + "VarID=1\r\nBarID=11\r\n" +
           (layout.symbolTurns ? Key("Rotation", layout.symbolTurns) : "") + (sample ? "Contents=\"AB\"\r\n" : "") +
           Neighbour(kind, neighbour, neighbourGrows, layout);
}

// The template's text with the object Neighbour marked not printed, as its dialog marks it.
std::string NeighbourNotPrinted(std::string text) {
    const size_t named = text.find("Name=\"Neighbour\"");
    if (named == std::string::npos) return text;
    const size_t start = text.rfind('[', named), end = std::min(text.find("\n[", named), text.size());
    const size_t status = text.find("\nStatus=", start);
    if (status != std::string::npos && status < end) {
        const size_t value = status + 8, lineEnd = text.find_first_of("\r\n", value);
        return text.replace(value, lineEnd - value, "2");
    }
    return text.insert(text.find('\n', start) + 1, "Status=2\r\n");
}


// Where the page with the neighbour differs from the page without it within the symbol's
// ink and its quiet zone (ten narrow bars at its ends): the neighbour's ink where the symbol
// is read. Empty when there is none.
QRect NeighbourInkOnSymbol(const QImage& with, const QImage& without, bool turned) {
    const QRect symbol = testing_support::InkOf(without);
    if (symbol.isEmpty() || with.size() != without.size()) return {};
    // Across the symbol's bars, a sixth into them.
    const int zone =
        10 * testing_support::NarrowestRun(without, symbol, turned, (turned ? symbol.width() : symbol.height()) / 6);
    const QRect read =
        (turned ? symbol.adjusted(0, -zone, 0, zone) : symbol.adjusted(-zone, 0, zone, 0)) & without.rect();
    QRect ink;
    for (int y = read.top(); y <= read.bottom(); ++y)
        for (int x = read.left(); x <= read.right(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) ink |= QRect(x, y, 1, 1);
    return ink;
}

struct Print {
    int status = 0;
    std::string errors;
    bool printed = false;
    std::string pdf;
};

class ObjectOverlaps : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
        std::filesystem::copy_file(testing_support::TestDataFolder() + "/pictures/colours24.bmp",
                                   dir_.file("colours24.bmp"));
    }

    // The label printed once with Value (and Other, when given) by a job: from its file, or
    // on the label open in the designer.
    Print Run(const std::string& file, const std::string& job, const std::string& value, const std::string& other = {},
              bool openLabel = false) {
        Print print;
        print.pdf = dir_.file(job + ".pdf");
        const std::string lines = "LABEL " + file + "\r\nSET Value=\"" + value + "\"\r\n" +
                                  (other.empty() ? "" : "SET Other=\"" + other + "\"\r\n") + "PRINTJOBNAME " + job +
                                  "\r\nPRINT 1\r\n" + (openLabel ? "" : "LABELCLOSE\r\n");
        print.status = RunForStatus(job + ".job", lines, print.errors);
        print.printed = std::filesystem::exists(print.pdf);
        return print;
    }

    // The object `name` moved by `by` on the label open in the designer, and the label saved.
    void MoveAndSave(const std::string& file, const std::string& name, TPoint by) {
        TDocumentManagerLink* manager = App->GetDocManager();
        ASSERT_TRUE(manager->OpenDocument(file, false));
        TViewLink* view = manager->FindDocumentView(file);
        ASSERT_NE(view, nullptr);
        TLabel& label = *view->GetLabel();
        TObject* moved = nullptr;
        for (TObject* object : label.GetObjects())
            if (object->Name == name) moved = object;
        ASSERT_NE(moved, nullptr);
        DragBy(label, *moved, by);
        ASSERT_TRUE(dynamic_cast<TView&>(*view).GetDocument().Commit(true));
    }
    void CloseLabel(const std::string& file) {
        if (TViewLink* view = App->GetDocManager()->FindDocumentView(file)) view->CloseDocument();
    }

    // `value` when a symbol of the page reads back as it, else what the symbols read.
    static std::string ReadSymbol(const QImage& page, const std::string& value) {
        std::string read;
        for (const auto& symbol : testing_support::DecodeBarcodes(page)) {
            if (symbol.text == value) return value;
            read += "(" + symbol.text + ")";
        }
        return read.empty() ? "(not read)" : read;
    }
};

// What a case expects: the status with invalid elements printed and who is named.
struct Expected {
    int status;
    std::vector<std::string> named;  // parts of the standard error
};

std::string Named(const std::string& object, const std::string& reason) {
    return "the object " + object + " cannot print as designed with its value: " + reason;
}

TEST_F(ObjectOverlaps, WhateverCoversASymbolBeyondItsDesignIsNamed) {
    const std::string symbolOverNeighbour = "The barcode overlaps the object Neighbour.";
    const TRect symbolAt(kSymbolLeft, kSymbolTop, 0, 0);
    for (const Kind& kind : kKinds) {
        const bool neighbourIsSymbol = std::string(kind.name) == "barcode";
        const std::string neighbourOverSymbol =
            neighbourIsSymbol ? "The barcode overlaps the object Code." : "The object overlaps the barcode Code.";
        for (const Situation situation :
             {Situation::SymbolGrows, Situation::NeighbourGrows, Situation::Designed, Situation::MovedOnto,
              Situation::MovedOff, Situation::SymbolMoved, Situation::Around, Situation::FrameCrossed,
              Situation::FrameInQuietZone, Situation::Turned, Situation::NotPrinted, Situation::SecondPage,
              Situation::LineBreaks}) {
            const std::string name = kind.name;
            if (situation == Situation::NeighbourGrows && !kind.grows) continue;
            if (situation == Situation::MovedOnto && !kind.small) continue;
            if (situation == Situation::Around && !kind.frames) continue;
            if ((situation == Situation::FrameCrossed || situation == Situation::FrameInQuietZone) && name != "box")
                continue;
            if (situation == Situation::LineBreaks && name != "paragraph") continue;
            for (const bool sample : {true, false}) {
                const std::string stem =
                    std::string(kind.name) + "-" + NameOf(situation) + (sample ? "-sample" : "-none");
                SCOPED_TRACE(stem);
                const std::string file = dir_.file(stem + ".lbt");
                // Right of the sample's symbol; over its end; within it; around the symbol's row
                // with its quiet zone (ten modules of 0.34 mm).
                const TRect beside(4500, 600, 5500, 1600), over(2000, 600, 3500, 1800), within(900, 800, 1900, 1800),
                    around(100, 100, 9800, 3000);
                TRect symbol = symbolAt, neighbour = beside;
                std::string value = kLong, other;
                Expected expected{kJobPrintedNotAsDesigned, {Named("Code", symbolOverNeighbour)}};
                Layout layout;
                // Read back as its value, with the neighbour printed and without it.
                bool readable = false;
                // The neighbour's ink lies where the symbol is read by design.
                bool sharedByDesign = false;
                // Who moves in the designer, and by how much.
                std::string moved;
                TPoint by;
                switch (situation) {
                    case Situation::SymbolGrows: break;
                    case Situation::NeighbourGrows:
                        symbol = TRect(4500, kSymbolTop, 0, 0);
                        neighbour = TRect(kSymbolLeft, 600, 2500, 1800);
                        value = "AB";
                        other = neighbourIsSymbol ? "XYZ0123456789XYZ0123" : "Lot 7 and more and more and more";
                        expected.named = {Named("Neighbour", neighbourOverSymbol)};
                        // Without a sample the symbol has no designed place: it covers the neighbour too.
                        if (!sample) expected.named.push_back(Named("Code", symbolOverNeighbour));
                        break;
                    case Situation::Designed:
                        neighbour = over;
                        value = kShort;
                        // A symbol with a sample shares its end with the neighbour by design.
                        if (sample) expected = {kJobSucceeded, {}};
                        sharedByDesign = sample;
                        break;
                    case Situation::MovedOnto:
                        // Into the symbol's design: the grown symbol covers no more of it.
                        moved = "Neighbour";
                        by = TPoint(within.left - beside.left, within.top - beside.top);
                        if (sample) expected = {kJobSucceeded, {}};
                        sharedByDesign = sample;
                        break;
                    case Situation::MovedOff:
                        neighbour = over;
                        moved = "Neighbour";
                        by = TPoint(beside.left - over.left, 0);
                        break;
                    case Situation::SymbolMoved:
                        // The symbol onto the neighbour: an overlap of its design from then on.
                        moved = "Code";
                        by = TPoint(beside.left - kSymbolLeft - 300, 0);
                        value = kShort;
                        if (sample) expected = {kJobSucceeded, {}};
                        sharedByDesign = sample;
                        break;
                    case Situation::Around:
                        neighbour = around;
                        expected = {kJobSucceeded, {}};
                        readable = name == "box";
                        // A background lies under the symbol; a frame's lines and a paragraph's
                        // words in its corner clear of it.
                        sharedByDesign = name == "inverse" || name == "picture";
                        break;
                    case Situation::FrameCrossed: neighbour = TRect(200, 200, 3500, 3000); break;
                    case Situation::FrameInQuietZone:
                        // Its right line 1.3 mm clear of the grown symbol's bars, which end at 83.8 mm:
                        // within their quiet zone, where a reader looks for the symbol's end.
                        neighbour = TRect(100, 100, 8550, 3000);
                        break;
                    case Situation::Turned:
                        // A quarter turn stands the symbol on its place, its bars across and growing
                        // upwards with the value from 19 mm to 34 mm, over the neighbour.
                        symbol = TRect(kSymbolLeft, 3800, 0, 0);
                        layout.symbolTurns = 1;
                        neighbour = TRect(600, 600, 2500, 1500);
                        value = "ABCDEF";
                        break;
                    case Situation::NotPrinted:
                        neighbour = over;
                        layout.neighbourPrinted = false;
                        expected = {kJobSucceeded, {}};
                        readable = true;
                        break;
                    case Situation::SecondPage:
                        neighbour = over;
                        layout.neighbourPage = layout.pages = 2;
                        expected = {kJobSucceeded, {}};
                        readable = true;
                        break;
                    case Situation::LineBreaks:
                        // Left of the symbol, a paragraph whose value breaks its line: the second
                        // line starts below the first, and nothing runs out of the box.
                        symbol = TRect(4500, kSymbolTop, 0, 0);
                        neighbour = TRect(kSymbolLeft, 600, 4000, 1800);
                        value = kShort;
                        other = "AAA\\nBBB";
                        expected = {kJobSucceeded, {}};
                        readable = true;
                        break;
                }
                testing_support::WriteFile(file, Template(kind, symbol, sample, neighbour, !other.empty(), layout));

                if (!moved.empty()) {
                    MoveAndSave(file, moved, by);
                    const Print open = Run(file, stem + "-open", value, other, true);
                    CloseLabel(file);
                    const Print afresh = Run(file, stem + "-afresh", value, other);
                    EXPECT_EQ(open.status, afresh.status) << open.errors << afresh.errors;
                    EXPECT_EQ(open.errors, afresh.errors);
                }
                const Print printed = Run(file, stem, value, other);
                EXPECT_EQ(printed.status, expected.status) << printed.errors;
                EXPECT_TRUE(printed.printed) << printed.errors;
                for (const std::string& part : expected.named)
                    EXPECT_NE(printed.errors.find(part), std::string::npos) << part << "\n" << printed.errors;
                if (expected.named.empty()) {
                    EXPECT_EQ(printed.errors.find("cannot print as designed"), std::string::npos) << printed.errors;
                }
                const QImage page = testing_support::RenderPdfPage(printed.pdf, kDpi, 1, dir_.file(stem));
                if (readable) {
                    EXPECT_EQ(ReadSymbol(page, value), value);
                }
                if (situation == Situation::LineBreaks) {
                    EXPECT_NE(testing_support::PdfText(printed.pdf).find("AAA\nBBB"), std::string::npos)
                        << testing_support::PdfText(printed.pdf);
                }

                // The same label with its neighbour not printed: the symbol alone, as designed
                // and readable; where the two pages differ, the neighbour's ink.
                const std::string alone = dir_.file(stem + "-alone.lbt");
                testing_support::WriteFile(alone, NeighbourNotPrinted(testing_support::ReadFile(file)));
                const Print symbolAlone = Run(alone, stem + "-alone", value, other);
                EXPECT_EQ(symbolAlone.status, kJobSucceeded) << symbolAlone.errors;
                const QImage alonePage =
                    testing_support::RenderPdfPage(symbolAlone.pdf, kDpi, 1, dir_.file(stem + "-alone"));
                EXPECT_EQ(ReadSymbol(alonePage, value), value);
                const QRect ink = NeighbourInkOnSymbol(page, alonePage, layout.symbolTurns % 2 == 1);
                EXPECT_EQ(!ink.isEmpty(), !expected.named.empty() || sharedByDesign)
                    << "the neighbour's ink where the symbol is read: " << ::testing::PrintToString(ink) << " of "
                    << ::testing::PrintToString(testing_support::InkOf(alonePage)) << "\n"
                    << testing_support::ReadFile(alone);

                if (expected.status == kJobSucceeded) continue;
                // Not printed as designed, it is not printed at all without invalid elements.
                DeskTop().PrintInvalidElements = false;
                const Print refused = Run(file, stem + "-refused", value, other);
                DeskTop().PrintInvalidElements = true;
                EXPECT_EQ(refused.status, kJobLineFailed) << refused.errors;
                EXPECT_FALSE(refused.printed);
            }
        }
    }
}

// Beside the neighbour, a short value prints the symbol as designed and readable, whatever
// the neighbour's kind.
TEST_F(ObjectOverlaps, ASymbolClearOfItsNeighbourPrintsReadable) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string stem = std::string(kind.name) + "-clear";
        const std::string file = dir_.file(stem + ".lbt");
        testing_support::WriteFile(
            file, Template(kind, TRect(kSymbolLeft, kSymbolTop, 0, 0), true, TRect(4500, 600, 6500, 1800), false));
        const Print printed = Run(file, stem, kShort);
        EXPECT_EQ(printed.status, kJobSucceeded) << printed.errors;
        EXPECT_EQ(ReadSymbol(testing_support::RenderPdfPage(printed.pdf, kDpi, 1, dir_.file(stem)), kShort), kShort);
    }
}

// Object > Box Around Selection around a symbol draws its lines beyond the symbol's quiet
// zone: the symbol prints framed as designed and reads back, the frame ten narrow bars and
// more clear of its bars on both sides.
TEST_F(ObjectOverlaps, ABoxAroundASymbolKeepsItsQuietZoneClear) {
    const std::string file = dir_.file("framed.lbt");
    testing_support::WriteFile(
        file, Template(kKinds[0], TRect(kSymbolLeft, kSymbolTop, 0, 0), true, TRect(7000, 3000, 0, 0), false));
    TDocumentManagerLink* manager = App->GetDocManager();
    ASSERT_TRUE(manager->OpenDocument(file, false));
    TViewLink* view = manager->FindDocumentView(file);
    ASSERT_NE(view, nullptr);
    TLabel& label = *view->GetLabel();
    for (TObject* object : label.GetObjects())
        if (object->Name == "Code") label.SelectObject(object, true);
    ASSERT_EQ(label.GetSelection().size(), 1u);
    auto& designer = dynamic_cast<vordView&>(*view);
    designer.SetMode(vordView::ModeSelected);
    ASSERT_TRUE(designer.DispatchCommand(142));
    ASSERT_TRUE(dynamic_cast<TView&>(*view).GetDocument().Commit(true));
    CloseLabel(file);

    const Print printed = Run(file, "framed", kShort);
    EXPECT_EQ(printed.status, kJobSucceeded) << printed.errors;
    const QImage page = testing_support::RenderPdfPage(printed.pdf, 300, 1, dir_.file("framed"));
    EXPECT_EQ(ReadSymbol(page, kShort), kShort);
    // Along a row through the bars: the frame's left line, the bars, its right line.
    const int row = (kSymbolTop + 300) * 300 / 2540;
    std::vector<std::pair<int, int>> runs;  // dark runs: first pixel, length
    for (int x = 0, run = 0; x <= page.width(); ++x) {
        if (x < page.width() && qGray(page.pixel(x, row)) < 128) {
            ++run;
        } else if (run > 0) {
            runs.emplace_back(x - run, run);
            run = 0;
        }
    }
    ASSERT_GE(runs.size(), 4u);
    int narrowest = page.width();
    for (size_t i = 1; i + 1 < runs.size(); ++i) narrowest = std::min(narrowest, runs[i].second);
    const int leftGap = runs[1].first - (runs[0].first + runs[0].second);
    const int rightGap = runs.back().first - (runs[runs.size() - 2].first + runs[runs.size() - 2].second);
    EXPECT_GE(leftGap, 10 * narrowest);
    EXPECT_GE(rightGap, 10 * narrowest);
}

}  // namespace
