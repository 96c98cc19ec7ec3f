// The built-in rules and the generic weighted-sum rule, against the worked examples
// and against published check digits of the public rules they implement.
#include "AlgoTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>

using algo_testing::AlgoFolder;
using algo_testing::CalcByName;
using algo_testing::UserSection;

namespace {

struct RuleCase {
    const char* algorithm;
    const char* data;
    int outLength;
    int result;
    const char* out;  // the output buffer afterwards ("" when untouched)
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.algorithm << " on \"" << c.data << "\""; }

class BuiltinRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(BuiltinRules, ComputeTheirCheckCharacter) {
    const RuleCase& c = GetParam();
    AlgoFolder folder;
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    auto r = CalcByName(algo, c.algorithm, c.data, c.outLength);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.data, c.data);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuiltinRules,
    ::testing::Values(
        // Code 39 modulo 43: published check characters of "CODE39" (W) and "CODE 39" (R).
        RuleCase{"Modulo 43", "CODE39", 10, 1, "W"}, RuleCase{"Modulo 43", "CODE 39", 10, 1, "R"},
        RuleCase{"Modulo 43", "ABC-1234/+%. $", 10, 1, "F"},
        RuleCase{"Modulo 43", "code39", 10, 1, "C"},  // lower case counts nothing
        RuleCase{"Modulo 43", "CO*DE", 10, 0, ""}, RuleCase{"Modulo 43", "CODE39", 1, 0, ""},
        // UPU S10 item numbers: 47312482 is the standard's example (check digit 9);
        // a remainder of 0 gives 5, one of 1 gives 0.
        RuleCase{"Modulo 11", "47312482", 10, 1, "9"}, RuleCase{"Modulo 11", "10000002", 10, 1, "5"},
        RuleCase{"Modulo 11", "10000014", 10, 1, "0"}, RuleCase{"Taiwan Modulo 11", "12345678", 10, 1, "1"},
        RuleCase{"Taiwan Modulo 11", "123456789012", 10, 1, "4"}, RuleCase{"Taiwan Modulo 11", "0", 10, 1, "5"},
        RuleCase{"Tarn Vessa", "123456789012345", 10, 1, "7"}, RuleCase{"Tarn Vessa", "000000000000001", 10, 1, "9"},
        RuleCase{"Tarn Vessa", "000000000000000", 10, 1, "0"},  // 11 - 0 = 11 prints as 0
        RuleCase{"Tarn Vessa", "999999999999999", 10, 1, "5"}, RuleCase{"Tarn Vessa", "12345678901234", 10, 0, ""},
        RuleCase{"Tarn Vessa", "12345678901234A", 10, 0, ""}, RuleCase{"MOD 36", "ABC123456", 10, 1, "4"},
        RuleCase{"MOD 36", "123456789", 10, 1, "3"}, RuleCase{"MOD 36", "ZZZZZZZZZ", 10, 1, "M"},
        RuleCase{"MOD 36", "ABC123456XYZ", 10, 1, "4"}, RuleCase{"MOD 36", "ABC12345", 10, 0, ""},
        RuleCase{"MOD 36", "abc123456", 10, 0, ""},
        // Over a 13-digit body this is the Luhn rule: published Diners Club test numbers.
        RuleCase{"Taiwan Modulo 10", "3056930902590", 10, 1, "4"},
        RuleCase{"Taiwan Modulo 10", "3852000002323", 10, 1, "7"},
        RuleCase{"Taiwan Modulo 10", "0000000000000", 10, 1, "0"},
        RuleCase{"Taiwan Modulo 10", "305693090259", 10, 0, ""},
        // Data padded with blanks, as a right-justified variable gives it, has no check
        // character: never one outside the rule's digits ("@", "=", "16").
        RuleCase{"Taiwan Modulo 10", "            1", 10, 0, ""},
        RuleCase{"Taiwan Modulo 10", "  12345678901", 10, 0, ""},
        RuleCase{"Taiwan Modulo 10", "305693090259A", 10, 0, ""}, RuleCase{"Modulo 11", "   12482", 10, 0, ""},
        RuleCase{"Modulo 11", "4731248-", 10, 0, ""}, RuleCase{"Taiwan Modulo 11", "    5678", 10, 0, ""},
        RuleCase{"Taiwan Modulo 11", "1234567\xE9", 10, 0, ""}));

TEST(BuiltinSet, FreshInstallationHasSixAlgorithms) {
    AlgoFolder folder;
    TAlgo algo;
    EXPECT_TRUE(algo.Setup(folder.system.path().c_str(), nullptr));
    const std::vector<std::string> expected{"Modulo 43", "Modulo 11", "Taiwan Modulo 11",
                                            "Tarn Vessa", "MOD 36",    "Taiwan Modulo 10"};
    EXPECT_EQ(algo_testing::Names(algo), expected);
    const int cdLen[] = {2, 2, 1, 1, 1, 1};
    for (int id = 0; id < 6; ++id) {
        EXPECT_TRUE(algo.IsPredefined(id));
        EXPECT_EQ(algo.GetCDLen(id), cdLen[id]) << expected[size_t(id)];
    }
    EXPECT_EQ(algo.GetStruct(1)->Description, "postal code 39");
    EXPECT_EQ(algo.GetID("Custom 01"), -1);
}

// "Custom 01" is the vehicle identification number's check digit in the ninth place.
TEST(Custom01, WritesTheCheckCharacterIntoDataAndOutputButReturnsZero) {
    AlgoFolder folder;
    folder.WriteDef("[Custom 01]\r\nenabled=1\r\n");
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    const struct {
        const char* vin;  // published valid numbers
    } cases[] = {{"1M8GDM9AXKP042788"}, {"11111111111111111"}, {"1HGCM82633A004352"}};
    for (const auto& c : cases) {
        std::string masked = c.vin;
        masked[8] = '?';
        auto r = CalcByName(algo, "Custom 01", masked);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.out, std::string(1, c.vin[8])) << c.vin;
        EXPECT_EQ(r.data, c.vin);
    }
    auto shortText = CalcByName(algo, "Custom 01", "1M8GDM9AXKP04278");
    EXPECT_EQ(shortText.result, 0);
    EXPECT_EQ(shortText.out, "");
    EXPECT_EQ(shortText.data, "1M8GDM9AXKP04278");
}

struct UserRuleCase {
    const char* what;
    int modulus;
    const char* weights;
    bool products, complements, oneDigit;
    const char* data;
    int outLength;
    int result;
    const char* out;
};

void PrintTo(const UserRuleCase& c, std::ostream* os) { *os << c.what; }

class GenericRule : public ::testing::TestWithParam<UserRuleCase> {};

TEST_P(GenericRule, Computes) {
    const UserRuleCase& c = GetParam();
    AlgoFolder folder;
    folder.WriteDef(UserSection(0, "user", c.modulus, c.weights, c.products, c.complements, c.oneDigit));
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    auto r = CalcByName(algo, "user", c.data, c.outLength);
    EXPECT_EQ(r.result, c.result) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, GenericRule,
                         ::testing::Values(
                             // 1x3 + 2x1 + 3x3 + 4x1 + 5x3 = 33, remainder 3, complement 7
                             UserRuleCase{"EAN style", 10, "3,1", true, true, true, "12345", 10, 1, "7"},
                             UserRuleCase{"digit sum of 14 is 5", 10, "2", false, false, true, "7", 10, 1, "5"},
                             UserRuleCase{"product 14", 10, "2", true, false, true, "7", 10, 1, "4"},
                             UserRuleCase{"two digits fit in 3", 97, "5", true, false, false, "9", 3, 2, "45"},
                             UserRuleCase{"two digits need 3", 97, "5", true, false, false, "9", 2, 0, ""},
                             UserRuleCase{"weights cycle", 97, "1,2,3", true, true, false, "1111", 97, 2, "90"},
                             UserRuleCase{"remainder 0 stays 0", 10, "1", true, true, true, "55", 10, 1, "0"},
                             // A character below '0' makes the sum negative: no check character, not "-6".
                             UserRuleCase{"negative sum", 10, "1", true, false, false, " ", 10, 0, ""},
                             UserRuleCase{"negative sum, one digit", 10, "1", true, false, true, " ", 10, 0, ""},
                             // Nor "16" by the complement of a negative remainder.
                             UserRuleCase{"blank-padded, complemented", 10, "1", true, true, false, "  12", 10, 0, ""},
                             // Letters count with their code minus that of '0'.
                             UserRuleCase{"letters count", 10, "1", true, false, true, "A", 10, 1, "7"},
                             // "0" and its terminator need two bytes.
                             UserRuleCase{"zero needs two bytes", 10, "1", true, false, false, "0", 1, 0, ""},
                             UserRuleCase{"no weights", 10, "", true, false, true, "987", 10, 1, "0"}));

// A modulus of 10^9 or more gives ten digits; only what fits may reach the caller's
// buffer, with one digit or without.
TEST(GenericRule, HugeModulusNeverWritesPastTheBuffer) {
    AlgoFolder folder;
    folder.WriteDef(UserSection(0, "one", 2147483647, "1000000000", true, false, true) +
                    UserSection(1, "all", 2147483647, "1000000000", true, false, false));
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    for (const char* name : {"one", "all"}) {
        std::array<unsigned char, 16> out;
        out.fill(0xAA);
        char data[] = "9999";
        const int r = algo.Calc(algo.GetID(name), data, out.data(), 10);
        for (size_t i = 10; i < out.size(); ++i) EXPECT_EQ(out[i], 0xAA) << name;
        if (std::string(name) == "one") {
            EXPECT_EQ(r, 1);
            EXPECT_STREQ(reinterpret_cast<char*>(out.data()), "8");
        } else {
            EXPECT_EQ(r, 0);  // 36000000000 mod 2147483647 = 1640261648 needs 11 bytes
            EXPECT_EQ(out[0], 0xAA);
        }
    }
}

// GS1 modulo 10 over real codes, with the user algorithms an operator would define:
// weights 3,1 from the left for bodies of odd length, 1,3 for even length.
TEST(GenericRule, Gs1CheckDigitsOfRealCodes) {
    AlgoFolder folder;
    folder.WriteDef(UserSection(0, "GS1 odd", 10, "3,1", true, true, true) +
                    UserSection(1, "GS1 even", 10, "1,3", true, true, true));
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    const char* codes[] = {
        "4006381333931",       // EAN-13
        "9780306406157",       // ISBN-13 as EAN-13
        "036000291452",        // UPC-A
        "73513537",            // EAN-8
        "10614141000415",      // GTIN-14 (ITF-14)
        "106141411234567897",  // SSCC from the GS1 General Specifications
        "340123450000000000",  // SSCC
    };
    for (const std::string code : codes) {
        const std::string body = code.substr(0, code.size() - 1);
        auto r = CalcByName(algo, body.size() % 2 ? "GS1 odd" : "GS1 even", body);
        EXPECT_EQ(r.result, 1) << code;
        EXPECT_EQ(r.out, code.substr(code.size() - 1)) << code;
    }
}

}  // namespace
