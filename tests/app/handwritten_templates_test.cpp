// Label templates as integrators write them by hand, keys left out (no paper code, no
// version, bound objects without contents, a symbol given only its place, a picture whose
// file is missing): they print on the paper and at the sizes they state, the designer shows
// every object where and as large as it prints, and saving them, plainly or after Label
// Setup finished without a change, writes every key they gave as they gave it.
#include "DesignerUser.h"
#include "SavedKeys.h"
#include "TemplateLines.h"

#include "app/TCommandClient.h"
#include "label/TGraphics.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A4 without its paper code; a text sized by its font record's printer dots alone; a text
// and a symbol bound to a variable without contents; a symbol given only its place; a
// picture whose file is not there, given its box and given only its place.
constexpr char kShelf[] = R"(; The shelf label a warehouse system writes.
[GENERAL]
Magic=VordLabel
PrnDevice=PDF
PrnResX=300
PrnResY=300
nPromptVariables=1
nTexts=2
nGraphics=2
nBarcodes=2

[SETTINGS]
PaperSizeX=21000
PaperSizeY=29700
LabelSizeX=10000
LabelSizeY=6000
LabelOffsetX=1000
LabelOffsetY=1000
WEBX=1
WEBY=1

[PROMPTVAR1]
ID=1
Name="Item"
InputType=1
Length=8

[TEXT1]
Kind=301
Name="Shelf"
RectLeft=500
RectTop=300
Contents="Shelf"
lfFaceName="Arial"
lfHeight=-40

[TEXT2]
Kind=301
Name="ItemText"
RectLeft=500
RectTop=900
VarID=1
lfFaceName="Arial"
PtSizeY=120

[GRAPHICS1]
Kind=303
Name="Logo"
RectLeft=7000
RectTop=300
RectRight=9500
RectBottom=1500
FileName="logo.bmp"

[GRAPHICS2]
Kind=303
Name="Badge"
RectLeft=7000
RectTop=4500
FileName="badge.bmp"

[BARCODE1]
Kind=304
Name="ItemCode"
RectLeft=500
RectTop=2000
VarID=1
BarID=11
IsVariable=TRUE

[BARCODE2]
Kind=304
Name="ShelfCode"
RectLeft=5500
RectTop=2000
Contents="SHELF-7"
BarID=11
)";

// The keys of a template as a read gives them (quotes taken off).
std::map<std::string, std::string> GivenKeys(const std::string& text) { return TemplateKeys(text, true); }

// Each key the template gave that the saved one writes otherwise (or leaves out), by name.
std::vector<std::string> WrittenOtherwise(const std::map<std::string, std::string>& given,
                                          const std::map<std::string, std::string>& saved) {
    std::vector<std::string> changed;
    for (const auto& [key, value] : given) {
        if (key.ends_with("] Magic")) continue;  // the writer's own name for it
        const auto it = saved.find(key);
        if (it == saved.end())
            changed.push_back(key + " left out, was " + value);
        else if (it->second != value)
            changed.push_back(key + " = " + it->second + ", was " + value);
    }
    return changed;
}

class HandWrittenTemplatesTest : public DesignerUser {
protected:
    // What a print of the template shows: page size, text, symbols.
    struct Printed {
        std::string pageSize;
        std::string text;
        std::multimap<std::string, std::string> symbols;
    };
    Printed Print(const std::string& label, const std::string& job) {
        std::string errors;
        RunForStatus(job + ".job", "LABEL " + label + "\nPRINTJOBNAME " + job + "\nSET Item=\"AB123456\"\nPRINT 1\n",
                     errors);
        const std::string pdf = dir_.file(job + ".pdf");
        Printed printed;
        if (!fs::exists(pdf)) return printed;
        printed.pageSize = testing_support::PdfPageSize(pdf);
        printed.text = testing_support::PdfText(pdf, true);
        for (const auto& symbol :
             testing_support::DecodeBarcodes(testing_support::RenderPdfPage(pdf, 300, 1, dir_.file(job))))
            printed.symbols.emplace(symbol.format, symbol.text);
        return printed;
    }

    // Opened for editing, as File > Open opens it.
    void Open(const std::string& name) {
        ASSERT_TRUE(dynamic_cast<vordDocManager&>(*App->GetDocManager()).OpenDocument(dir_.file(name), false))
            << ::testing::PrintToString(Messages);
    }

    TObject* Named(const std::string& name) {
        for (TObject* object : Label().GetObjects())
            if (object->Name == name) return object;
        return nullptr;
    }
};

// It prints on A4 at the sizes it states, and the designer's save after a plain Save and
// after Label Setup finished without a change writes every key it gave as it gave it, and
// prints as it did; the same when it leaves its printer's resolutions out, its dots then
// counted at 300 dpi.
TEST_F(HandWrittenTemplatesTest, ATemplateSavedWithoutAChangeKeepsEveryKeyItGave) {
    std::string unresolved = kShelf;
    for (const char* line : {"PrnResX=300\n", "PrnResY=300\n"}) unresolved.erase(unresolved.find(line), strlen(line));
    StartPastTheOpenWizard();
    for (const auto& [stem, shelf] : {std::pair<std::string, std::string>("stated", kShelf), {"unstated", unresolved}}) {
        SCOPED_TRACE(stem);
        const std::map<std::string, std::string> given = GivenKeys(shelf);
        testing_support::WriteFile(dir_.file(stem + ".lbt"), shelf);
        const Printed original = Print(stem + ".lbt", stem);
        EXPECT_EQ(original.pageSize, "595 x 842 pts (A4)");
        for (const char* shown : {"Shelf", "AB123456"})
            EXPECT_NE(original.text.find(shown), std::string::npos) << shown << "\n" << original.text;
        EXPECT_EQ(original.symbols,
                  (std::multimap<std::string, std::string>{{"Code128", "AB123456"}, {"Code128", "SHELF-7"}}));
        // lfHeight -40 at 300 dpi is 9.6 points: Arial's box of a word is 1.15 of that high.
        const std::vector<testing_support::PdfWord> words = testing_support::PdfWords(dir_.file(stem + ".pdf"));
        const auto word = std::find_if(words.begin(), words.end(), [](const auto& w) { return w.text == "Shelf"; });
        ASSERT_NE(word, words.end());
        EXPECT_NEAR(word->yMax - word->yMin, 9.6 * 1.15, 0.5);
        Choose(vordDocManager::CmFileCloseId);

        for (const bool setup : {false, true}) {
            SCOPED_TRACE(setup ? "Label Setup finished" : "saved");
            const std::string name = stem + (setup ? "-setup" : "-plain");
            testing_support::WriteFile(dir_.file(name + ".lbt"), shelf);
            Open(name + ".lbt");
            ASSERT_NE(View(), nullptr) << ::testing::PrintToString(Messages);
            // The text shows the size it prints at.
            std::string description;
            Named("Shelf")->GetDescription(description);
            EXPECT_NE(description.find("Arial 10Pt"), std::string::npos) << description;
            if (setup) {
                int shown = 0;
                ScopedDialogDriver driver([&](TDialog& d) {
                    ++shown;
                    ASSERT_NE(dynamic_cast<TLabelWizard*>(&d), nullptr);
                    testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
                });
                Choose(vordView::CmLabelSetupId);
                EXPECT_EQ(shown, 1);
            }
            ASSERT_TRUE(View()->GetDocument().Commit(true)) << ::testing::PrintToString(Messages);
            const std::map<std::string, std::string> saved =
                GivenKeys(testing_support::ReadFile(dir_.file(name + ".lbt")));
            EXPECT_EQ(WrittenOtherwise(given, saved), std::vector<std::string>{});
            // The keys it left out are written as they read.
            EXPECT_EQ(saved.at("[SETTINGS] PaperFormat"), "9");
            EXPECT_EQ(saved.at("[TEXT Shelf] lfHeight"), "-40");
            // What the bound objects show of their variable was never their contents.
            for (const char* key : {"[TEXT ItemText] Contents", "[BARCODE ItemCode] Contents"})
                EXPECT_EQ(saved.count(key), 0u) << key << " = " << saved.at(key);
            Choose(vordDocManager::CmFileCloseId);

            const Printed again = Print(name + ".lbt", name);
            EXPECT_EQ(again.pageSize, original.pageSize);
            EXPECT_EQ(again.text, original.text);
            EXPECT_EQ(again.symbols, original.symbols);
        }
    }
}

// Opened in the designer, every object of it is where and as large as it prints: the
// bound text and symbol without contents show their variable from the place they were
// given, the symbol given only its place its own size, and the missing pictures their
// places with the reason they print nothing. A click on the bound symbol selects it.
TEST_F(HandWrittenTemplatesTest, TheDesignerShowsEachObjectWhereItPrints) {
    testing_support::WriteFile(dir_.file("shelf.lbt"), kShelf);
    StartPastTheOpenWizard();
    Frame().resize(1100, 800);
    Open("shelf.lbt");
    ASSERT_NE(View(), nullptr) << ::testing::PrintToString(Messages);
    Grab("handwritten_template");
    for (const char* name : {"Shelf", "ItemText", "Logo", "ItemCode", "ShelfCode"}) {
        SCOPED_TRACE(name);
        TObject* object = Named(name);
        ASSERT_NE(object, nullptr);
        const TRect r = object->GetRect();
        EXPECT_GT(r.Width(), 300) << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
        EXPECT_GT(r.Height(), 200) << r.left << "," << r.top << "-" << r.right << "," << r.bottom;
    }
    EXPECT_EQ(Named("Logo")->GetRect(), TRect(7000, 300, 9500, 1500));
    EXPECT_EQ(Named("ItemCode")->GetRect().TopLeft(), TPoint(500, 2000));
    const TRect symbol = Named("ItemCode")->GetWindowRect();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {},
                      QPoint((symbol.left + symbol.right) / 2, (symbol.top + symbol.bottom) / 2));
    ASSERT_EQ(Label().GetSelection().size(), 1u);
    EXPECT_TRUE(Named("ItemCode")->IsSelected());
    // Its handles stand around the bars, not in one point.
    const TRect handles = Label().GetSelectionScreenRect(false);
    EXPECT_GE(handles.Width(), symbol.Width());
    EXPECT_GE(handles.Height(), symbol.Height());
    // The pictures not there print nothing: each place says why, in red.
    EXPECT_EQ(Named("Badge")->GetRect().TopLeft(), TPoint(7000, 4500));
    const QImage shown = View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const char* name : {"Logo", "Badge"}) {
        SCOPED_TRACE(name);
        const TRect place = Named(name)->GetWindowRect();
        int red = 0;
        for (int y = place.top; y < std::min(shown.height(), place.top + 20); ++y)
            for (int x = place.left; x < std::min(shown.width(), place.left + 200); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                red += qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
            }
        EXPECT_GT(red, 30);
    }
}

// A bound symbol without contents is judged by the place it was given wherever it prints:
// from its file, from the label open in the designer, and from the file the designer saved,
// which leaves its contents out again; its value's bars are named for covering a text in
// their way, and for nothing else.
TEST_F(HandWrittenTemplatesTest, ABoundSymbolWithoutContentsPrintsAlikeFromFileDesignerAndSave) {
    const std::string bound = R"([GENERAL]
Magic=VordLabel
PrnDevice=PDF
PrnResX=300
PrnResY=300
nPromptVariables=1
nTexts=1
nBarcodes=1

[SETTINGS]
LabelSizeX=10000
LabelSizeY=6000
WEBX=1
WEBY=1

[PROMPTVAR1]
ID=1
Name="Item"
InputType=1
Length=8

[BARCODE1]
Kind=304
Name="ItemCode"
RectLeft=500
RectTop=2000
VarID=1
BarID=11
)";
    const std::string price =
        "\n[TEXT1]\nKind=301\nName=\"Price\"\nRectLeft={x}\nRectTop=2200\nContents=\"4.99\"\n"
        "lfFaceName=\"Arial\"\nlfHeight=-40\n";
    struct Case {
        const char* name;
        const char* priceLeft;
        int status;
    };
    const Case cases[] = {{"beside", "8000", kJobSucceeded}, {"covered", "1200", kJobPrintedNotAsDesigned}};
    StartPastTheOpenWizard();
    DeskTop().PrintInvalidElements = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = bound + price;
        text.replace(text.find("{x}"), 3, c.priceLeft);
        const std::string name = std::string(c.name) + ".lbt";
        testing_support::WriteFile(dir_.file(name), text);
        const auto status = [&](const std::string& job, bool close) {
            SCOPED_TRACE(job);
            std::string errors;
            const int answer = RunForStatus(job + ".job",
                                            "LABEL " + dir_.file(name) + "\nPRINTJOBNAME " + job +
                                                "\nSET Item=\"AB123456\"\nPRINT 1\n" + (close ? "LABELCLOSE\n" : ""),
                                            errors);
            EXPECT_EQ(errors.find("overlaps the object Price") != std::string::npos, c.status != kJobSucceeded)
                << errors;
            return answer;
        };
        EXPECT_EQ(status(std::string(c.name) + "-file", true), c.status);
        Open(name);
        ASSERT_NE(View(), nullptr) << ::testing::PrintToString(Messages);
        EXPECT_EQ(status(std::string(c.name) + "-open", false), c.status);
        ASSERT_TRUE(View()->GetDocument().Commit(true)) << ::testing::PrintToString(Messages);
        EXPECT_EQ(WrittenOtherwise(GivenKeys(text), GivenKeys(testing_support::ReadFile(dir_.file(name)))),
                  std::vector<std::string>{});
        EXPECT_EQ(GivenKeys(testing_support::ReadFile(dir_.file(name))).count("[BARCODE ItemCode] Contents"), 0u);
        EXPECT_EQ(status(std::string(c.name) + "-saved-open", false), c.status);
        Choose(vordDocManager::CmFileCloseId);
        EXPECT_EQ(status(std::string(c.name) + "-saved", true), c.status);
    }
}

}  // namespace
