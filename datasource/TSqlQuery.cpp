/*
 * Runs one SELECT of the user over another data set by copying that data set's visible fields into
 * an in-memory SQLite database. InternalOpen gets the copy from CurrentCopy, which reuses the last
 * one while its key still matches, then prepares the statement, binds the parameters and reads the
 * whole result into rows_. The field definitions are made after that, since the type and size of a
 * computed column depend on its values. Moves and field reads work on rows_ alone, with unheld_
 * keeping the texts that Windows-1252 cannot hold.
 */
#include "TSqlQuery.h"

#include "EDatabaseError.h"
#include "TBvCalcDataSet.h"
#include "TBvCalcField.h"
#include "cell_text.h"

#include "platform/codepage.h"
#include "platform/nocase.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

std::string utf8(const std::string& ansi) { return platform::AnsiToUnicode(ansi).toStdString(); }

std::string ansi(const unsigned char* text, int bytes, std::string& unheld) {
    return platform::UnicodeToAnsi(QString::fromUtf8(reinterpret_cast<const char*>(text), bytes), unheld);
}

// A name as SQL spells it whatever it holds: in double quotes, inner quotes doubled.
std::string quoted(const std::string& name) {
    std::string out = "\"";
    // The name a"b comes out as "a""b", so a quote in a field name or alias cannot end the
    // identifier early.
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The user's statement may read and call functions, nothing else.
int authorize(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_SELECT || action == SQLITE_READ || action == SQLITE_FUNCTION ? SQLITE_OK : SQLITE_DENY;
}

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// SQLite's message describes the latest call on the connection, so this must be called before any
// other call on it.
[[noreturn]] void sqlError(sqlite3* db, const std::string& what) {
    DatabaseError(what + ": " + platform::UnicodeToAnsi(QString::fromUtf8(sqlite3_errmsg(db))));
}

Statement prepare(sqlite3* db, const std::string& sql, const char** tail = nullptr) {
    sqlite3_stmt* statement = nullptr;
    // An SQL text with nothing to run succeeds with a null statement, which the caller has to
    // check. The tail points into the caller's string, which must outlive its use.
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, tail) != SQLITE_OK)
        sqlError(db, "The statement cannot be run");
    return Statement(statement);
}

// The table's visible fields as columns; a name met again (in any case) gets "_1", "_2"...
std::vector<std::string> columnNames(const std::vector<const TField*>& fields) {
    std::vector<std::string> names;
    for (const TField* field : fields) {
        std::string name = field->FieldName();
        auto taken = [&](const std::string& candidate) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& n) { return platform::EqualNoCase(n, candidate); });
        };
        if (taken(name)) {
            // Fields "Code" and "CODE" become columns "Code" and "CODE_1", as SQLite column names
            // ignore case too.
            int suffix = 1;
            while (taken(name + "_" + std::to_string(suffix))) ++suffix;
            name += "_" + std::to_string(suffix);
        }
        names.push_back(name);
    }
    return names;
}

// Fills a new SQLite table from the data set by walking it from First to Eof, which moves the data
// set's own position and fires its scroll events.
void copyTable(sqlite3* db, TDataSet& table, const std::string& alias) {
    std::vector<const TField*> fields;
    for (const TField* field : table.Fields())
        if (field->Visible()) fields.push_back(field);
    if (fields.empty()) DatabaseError("The table has no fields to query.");
    const std::vector<std::string> names = columnNames(fields);
    std::string create = "CREATE TABLE " + quoted(utf8(alias)) + " (";
    std::string insert = "INSERT INTO " + quoted(utf8(alias)) + " VALUES (";
    for (size_t i = 0; i < names.size(); ++i) {
        // Two fields give ("Code" TEXT, "Name" TEXT) and VALUES (?, ?). The declared type TEXT is
        // also what columnDef looks for to tell a table column from a computed one.
        create += (i ? ", " : "") + quoted(utf8(names[i])) + " TEXT";
        insert += i ? ", ?" : "?";
    }
    if (sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlError(db, "The table cannot be copied");
    // One transaction for all rows, so that each insert does not commit on its own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const Statement row = prepare(db, insert + ")");
    for (table.First(); !table.Eof(); table.Next()) {
        for (size_t i = 0; i < fields.size(); ++i) {
            // SQLite numbers parameters from 1. The bound text is a temporary that is gone after
            // the call, so SQLite is told to take its own copy.
            const std::optional<std::string> value = fields[i]->Value();
            const int column = static_cast<int>(i + 1);
            // The copy holds what the table holds, also what Windows-1252 lacks.
            if (value)
                sqlite3_bind_text(row.get(), column, table.UnheldValue(*fields[i]).value_or(utf8(*value)).c_str(), -1,
                                  SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(row.get(), column);
        }
        if (sqlite3_step(row.get()) != SQLITE_DONE) sqlError(db, "The table cannot be copied");
        // A statement that has been stepped takes no new bindings until it is reset.
        sqlite3_reset(row.get());
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// What a copy of the table holds: the table's source, its alias, and the fields shown
// with how their values are made. Empty when the table cannot tell its source.
std::string copyKey(const TDataSet& table, const std::string& alias) {
    std::string key = table.SourceStamp();
    // A handler may compute its values from anything, so no key could tell when they change; the
    // empty key makes CurrentCopy copy the table afresh.
    if (key.empty() || table.OnCalcFields) return {};
    // Whatever changes the copy's contents belongs in the key: a setting left out would let an
    // outdated copy be reused.
    key += '\n' + alias + '\n' + std::to_string(table.MaxStrLen());
    if (const TBvCalcDataSet* split = table.CalcRecord())
        key += std::string("\nsplit ") + (split->Delimited ? '1' : '0') + split->Separator + split->Delimiter;
    for (const TField* field : table.Fields()) {
        // Hidden fields are not copied, so changing one does not by itself make a copy outdated.
        if (!field->Visible()) continue;
        key += '\n' + field->FieldName() + '\t' + std::to_string(static_cast<int>(field->DataType())) + '\t' +
               std::to_string(field->Size()) + '\t' + std::to_string(static_cast<int>(field->FieldKind()));
        if (const TBvCalcField* slice = field->CalcRecord())
            key += '\t' + slice->SourceField + '\t' + std::to_string(slice->Offset) + '\t' + std::to_string(slice->Len);
    }
    return key;
}

void bindValues(sqlite3* db, sqlite3_stmt* statement, const std::vector<TSqlValue>& values) {
    // The count must match exactly, as SQLite would treat a parameter left unbound as NULL without
    // an error.
    const int wanted = sqlite3_bind_parameter_count(statement);
    if (wanted != static_cast<int>(values.size()))
        DatabaseError("The statement has " + std::to_string(wanted) + " parameters and " +
                      std::to_string(values.size()) + " values were given.");
    for (int i = 0; i < wanted; ++i) {
        const TSqlValue& value = values[static_cast<size_t>(i)];
        int result = SQLITE_OK;
        if (const auto* number = std::get_if<int64_t>(&value))
            result = sqlite3_bind_int64(statement, i + 1, *number);
        else if (const auto* text = std::get_if<std::string>(&value))
            result = sqlite3_bind_text(statement, i + 1, utf8(*text).c_str(), -1, SQLITE_TRANSIENT);
        else
            result = sqlite3_bind_null(statement, i + 1);
        if (result != SQLITE_OK) sqlError(db, "A value cannot be bound");
    }
}

// The storage class a computed column's values share: integers widen to reals, and
// anything else to text; NULL says nothing.
int widerKind(int kind, int type) {
    // Values 1, NULL, 2.5 lead from NULL to INTEGER, stay INTEGER, then become FLOAT; a text after
    // them makes the column TEXT.
    if (type == SQLITE_NULL || type == kind) return kind;
    if (kind == SQLITE_NULL) return type;
    const bool numbers = (kind == SQLITE_INTEGER || kind == SQLITE_FLOAT) && (type == SQLITE_INTEGER || type == SQLITE_FLOAT);
    return numbers ? SQLITE_FLOAT : SQLITE_TEXT;
}

// A result column's type: TEXT columns of the table are strings; a computed column takes
// the type its values have.
TFieldDef columnDef(sqlite3_stmt* statement, int column, const std::vector<std::vector<std::optional<std::string>>>& rows,
                    const std::vector<int>& kinds, int32_t tableSize) {
    TFieldDef def;
    const char* name = sqlite3_column_name(statement, column);
    def.Name = platform::UnicodeToAnsi(QString::fromUtf8(name ? name : ""));
    // SQLite gives a declared type only for a result column taken straight from a table column;
    // for an expression such as COUNT(*) it is null.
    const char* declared = sqlite3_column_decltype(statement, column);
    if (declared && platform::EqualNoCase(declared, "TEXT")) {
        def.DataType = TFieldType::ftString;
        def.Size = tableSize;
        return def;
    }
    const int kind = kinds[static_cast<size_t>(column)];
    if (kind == SQLITE_INTEGER) {
        // An integer column here holds nothing but integers and nulls, so each text parses. One
        // value of 3000000000, above 2147483647, is enough to make the whole column ftLargeint.
        bool narrow = true;
        for (const auto& row : rows)
            if (const auto& v = row[static_cast<size_t>(column)]; v) {
                const long long n = std::stoll(*v);
                narrow = narrow && n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
            }
        def.DataType = narrow ? TFieldType::ftInteger : TFieldType::ftLargeint;
    } else if (kind == SQLITE_FLOAT) {
        def.DataType = TFieldType::ftFloat;
    } else {
        def.DataType = TFieldType::ftString;
        // Starts at 1 so that a column of nulls or empty texts still gets a size; values "ab" and
        // "abcd" give 4, counted in Windows-1252 bytes.
        size_t longest = 1;
        for (const auto& row : rows)
            if (const auto& v = row[static_cast<size_t>(column)]; v) longest = std::max(longest, v->size());
        def.Size = static_cast<int32_t>(longest);
    }
    return def;
}

}  // namespace

TSqlQuery::TSqlQuery(std::string name) : TDataSet(std::move(name)) {}

// Closes while this class's InternalClose can still be reached.
TSqlQuery::~TSqlQuery() { CloseForDestruction(); }

void TSqlQuery::SetDataSet(TDataSet* table) {
    CheckInactive();
    // Setting the same table again keeps the copy, so a later open may reuse it.
    if (table != table_) {
        copy_.reset();
        copyKey_.clear();
    }
    table_ = table;
}

void TSqlQuery::SetAlias(std::string alias) {
    CheckInactive();
    alias_ = std::move(alias);
}

void TSqlQuery::SetSQL(std::string sql) {
    CheckInactive();
    sql_ = std::move(sql);
}

void TSqlQuery::SetParams(std::vector<TSqlValue> values) {
    CheckInactive();
    params_ = std::move(values);
}

// SQLite refuses to close a connection with unfinalized statements, so each statement must be gone
// before its copy is dropped.
void TSqlQuery::TCloseCopy::operator()(sqlite3* db) const { sqlite3_close(db); }

sqlite3* TSqlQuery::CurrentCopy() {
    const std::string key = copyKey(*table_, alias_);
    // An empty key means the source cannot be told, so such a copy is not reused even when both
    // keys are empty.
    if (copy_ && !key.empty() && key == copyKey_) return copy_.get();
    copy_.reset();
    copyKey_.clear();
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and that handle has to be closed
        // as well.
        sqlite3_close(raw);
        DatabaseError("The query's database cannot be made.");
    }
    // Owned from here, so an error thrown while copying closes the database.
    std::unique_ptr<sqlite3, TCloseCopy> db(raw);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // Must come before the authorizer is set, which would deny the CREATE TABLE and INSERT sent
    // here.
    copyTable(raw, *table_, alias_);
    // From here on the statements are the user's: they may only read.
    sqlite3_limit(raw, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_set_authorizer(raw, authorize, nullptr);
    // Stored only once the copy is complete; a failed copy leaves no copy and no key behind.
    copy_ = std::move(db);
    copyKey_ = key;
    return raw;
}

// Reads the result to its end, so the statement can be finalized on return and the copy is free to
// be replaced at a later open.
void TSqlQuery::InternalOpen() {
    if (!table_ || !table_->Active()) DatabaseError("The query has no open table.");
    sqlite3* raw = CurrentCopy();
    const std::string sql = utf8(sql_);
    const char* tail = nullptr;
    const Statement statement = prepare(raw, sql, &tail);
    if (!statement) DatabaseError("The statement is empty.");
    // "SELECT 1; " passes, since only blanks and semicolons follow; in "SELECT 1; SELECT 2" the
    // second SELECT is found and refused. A comment after the semicolon is refused too.
    if (std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos)
        DatabaseError("Only one statement can be run.");
    bindValues(raw, statement.get(), params_);

    const int columns = sqlite3_column_count(statement.get());
    std::vector<int> kinds(static_cast<size_t>(columns), SQLITE_NULL);
    rows_.clear();
    unheld_.clear();
    int step = SQLITE_OK;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        std::vector<std::optional<std::string>> row(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            // Asked before the value is read, because reading it as another type may convert it
            // and leave the type undefined.
            const int type = sqlite3_column_type(statement.get(), c);
            kinds[static_cast<size_t>(c)] = widerKind(kinds[static_cast<size_t>(c)], type);
            switch (type) {
                case SQLITE_INTEGER: row[static_cast<size_t>(c)] = std::to_string(sqlite3_column_int64(statement.get(), c)); break;
                case SQLITE_FLOAT: row[static_cast<size_t>(c)] = NumberText(sqlite3_column_double(statement.get(), c)); break;
                case SQLITE_NULL: break;
                default: {
                    // The text is fetched before its byte count, so that the count is that of the
                    // UTF-8 form.
                    const unsigned char* text = sqlite3_column_text(statement.get(), c);
                    std::string unheld;
                    row[static_cast<size_t>(c)] = ansi(text, sqlite3_column_bytes(statement.get(), c), unheld);
                    // The row is not yet in rows_, so the size is the index it will get; this has
                    // to stay ahead of the push_back.
                    if (!unheld.empty()) unheld_.emplace(std::make_pair(rows_.size(), size_t(c)), std::move(unheld));
                }
            }
        }
        rows_.push_back(std::move(row));
    }
    // The loop ends on anything but a row, so an error halfway must be told apart from the normal
    // end.
    if (step != SQLITE_DONE) sqlError(raw, "The statement failed");

    FieldDefs().clear();
    for (int c = 0; c < columns; ++c) FieldDefs().push_back(columnDef(statement.get(), c, rows_, kinds, table_->MaxStrLen()));
    CreateFields();
    BindFields();
    index_ = -1;
}

void TSqlQuery::InternalClose() {
    // The copy and its key stay, so closing, changing the SQL and opening again need not copy an
    // unchanged table.
    rows_ = {};
    unheld_.clear();
    DestroyFields();
    index_ = -1;
}

TGetResult TSqlQuery::GetRecord(TGetMode mode, bool doCheck) {
    const TGetResult result = StepIndex(index_, static_cast<int32_t>(rows_.size()), mode, doCheck);
    if (result != TGetResult::grOK) return result;
    // Field reads use this index and not index_, which can stand before the first or after the
    // last row.
    recordIndex_ = index_;
    return TGetResult::grOK;
}

void TSqlQuery::InternalGotoBookmark(TBookmark bookmark) {
    if (bookmark < 0 || bookmark >= static_cast<int32_t>(rows_.size())) DatabaseError("Bookmark not found");
    index_ = bookmark;
}

std::optional<std::string> TSqlQuery::GetFieldData(const TField& field) const {
    if (!HasRecord() || field.FieldKind() != TFieldKind::fkData) return TDataSet::GetFieldData(field);
    const auto& row = rows_[static_cast<size_t>(recordIndex_)];
    // Field numbers count from 1. A number of 0 wraps to a huge index, which the bound check below
    // turns into null.
    const auto column = static_cast<size_t>(field.FieldNo() - 1);
    return column < row.size() ? row[column] : std::nullopt;
}

std::optional<std::string> TSqlQuery::UnheldValue(const TField& field) const {
    if (!HasRecord() || field.FieldKind() != TFieldKind::fkData) return TDataSet::UnheldValue(field);
    const auto found = unheld_.find({static_cast<size_t>(recordIndex_), static_cast<size_t>(field.FieldNo() - 1)});
    if (found == unheld_.end()) return std::nullopt;
    return found->second;
}

// With 5 rows, index_ -1 gives 1, index_ 4 gives 5 and the position after the last gives 6;
// without rows, index_ -1 gives 0.
int32_t TSqlQuery::RecNo() const { return RecNoOfIndex(index_, static_cast<int32_t>(rows_.size())); }

void TSqlQuery::SetRecNo(int32_t number) { ScrollToRecNo(number, static_cast<int32_t>(rows_.size()), index_); }
