// Plug-in libraries named in the registry's machine part: loading, order, calls,
// and libraries that break the contract.
#include "AlgoTestSupport.h"

#include "platform/paths.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include <dlfcn.h>

using algo_testing::AlgoFolder;
using algo_testing::CalcByName;
using algo_testing::Names;

namespace {

constexpr const char* kKey = "SOFTWARE\\Brimvale\\VordLabel\\3.0\\Verixs";

void SetString(HKEY key, const char* name, const std::string& value) {
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                            uint32_t(value.size() + 1)),
              ERROR_SUCCESS);
}

// Names the libraries as the installer does; a null count leaves "NumVerixModules" out.
void Register(const char* count, const std::vector<std::pair<std::string, std::string>>& files) {
    HKEY key = 0;
    ASSERT_EQ(platform::CreateMachineKeyForSetup(kKey, &key), ERROR_SUCCESS);
    if (count) SetString(key, "NumVerixModules", count);
    for (const auto& [name, file] : files) SetString(key, name.c_str(), file);
    RegCloseKey(key);
}

std::string Plugin(const char* name) { return platform::JoinPath(platform::ProgramFolder(), name); }

bool IsLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

const std::vector<std::string> kBuiltins{"Modulo 43", "Modulo 11", "Taiwan Modulo 11",
                                         "Tarn Vessa", "MOD 36",    "Taiwan Modulo 10"};

std::vector<std::string> BuiltinsAnd(std::vector<std::string> plugins) {
    std::vector<std::string> names = kBuiltins;
    names.insert(names.end(), plugins.begin(), plugins.end());
    return names;
}

TEST(Plugins, NoKeyLoadsNothingAndCreatesNoKey) {
    AlgoFolder folder;
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    EXPECT_EQ(Names(algo), kBuiltins);
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST(Plugins, NoCountOrCountZeroLoadsNothing) {
    for (const char* count : {static_cast<const char*>(nullptr), "0", "-3", "two"}) {
        AlgoFolder folder;
        Register(count, {{"VerixFile1", "verix_test_ab.so"}});
        TAlgo algo;
        algo.Setup(folder.system.path().c_str(), nullptr);
        EXPECT_EQ(Names(algo), kBuiltins) << (count ? count : "no count");
        EXPECT_FALSE(IsLoaded(Plugin("verix_test_ab.so")));
    }
}

TEST(Plugins, LastLibraryFirstEachInReverseOrder) {
    AlgoFolder folder;
    Register("2", {{"VerixFile1", "verix_test_ab.so"}, {"VerixFile2", "verix_test_c.so"}});
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    EXPECT_EQ(Names(algo), BuiltinsAnd({"C", "B", "A"}));

    const int b = algo.GetID("B");
    EXPECT_TRUE(algo.IsPredefined(b));
    EXPECT_EQ(algo.GetStruct(b)->Modulus, kPluginAlgorithm);
    EXPECT_EQ(algo.GetStruct(b)->Description, "");
    EXPECT_EQ(algo.GetCDLen(b), 2);

    // The library is called with the name's index in its own list.
    auto rb = CalcByName(algo, "B", "123");
    EXPECT_EQ(rb.result, 1);
    EXPECT_EQ(rb.out, "ab1");
    EXPECT_EQ(CalcByName(algo, "A", "123").out, "ab0");
    EXPECT_EQ(CalcByName(algo, "C", "123").out, "c0");
    EXPECT_EQ(CalcByName(algo, "A", "fail").result, 0);

    // A plain re-read keeps the user and built-in part only.
    algo.ReadDefFile();
    EXPECT_EQ(Names(algo), kBuiltins);
    algo.Setup(folder.system.path().c_str(), nullptr);
    EXPECT_EQ(Names(algo), BuiltinsAnd({"C", "B", "A"}));
}

TEST(Plugins, BrokenLibrariesAreSkipped) {
    AlgoFolder folder;
    testing_support::WriteFile(folder.system.file("not-a-library.so"), "plain text");
    Register("6", {{"VerixFile1", "missing.so"},
                   {"VerixFile2", "verix_test_noentry.so"},
                   {"VerixFile3", folder.system.file("not-a-library.so")},
                   {"VerixFile4", "verix_test_nocalc.so"},
                   {"VerixFile5", ""},
                   {"VerixFile6", "verix_test_c.so"}});
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    EXPECT_EQ(Names(algo), BuiltinsAnd({"C", "D"}));
    EXPECT_FALSE(IsLoaded(Plugin("verix_test_noentry.so")));
    // A library without "CalcCheckDigit" gives no check digit.
    auto d = CalcByName(algo, "D", "123");
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.out, "");
    EXPECT_EQ(CalcByName(algo, "C", "1").result, 1);
}

TEST(Plugins, OnlyNumberedFilesUpToTheCountAreLoaded) {
    AlgoFolder folder;
    Register("2000000000", {{"VerixFile01", "verix_test_ab.so"},
                            {"verixfile2", "verix_test_c.so"},
                            {"VerixFile", "verix_test_ab.so"}});
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    EXPECT_EQ(Names(algo), BuiltinsAnd({"C"}));

    AlgoFolder other;
    Register("1", {{"VerixFile1", "verix_test_c.so"}, {"VerixFile2", "verix_test_ab.so"}});
    TAlgo one;
    one.Setup(other.system.path().c_str(), nullptr);
    EXPECT_EQ(Names(one), BuiltinsAnd({"C"}));
}

// Names without a terminator, a count beyond the names written, overlong names and
// an unterminated output are all taken as far as they are sound.
TEST(Plugins, ContractBreakingPluginIsContained) {
    AlgoFolder folder;
    Register("1", {{"VerixFile1", "verix_test_unruly.so"}});
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    EXPECT_EQ(Names(algo), BuiltinsAnd({std::string(31, 'x'), "E", "Unruly algorithm with a name fa"}));
    for (const char* name : {"E", "Unruly algorithm with a name fa"}) {
        auto r = CalcByName(algo, name, "1");
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.out, std::string(9, 'Z'));
    }
}

TEST(Plugins, PathsGoThroughThePathLayer) {
    AlgoFolder folder;
    setenv("BRIMVALE_DRIVE_P", platform::ProgramFolder().c_str(), 1);
    Register("2", {{"VerixFile1", "P:\\VERIX_TEST_AB.SO"}, {"VerixFile2", Plugin("verix_test_c.so")}});
    TAlgo algo;
    algo.Setup(folder.system.path().c_str(), nullptr);
    unsetenv("BRIMVALE_DRIVE_P");
    EXPECT_EQ(Names(algo), BuiltinsAnd({"C", "B", "A"}));
}

TEST(Plugins, LibrariesStayLoadedForTheSetsLifetime) {
    AlgoFolder folder;
    Register("2", {{"VerixFile1", "verix_test_silent.so"}, {"VerixFile2", "verix_test_ab.so"}});
    {
        TAlgo algo;
        EXPECT_TRUE(IsLoaded(Plugin("verix_test_ab.so")));
        // A library that introduces no algorithm is let go at once.
        EXPECT_FALSE(IsLoaded(Plugin("verix_test_silent.so")));
    }
    EXPECT_FALSE(IsLoaded(Plugin("verix_test_ab.so")));
}

}  // namespace
