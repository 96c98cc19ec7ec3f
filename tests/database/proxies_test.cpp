// The designer's automation clients against the real data source server, loaded by
// ProgID, and against a stand-in of the record selection library.
#include "database/IBvDataSource.h"
#include "database/IBvDatabase.h"
#include "database/IRecordForm.h"
#include "database/IVordLibUtils.h"
#include "database/bv_catalogue.h"

#include "platform/TXAuto.h"
#include "platform/automation.h"

#include "CountingDispatch.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Both servers are registered once for the suite, before the first fixture is built, because the
// constructor already binds the catalogue by ProgID. Each test then has its own folder, catalogue
// proxy and orders.csv.
class Proxies : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
        ASSERT_EQ(platform::RegisterServer(VORDLIB_STANDIN, error), S_OK) << error;
    }

    Proxies() {
        catalogue_.Bind(IBvDatabase::ProgId);
        catalogue_.Init();
        // The name holds the single byte 0xFC, not a UTF-8 pair, and the reading test expects that
        // byte back unchanged.
        WriteFile(folder_.file("orders.csv"), "007,M\xFCller,12\r\n008,Smith,3\r\n");
    }

    // A data source set up as the designer sets up a delimited text table.
    void openOrders(IBvDataSource& source) {
        // The catalogue first gives the source its object; the rest describes the table and must
        // come before Open, since ClearBvCalc throws on an open table. Columns are renamed by
        // position counted from 1, and the third is left alone, so it shows up as FIELD3.
        catalogue_.GetDataSet("TEXT", source);
        source.SetDatabaseName(folder_.path());
        source.SetTableName("orders.csv");
        source.ClearBvCalc();
        source.AddBvCalcDataSet(true, ',', '"');
        source.RenameField(1, "CODE");
        source.RenameField(2, "NAME");
        ASSERT_TRUE(source.ConnectDB());
        ASSERT_TRUE(source.Open());
    }

    // Members are destroyed in reverse order, so the catalogue proxy is gone before the folder; a
    // test's local sources go before both.
    TempDir folder_;
    IBvDatabase catalogue_;
};

TEST_F(Proxies, TheCatalogueAnswersThroughItsProxy) {
    // Every name in the list ends with CR LF, the last one included, so splitting on it leaves an
    // empty piece at the end.
    EXPECT_EQ(catalogue_.GetDrivers(), "TEXT\r\nEXCEL\r\n");
    EXPECT_EQ(catalogue_.GetDriverType("EXCEL"), 0);
    EXPECT_EQ(catalogue_.GetDriverType("TEXT"), 1);
    EXPECT_EQ(catalogue_.IsText("excel"), 0);
    EXPECT_EQ(catalogue_.IsText("TEXT"), 1);
    // Filters are counted from 0: with a count of 2, index 1 is the last one.
    EXPECT_EQ(catalogue_.GetFileTypeFilterCount("TEXT"), 2);
    EXPECT_EQ(catalogue_.GetFileTypeNameEx("TEXT", 1), "CSV (Comma Delimited) (*.csv)");
    EXPECT_EQ(catalogue_.GetFileTypeFilterEx("EXCEL", 0), "*.xls");
}

TEST_F(Proxies, ADataSourceIsWalkedThroughItsProxy) {
    IBvDataSource source;
    openOrders(source);
    EXPECT_EQ(source.GetTables(), "orders\r\n");
    EXPECT_EQ(source.GetFields(), "CODE\r\nNAME\r\nFIELD3\r\n");
    // Both start at -1 so that the checks prove the call wrote them.
    int16_t type = -1;
    int16_t length = -1;
    source.GetFieldData("NAME", type, length);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(length, 4095);
    std::string value;
    EXPECT_TRUE(source.First());
    EXPECT_TRUE(source.GetFieldValue("NAME", value));
    EXPECT_EQ(value, "M\xFC" "ller");
    // Taken on the first record, 007, before the walk moves on to 008; going back to it must make
    // CODE read 007 again.
    const int32_t bookmark = source.GetBookmark();
    EXPECT_TRUE(source.Next());
    EXPECT_FALSE(source.Next()) << "a status other than 0 fails the call";
    EXPECT_FALSE(source.GetFieldValue("NOSUCHFIELD", value));
    // value still held the name read earlier, so this shows that a failed read overwrites the
    // caller's string.
    EXPECT_EQ(value, "");
    source.GotoBookmark(bookmark);
    EXPECT_TRUE(source.GetFieldValue("CODE", value));
    EXPECT_EQ(value, "007");
    source.FreeBookmark(bookmark);
    // A freed bookmark throws, unlike a move past the end, which returns false. The record stays
    // the first one, as the failing Prior below shows.
    EXPECT_THROW(source.GotoBookmark(bookmark), TXAuto);
    EXPECT_TRUE(source.Prior() == false) << "at the first record";
    // The query is opened over the table without a Close between them. Its ? takes 008, which
    // leaves one record, so Last lands on Smith.
    EXPECT_TRUE(source.OpenSQL("SELECT NAME FROM \"orders.csv\" WHERE CODE = ?", {TVariant("008")}));
    EXPECT_TRUE(source.Last());
    EXPECT_TRUE(source.GetFieldValue("NAME", value));
    EXPECT_EQ(value, "Smith");
    source.Close();
    EXPECT_FALSE(source.GetFieldValue("NAME", value)) << "no table is open";
    source.DisconnectDB();

    // This source lists its fields itself instead of splitting on a separator, so GetFields
    // reports just the one that was added.
    IBvDataSource fixed;
    catalogue_.GetDataSet("TEXT", fixed);
    fixed.SetDatabaseName(folder_.path());
    fixed.SetTableName("orders");
    fixed.AddBvCalcDataSet(false, ',', '"');
    fixed.AddBvCalcField("CODE", 0, 3);
    // Nothing but ConnectDB separates this failing Open from the one that succeeds below.
    EXPECT_FALSE(fixed.Open()) << "not connected";
    EXPECT_TRUE(fixed.ConnectDB());
    EXPECT_TRUE(fixed.Open());
    EXPECT_EQ(fixed.GetFields(), "CODE\r\n");
}

TEST_F(Proxies, AMemberIsAskedByNameOnceForItsClass) {
    IBvDataSource a;
    openOrders(a);
    IBvDataSource b;
    openOrders(b);
    // The wrappers are bound in place of the real objects after both tables are open, so they
    // record just the calls made from here on.
    CountingDispatch first(a.Object());
    CountingDispatch second(b.Object());
    a.Bind(&first);
    b.Bind(&second);
    std::string value;
    a.GetFieldValue("CODE", value);
    // The count depends on what ran before: 0 if another test in this process already called
    // GetFieldValue, 1 if this one runs alone. Later checks therefore compare with asked, not with
    // a fixed number.
    const size_t asked = first.namesAsked.size();
    EXPECT_LE(asked, 1u) << "at most on the first call of the run";
    a.GetFieldValue("NAME", value);
    b.GetFieldValue("CODE", value);
    EXPECT_EQ(first.namesAsked.size(), asked) << "kept for the member";
    EXPECT_TRUE(second.namesAsked.empty()) << "and shared by every proxy of the class";
    EXPECT_TRUE(std::all_of(first.locales.begin(), first.locales.end(), [](LCID l) { return l == 1033; }));
    // The wrappers are locals declared after the proxies and are destroyed first, so the proxies
    // have to let go of them here.
    a.Unbind();
    b.Unbind();
}

TEST_F(Proxies, AFailingMemberIsThrownWithItsTextAndSource) {
    IBvDataSource source;
    openOrders(source);
    try {
        // The same call succeeds in openOrders, where the table is not open yet; here it must
        // throw, and the exception has to carry the server's code, text and source name.
        source.ClearBvCalc();
        FAIL() << "cleared an open table";
    } catch (const TXAuto& e) {
        EXPECT_EQ(e.Result(), E_UNEXPECTED);
        EXPECT_STREQ(e.what(), "Cannot perform this operation on an open dataset");
        EXPECT_EQ(e.Source(), "VORDLabel.BvDataSource");
    }
}

TEST_F(Proxies, WithoutTheServerTheCatalogueIsMissingAndNothingIsText) {
    testing_support::ScopedSettingsFolder empty;
    // The shared catalogue may be left over from earlier use, so it is released first; otherwise
    // CreateBvCatalogue could find it already made and never look for the server.
    ReleaseBvCatalogue();
    EXPECT_FALSE(CreateBvCatalogue());
    EXPECT_EQ(BvCatalogue(), nullptr);
    EXPECT_EQ(IsBvTextDriver("PARADOX"), 0);
    EXPECT_EQ(IsBvTextDriver("TEXT"), 0);
    // A new proxy is needed because catalogue_ was bound in the constructor, before the settings
    // folder was switched. After the failed Bind it must still count as unbound.
    IBvDatabase proxy;
    EXPECT_THROW(proxy.Bind(IBvDatabase::ProgId), TXAuto);
    EXPECT_FALSE(proxy.IsBound());
}

TEST_F(Proxies, WithTheServerTheCatalogueIsMadeOnce) {
    ReleaseBvCatalogue();
    ASSERT_TRUE(CreateBvCatalogue());
    IBvDatabase* made = BvCatalogue();
    ASSERT_NE(made, nullptr);
    // A second call reports success but keeps the first object, so pointers already handed out
    // stay valid until ReleaseBvCatalogue; made must not be used after that.
    EXPECT_TRUE(CreateBvCatalogue());
    EXPECT_EQ(BvCatalogue(), made);
    // PARADOX gives 1 here and 0 without the server, so a 0 can mean either a driver that is not
    // text or no catalogue at all.
    EXPECT_EQ(IsBvTextDriver("PARADOX"), 1);
    EXPECT_EQ(IsBvTextDriver("EXCEL"), 0);
    ReleaseBvCatalogue();
    EXPECT_EQ(BvCatalogue(), nullptr);
}

TEST_F(Proxies, TheRecordFormProxySendsTheContractsTypes) {
    IRecordForm form;
    form.Bind(IRecordForm::ProgId);
    form.SetLanguage(1);
    form.SetHelpFileName("VORD.CHM");
    form.SetPassword("early");
    form.SetDatabaseName(folder_.path());
    form.SetPdxPassword("secret");
    form.SetDatabaseFriendlyName("Orders");
    form.SetDriverName("BVDS:TEXT");
    form.SetTableName("orders");
    EXPECT_TRUE(form.Open());
    form.SetDlgPos("100,50");
    EXPECT_EQ(form.DlgPos(), "100,50");
    form.SetDlgSize("640,400");
    EXPECT_EQ(form.DlgSize(), "640,400");
    form.SetDlgColumnWidths("80,120");
    EXPECT_EQ(form.DlgColumnWidths(), "80,120");
    form.SetDlgColumnFields("\"CODE\",NAME");
    EXPECT_EQ(form.DlgColumnFields(), "\"CODE\",NAME");
    EXPECT_TRUE(form.Show()) << "an automation boolean -1 reads true";
    EXPECT_EQ(form.GetRecordCount(), 3);
    // The walk starts before the first record, so two steps reach record 2. One Prev returns to
    // record 1, and the next has nowhere to go.
    EXPECT_TRUE(form.Next());
    EXPECT_TRUE(form.Next());
    std::string value;
    EXPECT_TRUE(form.GetFieldValue("NAME", value));
    EXPECT_EQ(value, "NAME of record 2");
    EXPECT_FALSE(form.GetFieldValue("MISSING", value));
    EXPECT_TRUE(form.Prev());
    EXPECT_FALSE(form.Prev());
    form.Close();
    form.SetSQL("");
    EXPECT_FALSE(form.OpenSQL());

    // Binding the ProgID again yields the same object, so whatever one proxy sets, the other sees
    // too.
    IRecordForm other;
    other.Bind(IRecordForm::ProgId);
    EXPECT_EQ(other.Object(), form.Object()) << "the form is single-instance";
}

TEST_F(Proxies, TheShortcutProxySendsItsSevenArgumentsInOrder) {
    IVordLibUtils utilities;
    utilities.Bind(IVordLibUtils::ProgId);
    // The first argument names the file and the other six become its lines, so a swapped pair
    // shows up as swapped lines. The two integers differ, 3 and 2, to make that true for them as
    // well.
    utilities.CreateShortCut(folder_.file("VordLabel.lnk"), "/opt/vord/quorra3", "-log", "/opt/vord", 3,
                             "/opt/vord/quorra3.png", 2);
    EXPECT_EQ(ReadFile(folder_.file("VordLabel.lnk")), "/opt/vord/quorra3\n-log\n/opt/vord\n3\n/opt/vord/quorra3.png\n2\n");
}

}  // namespace
