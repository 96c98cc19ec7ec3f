// Values that Windows-1252 cannot hold (東京, an emoji) in each kind of table: each data
// set gives such a value as the table holds it (UTF-8), field by field and sub-field by
// sub-field, and nothing for a value it holds whole; the server answers it with status 6.
#include "TextTableFixture.h"

#include "datasource/TBvCalcDataSet.h"
#include "datasource/TExcelDataSet.h"
#include "datasource/TSqlQuery.h"
#include "datasource/calc_records.h"

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Every record's (value in Windows-1252, value as the table holds it when unheld) of a field.
std::vector<std::pair<std::string, std::optional<std::string>>> Values(TDataSet& table, const std::string& name) {
    std::vector<std::pair<std::string, std::optional<std::string>>> values;
    const TField* field = table.FindField(name);
    EXPECT_NE(field, nullptr) << name;
    if (!field) return values;
    for (table.First(); !table.Eof(); table.Next()) values.emplace_back(field->AsString(), table.UnheldValue(*field));
    return values;
}

using Expected = std::vector<std::pair<std::string, std::optional<std::string>>>;

class UnheldValues : public TextTableFixture {};

// A split line's values, its whole line and a sub-field of a value: only the parts that
// hold such characters are given, each character where its '?' stands (an emoji's two).
TEST_F(UnheldValues, TextTablesGiveThePartsTheirLinesHold) {
    write("shelf.csv", "1,Kaffee,M\xC3\xBCller\r\n2,\"\xE6\x9D\xB1\xE4\xBA\xAC, Tee\",x\r\n3,Tee \xF0\x9F\x98\x80,y\r\n");
    RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
    table_.SetTableName("shelf.csv");
    for (const auto& [name, offset] : {std::pair("START", 0), std::pair("TAIL", 3)}) {
        TField& field = table_.CreateField(name, TFieldType::ftString, 3, TFieldKind::fkCalculated);
        field.SetName(table_.Name() + name);
        RegisterCalcField(field, std::make_unique<TBvCalcField>("FIELD2", offset, offset == 0 ? 2 : 3));
    }
    table_.Open();
    EXPECT_EQ(Values(table_, "FIELD2"), (Expected{{"Kaffee", std::nullopt},
                                                {"??, Tee", "\xE6\x9D\xB1\xE4\xBA\xAC, Tee"},
                                                {"Tee ??", "Tee \xF0\x9F\x98\x80"}}));
    EXPECT_EQ(Values(table_, "FIELD3"), (Expected{{"M\xFCller", std::nullopt}, {"x", std::nullopt}, {"y", std::nullopt}}));
    EXPECT_EQ(Values(table_, "START"),
              (Expected{{"Ka", std::nullopt}, {"??", "\xE6\x9D\xB1\xE4\xBA\xAC"}, {"Te", std::nullopt}}));
    EXPECT_EQ(Values(table_, "TAIL"),
              (Expected{{"fee", std::nullopt}, {" Te", std::nullopt}, {" ??", " \xF0\x9F\x98\x80"}}));
    const TField* line = table_.Fields().front();
    table_.First();
    table_.Next();
    EXPECT_EQ(table_.UnheldValue(*line), "2,\"\xE6\x9D\xB1\xE4\xBA\xAC, Tee\",x");
}

// A letter written with a combining accent (e and U+0301) is two characters of its line,
// as the file writes them: values and sub-fields are cut there and composed once cut, so
// that no accent moves a field. An accent that composes with nothing is still given as
// the table holds it.
TEST_F(UnheldValues, TextTablesCutAtTheCharactersTheirFilesWrite) {
    write("menu.csv", "1,Cafe\xCC\x81,M\x75\xCC\x88sli\r\n2,Cafx\xCC\x81,Tee\r\n");
    RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
    table_.SetTableName("menu.csv");
    TField& field = table_.CreateField("TAIL", TFieldType::ftString, 2, TFieldKind::fkCalculated);
    field.SetName(table_.Name() + "TAIL");
    RegisterCalcField(field, std::make_unique<TBvCalcField>("FIELD3", 1, 2));
    table_.Open();
    EXPECT_EQ(Values(table_, "FIELD2"), (Expected{{"Caf\xE9", std::nullopt}, {"Cafx?", "Cafx\xCC\x81"}}));
    EXPECT_EQ(Values(table_, "FIELD3"), (Expected{{"M\xFCsli", std::nullopt}, {"Tee", std::nullopt}}));
    EXPECT_EQ(Values(table_, "TAIL"), (Expected{{"\xFC", std::nullopt}, {"ee", std::nullopt}}));
}

// A fixed-width table in UTF-8 (CODE 6 at 0, NAME 10 at 6, PRICE 6 at 16) whose accents
// are a letter and a combining mark: its sub-fields stand where the file writes them.
// A sub-field that begins at an accent gives the accent as the table holds it.
TEST_F(UnheldValues, AFixedWidthTableIsCutBeforeItsAccentsAreComposed) {
    write("MENU.TXT", testing_support::ReadFile(testing_support::TestDataFolder() + "/corpus/MENU.TXT"));
    RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(false, ',', '"'));
    table_.SetTableName("MENU.TXT");
    for (const auto& [name, offset, length] : {std::tuple("CODE", 0, 6), std::tuple("NAME", 6, 10),
                                               std::tuple("PRICE", 16, 6), std::tuple("MARK", 10, 1)}) {
        TField& field = table_.CreateField(name, TFieldType::ftString, length, TFieldKind::fkCalculated);
        field.SetName(table_.Name() + name);
        RegisterCalcField(field, std::make_unique<TBvCalcField>("", offset, length));
    }
    table_.Open();
    EXPECT_EQ(Values(table_, "CODE"), (Expected{{"B-100 ", std::nullopt}, {"B-200 ", std::nullopt}, {"B-300 ", std::nullopt}}));
    EXPECT_EQ(Values(table_, "NAME"),
              (Expected{{"Caf\xE9     ", std::nullopt}, {"M\xFCsli    ", std::nullopt}, {"Tea       ", std::nullopt}}));
    EXPECT_EQ(Values(table_, "PRICE"), (Expected{{"4.20  ", std::nullopt}, {"2.75  ", std::nullopt}, {"1.10  ", std::nullopt}}));
    EXPECT_EQ(Values(table_, "MARK"), (Expected{{"?", "\xCC\x81"}, {"l", std::nullopt}, {" ", std::nullopt}}));
}

// A query over such a table holds its values too, and gives them as the table does.
TEST_F(UnheldValues, AQueryGivesWhatItsTableHolds) {
    write("shelf.csv", "1,Kaffee\r\n2,\xE6\x9D\xB1\xE4\xBA\xAC Tee\r\n");
    RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
    RegisterRenameField(table_, 1, "POS", 0);
    RegisterRenameField(table_, 2, "ITEM", 0);
    table_.SetTableName("shelf.csv");
    table_.Open();
    TSqlQuery query("Query");
    query.SetDataSet(&table_);
    query.SetAlias("shelf.csv");
    query.SetSQL("SELECT ITEM, POS FROM \"shelf.csv\" ORDER BY POS DESC");
    query.Open();
    EXPECT_EQ(Values(query, "ITEM"),
              (Expected{{"?? Tee", "\xE6\x9D\xB1\xE4\xBA\xAC Tee"}, {"Kaffee", std::nullopt}}));
    EXPECT_EQ(Values(query, "POS"), (Expected{{"2", std::nullopt}, {"1", std::nullopt}}));
}

// A workbook's cells, a shared string and an inline one alike.
TEST(UnheldWorkbookValues, CellsGiveWhatTheWorkbookHolds) {
    TBvDatabase connection("Workbook");
    connection.SetDriver(TBvDbDriver::bdkExcel);
    connection.SetFileName(testing_support::TestDataFolder() + "/excel/unheld.xlsx");
    connection.SetConnected(true);
    TExcelDataSet table("Sheet");
    table.SetDatabaseName("Workbook");
    table.SetTableName("Shelf");
    table.Open();
    EXPECT_EQ(Values(table, "ITEM"), (Expected{{"Kaffee", std::nullopt},
                                               {"Tee", std::nullopt},
                                               {"?? Tee", "\xE6\x9D\xB1\xE4\xBA\xAC Tee"},
                                               {"Zucker", std::nullopt}}));
    EXPECT_EQ(Values(table, "NOTE"), (Expected{{"M\xFCller", std::nullopt},
                                               {"\xC6r\xF8", std::nullopt},
                                               {"??", "\xE6\x9D\xB1\xE4\xBA\xAC"},
                                               {"", std::nullopt}}));
}

}  // namespace
