/*
 * Checks how records registered on a text table turn its lines into calculated fields and back. A
 * split record decides whether a line is cut at separators or left whole, sub-field records cut
 * slices from the line or from a named field, and rename records change or hide fields when the
 * table opens. Tests register these records on the closed table, write a small file, open it and
 * compare the fields. For edits the path is reversed: the sub-fields' values are put into the
 * line, which Post stores.
 */
#include "TextTableFixture.h"

#include "datasource/calc_records.h"

#include <memory>

namespace {

class CalcRecords : public TextTableFixture {
protected:
    // A sub-field as the server makes one: a calculated string field owned by the table,
    // named after it, with its record registered.
    TField& addSubField(const std::string& name, const std::string& source, int32_t offset, int32_t len) {
        TField& field = table_.CreateField(name, TFieldType::ftString, len, TFieldKind::fkCalculated);
        // The table's name in front keeps the component name apart from those of other tables, and
        // ClearCalc's effect is later checked by looking for this name.
        field.SetName(table_.Name() + name);
        RegisterCalcField(field, std::make_unique<TBvCalcField>(source, offset, len));
        return field;
    }

    void splitBy(bool delimited) {
        RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(delimited, ',', '"'));
    }

    // Records have to be registered before this call, since opening applies them. The table is
    // named without its extension.
    void open(const std::string& bytes) {
        write("t.txt", bytes);
        table_.SetTableName("t");
        table_.Open();
    }
};

TEST_F(CalcRecords, ASubFieldShowsItsSliceOfTheLine) {
    struct Case {
        int32_t offset;
        int32_t len;
        const char* value;
    };
    splitBy(false);
    // The line has ten characters, at offsets 0 to 9. Offset 8 with length 3 is cut short to IJ,
    // while offset 12 lies past the end and gives null, not an empty string.
    const std::vector<Case> cases = {{5, 3, "FGH"}, {8, 3, "IJ"}, {12, 3, "<null>"}, {0, 1, "A"}};
    for (size_t i = 0; i < cases.size(); ++i) addSubField("S" + std::to_string(i), "", cases[i].offset, cases[i].len);
    open("ABCDEFGHIJ\r\n");
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(column(table_, "S" + std::to_string(i))[0], cases[i].value) << cases[i].offset;
    EXPECT_EQ(visibleFields(table_), (std::vector<std::string>{"S0", "S1", "S2", "S3"})) << "LINE is hidden";
    EXPECT_EQ(column(table_, "LINE")[0], "ABCDEFGHIJ");
}

TEST_F(CalcRecords, SubFieldsSliceANamedSourceAndAreComputedBeforeTheTablesEvent) {
    splitBy(true);
    // The second value of the first line is X12Y, so offset 1 with length 2 gives 12. A source
    // that does not exist gives null in each record instead of an error.
    addSubField("CODE", "FIELD2", 1, 2);
    addSubField("NONE", "NOSUCHFIELD", 0, 2);
    std::vector<std::string> seen;
    table_.OnCalcFields = [&](TDataSet& table) { seen.push_back(table.FindField("CODE")->AsString()); };
    open("a,X12Y\r\nb,Z34\r\n");
    EXPECT_EQ(column(table_, "CODE"), (std::vector<std::string>{"12", "34"}));
    EXPECT_EQ(column(table_, "NONE"), (std::vector<std::string>{"<null>", "<null>"}));
    EXPECT_EQ(seen.front(), "12");
    EXPECT_EQ(visibleFields(table_), (std::vector<std::string>{"FIELD1", "FIELD2", "CODE", "NONE"}))
        << "split fields stay visible, computed by the table itself";
}

// Even sub-fields of the whole line need a split record, made with splitBy(false).
TEST_F(CalcRecords, WithoutASplitRecordSubFieldsStayNull) {
    addSubField("S", "", 0, 3);
    open("ABCDEF\r\n");
    EXPECT_EQ(column(table_, "S")[0], "<null>");
}

TEST_F(CalcRecords, RenamesCountFieldsFromOnePastTheHiddenLineOfASplitTable) {
    splitBy(true);
    // LINE has index 0, so 2 means the second split field. An empty name hides the field, and an
    // index past the last one is ignored.
    RegisterRenameField(table_, 2, "PRICE", 0);
    RegisterRenameField(table_, 1, "", 0);
    RegisterRenameField(table_, 9, "NOWHERE", 0);
    open("a,b,c\r\n");
    EXPECT_EQ(visibleFields(table_), (std::vector<std::string>{"PRICE", "FIELD3"}));
    EXPECT_EQ(column(table_, "PRICE")[0], "b");
    EXPECT_EQ(column(table_, "FIELD1")[0], "a") << "a hidden field is still readable by name";
    EXPECT_EQ(table_.FieldDefs()[2].Name, "PRICE") << "its definition is renamed with it";
    table_.Close();

    // Also drops the pending renames, so the next open starts afresh.
    ClearCalc(table_, true);
    RegisterRenameField(table_, 1, "TEXT", 20);
    open("a,b,c\r\n");
    EXPECT_EQ(visibleFields(table_), (std::vector<std::string>{"TEXT"})) << "without a split, index 1 is LINE";
    EXPECT_EQ(table_.FindField("TEXT")->Size(), 20);
}

TEST_F(CalcRecords, ASecondRecordForTheSameTableOrFieldIsRefused) {
    splitBy(true);
    EXPECT_EQ(failure([&] { splitBy(false); }), "Dataset tag already set");
    TField& field = addSubField("S", "", 0, 1);
    EXPECT_EQ(failure([&] { RegisterCalcField(field, std::make_unique<TBvCalcField>("", 1, 1)); }),
              "Field tag already set");
}

TEST_F(CalcRecords, ASubFieldPastTheLongestLineIsRefused) {
    table_.SetMaxStrLen(20);
    struct Case {
        int32_t offset;
        int32_t len;
        bool taken;
    };
    // The limit is 20: 15 + 5 fits exactly, 15 + 6 = 21 does not, and a negative offset or length
    // is refused even where the sum would fit.
    for (const Case& c : std::vector<Case>{{15, 5, true}, {15, 6, false}, {-1, 2, false}, {0, -1, false}}) {
        TField& field = table_.CreateField("S", TFieldType::ftString, 1, TFieldKind::fkCalculated);
        const std::string error =
            failure([&] { RegisterCalcField(field, std::make_unique<TBvCalcField>("", c.offset, c.len)); });
        EXPECT_EQ(error.empty(), c.taken) << c.offset << "+" << c.len << ": " << error;
        // A refused field was not registered, so it has to be freed by hand; either way the next
        // round can create S again.
        if (c.taken)
            ClearCalc(table_, true);  // frees the registered sub-field
        else
            table_.FreeField(field);
    }
    TField& field = table_.CreateField("S", TFieldType::ftString, 1, TFieldKind::fkCalculated);
    EXPECT_EQ(failure([&] { RegisterCalcField(field, std::make_unique<TBvCalcField>("", 18, 5)); }),
              "Sub-field 'S' at offset 18 with length 5 does not fit in 20 characters");
}

TEST_F(CalcRecords, ClearCalcThenOpenShowsThePlainFields) {
    splitBy(true);
    addSubField("S", "", 0, 1);
    RegisterRenameField(table_, 1, "X", 0);
    open("a,b\r\n");
    EXPECT_EQ(failure([&] { ClearCalc(table_, true); }), "Cannot perform this operation on an open dataset");
    table_.Close();
    ClearCalc(table_, true);
    EXPECT_EQ(table_.FindComponent(table_.Name() + "S"), nullptr) << "the sub-field is freed";
    table_.Open();
    EXPECT_EQ(visibleFields(table_), (std::vector<std::string>{"LINE"}));
    EXPECT_EQ(column(table_, "LINE")[0], "a,b");
}

// Close detaches the sub-field but neither frees it nor drops its record, so the same object
// serves the next open.
TEST_F(CalcRecords, SubFieldsStayRegisteredAcrossCloseAndOpen) {
    splitBy(false);
    TField& field = addSubField("S", "", 1, 2);
    open("abc\r\n");
    table_.Close();
    EXPECT_EQ(field.DataSet(), nullptr) << "detached while closed";
    table_.Open();
    EXPECT_EQ(field.DataSet(), &table_);
    EXPECT_EQ(field.AsString(), "bc");
}

// Walks through the three ways a write can meet a line: inside it, past its end, and on a new
// record.
TEST_F(CalcRecords, SubFieldWritesBuildTheLine) {
    splitBy(false);
    table_.SetReadWrite(true);
    addSubField("A", "", 0, 3);
    addSubField("B", "", 3, 2);
    addSubField("FAR", "", 8, 2);
    open("ABCDEFGHIJ\r\nABC\r\n");

    table_.Edit();
    table_.FindField("A")->SetAsString("x");
    table_.Post();
    EXPECT_EQ(column(table_, "LINE")[0], "x  DEFGHIJ") << "padded with blanks to the sub-field's length";

    table_.Last();
    table_.Edit();
    // The slice starts at 8 and the line ABC ends at 3, so five blanks fill the gap. YZW is cut to
    // the length of 2.
    table_.FindField("FAR")->SetAsString("YZW");
    table_.Post();
    EXPECT_EQ(column(table_, "LINE")[1], "ABC     YZ") << "a short line is filled with blanks up to the slice";

    table_.Append();
    // A new record starts with an empty line, and the line grows only as far as the slices
    // written: 3 + 2 characters, as FAR is left alone.
    table_.FindField("A")->SetAsString("abc");
    table_.FindField("B")->SetAsString("de");
    table_.Post();
    EXPECT_EQ(column(table_, "LINE")[2], "abcde");
    table_.Close();
    EXPECT_EQ(read("t.txt"), "x  DEFGHIJ\r\nABC     YZ\r\nabcde\r\n");
}

}  // namespace
