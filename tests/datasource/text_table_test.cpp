/*
 * Checks the table over a text file, in which each line is a record: finding the file, line ends
 * and encodings, moves and bookmarks, splitting, writing back, events, passwords and error texts.
 * The tests write a file into a temporary folder, open the fixture's table_ on it and compare
 * either the fields or the bytes of the file afterwards. Changes live in the open table, and when
 * they reach the file depends on the operation and the table's size, so several tests read the
 * file both before and after Close(). Settings are made while the table is closed unless a test is
 * about changing them on an open one.
 */
#include "TextTableFixture.h"

#include "datasource/TBvDatabases.h"
#include "datasource/calc_records.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

#include <sys/stat.h>

namespace {

using TextTable = TextTableFixture;

TEST_F(TextTable, TheTableNameFindsItsFileInTheConnectionsFolderOnly) {
    write("orders.TXT", "from txt\r\n");
    write("orders.CSV", "from csv\r\n");
    write("Items.csv", "items\r\n");
    struct Case {
        const char* tableName;
        const char* line;  // the first line, or the failure's text
    };
    // The message names the last candidate tried, the one with .CSV added.
    const std::string missing = "File " + folder_.file("missing.CSV") + " does not exist.";
    // A bare name is matched whatever its case and finds the .TXT before the .CSV; a name with its
    // extension picks that file. A name holding a slash or backslash is refused before any file is
    // looked for, so a table cannot leave the folder.
    const std::vector<Case> cases = {
        {"orders", "from txt"},
        {"orders.csv", "from csv"},
        {"ORDERS", "from txt"},
        {"items", "items"},
        {"missing", missing.c_str()},
        {"../orders", "Invalid table name '../orders'"},
        {"sub/orders", "Invalid table name 'sub/orders'"},
        {"..\\orders", "Invalid table name '..\\orders'"},
    };
    for (const Case& c : cases) {
        table_.SetTableName(c.tableName);
        const std::string error = failure([&] { table_.Open(); });
        // Success and failure share the loop: an empty text means that the open worked and the
        // line is compared, otherwise the text itself is.
        if (error.empty()) {
            EXPECT_EQ(table_.FindField("LINE")->AsString(), c.line) << c.tableName;
            table_.Close();
        } else {
            EXPECT_EQ(error, c.line) << c.tableName;
            EXPECT_FALSE(table_.Active());
        }
    }
}

TEST_F(TextTable, TableNamesListTextFilesThenCsvFiles) {
    for (const char* name : {"orders.TXT", "b.txt", "orders.CSV", "a.csv", "notes.md"}) write(name, "x\r\n");
    // A directory with a matching extension must not be listed as a table.
    std::filesystem::create_directory(folder_.file("folder.txt"));
    // Extensions are dropped and each group is sorted by itself, so "orders" appears twice: once
    // for the .TXT, once for the .CSV. notes.md is left out.
    EXPECT_EQ(connection_.GetTableNames(), (std::vector<std::string>{"b", "orders", "a", "orders"}));

    connection_.SetConnected(false);
    EXPECT_EQ(connection_.GetTableNames().size(), 4u) << "connected for the listing";
    EXPECT_FALSE(connection_.Connected()) << "and disconnected again";

    TBvDatabase nowhere("Nowhere");
    // The listing of a missing folder is empty, with no error, just like the connect below.
    nowhere.SetFileName(folder_.file("no such folder"));
    EXPECT_TRUE(nowhere.GetTableNames().empty());
    nowhere.SetConnected(true);
    EXPECT_FALSE(nowhere.Connected()) << "a missing folder leaves the connection disconnected, without an error";
}

TEST_F(TextTable, LinesEndAtCrLfCrOrLfAndAreWrittenBackWithCrLf) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // CR LF counts as one end, a lone CR or LF as one too, and an end at the very end of the file
    // adds no empty record. An empty line reads as null. A NUL byte ends the data, the following
    // line included; that case gives its length, 18, because the literal would otherwise stop at
    // the NUL.
    const std::vector<Case> cases = {
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "<null>", "b"}},
        {"one\n", {"one"}},
        {std::string("before\0after\r\nnext", 18), {"before"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        write("t.txt", c.bytes);
        table_.SetTableName("t");
        table_.Open();
        EXPECT_EQ(column(table_, "LINE"), c.lines) << c.bytes;
        EXPECT_EQ(table_.RecordCount(), static_cast<int32_t>(c.lines.size()));
        table_.Close();
    }

    // Three kinds of line end and none at the end: one edited line is enough to rewrite the whole
    // file with CR LF throughout, also after the last line.
    write("t.txt", "a\r\nb\rc\nd");
    table_.SetReadWrite(true);
    table_.Open();
    table_.Edit();
    table_.FindField("LINE")->SetAsString("A");
    table_.Post();
    EXPECT_EQ(read("t.txt"), "A\r\nb\r\nc\r\nd\r\n");
    table_.Close();
}

// A file in UTF-8 (by its mark, or valid UTF-8 beyond ASCII) reads as Windows-1252, what
// that lacks as '?'; a write keeps the file's encoding and mark, and a file holding
// characters that Windows-1252 lacks, or accents written as a letter and a combining mark,
// is never written, so that none is lost or changed. Other files stand as they are.
TEST_F(TextTable, Utf8FilesReadAsWindows1252AndAreWrittenBackInUtf8) {
    // A case is a file's bytes, the lines expected from it and the bytes after an edit; an empty
    // last member stands for a file that must stay untouched.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        std::string written;  // after the first line is edited to "Zo\xEB"; empty: refused
    };
    // The mark is not part of the first line but is still there after writing. The two characters
    // of the fourth case take three bytes each and read as one '?' each. The combining accent
    // reads as the single byte \xE9, and writing that back would change the file's bytes, so it is
    // refused.
    const Case cases[] = {
        {"UTF-8", "M\xC3\xBCller\r\nx\r\n", {"M\xFCller", "x"}, "Zo\xC3\xAB\r\nx\r\n"},
        {"marked", "\xEF\xBB\xBF\xC3\x86r\xC3\xB8\r\nx\r\n", {"\xC6r\xF8", "x"}, "\xEF\xBB\xBFZo\xC3\xAB\r\nx\r\n"},
        {"Windows-1252", "M\xFCller\r\n\xC6r\xF8\r\n", {"M\xFCller", "\xC6r\xF8"}, "Zo\xEB\r\n\xC6r\xF8\r\n"},
        {"beyond Windows-1252", "M\xC3\xBCller\r\n\xE6\x9D\xB1\xE4\xBA\xAC\r\n", {"M\xFCller", "??"}, ""},
        {"combining accent", "x\r\nCafe\xCC\x81\r\n", {"x", "Caf\xE9"}, ""},
    };
    for (const Case& c : cases) {
        write("t.txt", c.bytes);
        table_.SetReadWrite(true);
        table_.SetTableName("t");
        table_.Open();
        EXPECT_EQ(column(table_, "LINE"), c.lines) << c.name;
        // Read-write was asked for above, but after the open the property tells whether this file
        // can be written without loss.
        EXPECT_EQ(table_.ReadWrite(), !c.written.empty()) << c.name;
        if (table_.ReadWrite()) {
            // The edit is meant for the first line, wherever reading the column has left the
            // cursor.
            table_.First();
            table_.Edit();
            table_.FindField("LINE")->SetAsString("Zo\xEB");
            table_.Post();
        } else {
            EXPECT_EQ(failure([&] { table_.Edit(); }), "Cannot modify a read-only dataset") << c.name;
        }
        table_.Close();
        // Also compared for the refused files, whose bytes must be the same after the close.
        EXPECT_EQ(read("t.txt"), c.written.empty() ? c.bytes : c.written) << c.name;
    }
}

TEST_F(TextTable, AnEmptyFileIsAtEndOfDataAtOnce) {
    write("empty.txt", "");
    // Splitting takes the number of values from the first line. Without one there is nothing to
    // count, so no FIELD1 appears and only the hidden LINE is left.
    RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
    table_.SetTableName("empty");
    table_.Open();
    EXPECT_TRUE(table_.Eof());
    EXPECT_TRUE(table_.Bof());
    EXPECT_EQ(table_.RecNo(), 0);
    ASSERT_EQ(table_.Fields().size(), 1u) << "no split fields, only the line";
    EXPECT_FALSE(table_.Fields()[0]->Visible());
}

TEST_F(TextTable, MovesSetBeginningAndEndOfData) {
    write("t.txt", "1\r\n2\r\n3\r\n");
    table_.SetTableName("t");
    table_.Open();
    // Taken once and used throughout: the field object stays the same and shows the value of
    // whichever record is current.
    const TField& line = *table_.FindField("LINE");
    EXPECT_EQ(line.AsString(), "1");
    EXPECT_TRUE(table_.Bof());
    EXPECT_EQ(table_.RecNo(), 1);
    // A move before the first record stays on it, so the value is still "1".
    table_.Prior();
    EXPECT_TRUE(table_.Bof());
    EXPECT_EQ(line.AsString(), "1");
    table_.Next();
    table_.Next();
    // Two moves reach the third and last record, but standing on it is not the end yet; a loop
    // that stopped here would miss it.
    EXPECT_FALSE(table_.Eof());
    EXPECT_EQ(line.AsString(), "3");
    table_.Next();
    EXPECT_TRUE(table_.Eof()) << "only a move past the last record ends the data";
    EXPECT_EQ(line.AsString(), "3");
    table_.First();
    table_.Last();
    // Last() reports the end at once, unlike reaching the same record with Next().
    EXPECT_TRUE(table_.Eof());
    EXPECT_EQ(line.AsString(), "3");
    table_.Prior();
    EXPECT_EQ(line.AsString(), "2");
    table_.SetRecNo(3);
    EXPECT_EQ(line.AsString(), "3") << "RecNo set to the number of lines makes the last line current";
    EXPECT_EQ(table_.RecNo(), 3);
    // Out of range for three lines: the call neither throws nor moves, so the position stays at 3.
    table_.SetRecNo(9);
    EXPECT_EQ(table_.RecNo(), 3) << "other numbers are ignored";
}

TEST_F(TextTable, BookmarksFollowTheirLineThroughInsertsAndDeletes) {
    write("t.txt", "1\r\n2\r\n3\r\n");
    table_.SetReadWrite(true);
    table_.SetTableName("t");
    table_.Open();
    table_.SetRecNo(3);
    // Lines get tags 1, 2, 3 when loaded, and a bookmark is such a tag and not a position. The two
    // are equal only until a line is inserted or deleted.
    const TBookmark third = *table_.GetBookmark();
    EXPECT_EQ(third, 3);
    table_.First();
    table_.Insert();
    table_.FindField("LINE")->SetAsString("0");
    table_.Post();
    // The new first line is record 1 but carries tag 4, so no older bookmark can come to mean it.
    EXPECT_EQ(*table_.GetBookmark(), 4) << "a new line takes the next tag";
    table_.GotoBookmark(third);
    EXPECT_EQ(table_.FindField("LINE")->AsString(), "3");
    // Tag 3 now sits at record 4, because the insert has pushed its line down by one.
    EXPECT_EQ(table_.RecNo(), 4);
    table_.Delete();
    EXPECT_EQ(table_.FindField("LINE")->AsString(), "2") << "deleting the last line steps back";
    // The tag went with its line and is not passed on to another, so an old bookmark fails instead
    // of landing elsewhere.
    EXPECT_EQ(failure([&] { table_.GotoBookmark(third); }), "Bookmark not found");
    EXPECT_EQ(column(table_, "LINE"), (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(TextTable, ASplitTableTakesItsValueCountFromTheFirstLine) {
    // The first line has three values, so there are three fields. "x,y" leaves FIELD3 null, the
    // fourth value of "1,2,3,4" has no field, and empty values read as null.
    write("t.txt", "a,b,c\r\nx,y\r\n1,2,3,4\r\n,,\r\n");
    RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
    table_.SetTableName("t");
    table_.Open();
    EXPECT_EQ(visibleFields(table_), (std::vector<std::string>{"FIELD1", "FIELD2", "FIELD3"}));
    EXPECT_EQ(column(table_, "FIELD3"), (std::vector<std::string>{"c", "<null>", "3", "<null>"}));
    EXPECT_EQ(column(table_, "FIELD1"), (std::vector<std::string>{"a", "x", "1", "<null>"}));
    EXPECT_EQ(column(table_, "LINE"), (std::vector<std::string>{"a,b,c", "x,y", "1,2,3,4", ",,"}))
        << "the hidden line is still readable";
}

TEST_F(TextTable, SplitValuesKeepQuotedSeparatorsAndDoubledDelimiters) {
    struct Case {
        const char* line;
        char separator;
        char delimiter;
        std::vector<std::string> values;
    };
    // Quotes protect a separator and a doubled quote stands for one, while an empty quoted value
    // is null like any empty one. With '\0' as delimiter quotes are plain characters, so the comma
    // inside them cuts. A separator at the end of a line adds one more, empty value.
    const std::vector<Case> cases = {
        {"\"a,b\",c", ',', '"', {"a,b", "c"}},
        {"\"say \"\"hi\"\"\",x", ',', '"', {"say \"hi\"", "x"}},
        {"\"\",x", ',', '"', {"<null>", "x"}},
        {"\"a,b\",c", ',', '\0', {"\"a", "b\"", "c"}},
        {"a;b;'c;d'", ';', '\'', {"a", "b", "c;d"}},
        {"a\tb\t", '\t', '"', {"a", "b", "<null>"}},
    };
    for (const Case& c : cases) {
        write("t.txt", std::string(c.line) + "\r\n");
        // Takes away the splitting of the round before, so that each case starts with its own
        // separator and delimiter only.
        ClearCalc(table_, true);
        RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(true, c.separator, c.delimiter));
        table_.SetTableName("t");
        table_.Open();
        std::vector<std::string> values;
        for (size_t k = 1; k <= c.values.size(); ++k) values.push_back(column(table_, "FIELD" + std::to_string(k))[0]);
        EXPECT_EQ(values, c.values) << c.line;
        // One field beyond the expected ones must not exist, otherwise too many values would go
        // unnoticed.
        EXPECT_EQ(table_.FindField("FIELD" + std::to_string(c.values.size() + 1)), nullptr) << c.line;
        table_.Close();
    }
}

TEST_F(TextTable, ASplitTableIsReadOnlyWhateverReadWriteSays) {
    write("t.txt", "a,b\r\n");
    table_.SetReadWrite(true);
    RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
    // Already false before the open: registering the splitting overrides the read-write setting
    // made just above it.
    EXPECT_FALSE(table_.ReadWrite());
    table_.SetTableName("t");
    table_.Open();
    EXPECT_EQ(failure([&] { table_.Edit(); }), "Cannot modify a read-only dataset");
    EXPECT_EQ(failure([&] { table_.Append(); }), "Cannot modify a read-only dataset");
    // Deleting is refused with a text of its own, different from the one for edit and append.
    EXPECT_EQ(failure([&] { table_.Delete(); }), "TTextDataSet is a ReadOnly dataset.");
}

TEST_F(TextTable, SmallTablesAreWrittenAtEachPostLargerOnesAtClose) {
    // After the append the tables have 11 and 100 records. The smaller one is in the file as soon
    // as Post() returns; the larger one is held back until Close(), which saves rewriting it at
    // each post.
    for (int lines : {10, 99}) {
        std::string bytes;
        for (int i = 1; i <= lines; ++i) bytes += std::to_string(i) + "\r\n";
        write("t.txt", bytes);
        table_.SetReadWrite(true);
        table_.SetTableName("t");
        table_.Open();
        table_.Append();
        table_.FindField("LINE")->SetAsString("new");
        table_.Post();
        EXPECT_EQ(*table_.GetBookmark(), lines + 1);
        EXPECT_EQ(read("t.txt"), lines < 99 ? bytes + "new\r\n" : bytes) << lines << " lines";
        table_.Close();
        EXPECT_EQ(read("t.txt"), bytes + "new\r\n") << lines << " lines";
    }
}

TEST_F(TextTable, WholeRecordsAreAddedBeforeTheCurrentOrAfterTheLastAndWrittenAtClose) {
    write("t.txt", "1\r\n2\r\n");
    table_.SetReadWrite(true);
    table_.SetTableName("t");
    table_.Open();
    // Makes the second line current, so the insert has to go between the two.
    table_.Next();
    table_.InsertRecord({"1.5"});
    EXPECT_EQ(table_.FindField("LINE")->AsString(), "1.5") << "the new record is current";
    EXPECT_EQ(table_.RecNo(), 2);
    EXPECT_EQ(*table_.GetBookmark(), 3) << "a new line takes the next tag";
    table_.AppendRecord({"3"});
    EXPECT_EQ(table_.RecNo(), 4);
    // An empty list still adds a record: it becomes the empty line at the end of the file.
    table_.AppendRecord({});
    // Unlike Post() on a table this small, adding whole records writes nothing yet.
    EXPECT_EQ(read("t.txt"), "1\r\n2\r\n") << "a small table waits for the close too";
    table_.Close();
    EXPECT_EQ(read("t.txt"), "1\r\n1.5\r\n2\r\n3\r\n\r\n");

    table_.SetReadWrite(false);
    table_.Open();
    EXPECT_EQ(failure([&] { table_.AppendRecord({"x"}); }), "Cannot modify a read-only dataset");
    EXPECT_EQ(table_.RecordCount(), 5);
    // The refused record must not leave the table in insert mode or add to its count.
    EXPECT_EQ(table_.State(), TDataSetState::dsBrowse);
}

TEST_F(TextTable, EventsRunAroundOpenCloseMovesAndRefresh) {
    write("t.txt", "1\r\n2\r\n");
    std::vector<std::string> seen;
    // Makes a handler that notes its name and the current line, so one list shows both the order
    // of events and whether each ran before or after the move. It writes "-" when there is no
    // record to read.
    const auto note = [&seen](const char* name) {
        return [&seen, name](TDataSet& set) {
            seen.push_back(std::string(name) + ":" + (set.IsEmpty() ? "-" : set.FindField("LINE")->AsString()));
        };
    };
    table_.BeforeOpen = note("BeforeOpen");
    table_.AfterOpen = note("AfterOpen");
    table_.BeforeClose = note("BeforeClose");
    table_.AfterClose = note("AfterClose");
    table_.BeforeScroll = note("BeforeScroll");
    table_.AfterScroll = note("AfterScroll");
    table_.BeforeRefresh = note("BeforeRefresh");
    table_.AfterRefresh = note("AfterRefresh");
    table_.SetTableName("t");
    // Runs one action against an emptied list and returns a copy, so that each check sees the
    // events of its own action alone.
    const auto step = [&](const std::function<void()>& action) {
        seen.clear();
        action();
        return seen;
    };
    using Seen = std::vector<std::string>;
    EXPECT_EQ(step([&] { table_.Open(); }), (Seen{"BeforeOpen:-", "AfterOpen:1", "AfterScroll:1"}));
    EXPECT_EQ(step([&] { table_.Next(); }), (Seen{"BeforeScroll:1", "AfterScroll:2"}));
    // This move starts on the last record and only finds the end: the line stays 2, yet
    // AfterScroll still runs. The next one starts at the end already, so it stops after
    // BeforeScroll.
    EXPECT_EQ(step([&] { table_.Next(); }), (Seen{"BeforeScroll:2", "AfterScroll:2"}));
    EXPECT_EQ(step([&] { table_.Next(); }), (Seen{"BeforeScroll:2"})) << "nothing moves at the end";
    EXPECT_EQ(step([&] { table_.SetRecNo(1); }), (Seen{"BeforeScroll:2", "AfterScroll:1"}));
    EXPECT_EQ(step([&] { table_.Last(); }), (Seen{"BeforeScroll:1", "AfterScroll:2"}));
    // A refresh runs its own pair of events and no scroll events, and it stays on the same record.
    EXPECT_EQ(step([&] { table_.Refresh(); }), (Seen{"BeforeRefresh:2", "AfterRefresh:2"}));
    EXPECT_EQ(step([&] { table_.Close(); }), (Seen{"BeforeClose:2", "AfterClose:-"}));

    // Replaces the noting handler; its exception has to reach the caller of Open() with the text
    // unchanged.
    table_.BeforeOpen = [](TDataSet&) { throw std::runtime_error("not now"); };
    EXPECT_EQ(failure([&] { table_.Open(); }), "not now");
    EXPECT_FALSE(table_.Active()) << "a handler that refuses the open keeps the table closed";
}

TEST_F(TextTable, DeletesAreWrittenAtClose) {
    write("t.txt", "1\r\n2\r\n3\r\n");
    table_.SetReadWrite(true);
    table_.SetTableName("t");
    table_.Open();
    table_.Next();
    table_.Delete();
    EXPECT_EQ(table_.FindField("LINE")->AsString(), "3");
    // Three lines would be few enough for a post to write at once, but a delete waits for the
    // close.
    EXPECT_EQ(read("t.txt"), "1\r\n2\r\n3\r\n");
    table_.Close();
    EXPECT_EQ(read("t.txt"), "1\r\n3\r\n");
}

TEST_F(TextTable, ALineLongerThanMaxStrLenReadsCutAndIsNotWrittenBackCut) {
    write("t.txt", "0123456789ABCDE\r\nshort\r\n");
    // The first line has 15 characters, so only "0123456789" is read and the rest is not in the
    // field.
    table_.SetMaxStrLen(10);
    table_.SetReadWrite(true);
    table_.SetTableName("t");
    table_.Open();
    EXPECT_EQ(table_.FindField("LINE")->AsString(), "0123456789");
    EXPECT_EQ(table_.FindField("LINE")->Size(), 10);
    table_.Edit();
    // Nothing was assigned, but the post is refused all the same, because writing the field back
    // would cut the line in the file. The message counts lines from 1.
    EXPECT_EQ(failure([&] { table_.Post(); }),
              "Line 1 is longer than 10 characters and cannot be changed here.");
    // The refused post leaves the edit open; it is given up here before moving on.
    table_.Cancel();
    table_.Next();
    table_.Edit();
    table_.FindField("LINE")->SetAsString("changed");
    table_.Post();
    table_.Close();
    // Writing the other line rewrites the file, so the long line has to come from its full text
    // and not from the cut field.
    EXPECT_EQ(read("t.txt"), "0123456789ABCDE\r\nchanged\r\n") << "the long line stays whole";
}

TEST_F(TextTable, CancelledInsertsAndEditsLeaveTheTableAsItWas) {
    write("t.txt", "1\r\n2\r\n");
    table_.SetReadWrite(true);
    table_.SetTableName("t");
    table_.Open();
    table_.Next();
    table_.Append();
    table_.FindField("LINE")->SetAsString("3");
    // Drops the appended record and goes back to the one that was current before, here the second.
    table_.Cancel();
    EXPECT_EQ(table_.FindField("LINE")->AsString(), "2");
    table_.Edit();
    table_.FindField("LINE")->SetAsString("two");
    table_.Cancel();
    EXPECT_EQ(table_.FindField("LINE")->AsString(), "2");
    table_.Close();
    // Both changes were cancelled, so the close leaves the file as it was.
    EXPECT_EQ(read("t.txt"), "1\r\n2\r\n");
}

TEST_F(TextTable, APasswordScramblesTheFileAndReadsBackEqual) {
    // Mixes a tab, bytes above 127, control bytes, characters at the end of the printable range
    // and an empty line, so that each kind has to survive the round trip.
    const std::string text = "Name\tM\xFCller \x80 ~{}\r\n\x01\x7F line two\r\n\r\n";
    write("t.txt", text);
    table_.SetReadWrite(true);
    table_.SetTableName("t");
    table_.Open();
    // Set on an open read-write table, the password alone counts as a change: no line is edited,
    // yet the close writes the file scrambled.
    table_.SetPassword("Secret");
    table_.Close();
    const std::string scrambled = read("t.txt");
    EXPECT_NE(scrambled, text);
    // Scrambling maps each byte to one byte, so the length stays the same.
    EXPECT_EQ(scrambled.size(), text.size());
    EXPECT_EQ(std::count(scrambled.begin(), scrambled.end(), '\n'), 3) << "no scrambled byte is a line end";

    table_.Open();
    EXPECT_EQ(column(table_, "LINE"),
              (std::vector<std::string>{"Name\tM\xFCller \x80 ~{}", "\x01\x7F line two", "<null>"}));
    table_.Close();

    table_.SetPassword("Other");
    // A wrong password raises no error, since nothing in the file tells which key it was written
    // with; the lines simply read differently.
    table_.Open();
    EXPECT_NE(column(table_, "LINE")[0], "Name\tM\xFCller \x80 ~{}") << "the wrong key reads noise";
    table_.Close();
    EXPECT_EQ(read("t.txt"), scrambled) << "an unmodified table is not written";

    // A new key on an open read-write table rewrites the file under it at close.
    table_.SetPassword("Secret");
    // The lines are read with the old key here, before it is replaced, so the close has the true
    // text to scramble with the new one.
    table_.Open();
    table_.SetPassword("Other");
    table_.Close();
    EXPECT_NE(read("t.txt"), scrambled);
    table_.Open();
    EXPECT_EQ(column(table_, "LINE")[0], "Name\tM\xFCller \x80 ~{}");
    table_.Close();
    table_.SetPassword("");
    table_.Open();
    EXPECT_NE(column(table_, "LINE")[0], "Name\tM\xFCller \x80 ~{}");
}

// Exposes the fetch so that the record check on an empty position can be asked.
class ProbedTextDataSet : public TTextDataSet {
public:
    using TTextDataSet::GetRecord;
    using TTextDataSet::InternalFirst;
    using TTextDataSet::TTextDataSet;
};

TEST_F(TextTable, EveryFailureHasItsText) {
    write("t.txt", "1\r\n2\r\n");
    // Nobody ever writes to this FIFO, so an open that waited for it would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(folder_.file("stalled.txt").c_str(), 0600), 0);
    struct Case {
        const char* situation;
        std::function<void()> step;
        std::string message;
    };
    TBvDatabase unnamed("Unnamed");
    TBvDatabase excel("Workbook");
    excel.SetDriver(TBvDbDriver::bdkExcel);
    TBvDatabase missingFolder("MissingFolder");
    missingFolder.SetFileName(folder_.file("missing"));
    // The folder does not exist, so this leaves the connection disconnected without an error,
    // which a case below needs.
    missingFolder.SetConnected(true);
    // The table is local, so each of these opens starts fresh and leaves table_ alone.
    auto openOn = [&](const char* database, const char* tableName) {
        TTextDataSet table("Other");
        table.SetDatabaseName(database);
        table.SetTableName(tableName);
        table.Open();
    };
    // Brings table_ into a known state from any other. The close must come first, as ReadWrite and
    // the table name cannot be set on an open table.
    auto openedTable = [&](bool readWrite) {
        table_.Close();
        table_.SetReadWrite(readWrite);
        table_.SetTableName("t");
        table_.Open();
    };
    // The steps run in this order on the same table_. "setter while open" opens it read-only and
    // the setter, field and bookmark cases after it need it open; the read-only field case reopens
    // it for writing, and the post case goes on from there.
    const std::vector<Case> cases = {
        {"connecting with an empty FileName", [&] { unnamed.SetConnected(true); }, "FileName missing."},
        {"FileName changed while connected", [&] { connection_.SetFileName("/tmp"); },
         "Cannot perform this operation on an open database"},
        {"Driver changed while connected", [&] { connection_.SetDriver(TBvDbDriver::bdkExcel); },
         "Cannot perform this operation on an open database"},
        {"open with an empty DatabaseName", [&] { openOn("", "t"); }, "Database name missing"},
        {"no connection of that name", [&] { openOn("Nope", "t"); }, "Cannot connect to database 'Nope'"},
        {"connection of the Excel driver", [&] { openOn("Workbook", "t"); }, "Wrong database driver."},
        {"connection not connected", [&] { openOn("MissingFolder", "t"); },
         "Cannot perform this operation on a closed database"},
        {"table file not found", [&] { openOn("TestDatabase", "none"); },
         "File " + folder_.file("none.CSV") + " does not exist."},
        // A FIFO nobody writes is no table file, never waited on: the names tried after it
        // are not there either.
        {"table file a FIFO", [&] { openOn("TestDatabase", "stalled.txt"); },
         "File " + folder_.file("stalled.txt.CSV") + " does not exist."},
        {"setter while open", [&] { openedTable(false), table_.SetTableName("x"); },
         "Cannot perform this operation on an open dataset"},
        {"DatabaseName set while open", [&] { table_.SetDatabaseName("x"); },
         "Cannot perform this operation on an open dataset"},
        {"MaxStrLen set while open", [&] { table_.SetMaxStrLen(5); },
         "Cannot perform this operation on an open dataset"},
        {"ReadWrite set while open", [&] { table_.SetReadWrite(true); },
         "Cannot set read/write property while cursor is open."},
        {"field write outside edit or insert", [&] { table_.FindField("LINE")->SetAsString("x"); },
         "Dataset not in edit or insert mode"},
        {"going to a bookmark that no line carries", [&] { table_.GotoBookmark(99); }, "Bookmark not found"},
        {"read-only field written",
         [&] {
             openedTable(true);
             // Locks the field itself, so that the write is refused although the table is
             // read-write and in edit mode.
             table_.FindField("LINE")->SetReadOnly(true);
             table_.Edit();
             table_.FindField("LINE")->SetAsString("x");
         },
         "Field 'LINE' cannot be modified"},
        {"post without read-write",
         [&] {
             // Ends the edit that the step before left open, and unlocks the field again.
             table_.Cancel();
             table_.FindField("LINE")->SetReadOnly(false);
             table_.Edit();
             // Registered between Edit() and Post(), the splitting makes a table read-only that
             // was writable when the edit began, so the refusal has to come from the post itself.
             RegisterCalcDataSet(table_, std::make_unique<TBvCalcDataSet>(true, ',', '"'));
             table_.Post();
         },
         "TTextDataSet is a ReadOnly dataset."},
        {"record check on an empty position",
         [&] {
             ProbedTextDataSet probe("Probe");
             probe.SetDatabaseName("TestDatabase");
             probe.SetTableName("t");
             probe.Open();
             // Moves before the first line, so no record is current even though the file has two.
             probe.InternalFirst();
             probe.GetRecord(TGetMode::gmCurrent, true);
         },
         "No Records"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.step), c.message) << c.situation;
}

}  // namespace
