// algo.def: reading, the normalisations a rewrite makes, the safe save, bad files.
#include "AlgoTestSupport.h"

#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

using algo_testing::AlgoFolder;
using algo_testing::Names;
using algo_testing::UserSection;

namespace fs = std::filesystem;

namespace {

std::vector<int32_t> ActiveWeights(const tagAlgoStr& r) {
    std::vector<int32_t> w;
    for (int i = 0; i < kMaxWeights && r.Weights[i] != 0; ++i) w.push_back(r.Weights[i]);
    return w;
}

bool Mentions(const std::vector<std::string>& problems, const std::string& part) {
    for (const auto& p : problems)
        if (p.find(part) != std::string::npos) return true;
    return false;
}

TEST(AlgoDef, UserAlgorithmsComeFirstWithEveryField) {
    AlgoFolder folder;
    folder.WriteDef(
        "[Version]\r\nVer=1.1\r\n"
        "[ALGO0]\r\nName=Pallet\r\nDescription=Pallet numbers\r\nModulus=  -12\r\nWeights=7,3,1\r\n"
        "Sum=PRODUCTS\r\nComplements=On\r\nOneDigit=oN\r\n"
        "[ALGO1]\r\nName=Crate\r\nModulus=97\r\nWeights=\r\nSum=Digits\r\nComplements=OFF\r\nOneDigit=OFF\r\n"
        "[ALGO2]\r\nName=Defaults\r\nModulus=10\r\n");
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    ASSERT_EQ(algo.GetCount(), 9);
    EXPECT_EQ(Names(algo)[3], "Modulo 43");

    const tagAlgoStr& pallet = *algo.GetStruct(0);
    EXPECT_STREQ(pallet.Name, "Pallet");
    EXPECT_EQ(pallet.Description, "Pallet numbers");
    EXPECT_EQ(pallet.Modulus, -12);
    EXPECT_EQ(ActiveWeights(pallet), (std::vector<int32_t>{7, 3, 1}));
    EXPECT_TRUE(pallet.Products && pallet.Complements && pallet.OneDigit);

    const tagAlgoStr& crate = *algo.GetStruct(1);
    EXPECT_EQ(crate.Modulus, 97);
    EXPECT_TRUE(ActiveWeights(crate).empty());
    EXPECT_FALSE(crate.Products || crate.Complements || crate.OneDigit);

    // A missing OneDigit reads as set, a missing Complements or Sum as not.
    const tagAlgoStr& defaults = *algo.GetStruct(2);
    EXPECT_TRUE(defaults.OneDigit);
    EXPECT_FALSE(defaults.Complements || defaults.Products);
    EXPECT_EQ(algo.GetCDLen(1), 2);
    EXPECT_EQ(algo.GetCDLen(2), 1);
    EXPECT_FALSE(algo.IsPredefined(1));
    EXPECT_TRUE(algo.IsPredefined(0));  // a modulus below 1 is no user rule
}

TEST(AlgoDef, RewriteHasTheFileFormat) {
    AlgoFolder folder;
    folder.WriteDef(UserSection(0, "GS1", 10, "3, 1 ,3", true, true, true) + "[MOD 36]\r\nenabled=0\r\n");
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    ASSERT_TRUE(algo.WriteDefFile());
    EXPECT_EQ(folder.DefText(),
              "[Version]\r\nVer=1.1\r\n"
              "[ALGO0]\r\nName=GS1\r\nDescription=\r\nModulus=10\r\nWeights=3,1,3\r\nSum=Products\r\n"
              "Complements=ON\r\nOneDigit=ON\r\n"
              "[Modulo 43]\r\nenabled=1\r\n[Custom 01]\r\nenabled=0\r\n[Modulo 11]\r\nenabled=1\r\n"
              "[Taiwan Modulo 11]\r\nenabled=1\r\n[Tarn Vessa]\r\nenabled=1\r\n[MOD 36]\r\nenabled=0\r\n"
              "[Taiwan Modulo 10]\r\nenabled=1\r\n");
}

struct WeightsCase {
    const char* value;
    std::vector<int32_t> active;
    const char* written;
};

TEST(AlgoDef, WeightsReadAndWrittenBack) {
    const WeightsCase cases[] = {
        {"3, 1 ,3", {3, 1, 3}, "3,1,3"},
        {"3;1", {3}, "3"},
        {"3,0,5", {3}, "3"},  // a 0 ends the active list
        {"", {}, ""},
        {"  12,,  4", {12, 4}, "12,4"},
        {"99999999999,2", {2147483647, 2}, "2147483647,2"},
    };
    for (const WeightsCase& c : cases) {
        AlgoFolder folder;
        folder.WriteDef(UserSection(0, "w", 10, c.value, true, true, true));
        TAlgo algo;
        algo.Setup(folder.system.path().c_str(), nullptr);
        EXPECT_EQ(ActiveWeights(*algo.GetStruct(0)), c.active) << c.value;
        algo.WriteDefFile();
        EXPECT_NE(folder.DefText().find(std::string("\r\nWeights=") + c.written + "\r\n"), std::string::npos) << c.value;
    }
}

TEST(AlgoDef, GapInTheSectionsEndsTheListAndTheRewriteDropsTheRest) {
    AlgoFolder folder;
    folder.WriteDef(UserSection(0, "first", 10, "1", true, true, true) +
                    UserSection(2, "after gap", 10, "1", true, true, true));
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    EXPECT_EQ(algo.GetID("first"), 0);
    EXPECT_EQ(algo.GetID("after gap"), -1);
    EXPECT_TRUE(Mentions(algo.GetDefFileProblems(), "[ALGO2]"));
    algo.WriteDefFile();
    EXPECT_EQ(folder.DefText().find("after gap"), std::string::npos);
    EXPECT_EQ(folder.DefText().find("[ALGO2]"), std::string::npos);
}

TEST(AlgoDef, EnabledStatesOfTheBuiltins) {
    AlgoFolder folder;
    folder.WriteDef("[mod 36]\r\nenabled=0\r\n[Custom 01]\r\nenabled=1\r\n");
    {
        TAlgo algo;
        algo.Setup(folder.system.path().c_str(), nullptr);
        EXPECT_EQ(Names(algo), (std::vector<std::string>{"Modulo 43", "Custom 01", "Modulo 11", "Taiwan Modulo 11",
                                                          "Tarn Vessa", "Taiwan Modulo 10"}));
        algo.WriteDefFile();
    }
    TAlgo again;
    again.Setup(folder.system.path().c_str(), nullptr);
    EXPECT_EQ(again.GetID("MOD 36"), -1);
    EXPECT_EQ(again.GetID("Custom 01"), 1);
}

TEST(AlgoDef, DeletedBuiltinIsWrittenBackEnabledAndReturns) {
    AlgoFolder folder;
    {
        TAlgo algo;
        algo.Setup(folder.system.path().c_str(), nullptr);
        ASSERT_TRUE(algo.Delete(algo.GetID("Modulo 11")));
        EXPECT_EQ(algo.GetID("Modulo 11"), -1);
        EXPECT_EQ(algo.GetID("Taiwan Modulo 11"), 1);
    }
    EXPECT_NE(folder.DefText().find("[Modulo 11]\r\nenabled=1\r\n"), std::string::npos);
    TAlgo next;
    next.Setup(folder.system.path().c_str(), nullptr);
    EXPECT_EQ(next.GetID("Modulo 11"), 1);
}

TEST(AlgoDef, RoundTripKeepsEveryUserAlgorithm) {
    AlgoFolder folder;
    const std::string longDescription(200, 'd');
    folder.WriteDef("[ALGO0]\r\nName=Alpha\r\nDescription=" + longDescription +
                    "\r\nModulus=11\r\nWeights=2,3,4,5,6,7\r\nSum=Digits\r\nComplements=ON\r\nOneDigit=OFF\r\n" +
                    UserSection(1, "Beta", 97, "1,2,3", true, false, true));
    std::string first;
    {
        TAlgo algo;
        algo.Setup(folder.system.path().c_str(), nullptr);
        algo.WriteDefFile();
        first = folder.DefText();
    }
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    // The description is kept whole, as long as the editor allows.
    EXPECT_EQ(algo.GetStruct(0)->Description, longDescription);
    algo.WriteDefFile();
    EXPECT_EQ(folder.DefText(), first);
    EXPECT_TRUE(algo.GetDefFileProblems().empty());
}

// A save that cannot be completed leaves the old file whole.
TEST(AlgoDef, FailedSaveKeepsTheOldFile) {
    AlgoFolder folder;
    const std::string old = UserSection(0, "Keep me", 10, "3,1", true, true, true);
    folder.WriteDef(old);
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    // The disk is full: no new copy of the file can be written.
    testing_support::ScopedFileSizeLimit full(10);
    ASSERT_TRUE(algo.Delete(algo.GetID("Keep me")));  // its own rewrite fails the same way
    EXPECT_FALSE(algo.WriteDefFile());
    EXPECT_EQ(folder.DefText(), old);
}

TEST(AlgoDef, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    AlgoFolder folder;
    folder.WriteDef("; written by hand\r\n[ALGO0]\r\nName=A\r\nModulus=10\r\n[Stray]\r\nkey=value\r\n");
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    ASSERT_TRUE(algo.WriteDefFile());
    const std::string text = folder.DefText();
    EXPECT_EQ(text.find("[Stray]"), std::string::npos);
    EXPECT_NE(text.find("[ALGO0]\r\nName=A\r\n"), std::string::npos);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder.system.path())) {
        ++files;
        EXPECT_EQ(entry.path().filename(), "algo.def");
    }
    EXPECT_EQ(files, 1);
}

TEST(AlgoDef, SetupFindsTheFileThroughThePathLayer) {
    AlgoFolder folder;
    fs::create_directories(folder.system.file("Sys"));
    testing_support::WriteFile(folder.system.file("Sys/ALGO.DEF"), UserSection(0, "Found", 10, "1", true, true, true));
    setenv("BRIMVALE_DRIVE_Q", folder.system.path().c_str(), 1);
    for (const char* path : {"Q:\\sys", "Q:\\SYS\\"}) {
        TAlgo algo;
        algo.Setup(path, nullptr);
        EXPECT_EQ(algo.GetID("Found"), 0) << path;
        EXPECT_EQ(algo.GetDefFilePath(), folder.system.file("Sys/ALGO.DEF"));
    }
    unsetenv("BRIMVALE_DRIVE_Q");

    TAlgo plain;
    const std::string withSlash = folder.system.file("Sys") + "/";
    plain.Setup(withSlash.c_str(), nullptr);
    EXPECT_EQ(plain.GetID("Found"), 0);

    // A relative folder counts from the program folder, not from the current one.
    TAlgo relative;
    relative.Setup("system", nullptr);
    EXPECT_EQ(relative.GetDefFilePath(), platform::JoinPath(platform::ProgramFolder(), "system/algo.def"));
}

TEST(AlgoDef, NoFileGivesTheDefaultsAndTheFirstRewriteCreatesIt) {
    AlgoFolder folder;
    TAlgo algo;
    EXPECT_TRUE(algo.Setup(folder.system.path().c_str(), nullptr));
    EXPECT_EQ(algo.GetCount(), 6);
    EXPECT_FALSE(fs::exists(folder.DefPath()));
    EXPECT_TRUE(algo.Delete(0));
    EXPECT_NE(folder.DefText().find("[Version]\r\nVer=1.1\r\n"), std::string::npos);
}

TEST(AlgoDef, ReadDefFileRebuildsTheSetFromTheFile) {
    AlgoFolder folder;
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    folder.WriteDef(UserSection(0, "Later", 10, "1", true, true, true) + "[Modulo 43]\r\nenabled=0\r\n");
    EXPECT_TRUE(algo.ReadDefFile());
    EXPECT_EQ(Names(algo), (std::vector<std::string>{"Later", "Modulo 11", "Taiwan Modulo 11", "Tarn Vessa",
                                                      "MOD 36", "Taiwan Modulo 10"}));
}

TEST(AlgoDef, MalformedValuesLoadWhatTheyCanAndAreReported) {
    AlgoFolder folder;
    const std::string longName = "A name that runs on far beyond thirty-one characters";
    std::string fortyWeights;
    for (int i = 1; i <= 40; ++i) fortyWeights += std::to_string(i) + ",";
    folder.WriteDef("[ALGO0]\r\nName=" + longName +
                    "\r\nModulus=10\r\nWeights=1\r\n"
                    "[ALGO1]\r\nName=Huge\r\nModulus=123456789012345\r\nWeights=1,2,x,4\r\nSum=Maybe\r\n"
                    "[ALGO2]\r\nName=No modulus\r\n"
                    "[ALGO3]\r\nName=Many\r\nModulus=10\r\nWeights=" + fortyWeights + "\r\n");
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    ASSERT_GE(algo.GetCount(), 4);
    EXPECT_STREQ(algo.GetStruct(0)->Name, longName.substr(0, 31).c_str());
    EXPECT_EQ(algo.GetStruct(1)->Modulus, 2147483647);
    EXPECT_EQ(ActiveWeights(*algo.GetStruct(1)), (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(algo.GetStruct(1)->Products);
    EXPECT_EQ(algo.GetStruct(2)->Modulus, 0);
    EXPECT_EQ(ActiveWeights(*algo.GetStruct(3)).size(), 32u);

    const auto& problems = algo.GetDefFileProblems();
    EXPECT_TRUE(Mentions(problems, "[ALGO0]: the name"));
    EXPECT_TRUE(Mentions(problems, "[ALGO1]: the modulus 123456789012345"));
    EXPECT_TRUE(Mentions(problems, "[ALGO1]: the weights"));
    EXPECT_TRUE(Mentions(problems, "[ALGO1]: Sum \"Maybe\""));
    EXPECT_TRUE(Mentions(problems, "[ALGO2]: the modulus \"\" is not above 0"));
    EXPECT_TRUE(Mentions(problems, "[ALGO3]: more than 32 weights"));

    // A user algorithm without a usable modulus computes nothing.
    char data[] = "123";
    unsigned char out[10] = {};
    EXPECT_EQ(algo.Calc(2, data, out, sizeof out), 0);
}

TEST(AlgoDef, DamagedFilesNeverCrash) {
    const std::string damaged[] = {
        std::string("\0\0\0[ALGO0\r\nName=\xff\xfe\r\n", 20),
        "[ALGO0]\r\nName\r\n=x\r\nModulus=-2147483648\r\nWeights=,,,,\r\n",
        "[ALGO0]\r\nName=A\r\n[ALGO0]\r\nName=B\r\nModulus=10\r\n[ALGO1]\r\nName=" + std::string(5000, 'n') + "\r\n",
        "[ALGO0]\r\nName=A\r\nModulus=10\r\nWeights=" + std::string(5000, '9') + "\r\n",
        "[Modulo 43]\r\nenabled=99999999999999\r\n[Tarn Vessa]\r\nenabled=-1\r\n",
        "[ALGO0]\r\nName=T\r\nModulus=-5\r\nWeights=0\r\n[ALGO1]\r\nName=P\r\nModulus=-10\r\n",
    };
    for (const std::string& text : damaged) {
        AlgoFolder folder;
        folder.WriteDef(text);
        TAlgo algo;
        algo.Setup(folder.system.path().c_str(), nullptr);
        for (int id = 0; id < algo.GetCount(); ++id) {
            char data[] = "123456789012345";
            unsigned char out[10] = {};
            algo.Calc(id, data, out, sizeof out);
            EXPECT_LT(strnlen(reinterpret_cast<char*>(out), sizeof out), sizeof out);
        }
        EXPECT_TRUE(algo.WriteDefFile());
        TAlgo again;
        again.Setup(folder.system.path().c_str(), nullptr);
    }
}

}  // namespace
