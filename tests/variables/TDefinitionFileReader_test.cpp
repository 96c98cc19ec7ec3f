/*
 * Tests how the definition files of a system folder become the global formats, currencies and
 * default pictures, the known help ids and a desktop's blocks of object defaults. The tests put
 * files into a temporary folder, load them, and look at the lists, the reader's problem list and
 * the files left on disk. Unusable entries are dropped or cut short and reported, while a missing
 * FORMATS.DEF or a path that is no file ends the load with a TXOwl. DEFVER.DV decides whether
 * stored object defaults survive a load. The last test goes the whole way through TDeskTop::Load,
 * with the folder taken from the registry.
 */
#include "FunctionsTestSupport.h"
#include "services/TDeskTop.h"
#include "services/TVordProfile.h"
#include "platform/TXOwl.h"
#include "platform/global_memory.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "variables/TDefPicture.h"
#include "variables/TDefinitionFileReader.h"
#include "variables/TEuroCurrency.h"
#include "variables/TEuroOperator.h"
#include "variables/TPicture.h"
#include "variables/definition_files.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// The least a load needs: without FORMATS.DEF it throws, so tests about the other files write this
// one first.
constexpr char MinimalFormats[] = "[FORMAT0]\nID=0\nName=All\nCodes=1..255\n";

class DefinitionFilesTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        desk_.SystemDir = system_.path();
    }
    // The lists and the profile cache are global and outlive the fixture, so they are emptied here
    // to keep one test's entries out of the next.
    void TearDown() override {
        ClearApplicationFormats();
        DefaultPictures().clear();
        Currencies().clear();
        ReleaseProfileCache();
        FunctionTest::TearDown();
    }
    void Write(const char* name, std::string_view content) { WriteFile(system_.file(name), content); }
    void ReadAll() {
        // Tests rewrite files at the same paths between two loads, so cached content has to go
        // before reading again.
        ReleaseProfileCache();
        reader_.ReadPictures(desk_);
        reader_.ReadDefinitions(desk_);
    }
    // Builds the four bytes of DEFVER.DV, lowest first: 260 is 0x104 and gives 04 01 00 00. The
    // braces make a string of four characters, so the zero bytes count towards its length.
    static std::string Version(int32_t version) {
        const auto v = static_cast<uint32_t>(version);
        return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    }
    // The object-default files, each holding its name.
    void WriteObjectDefaults() {
        for (int kind = 0; kind < TDeskTop::ObjectDefaultKinds; ++kind)
            Write(TDefinitionFileReader::ObjectDefaultsFile(kind), TDefinitionFileReader::ObjectDefaultsFile(kind));
    }
    // Adds 1 for each object-default file that still exists; 0 means the load removed them all,
    // ObjectDefaultKinds that it kept them all.
    int ObjectDefaultFilesLeft() const {
        int left = 0;
        for (int kind = 0; kind < TDeskTop::ObjectDefaultKinds; ++kind)
            left += std::filesystem::exists(system_.file(TDefinitionFileReader::ObjectDefaultsFile(kind)));
        return left;
    }

    TempDir system_;
    TDeskTop desk_;
    TDefinitionFileReader reader_;
};

TEST_F(DefinitionFilesTest, ShippedFilesReadWithoutProblems) {
    for (const char* name : {"FORMATS.DEF", "EURO.DEF", "PICTURES.DEF", "DEFVER.DV"})
        std::filesystem::copy_file(platform::JoinPath(platform::ProgramFolder(), std::string("system/") + name),
                                   system_.file(name));
    ReadAll();
    EXPECT_TRUE(reader_.GetProblems().empty()) << reader_.GetProblems().front();
    EXPECT_NE(FindFormatById(ApplicationFormats(), TFormat::Ean128CharsId), nullptr);
    ASSERT_FALSE(Currencies().empty());
    EXPECT_EQ(Currencies().front().Symbol, "\x80");
    ASSERT_NE(TEuroOperator::FindCurrency("DEM"), nullptr);
    EXPECT_DOUBLE_EQ(TEuroOperator::FindCurrency("DEM")->Rate, 1.95583);
    ASSERT_FALSE(DefaultPictures().empty());
    for (const TDefPicture& picture : DefaultPictures()) {
        // The check gets a copy, so the entry in the global list stays as it was read.
        std::string text = picture.Picture;
        EXPECT_TRUE(TPicture::Create(picture.PictureType)->IsValidPicture(text, true)) << picture.Picture;
    }
    EXPECT_EQ(ReadFile(system_.file("DEFVER.DV")), Version(260));
}

TEST_F(DefinitionFilesTest, CurrenciesWithoutAUsableRateAreLeftOut) {
    Write("FORMATS.DEF", MinimalFormats);
    // Of the seven, EUR and DEM stay, DEM with the blanks around its rate ignored. ZERO, MINUS,
    // TEXT, COMMA and the one without a name are dropped with one problem apiece, which makes the
    // five.
    Write("EURO.DEF", "[GENERAL]\nnCurrencies=7\n"
                      "[CURRENCY1]\nName=EUR\n"
                      "[CURRENCY2]\nName=ZERO\nRate=0\n"
                      "[CURRENCY3]\nName=MINUS\nRate=-2\n"
                      "[CURRENCY4]\nName=TEXT\nRate=abc\n"
                      "[CURRENCY5]\nName=COMMA\nRate=1,95583\n"
                      "[CURRENCY6]\nRate=2\n"
                      "[CURRENCY7]\nName=DEM\nSymbol=DM\nRate= 1.95583 \n");
    ReadAll();
    ASSERT_EQ(Currencies().size(), 2u);
    EXPECT_EQ(Currencies()[0].Symbol, "EUR") << "no Symbol: the name";
    EXPECT_EQ(Currencies()[0].Rate, 1.0) << "no Rate: 1";
    EXPECT_EQ(Currencies()[1].Symbol, "DM");
    EXPECT_EQ(reader_.GetProblems().size(), 5u);
    // Problems come in file order: ZERO, MINUS, TEXT, then COMMA at index 3. A decimal comma makes
    // the rate unusable; it is not read as 1.
    EXPECT_NE(reader_.GetProblems()[3].find("1,95583"), std::string::npos);

    // A conversion into a currency that was left out fails; nothing divides by 0.
    TVar* amount = Var(1, "Amount", "5");
    TVar* out = Var(2, "Zero");
    auto* euro = Add(new TEuroOperator(&label_, 1), {amount}, {out});
    euro->InCurrency = "ZERO";
    euro->Targets = {TEuroVar{"EUR", "", out, 2, {}}};
    EXPECT_EQ(euro->Evaluate(), 1065);

    // The count is capped at 1000 and that is the first problem reported; numbers without a
    // section add no currency.
    Write("EURO.DEF", "[GENERAL]\nnCurrencies=99999\n[CURRENCY1]\nName=EUR\n");
    ReadAll();
    EXPECT_EQ(Currencies().size(), 1u);
    ASSERT_FALSE(reader_.GetProblems().empty());
    EXPECT_NE(reader_.GetProblems().front().find("read as 1000"), std::string::npos);
}

TEST_F(DefinitionFilesTest, PicturesOfNoKnownTypeAreLeftOut) {
    Write("FORMATS.DEF", MinimalFormats);
    // Type 9 is unknown and entry 3 has no picture text, so both are dropped and reported. Entry 4
    // therefore moves up to index 1.
    Write("PICTURES.DEF", "[Default pictures]\nNumber of pictures=4\n"
                          "PictureType1=1\nPicture1=DD.MM.YY\n"
                          "PictureType2=9\nPicture2=??\n"
                          "PictureType3=2\n"
                          "PictureType4=2\nPicture4=HH:MM\nJustOutput4=1\n");
    ReadAll();
    ASSERT_EQ(DefaultPictures().size(), 2u);
    EXPECT_EQ(DefaultPictures()[1].Picture, "HH:MM");
    EXPECT_TRUE(DefaultPictures()[1].JustOutput);
    EXPECT_EQ(reader_.GetProblems().size(), 2u);
}

TEST_F(DefinitionFilesTest, FormatsAreRequired) {
    try {
        ReadAll();
        FAIL() << "no FORMATS.DEF";
    } catch (const TXOwl& e) {
        EXPECT_EQ(e.TextId(), 1063);
    }
    // Ranges stop at the last code; a list that ends in something else is reported.
    Write("FORMATS.DEF", "[FORMAT0]\nID=0\nCodes=1..99999\n[FORMAT1]\nID=1\nCodes=48..57,65;66\n");
    ReadAll();
    ASSERT_EQ(ApplicationFormats().size(), 2u);
    EXPECT_EQ(ApplicationFormats()[0]->AllowedCount(), 255);
    // Only 48..57 counts, which is ten codes: the 65 is lost too, because a semicolon follows it
    // where a comma or the end is expected. The format itself is kept.
    EXPECT_EQ(ApplicationFormats()[1]->AllowedCount(), 10);
    ASSERT_EQ(reader_.GetProblems().size(), 1u);
    EXPECT_NE(reader_.GetProblems()[0].find("FORMAT1"), std::string::npos);
}

// A definition file that is there but is no file (a FIFO nobody writes, a folder) fails the
// load at once, naming the file and what it is; a FIFO read as missing would hide why the
// run lacks its entries. APPI.DEF, which the application start reads, is needed whole.
TEST_F(DefinitionFilesTest, ADefinitionFileThatIsNoFileFailsTheLoad) {
    Write("FORMATS.DEF", MinimalFormats);
    // Empty files are acceptable here. They exist so that every name in the cases can be renamed
    // aside and put back.
    for (const char* name : {"PICTURES.DEF", "XHELPS.DEF", "EURO.DEF"}) Write(name, "");
    struct Case {
        const char* name;
        bool fifo;
        const char* reason;
    };
    const Case cases[] = {
        {"PICTURES.DEF", true, "it is a FIFO, not a file"}, {"XHELPS.DEF", true, "it is a FIFO, not a file"},
        {"EURO.DEF", false, "Is a directory"},             {"FORMATS.DEF", true, "it is a FIFO, not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = system_.file(c.name);
        // The good file is set aside and restored after the round, so just one name is bad at a
        // time.
        std::filesystem::rename(path, path + ".kept");
        if (c.fifo) {
            // Opening a FIFO for reading normally waits for a writer, and there is none here; a
            // load that simply opened it would hang instead of throwing.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(path);
        }
        try {
            ReadAll();
            ADD_FAILURE() << "read";
        } catch (const TXOwl& e) {
            // The text id is the same as for a missing FORMATS.DEF; only the detail tells which
            // file failed and why.
            EXPECT_EQ(e.TextId(), 1063);
            EXPECT_EQ(e.Detail(), std::string(c.name) + " cannot be read: " + path + ": " + c.reason);
        }
        std::filesystem::remove(path);
        std::filesystem::rename(path + ".kept", path);
    }
    // With all files back in place the load must go through again, so the failures left nothing
    // behind that blocks it.
    ReadAll();

    const std::string appi = system_.file("APPI.DEF");
    try {
        // The second argument says whether the file is required: with true a missing one throws,
        // with false it is accepted.
        CheckDefinitionFile(appi, true);
        ADD_FAILURE() << "a missing APPI.DEF";
    } catch (const TXOwl& e) {
        EXPECT_EQ(e.Detail(), "APPI.DEF cannot be read: " + appi + ": No such file or directory");
    }
    EXPECT_NO_THROW(CheckDefinitionFile(appi, false));
}

TEST_F(DefinitionFilesTest, HelpIdsStopAtTheFirstGap) {
    Write("FORMATS.DEF", MinimalFormats);
    // ID3 is missing, so reading ends after ID2 and 7004 stays unknown although it is in the file.
    Write("XHELPS.DEF", "[HelpIDs]\nID1=7001\nID2=7002\nID4=7004\n");
    ReadAll();
    EXPECT_TRUE(ErrorStack().IsKnownId(7001));
    EXPECT_TRUE(ErrorStack().IsKnownId(7002));
    EXPECT_FALSE(ErrorStack().IsKnownId(7004));
}

TEST_F(DefinitionFilesTest, MissingVersionFileIsAMismatch) {
    Write("FORMATS.DEF", MinimalFormats);
    WriteObjectDefaults();
    ReadAll();
    EXPECT_EQ(ObjectDefaultFilesLeft(), 0);
    EXPECT_EQ(ReadFile(system_.file("DEFVER.DV")), Version(260));
    // The files are removed before they could be read, so no block is allocated for any kind.
    for (HGLOBAL block : desk_.ObjectDefaults) EXPECT_EQ(block, 0u);
    // Defaults stored afterwards stay at the next start.
    WriteObjectDefaults();
    // The first load wrote DEFVER.DV with 260, so this one finds a matching version and leaves the
    // files alone.
    ReadAll();
    EXPECT_EQ(ObjectDefaultFilesLeft(), TDeskTop::ObjectDefaultKinds);
}

TEST_F(DefinitionFilesTest, OtherVersionRemovesTheObjectDefaults) {
    Write("FORMATS.DEF", MinimalFormats);
    // Two ways to mismatch: a whole number that differs, and a file of two bytes. The short one
    // holds the first bytes of 260 but still counts as another version. Its length is given
    // explicitly to make the string exactly two bytes.
    for (const std::string& version : {Version(259), std::string("\x04\x01", 2)}) {
        WriteObjectDefaults();
        Write("DEFVER.DV", version);
        ReadAll();
        EXPECT_EQ(ObjectDefaultFilesLeft(), 0);
        EXPECT_EQ(ReadFile(system_.file("DEFVER.DV")), Version(260));
    }
}

TEST_F(DefinitionFilesTest, ObjectDefaultsAreReadIntoBlocks) {
    Write("FORMATS.DEF", MinimalFormats);
    Write("DEFVER.DV", Version(260));
    std::string barcode(1500, '\0');
    // The bytes run from 1 to 251 and repeat, so none is zero and padding or shifted data would
    // show in the comparison.
    for (size_t i = 0; i < barcode.size(); ++i) barcode[i] = static_cast<char>(i % 251 + 1);
    Write("DB.DOB", barcode);
    Write("DT.DOB", "text defaults");
    ReadAll();
    // Blocks are indexed by object kind: 3 is filled from DT.DOB and 5 from DB.DOB.
    const HGLOBAL text = desk_.ObjectDefaults[3];
    const HGLOBAL bar = desk_.ObjectDefaults[5];
    EXPECT_EQ(desk_.ObjectDefaults[0], 0u) << "no DR.DOB";
    ASSERT_NE(text, 0u);
    ASSERT_NE(bar, 0u);
    // The block size depends on the kind, not on the file: 13 bytes of text sit in 512 with zeros
    // behind them, and the 1500 bytes of DB.DOB are cut to 1024.
    EXPECT_EQ(GlobalSize(text), 512u);
    EXPECT_EQ(GlobalSize(bar), 1024u);
    const auto* textBytes = static_cast<const char*>(GlobalLock(text));
    EXPECT_EQ(std::string(textBytes, 13), "text defaults");
    EXPECT_EQ(std::string(textBytes + 13, 512 - 13), std::string(512 - 13, '\0'));
    GlobalUnlock(text);
    const auto* barBytes = static_cast<const char*>(GlobalLock(bar));
    EXPECT_EQ(std::string(barBytes, 1024), barcode.substr(0, 1024));
    GlobalUnlock(bar);
}

// Only meaningful where permissions apply: the superuser may write anywhere.
TEST_F(DefinitionFilesTest, ReadOnlyFolderKeepsTheObjectDefaults) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to the superuser";
    Write("FORMATS.DEF", MinimalFormats);
    Write("DEFVER.DV", Version(260));
    WriteObjectDefaults();
    // Without write permission on the folder no entry can be created or deleted in it, but its
    // files can still be opened and read.
    std::filesystem::permissions(system_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ReadAll();
    // Write permission comes back before the checks, so that the temporary folder's contents can
    // be deleted afterwards whatever they find.
    std::filesystem::permissions(system_.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ObjectDefaultFilesLeft(), TDeskTop::ObjectDefaultKinds);
    EXPECT_NE(desk_.ObjectDefaults[0], 0u);
}

// The settings load reads the definition files through the reader installed for it.
TEST_F(DefinitionFilesTest, SettingsLoadReadsTheDefinitionFiles) {
    // The installed reader is a static setting shared by all desktops; it is reset to null below
    // so that it does not stay in force for later tests.
    TDeskTop::SetDefinitionFiles(&DefinitionFileReader());
    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Brimvale\\QK\\3.0\\DESKTOP", 0, "", 0,
                             KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string folder = system_.path();
    RegSetValueEx(key, "System directory", 0, REG_SZ, reinterpret_cast<const uint8_t*>(folder.data()),
                  static_cast<uint32_t>(folder.size()));
    RegCloseKey(key);

    // A fresh desktop, because desk_ already has its folder from SetUp and this one must get it
    // from the registry.
    TDeskTop desk;
    EXPECT_THROW(desk.Load(), TXOwl) << "no FORMATS.DEF";
    // A load that throws leaves the flag false, and the same object can be loaded again once the
    // files are there.
    EXPECT_FALSE(desk.SettingsLoaded);

    Write("FORMATS.DEF", MinimalFormats);
    Write("EURO.DEF", "[GENERAL]\nnCurrencies=1\n[CURRENCY1]\nName=EUR\n");
    Write("PICTURES.DEF", "[Default pictures]\nNumber of pictures=1\nPictureType1=1\nPicture1=DD.MM.YY\n");
    Write("DT.DOB", "text");
    // Without a matching version the load would delete DT.DOB, and the block checked at the end
    // would stay 0.
    Write("DEFVER.DV", Version(260));
    // Load is called directly here, not through ReadAll, so the cache has to be dropped by hand
    // after the files were written.
    ReleaseProfileCache();
    desk.Load();
    TDeskTop::SetDefinitionFiles(nullptr);
    EXPECT_TRUE(desk.SettingsLoaded);
    EXPECT_EQ(ApplicationFormats().size(), 1u);
    EXPECT_EQ(Currencies().size(), 1u);
    EXPECT_EQ(DefaultPictures().size(), 1u);
    EXPECT_NE(desk.ObjectDefaults[3], 0u);
}

}  // namespace
