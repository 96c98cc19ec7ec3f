#include "FunctionsTestSupport.h"
#include "services/TVordProfile.h"
#include "services/numberlist.h"
#include "platform/paths.h"
#include "variables/TAppID.h"
#include "variables/TEan128Operator.h"

#include <QImage>
#include <QProcess>

#include <zint.h>

namespace {

using testing_support::TempDir;

// What an outside GS1 encoder and reader make of an element string: zint encodes
// GS1-128 from the bracketed form, checking the GS1 rules (check digits, dates);
// ZXingReader decodes the symbol. `bytes` gets the decoded data with GS (29) as
// FNC1. The result is zint's: 0 when the data meets the GS1 rules.
int Gs1Reference(const std::string& human, std::string& bytes) {
    std::string bracketed = human;
    for (char& c : bracketed) c = c == '(' ? '[' : c == ')' ? ']' : c;
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_GS1_128;
    symbol->input_mode = GS1_MODE;
    symbol->scale = 2;
    const int result = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(bracketed.data()),
                                                  static_cast<int>(bracketed.size()), 0);
    bytes.clear();
    if (result == 0) {
        QImage image(symbol->bitmap_width, symbol->bitmap_height, QImage::Format_RGB888);
        for (int y = 0; y < symbol->bitmap_height; ++y)
            std::memcpy(image.scanLine(y), symbol->bitmap + size_t(y) * size_t(symbol->bitmap_width) * 3,
                        size_t(symbol->bitmap_width) * 3);
        TempDir dir;
        const QString file = QString::fromStdString(dir.file("gs1.png"));
        image.save(file);
        QProcess reader;
        reader.start("ZXingReader", {"-bytes", "-format", "Code128", file});
        reader.waitForFinished(30000);
        bytes = reader.readAllStandardOutput().toStdString();
    }
    ZBarcode_Delete(symbol);
    return result;
}

// The coded output as a reader gives it: without the leading FNC1, GS for FNC1.
std::string AsRead(const std::string& coded) {
    std::string out = coded.substr(1);
    for (char& c : out) c = c == TEan128Operator::FNC1 ? '\x1D' : c;
    return out;
}

class Ean128Test : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        ASSERT_EQ(LoadAppIDs(platform::JoinPath(platform::ProgramFolder(), "system/APPI.DEF")), 0);
        // The characters GS1 allows in variable-length data, as FORMATS.DEF has them.
        chars_ = std::make_unique<TFormat>(TFormat::Ean128CharsId, "EAN/UCC-128 data");
        chars_->Codes.fill(0);
        int codes[256];
        const int n = ParseNumberList("33,34,37..63,65..90,95,97..122", codes, 256);
        for (int i = 0; i < n; ++i) chars_->SetAllowed(static_cast<unsigned char>(codes[i]), true);
        label_.GetFormats().push_back(chars_.get());
        function_ = Add(new TEan128Operator(&label_, 1, label_.vars, true), {}, {});
        for (TVar* output : label_.vars) function_->Outputs.insert(function_->Outputs.begin(), output);
    }
    void TearDown() override {
        FreeAppIDs();
        ReleaseProfileCache();
        FunctionTest::TearDown();
    }
    // A part: a variable declared to match its identifier (digits format for digits
    // only, padded to a fixed length, one short of it when the check digit is computed).
    void Part(int appId, const std::string& value, int multiplier = 0) {
        const TAppID* identifier = FindAppIdById(appId);
        ASSERT_NE(identifier, nullptr);
        const int id = 100 + static_cast<int>(function_->Parts.size());
        const bool fixed = identifier->Attributes & TAppID::FixedLength;
        const bool digits = identifier->Attributes & TAppID::DigitsOnly;
        const int length = fixed && identifier->CheckDigit ? identifier->MaxLen - 1 : identifier->MaxLen;
        TVar* var = Var(id, ("P" + std::to_string(id)).c_str(), value, length, digits ? TFormat::DigitsId : 0);
        var->FixedLength = fixed;
        function_->Inputs.push_back(var);
        function_->Parts.push_back({id, appId, multiplier});
    }
    TVar* Coded() const { return function_->CodedOutput; }
    TVar* Human() const { return function_->HumanOutput; }

    std::unique_ptr<TFormat> chars_;
    TEan128Operator* function_ = nullptr;
};

// Identifier ids of the shipped APPI.DEF.
constexpr int SSCC = 1, GTIN = 2, Batch = 4, Production = 5, Expiry = 8, Serial = 10, Count = 11, WeightKg = 12,
              ShipTo = 16;
constexpr int SsccExtension = 101, SsccSerial = 102;

TEST_F(Ean128Test, DialogConstructorMakesBothOutputs) {
    ASSERT_EQ(function_->Outputs.size(), 2u);
    EXPECT_EQ(Coded()->Name, "EAN");
    EXPECT_EQ(Human()->Name, "TextEAN");
    EXPECT_EQ(Coded()->FormatID, TFormat::Ean128CodedId);
    EXPECT_TRUE(Coded()->IsEan128Data());
    EXPECT_FALSE(Human()->IsEan128Data());
}

TEST_F(Ean128Test, ComposesElementStringsAsGs1Does) {
    struct Case {
        std::vector<std::tuple<int, std::string, int>> parts;
        std::string human;
    };
    const Case cases[] = {
        {{{GTIN, "0950110153000", 0}, {Batch, "ABC", 0}}, "(01)09501101530003(10)ABC"},
        {{{Batch, "ABC", 0}, {Serial, "123", 0}}, "(10)ABC(21)123"},
        {{{WeightKg, "001250", 3}, {Expiry, "251231", 0}}, "(3103)001250(17)251231"},
        {{{Expiry, "251231", 0}, {Serial, "X1", 0}, {Batch, "L-7", 0}}, "(17)251231(21)X1(10)L-7"},
        {{{SSCC, "10614141123456789", 0}}, "(00)106141411234567897"},
        // The SSCC from its group's members: one identifier, the values joined.
        {{{SsccExtension, "1", 0}, {SsccSerial, "0614141123456789", 0}, {Batch, "A", 0}},
         "(00)106141411234567897(10)A"},
        // FNC1 ends every field of no predefined length that another follows: a batch at
        // its full 20 characters too; fields of predefined length need none.
        {{{Batch, "12345678901234567890", 0}, {Serial, "A", 0}}, "(10)12345678901234567890(21)A"},
        {{{Serial, "S1", 0}, {GTIN, "0950110153000", 0}}, "(21)S1(01)09501101530003"},
        {{{GTIN, "0950110153000", 0}, {Expiry, "251231", 0}, {Batch, "L1", 0}}, "(01)09501101530003(17)251231(10)L1"},
        {{{Count, "12", 0}, {WeightKg, "001250", 3}}, "(30)12(3103)001250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.human);
        function_->Parts.clear();
        function_->Inputs.clear();
        for (const auto& [appId, value, multiplier] : c.parts) Part(appId, value, multiplier);
        ASSERT_EQ(function_->Evaluate(), 0) << ErrorText();
        EXPECT_EQ(Human()->Value, c.human);
        EXPECT_EQ(Coded()->Value.front(), TEan128Operator::FNC1);
        EXPECT_NE(Coded()->Value.back(), TEan128Operator::FNC1) << "no FNC1 at the end";
        // The outputs' lengths hold what the function wrote.
        EXPECT_LE(static_cast<int>(Coded()->Value.size()), function_->GetOutputLength(*Coded()));
        EXPECT_LE(static_cast<int>(Human()->Value.size()), function_->GetOutputLength(*Human()));
        std::string reference;
        ASSERT_EQ(Gs1Reference(c.human, reference), 0);
        EXPECT_EQ(AsRead(Coded()->Value), reference);
    }
}

// A justified variable of a field of variable length gives its value as it prints,
// less the blanks that pad it (GS1 data hold none): a serial padded with zeros keeps
// them. A field of fixed length keeps what its variable's justification makes of it.
TEST_F(Ean128Test, VariableLengthFieldsLoseOnlyTheirBlankPadding) {
    Part(Batch, "ABC");
    Part(Serial, "7");
    Part(Serial, "101");
    Part(GTIN, "950110153000");
    function_->Inputs[0]->Justification = 1;
    function_->Inputs[1]->Justification = 2;
    TVar* zeros = function_->Inputs[2];
    zeros->Justification = 2;
    zeros->PadCharacter = '0';
    zeros->Length = 6;
    TVar* gtin = function_->Inputs[3];
    gtin->Justification = 2;
    gtin->PadCharacter = '0';
    ASSERT_EQ(function_->Evaluate(), 0) << ErrorText();
    EXPECT_EQ(Human()->Value, "(10)ABC(21)7(21)000101(01)09501101530003");
    EXPECT_EQ(AsRead(Coded()->Value),
              "10ABC\x1D"
              "217\x1D"
              "21000101\x1D"
              "0109501101530003");
    std::string reference;
    ASSERT_EQ(Gs1Reference(Human()->Value, reference), 0);
    EXPECT_EQ(reference, AsRead(Coded()->Value));
}

// Values that break their identifier's rules are refused, the identifier and the value
// named; an outside GS1 encoder refuses the same element strings and takes the others.
TEST_F(Ean128Test, ValuesAreCheckedAgainstTheGs1Rules) {
    struct Case {
        int appId;
        const char* value;
        int expected;
        const char* element;  // the element string a GS1 encoder is given
    };
    const Case cases[] = {
        {GTIN, "09501101530003", 0, "(01)09501101530003"},
        {GTIN, "09501101530004", 1100, "(01)09501101530004"},  // wrong check digit
        {GTIN, "095011015300X", 1159, "(01)095011015300X"},
        {SSCC, "106141411234567897", 0, "(00)106141411234567897"},
        {SSCC, "106141411234567890", 1100, "(00)106141411234567890"},
        {ShipTo, "4012345000009", 0, "(410)4012345000009"},
        {ShipTo, "4012345000008", 1100, "(410)4012345000008"},
        {Expiry, "251231", 0, "(17)251231"},
        {Expiry, "250200", 0, "(17)250200"},  // day 00: only the month is known
        {Expiry, "240229", 0, "(17)240229"},
        {Expiry, "250229", 1214, "(17)250229"},
        {Expiry, "251131", 1214, "(17)251131"},
        {Expiry, "251301", 1214, "(17)251301"},
        {Expiry, "251399", 1214, "(17)251399"},
        {Production, "250100", 0, "(11)250100"},
        {Batch, "L-7/2025", 0, "(10)L-7/2025"},
        {Batch, "AB C", 1215, "(10)AB C"},  // a blank is no character of GS1 data
        {Batch, "AB\xC9", 1215, "(10)AB\xC9"},
        {Batch, "AB#", 1215, "(10)AB#"},
        {Count, "12A", 1159, "(30)12A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        function_->Parts.clear();
        function_->Inputs.clear();
        Part(c.appId, c.value);
        EXPECT_EQ(function_->Evaluate(), c.expected);
        if (c.expected) {
            const std::string detail = ErrorText();
            const TAppID* identifier = FindAppIdById(c.appId);
            EXPECT_NE(detail.find("Application identifier (" + identifier->AppID + ") " + identifier->Description +
                                  ": \"" + c.value + "\""),
                      std::string::npos)
                << detail;
        }
        std::string reference;
        EXPECT_EQ(Gs1Reference(c.element, reference) == 0, c.expected == 0);
    }
}

TEST_F(Ean128Test, EmptyAndOverlongValuesAreRefusedForTheirLength) {
    Part(Batch, "");
    EXPECT_EQ(function_->Evaluate(), 1158);
    EXPECT_NE(ErrorText().find("(10) Batch or lot number: \"\""), std::string::npos);
    function_->Parts.clear();
    function_->Inputs.clear();
    // A value longer than its variable says, as a function's output may give it.
    Part(Batch, std::string(21, 'A'));
    EXPECT_EQ(function_->Evaluate(), 1158);
    ErrorStack().Clear();
}

TEST_F(Ean128Test, NonDigitValueIsRefusedWhereItsCheckDigitWouldBeAStar) {
    Part(GTIN, "095011015300X");
    // A variable without a format passes for digits; its value does not.
    function_->Inputs.front()->SetFormat(nullptr);
    EXPECT_EQ(function_->Evaluate(), 1159);
    EXPECT_NE(ErrorText().find("\"095011015300X\""), std::string::npos);
    // One whose format allows more does not guarantee digits: that stops the function.
    function_->Inputs.front()->SetFormat(label_.Format(0));
    EXPECT_EQ(function_->Evaluate(), 1159);
    ErrorStack().Clear();
    // The star is left to the designer's samples, whose values are not known.
    EXPECT_EQ(TEan128Operator::CheckDigitOf("0950110153000"), '3');
    EXPECT_EQ(TEan128Operator::CheckDigitOf("12A"), '*');
}

// A part is judged by what it prints, not by what its variable declares: a stale Length,
// a format that allows more or a value left unpadded print as well as the declared ones
// when the printed value meets the identifier's rules, and one that does not is refused,
// named, whatever its variable says.
TEST_F(Ean128Test, APartIsJudgedByWhatItPrints) {
    struct Case {
        int appId;
        const char* value;
        int length;
        bool fixed;
        int formatId;
        int justification;
        int expected;
    };
    const Case cases[] = {
        {GTIN, "0950110153000", 10, false, TFormat::DigitsId, 0, 0},  // a stale Length
        {GTIN, "0950110153000", 13, false, TFormat::DigitsId, 0, 0},  // not padded
        {GTIN, "0950110153000", 12, true, TFormat::DigitsId, 0, 0},
        {GTIN, "0950110153000", 15, false, 0, 0, 0},                  // any characters allowed
        {GTIN, "950110153000", 13, false, TFormat::DigitsId, 0, 1158},
        {GTIN, "950110153000", 13, false, TFormat::DigitsId, 2, 0},     // zeros pad it to 13
        {GTIN, "950110153000", 12, false, TFormat::DigitsId, 0, 1158},  // short as declared
        {Batch, "1", 21, false, 0, 0, 0},
        {Batch, "123456789012345678901", 20, false, 0, 0, 1158},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " length " + std::to_string(c.length));
        function_->Parts.clear();
        function_->Inputs.clear();
        Part(c.appId, c.value);
        TVar* var = function_->Inputs.front();
        var->Length = c.length;
        var->FixedLength = c.fixed;
        var->Justification = c.justification;
        var->PadCharacter = '0';
        var->SetFormat(label_.Format(c.formatId));
        ErrorStack().Clear();
        EXPECT_EQ(function_->Evaluate(), c.expected);
        if (c.expected) {
            EXPECT_NE(ErrorText().find(FindAppIdById(c.appId)->Description), std::string::npos) << ErrorText();
        } else {
            std::string reference;
            ASSERT_EQ(Gs1Reference(Human()->Value, reference), 0) << Human()->Value;
            EXPECT_EQ(reference, AsRead(Coded()->Value));
        }
    }
}

TEST_F(Ean128Test, GroupTextBreakingItsRulesGives1210) {
    Part(SsccExtension, "1");
    Part(SsccSerial, "061414112345678");
    EXPECT_EQ(function_->Evaluate(), 1158) << "the member itself is too short";
    EXPECT_NE(ErrorText().find("\"061414112345678\""), std::string::npos) << ErrorText();
    function_->Parts.clear();
    function_->Inputs.clear();
    // Members each as their identifiers want them, joined one digit too long.
    Part(SsccExtension, "1");
    Part(SsccExtension, "2");
    Part(SsccExtension, "3");
    Part(SsccSerial, "0614141123456789");
    EXPECT_EQ(function_->Evaluate(), 1210);
    EXPECT_NE(ErrorText().find("The data does not have the length"), std::string::npos);
}

TEST_F(Ean128Test, SampleAndLengthsForTheDesigner) {
    Part(GTIN, "0950110153000");
    Part(Batch, "ABC");
    Part(WeightKg, "000500", 2);
    // The parts' designer texts fill their lengths with '?', so the check digit is '*'.
    const std::string gtin(13, '?'), batch(20, '?'), weight(6, '?');
    std::string sample;
    ASSERT_TRUE(function_->GetOutputSample(Human()->ID, sample));
    EXPECT_EQ(sample, "(01)" + gtin + "*(10)" + batch + "(3102)" + weight);
    ASSERT_TRUE(function_->GetOutputSample(Coded()->ID, sample));
    EXPECT_EQ(sample,
              "\xBC"
              "01" +
                  gtin + "*10" + batch +
                  "\xBC"
                  "3102" +
                  weight);
    EXPECT_FALSE(function_->GetOutputSample(999, sample));
    // The lengths count identifiers, separators, FNC1 and the check digit, as the samples
    // of parts at their full lengths do.
    function_->UpdateOutputs();
    ASSERT_TRUE(function_->GetOutputSample(Coded()->ID, sample));
    EXPECT_EQ(Coded()->Length, static_cast<int>(sample.size()));
    ASSERT_TRUE(function_->GetOutputSample(Human()->ID, sample));
    EXPECT_EQ(Human()->Length, static_cast<int>(sample.size()));
}

TEST_F(Ean128Test, MissingPartsGive1065) {
    Part(GTIN, "0950110153000");
    function_->Parts.push_back({100, 999, 0});
    EXPECT_EQ(function_->Evaluate(), 1065);
    function_->CodedOutput = nullptr;
    EXPECT_EQ(function_->Evaluate(), 1065);
}

TEST_F(Ean128Test, ReferencesSurviveRenumberedVariables) {
    Part(GTIN, "0950110153000");
    Part(Batch, "ABC");
    function_->SaveVarRefs();
    function_->Inputs[0]->ID = 50;
    function_->Inputs[1]->ID = 51;
    TVar* coded = Coded();
    function_->CodedOutput = nullptr;
    function_->RestoreVarRefs();
    EXPECT_EQ(function_->Parts[0].VariableID, 50);
    EXPECT_EQ(function_->Parts[1].VariableID, 51);
    EXPECT_EQ(Coded(), coded);
}

}  // namespace
