// Barcodes the way a user's labels hold them: set up with the engine's defaults
// of their symbology as the designer does, stored in a label file, opened again
// by a job with nobody at the screen and printed to the built-in "PDF" printer.
// The PDF is read from outside: pdftoppm renders it, ZXingReader reads every
// symbol and pdftotext the text under the linear ones.
#include "app/TAppCommandClient.h"
#include "services/TDeskTop.h"
#include "documents/document_link.h"
#include "app/globals.h"
#include "app/jobfiles.h"
#include "services/startflags.h"
#include "app/vordApp.h"
#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/TLinearBarcode.h"
#include "printing/TBSModule.h"
#include "documents/TCommonDocData.h"
#include "documents/application_link.h"
#include "documents/vordDocument.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "label/label_modes.h"
#include "platform/TXOwl.h"
#include "platform/devmode.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/printers.h"
#include "variables/TPromptVar.h"

#include "OutsideReaders.h"
#include "StoredLabel.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

constexpr int kDpi = 300;
// One label of 190 x 277 mm on each A4 page, 10 mm from its top left corner, in
// cells of two columns and eight rows.
constexpr int kLabelLeft = 1000, kLabelTop = 1000, kCellWidth = 9500, kCellHeight = 3450, kRows = 8;
constexpr int kLabels = 3;

// Where the value of a bound symbol comes from; None: only fixed contents.
enum class Source { Set, Default, Counter, None };

struct Symbology {
    const char* name;
    int type;
    const char* fixed;         // the fixed contents
    const char* fixedDecoded;  // as ZXingReader shows them
    Source source;
    const char* value;  // the variable's value (SET or default; a counter's start)
    // As ZXingReader shows the value of each label in turn (a counter steps).
    std::vector<const char*> decoded;
    const char* format;           // ZXingReader's name of the symbology
    bool checkDigit = false;      // the symbology's optional check digit, computed
    const char* human = nullptr;  // the text printed under the symbol on the first label
    int length = 0;               // the variable's length where it is not the value's
    bool wide = false;            // too wide for half the label: one row each
};

// Every symbology of the engine that ZXingReader reads; it reads neither a Bookland
// add-on on its own nor Codablock F, MSI, the postal codes or the pharmacodes.
const std::vector<Symbology>& Symbologies() {
    // clang-format off
    static const std::vector<Symbology> table = {
        {"EAN-13", 1, "400638133393", "4006381333931", Source::Counter, "590123412345",
         {"5901234123457", "5901234123464", "5901234123471"}, "EAN-13", false, "5 901234 123457"},
        {"EAN-8", 2, "9638507", "96385074", Source::Set, "5512345", {"55123457"}, "EAN-8", false, "5512 3457"},
        {"UPC-A", 3, "03600029145", "036000291452", Source::Default, "01234567890", {"012345678905"}, "UPC-A",
         false, "0 12345 67890 5"},
        {"UPC-E", 4, "123456", "01234565", Source::Set, "654321", {"06543217"}, "UPC-E", false, "0 654321 7"},
        {"Interleaved 2 of 5", 5, "1234567", "12345670", Source::Counter, "0012345",
         {"00123457", "00123464", "00123471"}, "ITF", true, "00123457"},
        // The fixed-length GTIN-14 forms take the 14 places of the full number; the engine
        // computes the check digit of 13 digits given.
        {"ITF-14", 36, "1540014128876", "15400141288763", Source::Set, "0001234560001", {"00012345600012"}, "ITF",
         false, "0 001234 560001 2", 14, true},
        {"EAN-14", 34, "1540014128876", "0115400141288763", Source::Set, "0001234560001", {"0100012345600012"},
         "Code128", false, "00012345600012", 14},
        // ZXingReader keeps the optional modulo 43 check character of Code 39 in the text.
        {"Code 39", 6, "ABC-123", "ABC-123W", Source::Set, "VORD 42", {"VORD 42A"}, "Code39", true, "*VORD 42A*", 0,
         true},
        // ZXingReader shows full ASCII Code 39 as its plain Code 39 characters.
        {"Code 39 full ASCII", 33, "Abc-1x", "A+B+C-1+X", Source::Default, "Item 7", {"I+T+E+M 7"}, "Code39", false,
         nullptr, 0, true},
        {"Code 93", 19, "CODE-93", "CODE-93", Source::Set, "LOT 777", {"LOT 777"}, "Code93", false, "LOT 777"},
        // ZXingReader leaves Codabar's start and stop characters out.
        {"Codabar", 10, "A40156B", "40156", Source::Set, "A1000B", {"1000"}, "Codabar"},
        {"Code 128-A", 7, "ABC 123", "ABC 123", Source::Set, "PART 99", {"PART 99"}, "Code128", false, "PART 99"},
        {"Code 128-B", 8, "Abc 123", "Abc 123", Source::Set, "Lot b-7", {"Lot b-7"}, "Code128", false, "Lot b-7"},
        {"Code 128-C", 9, "123456", "123456", Source::Counter, "004200", {"004200", "004201", "004202"}, "Code128",
         false, "004200"},
        {"Code 128", 11, "Mixed 0123456789", "Mixed 0123456789", Source::Counter, "SN-000100",
         {"SN-000100", "SN-000101", "SN-000102"}, "Code128", false, "SN-000100"},
        // GS1-128 contents hold their FNC1 (188) as the label's EAN-128 functions put it.
        {"UCC/EAN 128", 26, "\xBC" "0115400141288763", "0115400141288763", Source::None, "", {}, "Code128"},
        {"SSCC", 29, "\xBC" "00001061414112345672", "00001061414112345672", Source::Default,
         "\xBC" "00034012345678912348", {"00034012345678912348"}, "Code128"},
        {"QR", 28, "Fixed QR text", "Fixed QR text", Source::Counter, "QR-0001", {"QR-0001", "QR-0002", "QR-0003"},
         "QRCode"},
        {"DataMatrix", 24, "Fixed DataMatrix", "Fixed DataMatrix", Source::Set, "DM value 5 (set)",
         {"DM value 5 (set)"}, "DataMatrix"},
        {"PDF-417", 22, "Fixed PDF417 text", "Fixed PDF417 text", Source::Default, "PDF default", {"PDF default"},
         "PDF417"},
        {"Aztec", 27, "Fixed Aztec", "Fixed Aztec", Source::Set, "Aztec 12345", {"Aztec 12345"}, "Aztec"},
        {"MaxiCode", 25, "Fixed MaxiCode", "Fixed MaxiCode", Source::Set, "Maxi 33 values", {"Maxi 33 values"},
         "MaxiCode"},
    };
    // clang-format on
    return table;
}

// A symbol's place: its cell on the label and its rectangle, in label units.
struct Placed {
    const Symbology* symbology;
    bool bound;
    TRect cell;
    TRect symbol;
};

// The symbols of the table, label by label: the bound one at the left of a row,
// the fixed one at its right; a wide symbology takes a row for each.
std::vector<std::vector<Placed>> LayOut(const std::vector<Symbology>& table) {
    std::vector<std::vector<Placed>> labels(1);
    int row = 0;
    for (const Symbology& s : table) {
        const bool bound = s.source != Source::None;
        const int rows = s.wide && bound ? 2 : 1;
        if (row + rows > kRows) {
            labels.emplace_back();
            row = 0;
        }
        const auto cell = [&](int r, int column, int columns) {
            return TRect(column * kCellWidth, r * kCellHeight, (column + columns) * kCellWidth, (r + 1) * kCellHeight);
        };
        if (bound) labels.back().push_back({&s, true, s.wide ? cell(row, 0, 2) : cell(row, 0, 1), {}});
        labels.back().push_back({&s, false, s.wide ? cell(row + rows - 1, 0, 2) : cell(row, 1, 1), {}});
        row += rows;
    }
    return labels;
}

// What ZXingReader shows of a counter's symbol on the label `index` (from 0): the
// table's value stepped by one for each label, with its check digit where the
// table's first values have one.
std::string Stepped(const Symbology& s, int index) {
    std::string value = s.value;
    for (int i = 0; i < index; ++i)
        for (size_t at = value.size(); at-- > 0;) {
            if (value[at] < '0' || value[at] > '9') break;
            if (value[at] < '9') {
                ++value[at];
                break;
            }
            value[at] = '0';
        }
    const std::string first = s.decoded.front();
    if (first.size() == value.size() + 1) {
        // The GS1 check digit: weights 3 and 1 from the right.
        int sum = 0;
        for (size_t i = 0; i < value.size(); ++i) sum += (value[value.size() - 1 - i] - '0') * (i % 2 ? 1 : 3);
        value += char('0' + (10 - sum % 10) % 10);
    }
    return value;
}

std::string VariableName(const Symbology& s) { return "V" + std::to_string(s.type); }

// Code 128, its GS1 and EAN-14 forms and Code 93 paint each character of their text at
// its own place along the bars, so pdftotext finds a word for each character.
bool PlacesEachCharacter(int type) {
    for (int placing : {7, 8, 9, 11, 19, 26, 29, 34})
        if (type == placing) return true;
    return false;
}

// The text without its blanks.
std::string Squeezed(std::string text) {
    std::erase_if(text, [](char c) { return c == ' '; });
    return text;
}

// The words of a page within a cell of the label (label units), joined left to right.
std::string CellText(std::vector<testing_support::PdfWord> words, const TRect& cell) {
    const auto points = [](int hundredths) { return hundredths / 2540.0 * 72.0; };
    std::erase_if(words, [&](const testing_support::PdfWord& word) {
        return word.xMin < points(kLabelLeft + cell.left) || word.xMax > points(kLabelLeft + cell.right) ||
               word.yMin < points(kLabelTop + cell.top) || word.yMax > points(kLabelTop + cell.bottom);
    });
    std::sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
    std::string text;
    for (const testing_support::PdfWord& word : words) text += word.text;
    return text;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

class BarcodePrintTest : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        // Started first, so that the labels are made with the engine it has bound.
        StartIdle();
    }

    // A label of one 190 x 277 mm label on an A4 page, laid out at the resolution
    // of "PDF" as its printer binding lays it out.
    static std::unique_ptr<TLabel> MakeLabel() {
        auto label = std::make_unique<TLabel>(false);
        TLabel& l = *label;
        l.Printer.SelectPrinter("PDF");
        l.ApplyPrinter(false, false);
        TLabelSettings& s = l.Settings;
        s.Title = "Barcodes";
        s.PaperFormat = DMPAPER_A4;
        s.PaperSizeX = s.PageSizeX = 21000;
        s.PaperSizeY = s.PageSizeY = 29700;
        s.LabelSizeX = 19000;
        s.LabelSizeY = 27700;
        s.WEBX = s.WEBY = 1;
        s.LabelOffsetX = kLabelLeft;
        s.LabelOffsetY = kLabelTop;
        return label;
    }

    static TPromptVar* AddVariable(TLabel& label, const Symbology& s) {
        auto* var = new TPromptVar(&label, int(label.GetVariables().size()) + 1);
        var->InputType = TVar::Prompted;
        var->Name = var->Description = var->Prompt = VariableName(s);
        var->DefaultType = TPromptVar::OfferedDefault;
        // A value the job sets replaces the default, here the fixed contents.
        var->DefaultValue = s.source == Source::Set ? s.fixed : s.value;
        var->Length = s.length ? s.length : int(std::strlen(s.value));
        if (s.source == Source::Counter) var->IncrementType = 1;
        label.GetVariables().Add(var);
        return var;
    }

    // A barcode as the designer makes it: the engine's defaults of the symbology
    // (with its check digit computed where it is optional), then the contents,
    // then the layout.
    static TBarcode* AddBarcode(TLabel& label, const Symbology& s, int x, int y, TVar* var, int quarterTurns = 0) {
        auto* barcode = new TBarcode(&label, label.IncLastObjectId(), x, y);
        std::unique_ptr<TBarcodeBase> defaults = GetVordBarServer()->CreateBarcode(s.type);
        EXPECT_NE(defaults, nullptr) << s.name;
        if (!defaults) return barcode;
        defaults->SetDevice(label.GetPrinterScale());
        if (s.checkDigit)
            if (auto* withDigit = dynamic_cast<TLinearBarcode*>(defaults.get()))
                withDigit->SetCheckDigitFlags(true, true, true);
        defaults->ToBarcodeData(barcode->BarcodeData);
        barcode->Contents = var ? static_cast<TPromptVar*>(var)->DefaultValue : s.fixed;
        try {
            barcode->UpdateContents();
        } catch (const TXOwl& refused) {
            ADD_FAILURE() << s.name << " refuses \"" << barcode->Contents << "\": " << refused.TextId();
        }
        for (int i = 0; i < quarterTurns; ++i) barcode->Rotate(barcode->Rect);
        barcode->Var = var;
        if (var) ++var->UseCount;
        label.AddObject(barcode, false);
        return barcode;
    }

    // Runs the job in the program that runs and returns the path of its PDF.
    std::string PrintJob(const std::string& name, const std::string& lines) {
        RunJob(name + ".job", lines);
        return dir_.file(name + ".pdf");
    }

    // A symbol of the label with a margin of 3 mm, cut out of its page:
    // ZXingReader looks for some symbols from the middle of the image out.
    static QImage Cut(const QImage& page, const TRect& symbol) {
        const auto dots = [](int hundredths) { return int(std::lround(hundredths / 2540.0 * kDpi)); };
        constexpr int margin = 300;
        return page.copy(QRect(dots(kLabelLeft + symbol.left - margin), dots(kLabelTop + symbol.top - margin),
                               dots(symbol.Width() + 2 * margin), dots(symbol.Height() + 2 * margin)));
    }
};

std::string Describe(const std::vector<testing_support::DecodedSymbol>& found) {
    std::string text;
    for (const auto& symbol : found) text += symbol.format + " \"" + symbol.text + "\"; ";
    return text.empty() ? "nothing" : text;
}

// Every symbology, bound to a variable and with fixed contents, decodes on
// every printed label with the value that label was given, its check digit
// computed, and the text under the linear symbols shows the value.
TEST_F(BarcodePrintTest, EverySymbologyPrintsItsValueFromAStoredLabel) {
    std::vector<std::vector<Placed>> labels = LayOut(Symbologies());
    for (size_t part = 0; part < labels.size(); ++part) {
        const std::string name = "part" + std::to_string(part);
        auto label = MakeLabel();
        std::string job = "LABEL " + name + ".lbl\nPRINTJOBNAME " + name + "\n";
        for (Placed& placed : labels[part]) {
            const Symbology& s = *placed.symbology;
            placed.symbol = AddBarcode(*label, s, placed.cell.left + 300, placed.cell.top + 300,
                                       placed.bound ? AddVariable(*label, s) : nullptr)
                                ->Rect;
            if (placed.bound && s.source == Source::Set) job += "SET " + VariableName(s) + "=\"" + s.value + "\"\n";
        }
        ASSERT_TRUE(StoreLabel(std::move(label), dir_.file(name + ".lbl")));
        job += "PRINT " + std::to_string(kLabels) + "\n";
        const std::string pdf = PrintJob(name, job);
        ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);

        const std::string text = testing_support::PdfText(pdf);
        std::vector<testing_support::PdfWord> pageWords;
        for (const testing_support::PdfWord& word : testing_support::PdfWords(pdf))
            if (word.page == 1) pageWords.push_back(word);
        EXPECT_EQ(text.find('?'), std::string::npos) << "no placeholder is printed: " << text;
        std::set<std::string> words;
        std::istringstream in(text);
        for (std::string word; in >> word;) words.insert(word);

        const std::vector<std::string> pages = testing_support::RenderPdfPages(pdf, kDpi, dir_.file(name));
        ASSERT_EQ(pages.size(), size_t(kLabels));
        for (size_t labelIndex = 0; labelIndex < pages.size(); ++labelIndex) {
            const QImage page(Q(pages[labelIndex]));
            for (const Placed& placed : labels[part]) {
                const Symbology& s = *placed.symbology;
                std::string expected =
                    placed.bound ? s.decoded[std::min(labelIndex, s.decoded.size() - 1)] : s.fixedDecoded;
                const auto found = testing_support::DecodeBarcodes(Cut(page, placed.symbol));
                const std::string where = std::string(s.name) + (placed.bound ? " bound" : " fixed") + " on label " +
                                          std::to_string(labelIndex);
                ASSERT_EQ(found.size(), 1u) << where << ": " << Describe(found);
                EXPECT_EQ(found.front().format, s.format) << where;
                EXPECT_EQ(found.front().text, expected) << where;
                if (placed.bound && s.human && labelIndex == 0 && PlacesEachCharacter(s.type)) {
                    EXPECT_EQ(CellText(pageWords, placed.cell), Squeezed(s.human)) << where;
                } else if (placed.bound && s.human && labelIndex == 0) {
                    std::istringstream groups(s.human);
                    for (std::string group; groups >> group;)
                        EXPECT_TRUE(words.count(group)) << where << ": " << group << " in " << text;
                }
            }
        }
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// Symbols turned by a quarter, a half and three quarters, bound to variables,
// decode on every label with that label's value.
TEST_F(BarcodePrintTest, TurnedSymbolsPrintTheirValues) {
    constexpr int kTurnedWidth = 6300, kTurnedHeight = 5500;
    auto label = MakeLabel();
    std::string job = "LABEL turned.lbl\nPRINTJOBNAME turned\n";
    std::vector<Placed> placed;
    int row = 0;
    for (const Symbology& s : Symbologies()) {
        if (std::string(s.name) != "EAN-13" && std::string(s.name) != "Code 128" && std::string(s.name) != "QR" &&
            std::string(s.name) != "DataMatrix" && std::string(s.name) != "PDF-417")
            continue;
        TPromptVar* var = AddVariable(*label, s);
        if (s.source == Source::Set) job += "SET " + VariableName(s) + "=\"" + s.value + "\"\n";
        for (int turns = 1; turns <= 3; ++turns) {
            const TRect cell((turns - 1) * kTurnedWidth, row * kTurnedHeight, turns * kTurnedWidth,
                             (row + 1) * kTurnedHeight);
            TBarcode* barcode = AddBarcode(*label, s, cell.left + 300, cell.top + 300, var, turns);
            EXPECT_EQ(barcode->GetQuarterTurns(), turns) << s.name;
            placed.push_back({&s, true, cell, barcode->Rect});
        }
        ++row;
    }
    ASSERT_TRUE(StoreLabel(std::move(label), dir_.file("turned.lbl")));
    const std::string pdf = PrintJob("turned", job + "PRINT " + std::to_string(kLabels) + "\n");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);

    const std::vector<std::string> pages = testing_support::RenderPdfPages(pdf, kDpi, dir_.file("turned"));
    ASSERT_EQ(pages.size(), size_t(kLabels));
    for (size_t labelIndex = 0; labelIndex < pages.size(); ++labelIndex) {
        const QImage page(Q(pages[labelIndex]));
        for (size_t i = 0; i < placed.size(); ++i) {
            const Symbology& s = *placed[i].symbology;
            const auto found = testing_support::DecodeBarcodes(Cut(page, placed[i].symbol));
            const std::string where = std::string(s.name) + " turned " + std::to_string(i % 3 + 1) + " on label " +
                                      std::to_string(labelIndex);
            ASSERT_EQ(found.size(), 1u) << where << ": " << Describe(found);
            EXPECT_EQ(found.front().text, s.decoded[std::min(labelIndex, s.decoded.size() - 1)]) << where;
        }
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// Counters step label by label across sheets of 2 x 3 labels: every position of every
// sheet shows its own value in each symbol.
TEST_F(BarcodePrintTest, CountersStepAcrossTheLabelsOfASheet) {
    constexpr int kAcross = 2, kDown = 3, kPrinted = 10, kWidth = 9000, kHeight = 8000, kGap = 500;
    auto label = MakeLabel();
    TLabelSettings& settings = label->Settings;
    settings.LabelSizeX = kWidth;
    settings.LabelSizeY = kHeight;
    settings.WEBX = kAcross;
    settings.WEBY = kDown;
    settings.GapX = settings.GapY = kGap;
    std::vector<Placed> placed;
    int row = 0;
    for (const Symbology& s : Symbologies()) {
        if (s.source != Source::Counter || s.decoded.size() < 3 || row == 3) continue;
        TBarcode* barcode = AddBarcode(*label, s, 300, row * 2600 + 300, AddVariable(*label, s));
        placed.push_back({&s, true, {}, barcode->Rect});
        ++row;
    }
    ASSERT_TRUE(StoreLabel(std::move(label), dir_.file("sheet.lbl")));
    const std::string pdf =
        PrintJob("sheet", "LABEL sheet.lbl\nPRINTJOBNAME sheet\nPRINT " + std::to_string(kPrinted) + "\n");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);

    const std::vector<std::string> pages = testing_support::RenderPdfPages(pdf, kDpi, dir_.file("sheet"));
    ASSERT_EQ(pages.size(), 2u);
    for (int index = 0; index < kPrinted; ++index) {
        const QImage page(Q(pages[size_t(index / (kAcross * kDown))]));
        const int position = index % (kAcross * kDown);
        const TPoint origin(position % kAcross * (kWidth + kGap), position / kAcross * (kHeight + kGap));
        for (const Placed& p : placed) {
            const TRect at(p.symbol.left + origin.x, p.symbol.top + origin.y, p.symbol.right + origin.x,
                           p.symbol.bottom + origin.y);
            const auto found = testing_support::DecodeBarcodes(Cut(page, at));
            const std::string where = std::string(p.symbology->name) + " on label " + std::to_string(index);
            ASSERT_EQ(found.size(), 1u) << where << ": " << Describe(found);
            EXPECT_EQ(found.front().text, Stepped(*p.symbology, index)) << where;
        }
    }
}

// A barcode that cannot print its variable stops the print with a message that
// says why, in the language module's words.
TEST_F(BarcodePrintTest, ARefusedBarcodeSaysWhy) {
    struct Case {
        Symbology symbology;
        const char* said;
    };
    const Case cases[] = {
        {{"Code 128-C", 9, "", "", Source::Set, "12345", {}, "Code128"}, "Code 128-C needs an even number of digits."},
        {{"EAN-14", 34, "", "", Source::Set, "0001234560001", {}, "Code128"},
         "The barcode needs 14 characters; the variable gives 13."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbology.name);
        Messages.clear();
        auto label = MakeLabel();
        AddBarcode(*label, c.symbology, 300, 300, AddVariable(*label, c.symbology));
        const std::string name = "refused" + std::to_string(c.symbology.type);
        ASSERT_TRUE(StoreLabel(std::move(label), dir_.file(name + ".lbl")));
        const std::string pdf = PrintJob(name, "LABEL " + name + ".lbl\nPRINT 1\n");
        EXPECT_FALSE(std::filesystem::exists(pdf));
        ASSERT_EQ(Messages.size(), 1u) << ::testing::PrintToString(Messages);
        EXPECT_EQ(Messages.front().find("Unknown"), std::string::npos) << Messages.front();
        EXPECT_NE(Messages.front().find("An object cannot print the value of its variable."), std::string::npos)
            << Messages.front();
        EXPECT_NE(Messages.front().find(c.said), std::string::npos) << Messages.front();
    }
}

}  // namespace
