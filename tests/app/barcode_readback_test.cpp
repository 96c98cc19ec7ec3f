// Symbols as stored labels print them, read back from the PDF from outside: pdftoppm
// renders the page at 300 dots per inch and ZXingReader reads each symbol, pdftotext
// gives the texts and where they stand. Windows-1252 text in the matrix symbologies,
// MaxiCode messages, GS1-128 data taken apart element by element, the characters under
// Code 128 and Code 93 at their places, the digits of UPC-A in their font, and the
// message of each refusal.
#include "barcode/TAztecBarcode.h"
#include "barcode/TBarServer.h"
#include "barcode/TDataMatrixBarcode.h"
#include "barcode/TLinearBarcode.h"
#include "barcode/TMaxiCodeBarcode.h"
#include "barcode/TQRBarcode.h"
#include "label/TBarcode.h"
#include "label/TLabel.h"
#include "platform/codepage.h"
#include "variables/TEan128Operator.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"

#include "LabelBuilder.h"
#include "OutsideReaders.h"
#include "RunningDesigner.h"
#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using testing_support::DecodedSymbol;

constexpr int kDpi = 300;
constexpr int kEan13 = 1, kUpcA = 3, kCode128 = 11, kCode93 = 19, kPdf417 = 22, kDataMatrix = 24, kMaxiCode = 25,
              kGs1128 = 26, kAztec = 27, kQr = 28;
// Identifier ids of the shipped APPI.DEF: (01), (10), (17), (21), (30), (310n).
constexpr int kGtin = 2, kBatch = 4, kExpiry = 8, kSerial = 10, kCount = 11, kWeightKg = 12;
// Where LabelBuilder puts a label on the page and its objects on the label.
constexpr int kLabelLeft = 1000, kLabelTop = 200, kObjectLeft = 300;
// The room each symbol of these labels gets, and the most symbols a label holds.
constexpr int kBand = 3000, kBands = 9;

std::string Typed(const std::string& windows1252) { return platform::AnsiToUnicode(windows1252).toStdString(); }

double Points(double hundredths) { return hundredths / 2540.0 * 72.0; }
double DotsToPoints(double dots) { return dots / kDpi * 72.0; }

// Changes the symbology object of the barcode's record and writes it back.
template <class Symbology>
void Edit(TBarcode& barcode, const std::function<void(Symbology&)>& change) {
    auto object = GetVordBarServer()->CreateFromData(barcode.BarcodeData);
    change(dynamic_cast<Symbology&>(*object));
    object->ToBarcodeData(barcode.BarcodeData);
}

class BarcodeReadback : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }

    // A label whose symbols each stand in a band of their own.
    static LabelBuilder Banded() { return LabelBuilder(1); }

    // A prompted variable of the label holding `value`, of its length.
    static TPromptVar* Value(LabelBuilder& b, const std::string& value, int formatId = 0) {
        static int count = 0;
        const std::string name = "V" + std::to_string(++count);
        return b.Prompt(name.c_str(), value.c_str(), int(value.size()), formatId);
    }

    // A barcode of the type showing the variable in the next band, laid out for its
    // value as the designer lays it out when the value is typed.
    static TBarcode* Symbol(LabelBuilder& b, int typeId, TVar* var) {
        const auto* prompt = dynamic_cast<const TPromptVar*>(var);
        TBarcode* barcode = b.ShowBarcode(var, typeId, true, prompt ? prompt->DefaultValue : "0");
        b.Skip(kBand - 2000);
        return barcode;
    }

    // Saves the label and prints it once in a job; the PDF's path.
    std::string Print(LabelBuilder& b, const std::string& name) {
        EXPECT_TRUE(b.Save(dir_.file(name + ".lbl")));
        RunJob(name + ".job",
               "LABEL " + dir_.file(name + ".lbl") + "\nPRINTJOBNAME " + name + "\nPRINT 1\nFILECLOSE\n");
        return dir_.file(name + ".pdf");
    }

    // The symbols ZXingReader finds where the symbol (label units) stands on the first
    // page, with 3 mm around it: the reader finds a small symbol in a small image.
    std::vector<DecodedSymbol> Read(const std::string& pdf, const TRect& symbol) {
        if (page_.isNull() || pagePdf_ != pdf) {
            page_ = testing_support::RenderPdfPage(pdf, kDpi, 1, dir_.file("page"));
            pagePdf_ = pdf;
        }
        const auto dots = [](int hundredths) { return int(std::lround(hundredths / 2540.0 * kDpi)); };
        constexpr int margin = 300;
        return testing_support::DecodeBarcodes(
            page_.copy(QRect(dots(kLabelLeft + symbol.left - margin), dots(kLabelTop + symbol.top - margin),
                             dots(symbol.Width() + 2 * margin), dots(symbol.Height() + 2 * margin))));
    }

    // Prints a label that one thing makes refused; the one message the print gave.
    std::string Refusal(LabelBuilder& b, const std::string& name) {
        Messages.clear();
        const std::string pdf = Print(b, name);
        EXPECT_FALSE(std::filesystem::exists(pdf)) << "nothing printed";
        EXPECT_EQ(Messages.size(), 1u) << ::testing::PrintToString(Messages);
        return Messages.empty() ? std::string() : Messages.front();
    }

private:
    QImage page_;
    std::string pagePdf_;
};

// Windows-1252 text reads back as typed, its character set named by an ECI wherever
// it goes beyond ASCII; pure ASCII data carry none, as they always did. A MaxiCode
// message reads back without blanks nobody typed, and its structured header as it was.
TEST_F(BarcodeReadback, MatrixSymbolsGiveBackWhatWasTyped) {
    struct Case {
        int type;
        const char* value;  // Windows-1252
        std::string read;   // as ZXingReader gives it, UTF-8
        bool eci;
        bool structured = false;
    };
    const std::string euro = "Price 12 \x80 \x96 \x84ok\x93 \x99";
    const Case cases[] = {
        {kQr, euro.c_str(), Typed(euro), true},
        {kDataMatrix, euro.c_str(), Typed(euro), true},
        {kAztec, euro.c_str(), Typed(euro), true},
        {kPdf417, euro.c_str(), Typed(euro), true},
        {kMaxiCode, "\x80 5 \x96 \x99", Typed("\x80 5 \x96 \x99"), true},
        {kQr, "M\xFCller caf\xE9", "Müller café", true},
        {kQr, "\xC4\xD6\xDC", "ÄÖÜ", true},
        {kAztec, "\xC4\xD6\xDC\xDF", "ÄÖÜß", true},
        {kDataMatrix, "PLAIN 42", "PLAIN 42", false},
        {kMaxiCode, "Maxi 33 values", "Maxi 33 values", false},
        {kMaxiCode, "001840152382802YOUR MESSAGE HERE",
         "152382802\x1D"
         "840\x1D"
         "001\x1DYOUR MESSAGE HERE",
         false, true},
        {kMaxiCode, "012056B1050 MODE THREE",
         "B1050 \x1D"
         "056\x1D"
         "012\x1DMODE THREE",
         false, true},
    };
    for (size_t first = 0; first < std::size(cases); first += kBands) {
        LabelBuilder b = Banded();
        const size_t end = std::min(std::size(cases), first + kBands);
        std::vector<TRect> symbols;
        for (size_t i = first; i < end; ++i) {
            TBarcode* barcode = Symbol(b, cases[i].type, Value(b, cases[i].value));
            if (cases[i].structured) {
                Edit<TMaxiCodeBarcode>(*barcode, [](TMaxiCodeBarcode& maxi) { maxi.GetRecord().Structured = 1; });
                barcode->UpdateContents();
            }
            symbols.push_back(barcode->Rect);
        }
        const std::string pdf = Print(b, "typed" + std::to_string(first));
        ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);
        for (size_t i = first; i < end; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(std::to_string(c.type) + " " + Typed(c.value));
            const auto found = Read(pdf, symbols[i - first]);
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].text, c.read);
            EXPECT_EQ(found[0].hasEci, c.eci);
        }
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// The words that pdftotext finds in band `band` of the first page, left to right.
std::vector<testing_support::PdfWord> BandWords(const std::vector<testing_support::PdfWord>& words, int band) {
    const double top = Points(kLabelTop + 300 + band * kBand), bottom = top + Points(kBand);
    std::vector<testing_support::PdfWord> inBand;
    for (const auto& word : words)
        if (word.page == 1 && word.yMin > top && word.yMax < bottom) inBand.push_back(word);
    std::sort(inBand.begin(), inBand.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
    return inBand;
}

// Those words joined: the characters under a Code 128 symbol, each a word of its own.
std::string BandText(const std::vector<testing_support::PdfWord>& words, int band) {
    std::string text;
    for (const auto& word : BandWords(words, band)) text += word.text;
    return text;
}

// The element strings of GS1-128 data as a reader takes them apart: (AI, value) pairs,
// the data split where FNC1 (GS) ends a field of no predefined length.
std::vector<std::pair<std::string, std::string>> Elements(const std::string& data) {
    // The predefined lengths of the identifiers these labels use; the others end at GS.
    const std::vector<std::pair<std::string, size_t>> predefined = {{"01", 14}, {"17", 6}, {"3103", 6}};
    const std::vector<std::string> variable = {"10", "21", "30"};
    std::vector<std::pair<std::string, std::string>> elements;
    size_t at = 0;
    while (at < data.size()) {
        bool known = false;
        for (const auto& [ai, length] : predefined)
            if (data.compare(at, ai.size(), ai) == 0) {
                elements.emplace_back(ai, data.substr(at + ai.size(), length));
                at += ai.size() + length;
                known = true;
            }
        for (const std::string& ai : variable)
            if (!known && data.compare(at, ai.size(), ai) == 0) {
                const size_t end = std::min(data.find('\x1D', at), data.size());
                elements.emplace_back(ai, data.substr(at + ai.size(), end - at - ai.size()));
                at = end + 1;
                known = true;
            }
        if (!known) {
            elements.emplace_back("?", data.substr(at));
            break;
        }
    }
    return elements;
}

// GS1-128 data of the EAN/UCC-128 function read back element by element: FNC1 after
// every field of variable length that another follows (a batch at its full 20
// characters too), a batch justified with blanks without them, and a serial or batch
// justified with zeros as its variable prints it, zeros and all.
TEST_F(BarcodeReadback, Gs1DataReadBackElementByElement) {
    using ElementList = std::vector<std::pair<std::string, std::string>>;
    struct Part {
        int appId;
        const char* value;
        int length;  // of its variable
        int formatId;
        int multiplier = 0;
        int justification = 0;  // of its variable, with its pad character
        char pad = ' ';
    };
    struct Case {
        std::vector<Part> parts;
        ElementList elements;
        const char* human;  // the function's human-readable output
    };
    const Case cases[] = {
        {{{kGtin, "0950110153000", 13, TFormat::DigitsId},
          {kExpiry, "251231", 6, TFormat::DigitsId},
          {kBatch, "ABC", 20, TFormat::Ean128CharsId, 0, 1},
          {kSerial, "S-1", 20, TFormat::Ean128CharsId}},
         {{"01", "09501101530003"}, {"17", "251231"}, {"10", "ABC"}, {"21", "S-1"}},
         "(01)09501101530003(17)251231(10)ABC(21)S-1"},
        {{{kBatch, "12345678901234567890", 20, TFormat::Ean128CharsId, 0, 1},
          {kSerial, "A1", 20, TFormat::Ean128CharsId}},
         {{"10", "12345678901234567890"}, {"21", "A1"}},
         "(10)12345678901234567890(21)A1"},
        {{{kSerial, "101", 6, TFormat::DigitsId, 0, 2, '0'},
          {kBatch, "123", 8, TFormat::Ean128CharsId, 0, 2, '0'},
          {kBatch, "7", 8, TFormat::Ean128CharsId, 0, 2},
          {kSerial, "X", 6, TFormat::Ean128CharsId, 0, 3}},
         {{"21", "000101"}, {"10", "00000123"}, {"10", "7"}, {"21", "X"}},
         "(21)000101(10)00000123(10)7(21)X"},
        {{{kCount, "12", 8, TFormat::DigitsId}, {kWeightKg, "001250", 6, TFormat::DigitsId, 3}},
         {{"30", "12"}, {"3103", "001250"}},
         "(30)12(3103)001250"},
    };
    LabelBuilder b = Banded();
    TLabel& l = b.Label();
    std::vector<TVar*> humanOutputs;
    std::vector<TRect> symbols;
    for (const Case& c : cases) {
        std::vector<TVar*> inputs;
        std::vector<TEan128Operator::Part> parts;
        for (const Part& p : c.parts) {
            TPromptVar* var = Value(b, p.value, p.formatId);
            var->Length = p.length;
            // Fields of fixed length take their whole length.
            var->FixedLength = p.appId == kGtin || p.appId == kExpiry || p.appId == kWeightKg;
            var->Justification = p.justification;
            var->PadCharacter = static_cast<unsigned char>(p.pad);
            inputs.push_back(var);
            parts.push_back({var->ID, p.appId, p.multiplier});
        }
        auto* gs1 = b.Function(new TEan128Operator(&l, b.NextFunctionId(), l.GetVariables(), true), inputs);
        gs1->Parts = parts;
        gs1->UpdateOutputs();
        // Laid out before the function has a value: the symbol's whole band is read.
        const int top = Symbol(b, kGs1128, gs1->CodedOutput)->Rect.top;
        symbols.emplace_back(0, top, 17400, top + kBand - 600);
        humanOutputs.push_back(gs1->HumanOutput);
    }
    for (TVar* human : humanOutputs) b.Show(human);
    const std::string pdf = Print(b, "gs1");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);
    const std::string text = testing_support::PdfText(pdf);
    const std::vector<testing_support::PdfWord> words = testing_support::PdfWords(pdf);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.human);
        const auto found = Read(pdf, symbols[i]);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].identifier, "]C1") << "GS1-128";
        EXPECT_EQ(Elements(found[0].bytes), c.elements) << ::testing::PrintToString(found[0].bytes);
        EXPECT_NE(text.find(c.human), std::string::npos) << text;
        // Under the bars each element string's identifier and value, FNC1 left out.
        std::string data;
        for (const auto& [ai, value] : c.elements) data += ai + value;
        EXPECT_EQ(BandText(words, int(i)), data);
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// The human-readable characters of Code 128 and Code 93 each stand at their own place
// in the PDF: character i of n centred (i + 1) / (n + 1) of the way along the modules,
// rounded to a module.
TEST_F(BarcodeReadback, Code128AndCode93CharactersStandAtTheirPlaces) {
    struct Case {
        int type;
        const char* value;
        int modules;  // of the symbol
    };
    // "ABC123": start B, A, B, C, CODE A, 1, 2, 3, check and stop, 112 modules; Code 93:
    // start, six characters, two checks, stop and the termination bar, 91 modules.
    const Case cases[] = {{kCode128, "ABC123", 112}, {kCode93, "CODE93", 91}};
    LabelBuilder b = Banded();
    std::vector<std::pair<int, int>> widths;  // module width and quiet zone of each, in dots
    for (const Case& c : cases) {
        TBarcode* barcode = Symbol(b, c.type, Value(b, c.value));
        auto object = GetVordBarServer()->CreateFromData(barcode->BarcodeData);
        const int m = dynamic_cast<TLinearBarcode&>(*object).GetModuleWidth();
        widths.emplace_back(m, barcode->BarcodeData.QuietZone ? 10 * m : 0);
    }
    const std::string pdf = Print(b, "placed");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);
    const std::vector<testing_support::PdfWord> words = testing_support::PdfWords(pdf);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.value);
        const std::vector<testing_support::PdfWord> line = BandWords(words, int(i));
        const int n = int(std::strlen(c.value));
        ASSERT_EQ(line.size(), size_t(n)) << "one word a character";
        const auto [m, q] = widths[i];
        for (int k = 0; k < n; ++k) {
            const double x = std::floor(double(k + 1) * c.modules / (n + 1) + 0.5) * m + q;
            EXPECT_EQ(line[size_t(k)].text, std::string(1, c.value[k]));
            EXPECT_NEAR((line[size_t(k)].xMin + line[size_t(k)].xMax) / 2,
                        Points(kLabelLeft + kObjectLeft) + DotsToPoints(x), 0.5)
                << "character " << k;
        }
    }
}

// The middle digits of UPC-A print in the font set for the symbol, as EAN-13's do:
// the small outer digits leave it exactly as it was.
TEST_F(BarcodeReadback, UpcAMiddleDigitsKeepTheFontSet) {
    LabelBuilder b = Banded();
    for (auto [type, value] : {std::pair{kUpcA, "03600029145"}, std::pair{kEan13, "400638133393"}}) {
        TBarcode* barcode = b.FixedBarcode(value, type);
        b.Skip(kBand - 2000);
        barcode->BarcodeData.AutoScale = 0;
        barcode->BarcodeData.Font.lfHeight = -30;  // three quarters of it are 22.5 dots
        barcode->UpdateContents();
    }
    const std::string pdf = Print(b, "upca");
    ASSERT_TRUE(std::filesystem::exists(pdf)) << ::testing::PrintToString(Messages);
    // The tallest text of each band: the middle digits (UPC-A's outer ones are smaller).
    const std::vector<testing_support::PdfWord> words = testing_support::PdfWords(pdf);
    double tallest[2] = {0, 0};
    for (int band = 0; band < 2; ++band)
        for (const auto& word : BandWords(words, band)) tallest[band] = std::max(tallest[band], word.yMax - word.yMin);
    ASSERT_GT(tallest[1], 0);
    EXPECT_NEAR(tallest[0], tallest[1], 0.01);
}

// A print that cannot be made says why: data too long for the symbol is refused for its
// length, characters a symbology cannot hold for the characters, a setting that never
// prints by its name, and GS1 data that break the GS1 rules with the identifier and the
// value named.
TEST_F(BarcodeReadback, EachRefusalSaysItsCause) {
    const char* length = "The data does not have a length this barcode allows.";
    const char* characters = "The data holds characters this barcode cannot encode.";
    struct Case {
        const char* name;
        std::function<void(LabelBuilder&)> make;
        std::vector<std::string> said;
        std::vector<std::string> notSaid;
    };
    const auto symbol = [](int type, std::string value, std::function<void(TBarcode&)> settings = {}) {
        return [type, value = std::move(value), settings](LabelBuilder& b) {
            // Laid out for another value: this one is refused.
            TBarcode* barcode = b.ShowBarcode(Value(b, value), type);
            if (settings) settings(*barcode);
        };
    };
    const auto gs1 = [](int appId, std::string value, int formatId) {
        return [appId, value = std::move(value), formatId](LabelBuilder& b) {
            TPromptVar* var = Value(b, value, formatId);
            var->FixedLength = appId != kBatch;
            TLabel& l = b.Label();
            auto* function = b.Function(new TEan128Operator(&l, b.NextFunctionId(), l.GetVariables(), true), {var});
            function->Parts = {{var->ID, appId, 0}};
            function->UpdateOutputs();
            b.ShowBarcode(function->CodedOutput, kGs1128);
        };
    };
    const Case cases[] = {
        {"qr-too-long",
         symbol(kQr, std::string(2954, 'x'),
                [](TBarcode& qr) { Edit<TQRBarcode>(qr, [](TQRBarcode& s) { s.GetRecord().Level = 'L'; }); }),
         {length},
         {characters}},
        {"maxicode-too-long", symbol(kMaxiCode, std::string(94, 'A')), {length}, {characters}},
        // A structured MaxiCode message whose service class holds a letter.
        {"maxicode-characters",
         symbol(kMaxiCode, "0A1276D-1234X",
                [](TBarcode& maxi) {
                    Edit<TMaxiCodeBarcode>(maxi, [](TMaxiCodeBarcode& s) { s.GetRecord().Structured = 1; });
                }),
         {characters},
         {length}},
        {"qr-model1",
         symbol(kQr, "VALUE",
                [](TBarcode& qr) { Edit<TQRBarcode>(qr, [](TQRBarcode& s) { s.GetRecord().Model = 1; }); }),
         {"QR Code model 1 cannot be printed; only model 2 can."},
         {characters}},
        {"datamatrix-ecc140",
         symbol(
             kDataMatrix, "VALUE",
             [](TBarcode& dm) { Edit<TDataMatrixBarcode>(dm, [](TDataMatrixBarcode& s) { s.GetRecord().Ecc = 12; }); }),
         {"Data Matrix ECC 000 to 140 cannot be printed; only ECC 200 can."},
         {characters}},
        {"aztec-series",
         symbol(kAztec, "VALUE",
                [](TBarcode& aztec) {
                    Edit<TAztecBarcode>(aztec, [](TAztecBarcode& s) { s.GetRecord().SymbolCount = 3; });
                }),
         {"An Aztec Code symbol count above 1 cannot be printed"},
         {characters}},
        {"gs1-check-digit",
         gs1(kGtin, "09501101530004", TFormat::DigitsId),
         {"The check digit of the data is wrong.",
          "Application identifier (01) Global Trade Item Number (GTIN): \"09501101530004\""},
         {}},
        {"gs1-date",
         gs1(kExpiry, "251399", TFormat::DigitsId),
         {"The data of the application identifier is no date of the form YYMMDD.",
          "Application identifier (17) Expiration date (YYMMDD): \"251399\""},
         {}},
        {"gs1-characters",
         gs1(kBatch, "AB C", 0),
         {"The data of the application identifier hold characters that GS1 data do not allow.",
          "Application identifier (10) Batch or lot number: \"AB C\""},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelBuilder b = Banded();
        c.make(b);
        const std::string message = Refusal(b, c.name);
        EXPECT_EQ(message.find("Unknown string"), std::string::npos) << message;
        for (const std::string& said : c.said) EXPECT_NE(message.find(said), std::string::npos) << message;
        for (const std::string& notSaid : c.notSaid) EXPECT_EQ(message.find(notSaid), std::string::npos) << message;
    }
}

// A stored label whose symbol of fixed contents has a setting that never prints opens
// all the same: the symbol is kept as invalid, a message names the setting, and the
// print leaves the symbol out, as it does every invalid object.
TEST_F(BarcodeReadback, AFixedSymbolOfASettingThatNeverPrintsKeepsItsLabelReadable) {
    LabelBuilder b = Banded();
    TBarcode* barcode = b.FixedBarcode("VALUE", kQr);
    const TRect symbol = barcode->Rect;
    Edit<TQRBarcode>(*barcode, [](TQRBarcode& s) { s.GetRecord().Model = 1; });
    const std::string pdf = Print(b, "fixed");
    ASSERT_EQ(Messages.size(), 1u) << ::testing::PrintToString(Messages);
    EXPECT_NE(Messages.front().find("QR Code model 1 cannot be printed; only model 2 can."), std::string::npos)
        << Messages.front();
    EXPECT_EQ(Messages.front().find("characters"), std::string::npos) << Messages.front();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_TRUE(Read(pdf, symbol).empty());
    // The label keeps the setting: opened again it says the same.
    Messages.clear();
    RunJob("again.job", "LABEL " + dir_.file("fixed.lbl") + "\nFILECLOSE\n");
    ASSERT_EQ(Messages.size(), 1u) << ::testing::PrintToString(Messages);
    EXPECT_NE(Messages.front().find("QR Code model 1"), std::string::npos) << Messages.front();
}

}  // namespace
