// Schema files of text tables as the writer leaves them and the reader takes them back.
#include "database/TFieldArray.h"
#include "database/TVordDatabase.h"
#include "database/ascii_schema.h"

#include "platform/profile.h"

#include "DatabaseTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using database_test::Owner;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// Checks the schema files that describe text tables: what WriteAsciiSchema puts in them, where
// AsciiSchemaFile places them and what ReadAsciiSchema takes back. The fixture opens a delimited
// text database on a temporary folder, since the writer finds its folder, separator and layout in
// that database. A case then writes a field list and looks at the result, key by key through
// value() or as raw text. Tear-down closes the database before the shared database state is reset.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildDriverList();
        database_.DriverType = "ASCIIDRV";
        database_.Alias = folder_.path();
        database_.Delimited = true;
        ASSERT_TRUE(OpenLabelDatabase(database_, nullptr, nullptr));
    }
    void TearDown() override {
        database_.Close();
        database_test::ResetDatabaseState();
    }

    std::string value(const std::string& file, const std::string& section, const std::string& key) {
        char buffer[255];
        GetPrivateProfileString(section.c_str(), key.c_str(), "<none>", buffer, sizeof buffer, file.c_str());
        return buffer;
    }
    static TFieldArray fields(std::initializer_list<TVordField> list) {
        TFieldArray array;
        for (const TVordField& field : list) array.Add(field);
        return array;
    }

    database_test::PrivateOdbc odbc_;
    TempDir folder_;
    Owner owner_;
    // Takes the address of owner_, so it has to stay declared after it: members are built in this
    // order and destroyed in reverse.
    TVordDatabase database_{&owner_};
};

TEST_F(SchemaTest, DelimitedOffsetsRunOnAndFixedOnesAreTheFieldsOwn) {
    // The offsets 2 and 10 leave gaps on purpose. Delimited, they are ignored and B starts at 5,
    // the width of A; fixed, they are written as given.
    const TFieldArray ab = fields({TVordField(1, "A", 5, 2), TVordField(2, "B", 3, 10)});
    WriteAsciiSchema(database_, ab, "orders.txt");
    const std::string file = folder_.file("ORDERS.SCH");
    EXPECT_EQ(value(file, "orders.txt", "Field1"), "A,CHAR,5,0,0");
    EXPECT_EQ(value(file, "orders.txt", "Field2"), "B,CHAR,3,0,5");
    EXPECT_EQ(value(file, "orders.txt", "FileType"), "VARYING");
    EXPECT_EQ(value(file, "orders.txt", "CharSet"), "DBWINUS0");

    database_.Delimited = false;
    WriteAsciiSchema(database_, ab, "orders.txt");
    EXPECT_EQ(value(file, "orders.txt", "Field1"), "A,CHAR,5,0,2");
    EXPECT_EQ(value(file, "orders.txt", "Field2"), "B,CHAR,3,0,10");
    EXPECT_EQ(value(file, "orders.txt", "FileType"), "FIXED");
}

TEST_F(SchemaTest, ARewriteKeepsTheCharSetAndDropsFieldsPastTheNewCount) {
    const std::string file = folder_.file("DATA.SCH");
    WriteFile(file, "[DATA]\nCharSet=ascii\n");
    WriteAsciiSchema(database_, fields({{1, "A", 1, 0}, {2, "B", 1, 0}, {3, "C", 1, 0}, {4, "D", 1, 0}}), "DATA");
    // Two fields replace four in the same section, so Field3 and Field4 have to be deleted, not
    // just left unwritten, or the reader would still find them.
    WriteAsciiSchema(database_, fields({{1, "A", 1, 0}, {2, "B", 1, 0}}), "DATA");
    EXPECT_EQ(value(file, "DATA", "CharSet"), "ascii");
    EXPECT_EQ(value(file, "DATA", "Field3"), "<none>");
    TFieldArray read;
    EXPECT_EQ(ReadAsciiSchema(file, "DATA", read), "A,B");
}

TEST_F(SchemaTest, TheSchemaFileIsTheTablesNameWithoutATrailingTextExtension) {
    struct Case {
        const char* table;
        const char* expected;
    } cases[] = {
        {"DATA.CSV", "DATA.SCH"},    {"DATA", "DATA.SCH"},          {"orders.txt", "ORDERS.SCH"},
        {"my.Csv", "MY.SCH"},        {"a.txt.old", "A.TXT.OLD.SCH"}, {"x.csv.txt", "X.CSV.SCH"},
    };
    // One extension at most is dropped, and only from the end: "x.csv.txt" keeps its ".csv", while
    // "a.txt.old" ends in neither and is kept whole.
    for (const Case& c : cases) EXPECT_EQ(AsciiSchemaFile("/some/Folder", c.table), std::string("/some/Folder/") + c.expected) << c.table;
    // An existing file whose name differs in case is the one written.
    WriteFile(folder_.file("items.sch"), "");
    EXPECT_EQ(AsciiSchemaFile(folder_.path(), "items.txt"), folder_.file("items.sch"));
}

TEST_F(SchemaTest, NamesWithCommasQuotesOrBlanksAreQuotedAndReadBack) {
    WriteAsciiSchema(database_, fields({{1, "Last, first", 20, 0}, {2, "say \"hi\"", 4, 0}, {3, "plain", 2, 0}}), "P");
    const std::string file = folder_.file("P.SCH");
    EXPECT_EQ(value(file, "P", "Field1"), "\"Last, first\",CHAR,20,0,0");
    TFieldArray read;
    // The returned list joins the names without quotes, so its first comma belongs to a name. The
    // count of the array tells that there are three fields.
    EXPECT_EQ(ReadAsciiSchema(file, "P", read), "Last, first,say \"hi\",plain");
    ASSERT_EQ(read.GetItemsInContainer(), 3);
    EXPECT_EQ(read[1].Width, 4);
    EXPECT_EQ(read[1].Offset, 20);
    EXPECT_EQ(read[2].Type, 1);
}

TEST_F(SchemaTest, TheServersTextDriverGetsTabAndBlankAsEscapes) {
    struct Case {
        const char* driver;
        char separator;
        const char* expected;
    } cases[] = {{"ASCIIDRV", '\t', "\t"}, {"TEXT", '\t', "\\t"}, {"TEXT", ' ', "\\s"}, {"TEXT", ';', ";"}};
    for (const Case& c : cases) {
        database_.DriverType = c.driver;
        database_.Separator = c.separator;
        // The cases share S.SCH, so the separator of the case before must be replaced. A raw tab
        // left from the first would make the search for "\\t" fail in the second.
        WriteAsciiSchema(database_, fields({{1, "A", 1, 0}}), "S");
        const std::string text = ReadFile(folder_.file("S.SCH"));
        const std::string line = std::string("Separator=") + c.expected;
        const size_t at = text.find(line);
        ASSERT_NE(at, std::string::npos) << c.driver << text;
        // The line has to end right after the value; a find alone would also accept a longer
        // separator that begins the same way.
        EXPECT_TRUE(text[at + line.size()] == '\r' || text[at + line.size()] == '\n') << c.driver << text;
    }
}

}  // namespace
