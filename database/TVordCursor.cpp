/*
 * Opens a table or a query result, walks its records and hands out field values as text. An open
 * takes one of three routes: the shared selection form when the user picks records, the database's
 * data source when it has one, or the database engine's own handle. Small query results are copied
 * into a cache on the last two routes, and a cursor serving such a copy moves and reads in memory
 * only. Moves, field reads, closing and bookmarks branch on the same state (mode, form flag,
 * cached result, data source), so a new route has to be added to each of them. A caller opens,
 * moves with Next or First until it returns false, reads fields in between, and closes; another
 * open ends the previous one first.
 */
#include "database/TVordCursor.h"

#include "database/IBvDataSource.h"
#include "database/IRecordForm.h"
#include "database/TFieldArray.h"
#include "database/TVordDatabase.h"
#include "database/ascii_schema.h"
#include "database/bv_catalogue.h"
#include "database/database_errors.h"
#include "database/table_fields.h"
#include "database/text_tables.h"

#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/tracelog.h"
#include "controls/goodies.h"

#include "platform/TXAuto.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/paths.h"
#include "platform/suite_log.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>

namespace {

constexpr char AsciiDriver[] = "ASCIIDRV";
// Descriptor names are cut to this length, so looking up a longer name does not match a descriptor
// that was cut.
constexpr size_t MaxDescriptorName = 31;
// Room kept beyond a text field's declared length before FormatFieldValue cuts it.
constexpr int ExtraFieldChars = 63;

// One selection form serves the whole process, so cursors share it. It is empty until prepareForm
// makes it and again after ReleaseRecordForm, which is why the code that uses it on an open cursor
// tests for null first.
std::unique_ptr<IRecordForm>& formProxy() {
    static std::unique_ptr<IRecordForm> proxy;
    return proxy;
}

std::string fixed2(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

std::string dateText(const QDate& date) {
    return fixed2(date.month()) + "/" + fixed2(date.day()) + "/" + std::to_string(date.year());
}

// Seconds come from the milliseconds of the day: 10:20:35.400 is 37235400, modulo 60000 leaves
// 35400, and dividing by 1000 gives 35. The fraction is dropped, not rounded.
std::string timeText(const QTime& time) {
    return fixed2(time.hour()) + ":" + fixed2(time.minute()) + ":" + fixed2(time.msecsSinceStartOfDay() % 60000 / 1000);
}

// Whole numbers without decimals, others with six, in the C locale whatever the process's.
std::string floatText(double value) {
    // The largest double has 309 digits before the point; with a sign, the point and six decimals
    // it still fits, so the result needs no overflow check.
    char text[400];
    // Infinity and NaN are kept out of the comparison and take the second form. 3.0 becomes "3"
    // and 2.5 becomes "2.500000".
    const bool whole = std::isfinite(value) && value == std::floor(value);
    const auto result = whole ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 0)
                              : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// Databases may deliver a time stamp as text. Such text is trimmed and read as ISO; a text that
// does not parse gives an invalid value, which FormatFieldValue answers by showing the text
// itself.
QDateTime dateTimeOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        // Position 10 follows the ten characters of yyyy-MM-dd, so "2024-03-05 14:07:09" becomes
        // the ISO form with a "T" between date and time.
        if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
        return QDateTime::fromString(text, Qt::ISODateWithMs);
    }
    return value.toDateTime();
}

QDate dateOf(const QVariant& value) {
    if (value.metaType().id() != QMetaType::QString) return value.toDate();
    const QString text = value.toString().trimmed();
    // More than ten characters means that a time follows the date, so the whole stamp is parsed
    // and its date taken.
    return text.size() > 10 ? dateTimeOf(value).date() : QDate::fromString(text, Qt::ISODate);
}

QTime timeOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QString) return QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
    return value.toTime();
}

// As text, "true" and "t" in either case and nonzero whole numbers count as true. Anything else,
// such as "0", "no" or an empty text, is false.
bool boolOf(const QVariant& value) {
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
               text.compare(QLatin1String("t"), Qt::CaseInsensitive) == 0 || text.toLongLong() != 0;
    }
    return value.toBool();
}

// "a,b,c" split at ","; pieces that are missing are not there.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> pieces;
    if (text.empty()) return pieces;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, ',')) pieces.push_back(piece);
    // getline yields nothing after a final comma, so the empty last piece is added by hand: "a,b,"
    // gives three pieces, as a list with an empty last column must.
    if (text.back() == ',') pieces.emplace_back();
    return pieces;
}

// Reads the number at the start of the text and ignores what follows: "120px" gives 120. A leading
// blank, an empty text or a number beyond 32 bits fails and leaves value as it was, so callers can
// preset a default.
bool readNumber(const std::string& text, int32_t& value) {
    int32_t read = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), read);
    if (result.ec != std::errc() || result.ptr == text.data()) return false;
    value = read;
    return true;
}

// Small integers and booleans travel as 32-bit numbers; every other type, 64-bit integers
// included, travels as text in the ANSI code page.
TVariant toAutomation(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
        return TVariant(static_cast<int32_t>(value.toInt()));
    default: return TVariant(platform::UnicodeToAnsi(value.toString()));
    }
}

// The statement and its values, each with its type, as one key.
std::string cacheKey(const std::string& sql, const std::vector<QVariant>& values) {
    std::string key = sql;
    for (const QVariant& value : values) {
        // The zero byte parts the statement from its values, and the type id keeps equal texts of
        // different types apart: the integer 1 and the string "1" must not share a result.
        key += '\0';
        key += std::to_string(value.metaType().id()) + ':' + value.toString().toStdString();
    }
    return key;
}

std::vector<TVariant> toAutomation(const std::vector<QVariant>& values) {
    std::vector<TVariant> converted;
    converted.reserve(values.size());
    for (const QVariant& value : values) converted.push_back(toAutomation(value));
    return converted;
}

// After the server refused a text table: the file it looked for and the system's
// reason, when no such file is there. The server takes the name as it stands, then
// with ".TXT", then with ".CSV".
void explainMissingServerTable(const TVordDatabase& database, const std::string& table) {
    if (IsBvTextDriver(database.DriverType) == 0) return;
    const std::string path = TablePathIn(database.GetResolvedPath(), table);
    std::string reason;
    // One candidate that exists ends the search without a message, since the refusal then had
    // another cause. Otherwise the reason left over is that of the last name tried.
    for (const std::string& candidate : {path, path + ".TXT", path + ".CSV"}) {
        reason = platform::MissingFileReason(candidate);
        if (reason.empty()) return;
    }
    ErrorStack().PushPath(reason);
}

}  // namespace

// Turns a value into text according to the descriptor's type number. A null or invalid value gives
// an empty text. unheld is cleared first and is filled by the code page conversion when characters
// do not fit; byte arrays skip that conversion. Dates and times that cannot be parsed fall back to
// their raw text instead of vanishing, and a type number without a case gives an empty text.
std::string FormatFieldValue(const QVariant& value, const TDbiFieldDesc& field, std::string& unheld) {
    unheld.clear();
    if (!value.isValid() || value.isNull()) return {};
    const bool bytes = value.metaType().id() == QMetaType::QByteArray;
    const auto text = [&] { return bytes ? value.toByteArray().toStdString() : platform::UnicodeToAnsi(value.toString(), unheld); };
    switch (field.type) {
    case 1: case 9: {
        std::string cut = text();
        // A length of 10 keeps up to 73 characters. A length of 0 means no cut, which
        // keepSmallServerResult relies on for the values it stores.
        if (field.length > 0) cut = cut.substr(0, static_cast<size_t>(field.length) + ExtraFieldChars);
        return cut;
    }
    case 2: {
        const QDate date = dateOf(value);
        return date.isValid() ? dateText(date) : text();
    }
    case 3: return text();
    case 4: return boolOf(value) ? "True" : "False";
    case 5: case 6: case 12: case 13: case 14: return std::to_string(value.toLongLong());
    case 7: case 8: return floatText(value.toDouble());
    case 10: {
        const QTime time = timeOf(value);
        return time.isValid() ? timeText(time) : text();
    }
    case 11: {
        const QDateTime stamp = dateTimeOf(value);
        return stamp.isValid() ? dateText(stamp.date()) + " " + timeText(stamp.time()) : text();
    }
    default: return {};
    }
}

IRecordForm* RecordFormProxy() { return formProxy().get(); }

void ReleaseRecordForm() { formProxy().reset(); }

TVordCursor::TVordCursor(TVordDatabase* database) : database_(database) {}

// Close leaves a query's table held on the server for the next query, so the destructor has to let
// it go separately.
TVordCursor::~TVordCursor() {
    if (open_) Close();
    releaseServerTable();
}

bool TVordCursor::isAsciiDriver() const { return database_->DriverType == AsciiDriver; }

bool TVordCursor::isTextDriver() const { return isAsciiDriver() || IsBvTextDriver(database_->DriverType) != 0; }

bool TVordCursor::throughProxy() const { return database_->GetDataSource() != nullptr; }

// Ends whatever is still open and resets the per-open state. The form is closed here directly
// because Close returns early when the shared form has been released, and the new open must go
// ahead regardless.
void TVordCursor::startOpen(int mode) {
    if (open_) {
        if (recordForm_) {
            if (RecordFormProxy()) {
                try {
                    RecordFormProxy()->Close();
                } catch (const TXAuto&) {
                    // The form session ends here whatever the form answers.
                }
            }
            recordForm_ = false;
        } else {
            Close();
        }
        open_ = false;
    }
    mode_ = mode;
    recordRead_ = false;
    bookmark_.reset();
}

// Copies the caller's fixed-width layout. A field with offset -1 starts where the widths before it
// end: widths 10, 5 and 8, all with -1, start at 0, 10 and 15. Widths of fields with an explicit
// offset count in that running sum too. hasLayout_ keeps "no layout given" apart from "a layout
// without fields", which fieldValue treats differently.
void TVordCursor::buildLayout(const TFieldArray* layout) {
    layout_.clear();
    hasLayout_ = layout != nullptr;
    if (!layout) return;
    layout_.reserve(512);
    int32_t running = 0;
    for (const TVordField& field : *layout) {
        layout_.push_back({field.Name, field.Width, field.Offset == -1 ? running : field.Offset});
        running += field.Width;
    }
}

bool TVordCursor::layoutTooWide(const TFieldArray* schemaFields) {
    if (!isAsciiDriver() || !schemaFields) return false;
    // Summed in 64 bits so that many wide fields cannot overflow before the comparison. A sum
    // equal to MaxLayoutWidth still passes.
    int64_t sum = 0;
    for (const TVordField& field : *schemaFields) sum += field.Width;
    if (sum <= MaxLayoutWidth) return false;
    ErrorStack().SetMessageId(LayoutTooWide);
    return true;
}

// With picked records the count comes from the form in SelectRecords, so it is left alone here.
// Modes other than walking all records report one record, whatever the source holds.
void TVordCursor::setCount(int32_t known) {
    switch (mode_) {
    case AllRecords: recordCount_ = known; break;
    case PickedRecords: break;
    default: recordCount_ = 1; break;
    }
}

// ---------------------------------------------------------------- opening

int TVordCursor::OpenTable(const std::string& table, int mode, QWidget* parent, const TFieldArray* layout,
                           const TFieldArray* schemaFields) {
    startOpen(mode);
    schemaFields_ = schemaFields;
    if (isTextDriver()) buildLayout(layout);
    if (mode == PickedRecords) return openFormTable(table, schemaFields);
    if (throughProxy()) return openProxy(table, [](IBvDataSource& source) { return source.Open(); }, {});
    return openEngineTable(table, parent, schemaFields);
}

int TVordCursor::OpenQuery(const std::string& sql, const std::string& table, int mode, QWidget* parent,
                           const std::vector<QVariant>& values, const TFieldArray* schemaFields) {
    startOpen(mode);
    schemaFields_ = schemaFields;
    // A result's columns are no fixed-width line.
    buildLayout(nullptr);
    if (mode == PickedRecords) return openFormQuery(sql, table, values);
    if (throughProxy()) {
        // A text table is split and named as for a table, so that the statement sees its fields.
        const std::vector<TVariant> bound = toAutomation(values);
        // The values are converted beforehand for the data source, while the key is built from the
        // original values and their types.
        return openProxy(table, [&](IBvDataSource& source) { return source.OpenSQL(sql, bound); },
                         cacheKey(sql, values));
    }
    return openEngineQuery(sql, table, values);
}

// Makes the shared form on first use and tells it about this cursor's database and table. A false
// return means that nobody can choose, and callers pass it on as a cancelled selection, not as a
// failure. Automation errors are left to the callers, which call this inside their own try.
bool TVordCursor::prepareForm(const std::string& table) {
    if (platform::IsUnattended()) {
        // Nobody is there to pick the records: nothing prints.
        const std::string line = "Picking the records of " + table + " to print needs a user at the screen.";
        qCWarning(platform::SuiteLog).noquote() << QString::fromStdString(line);
        TraceLog("%s\r\n", line.c_str());
        return false;
    }
    if (!formProxy()) {
        // The form is set up in a local pointer and moved into the shared one last, so an
        // exception on the way leaves no half-prepared form for the next caller.
        auto proxy = std::make_unique<IRecordForm>();
        proxy->Bind(IRecordForm::ProgId);
        proxy->SetLanguage(DeskTop().CurrentLanguage);
        proxy->SetHelpFileName(GoodiesState().helpFile);
        formProxy() = std::move(proxy);
    }
    IRecordForm& form = *formProxy();
    const std::string& resolved = database_->GetResolvedPath();
    const std::string madeSource = database_->GetMadeSource();
    // A source made for this database takes precedence over its path; the friendly name below
    // still shows the path, or the alias when there is none.
    form.SetDatabaseName(madeSource.empty() ? resolved : madeSource);
    if (!database_->DBPassword.empty()) form.SetPassword(database_->DBPassword);
    if (!database_->GetSessionPasswords().empty()) form.SetPdxPassword(database_->GetSessionPasswords().front());
    form.SetDatabaseFriendlyName(resolved.empty() ? database_->Alias : resolved);
    const bool server = database_->GetDataSource() || database_->IsServerDriver();
    // The prefix marks a database that is reached through the server, so "X" becomes "BVDS:X".
    form.SetDriverName(server ? "BVDS:" + database_->DriverType : database_->DriverType);
    form.SetTableName(table);
    return true;
}

int TVordCursor::openFormTable(const std::string& table, const TFieldArray* schemaFields) {
    if (layoutTooWide(schemaFields)) return OpenFailed;
    if (schemaFields && (isAsciiDriver() || ((throughProxy() || database_->IsServerDriver()) &&
                                             IsBvTextDriver(database_->DriverType) != 0))) {
        // The form opens the table by itself, so the field description has to be written out
        // before it does. The remembered schema of this table is then stale and is dropped, and
        // describeProxyFields reads it afresh.
        WriteAsciiSchema(*database_, *schemaFields, table);
        schemas_.erase(table);
    }
    try {
        if (!prepareForm(table)) return SelectionCancelled;
        if (!formProxy()->Open()) return OpenFailed;
    } catch (const TXAuto&) {
        return OpenFailed;
    }
    // Both flags are set before the form is shown; SelectRecords and selectThroughForm take them
    // back when the user cancels or the form fails.
    recordForm_ = true;
    open_ = true;
    return selectThroughForm();
}

int TVordCursor::openFormQuery(const std::string& sql, const std::string& table, const std::vector<QVariant>& values) {
    try {
        // A server database's query goes to the server as its tables do.
        if (!prepareForm(table)) return SelectionCancelled;
        formProxy()->SetSQL(sql);
        if (!formProxy()->OpenSQL(toAutomation(values))) return OpenFailed;
    } catch (const TXAuto&) {
        return OpenFailed;
    }
    recordForm_ = true;
    // Must come before open_ is set, because ReadFieldDescs does nothing on an open cursor.
    ReadFieldDescs(table);
    open_ = true;
    return selectThroughForm();
}

int TVordCursor::selectThroughForm() {
    try {
        return SelectRecords();
    } catch (const TXAuto&) {
        recordForm_ = false;
        open_ = false;
        return OpenFailed;
    }
}

void TVordCursor::describeServerText(IBvDataSource& source, const TFieldArray* schemaFields) {
    if (IsBvTextDriver(database_->DriverType) == 0) return;
    // Earlier definitions are cleared first so that fields of a previous table do not pile up in
    // the data source.
    source.ClearBvCalc();
    source.AddBvCalcDataSet(database_->Delimited, database_->Separator, database_->Delimiter);
    if (!schemaFields) return;
    int n = 0;
    for (const TVordField& field : *schemaFields) {
        // Delimited columns are found by position, counted from 1, and only get their names here;
        // fixed-width columns have to be defined by offset and width.
        if (database_->Delimited) source.RenameField(++n, field.Name);
        else source.AddBvCalcField(field.Name, field.Offset, field.Width);
    }
}

// Describes the table and how its text is split. Two queries with equal keys can share the table
// the data source already has; a change of separator, delimiter or any field's name, offset or
// width gives another key and makes openProxy set the table up again.
std::string TVordCursor::serverTableKey(const std::string& table) const {
    std::string key = table + '\n' + (database_->Delimited ? '1' : '0') + database_->Separator + database_->Delimiter;
    if (schemaFields_)
        for (const TVordField& field : *schemaFields_)
            key += '\n' + field.Name + '\t' + std::to_string(field.Offset) + '\t' + std::to_string(field.Width);
    return key;
}

void TVordCursor::releaseServerTable() {
    IBvDataSource* source = database_->GetDataSource();
    if (!source || source->HeldTable.empty()) return;
    // Cleared before the call, so that even a failing Close leaves the table marked as let go and
    // the next open describes it anew.
    source->HeldTable.clear();
    try {
        source->Close();
    } catch (const TXAuto&) {
        // The table is let go whatever the server answers.
    }
}

// Opens through the data source; the callback runs either the plain table or the statement. An
// empty key means a table, which is never cached or held. A non-empty key means a query: it is
// answered from the cache when it can be, without any call to the server, and otherwise reuses the
// held table when its description is unchanged.
int TVordCursor::openProxy(const std::string& table, const std::function<bool(IBvDataSource&)>& open,
                           const std::string& key) {
    if (const auto found = key.empty() ? cache_.end() : cache_.find(key); found != cache_.end()) {
        serveCached(found->second);
        return Opened;
    }
    IBvDataSource& source = *database_->GetDataSource();
    // Only a query (one with a key) holds its table: a table opened again starts over.
    const std::string described = key.empty() ? std::string() : serverTableKey(table);
    int32_t count = 0;
    try {
        if (described.empty() || described != source.HeldTable) {
            releaseServerTable();
            source.SetTableName(table);
            describeServerText(source, schemaFields_);
            // Set only once the table and its fields have been accepted. If one of those calls
            // throws, HeldTable stays empty and the next open starts from the beginning.
            source.HeldTable = described;
        }
        if (!open(source)) {
            explainMissingServerTable(*database_, table);
            return OpenFailed;
        }
        count = source.RecordCount();
    } catch (const TXAuto&) {
        return OpenFailed;
    }
    // Fills fields_, which keepSmallServerResult needs in order to know which names to ask for.
    describeProxyFields(table, false);
    open_ = true;
    if (!key.empty() && keepSmallServerResult(key, count)) return Opened;
    // An empty table or result has no first record to stay on.
    firstRecord_ = count > 0;
    setCount(count);
    return Opened;
}

// Copies a query result into the cache if the cache has room and the count is within
// MaxCachedRows. fields_ describes the table, not the statement's columns, so each name is tried
// and the first record decides which ones the result has. A later record with another number of
// values makes the copy useless and gives false.
bool TVordCursor::keepSmallServerResult(const std::string& key, int32_t count) {
    if (cache_.size() >= MaxCachedResults || count < 0 || static_cast<size_t>(count) > MaxCachedRows) return false;
    IBvDataSource& source = *database_->GetDataSource();
    CachedResult result;
    try {
        for (bool on = count > 0 && source.First(); on; on = source.Next()) {
            std::vector<QVariant>& row = result.rows.emplace_back();
            // The table's fields that the result has, as the first record shows them.
            for (const TDbiFieldDesc& field : fields_) {
                std::string value, unheld;
                const bool found = source.GetFieldValue(field.name, value, &unheld);
                if (result.rows.size() == 1 && found) result.fields.push_back(field);
                // Rows are kept as Unicode. Where the code page could not hold the text, unheld
                // carries it in UTF-8 and is used instead, so no character is lost in the copy.
                if (found) row.emplace_back(unheld.empty() ? platform::AnsiToUnicode(value) : QString::fromStdString(unheld));
            }
            if (row.size() != result.fields.size()) return false;
        }
    } catch (const TXAuto&) {
        return false;
    }
    // With no record to show which columns exist, the table's own fields stand in.
    if (result.rows.empty()) result.fields = fields_;
    // The server's values are texts already.
    for (size_t i = 0; i < result.fields.size(); ++i) {
        // Numbers must match positions in the stored rows, as rawValue indexes with number - 1. If
        // a table has A, B and C and the result only A and C, then C changes from 3 to 2. Type 1
        // with length 0 makes FormatFieldValue return the text unconverted and uncut.
        result.fields[i].number = static_cast<int16_t>(i + 1);
        result.fields[i].type = 1;
        result.fields[i].length = 0;
    }
    serveCached(cache_.emplace(key, std::move(result)).first->second);
    return true;
}

void TVordCursor::describeProxyFields(const std::string& table, bool open) {
    auto schema = schemas_.find(table);
    // The schema of a table is read once and then remembered; openFormTable drops it when it
    // rewrites the description.
    if (schema == schemas_.end()) schema = schemas_.emplace(table, ReadServerSchema(*database_, table)).first;
    TFieldArray list;
    GetServerTableFields(*database_, table, open, schema->second, &list);
    fields_.clear();
    for (const TVordField& field : list) {
        TDbiFieldDesc descriptor;
        descriptor.number = static_cast<int16_t>(fields_.size() + 1);
        descriptor.name = field.Name.substr(0, MaxDescriptorName);
        descriptor.type = field.Type;
        descriptor.length = field.Width;
        fields_.push_back(descriptor);
    }
}

uint16_t TVordCursor::loadTextTable(const std::string& table) {
    // A text table is loaded into memory before the engine can open it, and one that is already
    // there is not loaded again.
    if (!isAsciiDriver() || DbiHasMemTable(database_->GetHandle(), table)) return DBIERR_NONE;
    return LoadTextTable(*database_, table);
}

// Tries the given table type and, if the engine says it is wrong, one other: "PARADOX" is followed
// by "DBASE", anything else by "PARADOX". type is changed in place, so a further call in the
// password loop starts with the type tried last. Modes that only walk ahead ask for a forward-only
// cursor.
uint16_t TVordCursor::openWithTypeRetry(const std::string& table, std::string& type, hDBICur& cursor) {
    const bool forwardOnly = mode_ == FirstRecord || mode_ == AllRecords;
    uint16_t error = DbiOpenTable(database_->GetHandle(), table, type, forwardOnly, cursor);
    if (error == DBIERR_WRONGTBLTYPE) {
        type = type == "PARADOX" ? "DBASE" : "PARADOX";
        error = DbiOpenTable(database_->GetHandle(), table, type, forwardOnly, cursor);
    }
    return error;
}

int TVordCursor::openEngineTable(const std::string& table, QWidget* parent, const TFieldArray* schemaFields) {
    if (layoutTooWide(schemaFields)) return OpenFailed;
    if (isAsciiDriver() && database_->Delimited && schemaFields) WriteAsciiSchema(*database_, *schemaFields, table);
    std::string type = database_->DriverType;
    uint16_t error = loadTextTable(table);
    if (error == DBIERR_NONE) error = openWithTypeRetry(table, type, handle_);
    bool first = true;
    // The database's own password is tried once, then the user is asked until the table opens,
    // another error appears or the user gives up. Giving up leaves the error at
    // DBIERR_NEEDPASSWORD, so the report below still runs.
    while (error == DBIERR_NEEDPASSWORD) {
        char buffer[PasswordBufferSize] = {};
        if (first && !database_->DBPassword.empty()) {
            std::snprintf(buffer, sizeof buffer, "%s", database_->DBPassword.c_str());
        } else if (!AskTablePassword(parent, buffer)) {
            break;
        }
        first = false;
        // The password is registered with the engine for this attempt only. One that worked is
        // remembered by the database, and prepareForm can pass it on to the selection form.
        DbiAddPassword(buffer);
        error = openWithTypeRetry(table, type, handle_);
        DbiDropPassword(buffer);
        if (error == DBIERR_NONE) database_->AddSessionPassword(buffer);
    }
    if (error != DBIERR_NONE) {
        ErrorStack().PushString(database_->Alias + ", " + table);
        ReportDatabaseError(error);
        return OpenFailed;
    }
    open_ = true;
    readEngineFields();
    return countEngineRecords();
}

// The records a walk of all of them prints, as the database counts them.
int TVordCursor::countEngineRecords() {
    int32_t count = 0;
    // Counting is skipped in the other modes, since setCount ignores the number there. On failure
    // the error is reported before Close makes further engine calls, and Close needs open_ to be
    // set already, as both callers do.
    if (mode_ == AllRecords && DbiGetRecordCount(handle_, count) != DBIERR_NONE) {
        ReportDatabaseError(DbiGetErrorInfo().code);
        Close();
        return OpenFailed;
    }
    setCount(count);
    return Opened;
}

int TVordCursor::openEngineQuery(const std::string& sql, const std::string& table, const std::vector<QVariant>& values) {
    const std::string key = cacheKey(sql, values);
    // The same statement with the same values is answered from the kept rows without being run
    // again.
    if (const auto found = cache_.find(key); found != cache_.end()) {
        serveCached(found->second);
        return Opened;
    }
    uint16_t error = loadTextTable(table);
    const bool forwardOnly = mode_ == FirstRecord || mode_ == AllRecords;
    if (error == DBIERR_NONE) error = DbiQExecDirect(database_->GetHandle(), sql, values, forwardOnly, handle_);
    if (error != DBIERR_NONE) {
        ReportDatabaseError(error);
        return OpenFailed;
    }
    open_ = true;
    readEngineFields();
    if (keepSmallResult(key)) return Opened;
    // keepSmallResult has read some records by now, so the cursor is put back before the first
    // one.
    DbiSetToBegin(handle_);
    return countEngineRecords();
}

// Reads ahead and keeps the rows if the result ends within MaxCachedRows; exactly that many still
// fit, one more gives false. On false after reading, the cursor stands somewhere in the result and
// the caller has to rewind it.
bool TVordCursor::keepSmallResult(const std::string& key) {
    if (cache_.size() >= MaxCachedResults) return false;
    CachedResult result{fields_, {}};
    while (DbiGetNextRecord(handle_) == DBIERR_NONE) {
        if (result.rows.size() == MaxCachedRows) return false;
        std::vector<QVariant>& row = result.rows.emplace_back(fields_.size());
        for (size_t i = 0; i < fields_.size(); ++i)
            if (DbiGetField(handle_, static_cast<int>(i) + 1, row[i]) != DBIERR_NONE) return false;
    }
    // The rows now stand on their own, so the engine's cursor is closed here. Close later takes
    // its cached branch and does not touch the handle again.
    DbiCloseCursor(handle_);
    serveCached(cache_.emplace(key, std::move(result)).first->second);
    return true;
}

void TVordCursor::serveCached(const CachedResult& result) {
    cached_ = &result;
    // Stands before the first row, so that the first Next lands on row 0. cached_ points into the
    // cache, so the entry must not be removed while it is being served.
    cachedAt_ = -1;
    fields_ = result.fields;
    open_ = true;
    recordRead_ = false;
    setCount(static_cast<int32_t>(result.rows.size()));
}

bool TVordCursor::cachedMove(int target) {
    const int rows = static_cast<int>(cached_->rows.size());
    // One place before the first row and one after the last are valid positions. With 3 rows, Next
    // from row 2 goes to 3 and returns false, and Prev then returns to row 2. recordRead_ is false
    // at both outer places, which makes fieldValue refuse to read there.
    cachedAt_ = std::clamp(target, -1, rows);
    recordRead_ = cachedAt_ >= 0 && cachedAt_ < rows;
    return recordRead_;
}

void TVordCursor::readEngineFields() {
    fields_.clear();
    DbiGetFieldDescs(handle_, fields_);
    for (TDbiFieldDesc& field : fields_) field.name = field.name.substr(0, MaxDescriptorName);
}

// Lists a table's fields without opening this cursor, through a separate engine cursor that is
// closed again. Engine errors are neither reported nor answered with a password prompt; fields_ is
// simply left empty.
void TVordCursor::ReadFieldDescs(const std::string& table) {
    if (open_) return;
    fields_.clear();
    if (throughProxy()) {
        // Listing the fields names the table on the server anew.
        releaseServerTable();
        describeProxyFields(table, true);
        return;
    }
    if (isAsciiDriver() && database_->Delimited && schemaFields_) WriteAsciiSchema(*database_, *schemaFields_, table);
    std::string type = database_->DriverType;
    hDBICur cursor = 0;
    uint16_t error = loadTextTable(table);
    if (error == DBIERR_NONE) error = openWithTypeRetry(table, type, cursor);
    // Any failure, not only a missing password, gets one more try with the database's password.
    if (error != DBIERR_NONE && !database_->DBPassword.empty()) {
        DbiAddPassword(database_->DBPassword);
        error = openWithTypeRetry(table, type, cursor);
        DbiDropPassword(database_->DBPassword);
        if (error != DBIERR_NONE) return;
        database_->AddSessionPassword(database_->DBPassword);
    }
    if (error != DBIERR_NONE) return;
    DbiGetFieldDescs(cursor, fields_);
    DbiCloseCursor(cursor);
}

// ---------------------------------------------------------------- the selection form

int TVordCursor::SelectRecords() {
    IRecordForm& form = *formProxy();
    formLayoutChanged_ = false;
    form.SetDlgPos(std::to_string(DlgLeft) + "," + std::to_string(DlgTop));
    form.SetDlgSize(std::to_string(DlgWidth) + "," + std::to_string(DlgHeight));
    std::string widths, names;
    for (int i = 0; i < FormColumns; ++i) {
        if (DlgColumnWidths) widths += (i ? "," : "") + std::to_string(DlgColumnWidths[i]);
        if (DlgColumnFields) names += std::string(i ? "," : "") + '"' + DlgColumnFields[i] + '"';
    }
    form.SetDlgColumnWidths(widths);
    form.SetDlgColumnFields(names);
    if (!form.Show()) {
        form.Close();
        recordForm_ = false;
        open_ = false;
        return SelectionCancelled;
    }
    // Unreadable or unchanged pieces leave both the value and the changed flag as they were.
    const auto take = [this](int32_t& value, const std::string& piece) {
        int32_t read = value;
        if (readNumber(piece, read) && read != value) {
            value = read;
            formLayoutChanged_ = true;
        }
    };
    const std::vector<std::string> position = splitList(form.DlgPos());
    const std::vector<std::string> size = splitList(form.DlgSize());
    if (position.size() > 0) take(DlgLeft, position[0]);
    if (position.size() > 1) take(DlgTop, position[1]);
    if (size.size() > 0) take(DlgWidth, size[0]);
    if (size.size() > 1) take(DlgHeight, size[1]);
    if (DlgColumnWidths) {
        const std::vector<std::string> pieces = splitList(form.DlgColumnWidths());
        for (int i = 0; i < FormColumns; ++i) {
            // A column whose width is missing or unreadable becomes -1, unlike position and size,
            // which keep their old value.
            int32_t value = -1;
            if (static_cast<size_t>(i) < pieces.size()) readNumber(pieces[static_cast<size_t>(i)], value);
            if (value != DlgColumnWidths[i]) formLayoutChanged_ = true;
            DlgColumnWidths[i] = value;
        }
    }
    if (DlgColumnFields) {
        const std::vector<std::string> pieces = splitList(form.DlgColumnFields());
        for (int i = 0; i < FormColumns; ++i) {
            std::string value = static_cast<size_t>(i) < pieces.size() ? pieces[static_cast<size_t>(i)] : "";
            // The names went out in quotes; a name that comes back so is the same name.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            if (value != DlgColumnFields[i]) formLayoutChanged_ = true;
            DlgColumnFields[i] = value;
        }
    }
    // Picked records are counted by the form, and setCount deliberately does not overwrite this.
    recordCount_ = form.GetRecordCount();
    return Opened;
}

// ---------------------------------------------------------------- moving

bool TVordCursor::engineMove(uint16_t (*move)(hDBICur)) {
    const uint16_t error = move(handle_);
    recordRead_ = error == DBIERR_NONE;
    if (error != DBIERR_NONE) ReportDatabaseError(error);
    return recordRead_;
}

bool TVordCursor::Next() {
    if (!open_) return false;
    // Tested before the data source, because a cached server result must be walked in memory and
    // not by moving the server's own position.
    if (cached_) return cachedMove(cachedAt_ + 1);
    try {
        if (mode_ == PickedRecords) return RecordFormProxy() && RecordFormProxy()->Next();
        if (throughProxy()) {
            // The data source already stands on its first record after opening. The first Next
            // therefore only reports it; moving would skip that record.
            if (firstRecord_) {
                firstRecord_ = false;
                return true;
            }
            return database_->GetDataSource()->Next();
        }
    } catch (const TXAuto&) {
        return false;
    }
    return engineMove(DbiGetNextRecord);
}

bool TVordCursor::Prev() {
    if (!open_) return false;
    if (cached_) return cachedMove(cachedAt_ - 1);
    try {
        if (mode_ == PickedRecords) return RecordFormProxy() && RecordFormProxy()->Prev();
        if (throughProxy()) return database_->GetDataSource()->Prior();
    } catch (const TXAuto&) {
        return false;
    }
    return engineMove(DbiGetPriorRecord);
}

bool TVordCursor::First() { return moveToEnd(true); }

bool TVordCursor::Last() { return moveToEnd(false); }

// Not available for picked records, where the form offers only next and previous here. On an empty
// cached result both directions return false.
bool TVordCursor::moveToEnd(bool first) {
    if (!open_ || mode_ == PickedRecords) return false;
    if (cached_) return cachedMove(first ? 0 : static_cast<int>(cached_->rows.size()) - 1);
    if (throughProxy()) {
        // An explicit move replaces the waiting first record, so a following Next really advances.
        firstRecord_ = false;
        try {
            IBvDataSource& source = *database_->GetDataSource();
            return first ? source.First() : source.Last();
        } catch (const TXAuto&) {
            return false;
        }
    }
    if (first) {
        // The engine is placed before the first record and Next then reads it; the other end works
        // the same way with Prev.
        DbiSetToBegin(handle_);
        return Next();
    }
    DbiSetToEnd(handle_);
    return Prev();
}

// ---------------------------------------------------------------- values

std::optional<QVariant> TVordCursor::rawValue(int number) {
    if (cached_) return cached_->rows[static_cast<size_t>(cachedAt_)][static_cast<size_t>(number - 1)];
    QVariant value;
    const uint16_t error = DbiGetField(handle_, number, value);
    if (error != DBIERR_NONE) {
        ReportDatabaseError(error);
        return std::nullopt;
    }
    return value;
}

bool TVordCursor::engineValue(int number, std::string& text, std::string& unheld) {
    const std::optional<QVariant> value = rawValue(number);
    if (!value) return false;
    text = FormatFieldValue(*value, fields_[static_cast<size_t>(number - 1)], unheld);
    return true;
}

// The field's characters of the line as the table holds it: each character the code page
// lacks stands in one place of the line, as its '?' does. The offsets count the characters
// as the file writes them (a letter and its combining accent are two), and the field is
// composed once cut, so that an accent moves no field of the line.
bool TVordCursor::cutFromLine(const LayoutField& field, std::string& text, std::string& unheld) {
    // In a fixed-width text table the whole line is the table's first field.
    const std::optional<QVariant> value = rawValue(1);
    if (!value) return false;
    const QString line = value->toString();
    const qsizetype offset = std::max(field.offset, 0);
    const qsizetype end = offset + std::max(field.width, 0);
    text.clear();
    unheld.clear();
    // A field that runs past the end of its line reads as empty.
    if (line.size() < end) return true;
    QString cut = line.mid(offset, end - offset);
    while (cut.endsWith(QLatin1Char(' '))) cut.chop(1);
    text = platform::UnicodeToAnsi(cut, unheld);
    return true;
}

bool TVordCursor::GetFieldValue(const std::string& name, std::string& text, std::string* unheld) {
    std::string held;
    const bool read = fieldValue(name, text, held);
    if (unheld) *unheld = std::move(held);
    return read;
}

// Finds a field by the route the cursor was opened with. With a layout, a name that is not in it
// reads as empty and succeeds; without one, an unknown name empties the text and fails.
bool TVordCursor::fieldValue(const std::string& name, std::string& text, std::string& unheld) {
    unheld.clear();
    if (!open_) return false;
    if (mode_ == PickedRecords) {
        try {
            return RecordFormProxy() && RecordFormProxy()->GetFieldValue(name, text, &unheld);
        } catch (const TXAuto&) {
            return false;
        }
    }
    const auto inLayout = std::find_if(layout_.begin(), layout_.end(), [&](const LayoutField& f) { return f.name == name; });
    // A cached server result skips this branch and is read from its rows below.
    if (throughProxy() && !cached_) {
        if (hasLayout_ && inLayout == layout_.end()) {
            text.clear();
            return true;
        }
        try {
            return database_->GetDataSource()->GetFieldValue(name, text, &unheld);
        } catch (const TXAuto&) {
            return false;
        }
    }
    if (!recordRead_) return false;
    if (hasLayout_) {
        if (inLayout == layout_.end()) {
            text.clear();
            return true;
        }
        // Layout fields match columns by position, not by name: the third field of the layout
        // reads column 3. A fixed-width ASCII table, or one with fewer columns than that, is cut
        // from its line instead.
        const int n = static_cast<int>(inLayout - layout_.begin()) + 1;
        if (static_cast<int>(fields_.size()) >= n && (!isAsciiDriver() || database_->Delimited))
            return engineValue(n, text, unheld);
        return cutFromLine(*inLayout, text, unheld);
    }
    const int n = FindField(name);
    if (n < 0) {
        text.clear();
        return false;
    }
    return engineValue(n, text, unheld);
}

// Compares names exactly, including case. It returns the field's number counted from 1, or -1 when
// there is none.
int TVordCursor::FindField(const std::string& name) const {
    for (const TDbiFieldDesc& field : fields_)
        if (field.name == name) return field.number;
    return -1;
}

int TVordCursor::GetFieldType(const std::string& name) const {
    for (const TDbiFieldDesc& field : fields_)
        if (field.name == name) return field.type;
    return 0;
}

// ---------------------------------------------------------------- closing and bookmarks

bool TVordCursor::Close() {
    schemaFields_ = nullptr;
    if (!open_) return false;
    if (recordForm_) {
        if (!RecordFormProxy()) return false;
        try {
            RecordFormProxy()->Close();
        } catch (const TXAuto&) {
            // The session is over on this side whatever the form answers.
        }
        recordForm_ = false;
    } else if (cached_) {
        cached_ = nullptr;
        fields_.clear();
        recordRead_ = false;
    } else if (IBvDataSource* source = database_->GetDataSource()) {
        // A query's table stays open for the next query.
        if (source->HeldTable.empty()) {
            try {
                source->Close();
            } catch (const TXAuto&) {
                // The table is let go whatever the server answers.
            }
        }
    } else {
        DbiCloseCursor(handle_);
        fields_.clear();
        recordRead_ = false;
    }
    bookmark_.reset();
    open_ = false;
    return true;
}

void TVordCursor::SaveBookmark() {
    if (!open_ || recordForm_) return;
    // The old bookmark is dropped before a new one is asked for, so a failed request leaves none
    // instead of a wrong position.
    bookmark_.reset();
    if (cached_) {
        // For kept rows the row index is the bookmark, and RestoreBookmark passes it to
        // cachedMove.
        bookmark_ = cachedAt_;
        return;
    }
    if (IBvDataSource* source = database_->GetDataSource()) {
        try {
            bookmark_ = source->GetBookmark();
        } catch (const TXAuto&) {
            // No bookmark, no return to it.
        }
        return;
    }
    int32_t position = 0;
    if (DbiGetBookMark(handle_, position) == DBIERR_NONE) bookmark_ = position;
}

// A bookmark serves one return: it is dropped afterwards whether the move worked or not, and the
// data source is told to free its own. Selection forms have no bookmarks.
void TVordCursor::RestoreBookmark() {
    if (!open_ || recordForm_ || !bookmark_) return;
    if (cached_) {
        cachedMove(*bookmark_);
    } else if (IBvDataSource* source = database_->GetDataSource()) {
        try {
            source->GotoBookmark(*bookmark_);
            source->FreeBookmark(*bookmark_);
        } catch (const TXAuto&) {
            // The cursor stays where it is.
        }
    } else {
        // If the engine cannot return to the place, no record counts as read and field reads fail
        // until the next successful move.
        recordRead_ = DbiSetToBookMark(handle_, *bookmark_) == DBIERR_NONE;
    }
    bookmark_.reset();
}
