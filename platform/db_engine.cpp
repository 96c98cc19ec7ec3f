/*
 * Implements the calls of a database engine on top of Qt SQL, ODBC and SQLite files. All state
 * sits in one EngineState behind engine(), and callers hold only numbers for databases and
 * cursors, which are looked up again on use. DbiInit comes first, then a database is opened, and
 * opening a table or running a query on it gives a cursor that moves by record number. Calls that
 * can fail return a code, and fail also stores the details for DbiGetErrorInfo. Nothing locks the
 * state, and Qt ties a connection to the thread that made it, so calls belong on one thread.
 */
#include "platform/db_engine_calls.h"

#include "platform/codepage.h"
#include "platform/nocase.h"
#include "platform/odbc_row.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <sql.h>
#include <sqlext.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

using platform::UnicodeToAnsi;

namespace {

// Which fields are filled tells what the handle stands for. A set alias means an ODBC source. An
// empty alias with a connection means that directory is a single SQLite file. With both empty,
// directory is a folder of table files, and only then can memory come into use.
struct Database {
    QString connection;     // Qt SQL connection name; empty for a folder
    std::string alias;      // the data source; empty for the standard database
    std::string directory;  // working directory of the standard database
    QString memory;         // the folder's text tables in memory, made on first load
    std::set<std::string> memTables;
};

// Two positions exist side by side: position is the record the caller is on, while the query keeps
// the one the driver is on. Moving past the end sets after and makes position equal to rows, so a
// step back from there lands on the last record.
struct Cursor {
    hDBIDb database = 0;
    QString connection;
    // Set only for a table file opened out of a folder. Such a connection serves this one cursor,
    // so its statement is never kept for reuse.
    QString ownConnection;  // a SQLite file of a folder, closed with the cursor
    QString sql;
    std::vector<QVariant> values;
    bool forwardOnly = false;
    bool table = false;
    std::unique_ptr<QSqlQuery> query;
    int position = -1;  // the current record's number from 0; -1 before the first
    bool after = false;  // past the last record
    int rows = -1;       // known once the end was reached
    std::vector<TDbiFieldDesc> fields;
    // A result of an ODBC source read past Qt's driver, and the values of its record at
    // `rowAt`; none read since the statement last ran while `rowAt` is before the first.
    std::optional<OdbcRow> odbcRow;
    std::vector<QVariant> row;
    int rowAt = QSql::BeforeFirstRow;
};

// An alias of the engine: of an ODBC driver, or of the standard driver, whose database
// is the folder its PATH names. A lasting one is kept in the machine part of the
// registry, under kAliasesKey.
struct Alias {
    std::string driverType;
    std::string folder;
    std::string params;
    bool persistent = false;
};

struct EngineState {
    bool started = false;
    std::map<hDBIDb, Database> databases;
    // Handles start at 1 because 0 stands for no handle: the open calls set it before they try,
    // and the close calls set it when done.
    hDBIDb nextHandle = 1;
    int nextConnection = 1;
    std::vector<std::string> odbcSources;
    // The ODBC driver of each data source, by name.
    std::map<std::string, std::string> odbcSourceDrivers;
    std::map<std::string, Alias> aliases;
    // A multiset, so a password added twice is still there after one drop.
    std::multiset<std::string> passwords;
    std::map<hDBICur, std::unique_ptr<Cursor>> cursors;
    hDBICur nextCursor = 1;
    // Statements of closed cursors, prepared, for the next cursor of the same statement.
    std::multimap<std::pair<QString, QString>, std::unique_ptr<QSqlQuery>> statements;
    TDbiErrorInfo lastError;
};

// The state is made on first use and lives until the process ends. DbiExit puts a fresh one in its
// place.
EngineState& engine() {
    static EngineState state;
    return state;
}

// sizeof counts the closing zero byte, so isSqliteFile reads sizeof - 1 bytes and compares just
// the visible characters.
constexpr char kSqliteHeader[] = "SQLite format 3";
constexpr int DriverNameLength = DbiNameSize - 1;

// Clearing the whole array first pads the name and ends it with a zero. Text longer than
// DriverNameLength is cut, which DbiGetDriverConfig allows for when it compares names.
void copyName(char (&target)[DbiNameSize], const std::string& text) {
    std::memset(target, 0, sizeof target);
    std::memcpy(target, text.data(), std::min<size_t>(text.size(), DriverNameLength));
}

// Returns the code it was given, so that a caller can record the details and leave in one
// statement. The state, source and object fill the first three context texts in that order, and
// the fourth stays empty.
uint16_t fail(uint16_t code, std::string text, std::string state = {}, std::string source = {},
              std::string object = {}) {
    engine().lastError = TDbiErrorInfo{code, std::move(text), {std::move(state), std::move(source), std::move(object), {}}};
    return code;
}

// The error information stays that of the last call that failed.
uint16_t succeed() { return DBIERR_NONE; }

// A password never leaves the engine, not even inside a driver's message.
std::string withoutSecret(std::string text, const std::string& secret) {
    // An empty secret is found at every position, so without this test the loop below would insert
    // stars without end.
    if (secret.empty()) return text;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
        text.replace(at, secret.size(), "****");
    }
    return text;
}

// Decides by content, not by file name. A file that cannot be opened, or is shorter than the
// header, is not SQLite.
bool isSqliteFile(const std::string& path) {
    QFile file;
    if (!platform::OpenFileToRead(file, path)) return false;
    const QByteArray head = file.read(sizeof kSqliteHeader - 1);
    return head == QByteArray(kSqliteHeader);
}

// ODBC's own lists (drivers, data sources) through a fresh environment, so that
// changes to the ini files since the last call are seen.
template <typename Fetch>
std::vector<std::string> odbcList(Fetch fetch) {
    std::vector<std::string> names;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return names;
    // ODBC wants the version set on an environment before it is used for listing.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[512];
    SQLSMALLINT length = 0;
    // The first fetch asks for the start of the list, later ones for the next entry. The loop ends
    // on the first answer that is no success, be it the end of the list or an error, and the names
    // read so far are returned.
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        if (!SQL_SUCCEEDED(fetch(env, direction, name, static_cast<SQLSMALLINT>(sizeof name), &length))) break;
        names.emplace_back(reinterpret_cast<const char*>(name));
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return names;
}

// The attributes are fetched only because the call has a place for them. If they do not fit the
// four bytes, ODBC answers success with information, which odbcList still takes as a name.
std::vector<std::string> odbcDrivers() {
    return odbcList([](SQLHENV env, SQLUSMALLINT direction, SQLCHAR* name, SQLSMALLINT size, SQLSMALLINT* length) {
        SQLCHAR attributes[4];
        SQLSMALLINT attributesLength = 0;
        return SQLDrivers(env, direction, name, size, length, attributes, sizeof attributes, &attributesLength);
    });
}

// The user's odbc.ini, as the driver manager finds it: ODBCINI, else .odbc.ini in the
// account's home folder.
std::string userOdbcIni() {
    // An ODBCINI that is set but empty counts as not set. The home folder comes from the account's
    // entry, not from the HOME variable.
    if (const char* named = std::getenv("ODBCINI"); named && *named) return named;
    const passwd* account = ::getpwuid(::getuid());
    return account && account->pw_dir ? platform::JoinPath(account->pw_dir, ".odbc.ini") : std::string();
}

// The driver manager makes an empty user odbc.ini whenever it reads the data sources and
// finds none; reading them leaves the user's files as they were.
class TUserOdbcIniKept {
public:
    // Notes at the start whether the file was there. An unknown path counts as existing, so that
    // the destructor then has nothing to do.
    TUserOdbcIniKept() : path_(userOdbcIni()), existed_(path_.empty() || QFileInfo::exists(QString::fromStdString(path_))) {}
    ~TUserOdbcIniKept() {
        if (existed_) return;
        const QFileInfo made(QString::fromStdString(path_));
        // Only a regular file of size 0 is removed, so one that something has written to in the
        // meantime stays.
        if (made.isFile() && made.size() == 0) QFile::remove(made.filePath());
    }
    TUserOdbcIniKept(const TUserOdbcIniKept&) = delete;
    TUserOdbcIniKept& operator=(const TUserOdbcIniKept&) = delete;

private:
    std::string path_;
    bool existed_;
};

// The data sources with the names of their drivers.
std::vector<std::pair<std::string, std::string>> odbcDataSources() {
    // Declared first, so it is destroyed last: its destructor looks at the file after the listing
    // is over, whichever return is taken.
    const TUserOdbcIniKept kept;
    std::vector<std::pair<std::string, std::string>> sources;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return sources;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[512];
    SQLCHAR driver[512];
    SQLSMALLINT nameLength = 0, driverLength = 0;
    for (SQLUSMALLINT direction = SQL_FETCH_FIRST;; direction = SQL_FETCH_NEXT) {
        if (!SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, driver, sizeof driver,
                                          &driverLength)))
            break;
        sources.emplace_back(reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(driver));
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return sources;
}

// Both containers are cleared first, so sources that have gone do not linger. The vector keeps the
// driver manager's order for listing, and the map answers which driver a name belongs to.
void importOdbcSources() {
    engine().odbcSources.clear();
    engine().odbcSourceDrivers.clear();
    for (auto& [name, driver] : odbcDataSources()) {
        engine().odbcSources.push_back(name);
        engine().odbcSourceDrivers[name] = driver;
    }
}

// ODBC forbids these characters in data source names; a name with them, or one ending
// in ".dsn", would reach the driver manager as a connection string or a file.
bool isDataSourceName(const std::string& name) {
    if (name.find_first_of("[]{}(),;?*=!@\\") != std::string::npos) return false;
    return !QString::fromStdString(name).contains(QLatin1String(".dsn"), Qt::CaseInsensitive);
}

constexpr char kAliasesKey[] = "SOFTWARE\\Brimvale\\Database Engine\\Aliases";
constexpr char kStandardDriver[] = "STANDARD";
constexpr char kPathParam[] = "PATH:";

// The folder a standard alias's parameters name ("PATH:<folder>"); empty without one.
std::string folderParam(const std::string& params) {
    const size_t at = params.find(kPathParam);
    return at == std::string::npos ? std::string() : params.substr(at + sizeof kPathParam - 1);
}

// A missing value, one of another type and one too long for the buffer all give an empty string.
std::string keyString(HKEY key, const char* name) {
    char value[1024] = {};
    // One byte of the zeroed buffer is held back, so the text ends in a zero even if it was stored
    // without one. strnlen then drops a zero that was stored with it.
    uint32_t size = sizeof value - 1;
    uint32_t type = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<uint8_t*>(value), &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return std::string(value, strnlen(value, size));
}

// Without the key there are no lasting aliases, which is no error. A subkey that cannot be opened
// is skipped and the others are still read.
void loadLastingAliases() {
    HKEY aliases = 0;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kAliasesKey, 0, KEY_READ, &aliases) != ERROR_SUCCESS) return;
    for (uint32_t i = 0;; ++i) {
        char name[256];
        // The size goes in as the room in the buffer and comes back as the length of the name, so
        // it is set anew for each subkey.
        uint32_t size = sizeof name;
        if (RegEnumKeyEx(aliases, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        HKEY key = 0;
        if (RegOpenKeyEx(aliases, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        // The folder is not stored on its own; it is worked out again from PARAMS, as DbiAddAlias
        // does for a new alias.
        Alias alias{keyString(key, "TYPE"), {}, keyString(key, "PARAMS"), true};
        alias.folder = folderParam(alias.params);
        RegCloseKey(key);
        engine().aliases[std::string(name, size)] = alias;
    }
    RegCloseKey(aliases);
}

bool writeLastingAlias(const std::string& name, const Alias& alias) {
    HKEY key = 0;
    if (platform::CreateMachineKeyForSetup((std::string(kAliasesKey) + "\\" + name).c_str(), &key) != ERROR_SUCCESS)
        return false;
    // The + 1 stores the closing zero with the text. PARAMS is written only if TYPE was, and the
    // result is true only if both were.
    const auto write = [&](const char* value, const std::string& text) {
        return RegSetValueEx(key, value, 0, REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                             static_cast<uint32_t>(text.size() + 1)) == ERROR_SUCCESS;
    };
    const bool written = write("TYPE", alias.driverType) && write("PARAMS", alias.params);
    RegCloseKey(key);
    return written;
}

// Removes the alias's key, and each key above it that it leaves empty, up to the first
// name below the root, as a removal takes the keys it made.
bool deleteLastingAlias(const std::string& name) {
    HKEY aliases = 0;
    if (platform::CreateMachineKeyForSetup(kAliasesKey, &aliases) != ERROR_SUCCESS) return false;
    const bool deleted = RegDeleteTree(aliases, name.c_str()) == ERROR_SUCCESS;
    RegCloseKey(aliases);
    // The keys above it that it leaves empty go too, up to the first name below the root.
    for (std::string path = kAliasesKey; !path.empty();) {
        // Each turn splits the last name off the path: "A\\B\\C" gives the child C and leaves
        // "A\\B". Without a backslash the whole rest is the child and the path becomes empty,
        // which makes this the last turn.
        const size_t parent = path.rfind('\\');
        const std::string child = parent == std::string::npos ? path : path.substr(parent + 1);
        path.resize(parent == std::string::npos ? 0 : parent);
        HKEY above = 0, key = 0;
        if (platform::CreateMachineKeyForSetup(path.c_str(), &above) != ERROR_SUCCESS) break;
        char sub[256], value[256];
        uint32_t subSize = sizeof sub, valueSize = sizeof value;
        // Empty means no subkeys and no values. Only ERROR_NO_MORE_ITEMS counts as proof, so a key
        // that cannot be opened or listed is taken as in use and stays.
        const bool empty =
            RegOpenKeyEx(above, child.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS &&
            RegEnumKeyEx(key, 0, sub, &subSize, nullptr, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS &&
            RegEnumValue(key, 0, value, &valueSize, nullptr, nullptr, nullptr, nullptr) == ERROR_NO_MORE_ITEMS;
        // The key is closed before its parent removes it.
        if (key) RegCloseKey(key);
        if (empty) RegDeleteTree(above, child.c_str());
        RegCloseKey(above);
        // A key that stays is itself content of the keys above it, so there is no need to look
        // further up.
        if (!empty) break;
    }
    return deleted;
}

const Alias* findAlias(const std::string& name) {
    const auto it = engine().aliases.find(name);
    return it == engine().aliases.end() ? nullptr : &it->second;
}

// The pointer goes into a map, so opening other databases does not move it, but closing this one
// ends it.
Database* findDatabase(hDBIDb handle) {
    const auto it = engine().databases.find(handle);
    return it == engine().databases.end() ? nullptr : &it->second;
}

// The kept statements of a connection that closes.
void dropStatements(const QString& connection) {
    auto& kept = engine().statements;
    for (auto it = kept.begin(); it != kept.end();) it = it->first.first == connection ? kept.erase(it) : std::next(it);
}

// The counter grows with each name, so a connection never takes the name of an earlier one of the
// same engine run.
QString newConnectionName() { return QStringLiteral("vord_engine_%1").arg(engine().nextConnection++); }

// Qt's ODBC driver gives the driver's message; the SQLSTATE of a refused login shows in
// psqlODBC's wording only.
bool isLoginRefusal(const QString& text) {
    return text.contains(QLatin1String("password authentication failed"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("no password supplied"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("28000")) || text.contains(QLatin1String("28P01"));
}

// The kind of failure is read from the driver's words, with a refused login tested before an
// unknown source. The tests see the original text, while the message that is stored has the
// password masked.
uint16_t openFailure(const QSqlError& error, const std::string& source, const std::string& password) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const std::string message = withoutSecret(UnicodeToAnsi(text.trimmed()), password);
    if (isLoginRefusal(text)) return fail(DBIERR_INVALIDPASSWORD, message, "28000", source);
    if (text.contains(QLatin1String("Data source name not found"), Qt::CaseInsensitive))
        return fail(DBIERR_UNKNOWNDB, message, "IM002", source);
    return fail(DBIERR_DRIVERERROR, message, "08001", source);
}

// Field type of a column from the ODBC SQL type that Qt's ODBC driver reports.
int16_t odbcFieldType(int sqlType) {
    switch (sqlType) {
    case SQL_CHAR: case SQL_VARCHAR: case SQL_WCHAR: case SQL_WVARCHAR: return 1;
    case SQL_TYPE_DATE: case SQL_DATE: return 2;
    case SQL_LONGVARCHAR: case SQL_WLONGVARCHAR: case SQL_LONGVARBINARY: return 3;
    case SQL_BIT: return 4;
    case SQL_SMALLINT: case SQL_TINYINT: return 5;
    case SQL_INTEGER: return 6;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE: return 7;
    case SQL_NUMERIC: case SQL_DECIMAL: return 8;
    case SQL_BINARY: case SQL_VARBINARY: return 9;
    case SQL_TYPE_TIME: case SQL_TIME: return 10;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return 11;
    case SQL_BIGINT: return 14;
    default: return 3;
    }
}

// Field type of a SQLite column from its declared type, by SQLite's affinity words.
int16_t sqliteFieldType(const QString& declared, int16_t& size) {
    const QString type = declared.toUpper();
    const int open = type.indexOf('(');
    // Takes the first number in the brackets: "DECIMAL(10,2)" is cut to "10,2)", then "10,2", then
    // "10". Without brackets the size is 0.
    size = open < 0 ? 0 : static_cast<int16_t>(type.mid(open + 1).section(QLatin1Char(')'), 0, 0).section(',', 0, 0).toInt());
    // A character type counts as a short text only when it declares a length. Plain "VARCHAR"
    // matches none of the words below and ends as a long value.
    if (type.contains("CHAR") && size > 0) return 1;
    // Longer words must be tested before the ones they contain: TIMESTAMP and DATETIME before DATE
    // and TIME, BIGINT and SMALLINT before INT.
    if (type.contains("TIMESTAMP") || type.contains("DATETIME")) return 11;
    if (type.contains("DATE")) return 2;
    if (type.contains("TIME")) return 10;
    if (type.contains("BIGINT")) return 14;
    if (type.contains("SMALLINT") || type.contains("TINYINT")) return 5;
    if (type.contains("INT")) return 6;
    if (type.contains("BOOL") || type == "BIT") return 4;
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB")) return 7;
    if (type.contains("NUMERIC") || type.contains("DECIMAL")) return 8;
    return 3;  // TEXT, CLOB, BLOB and undeclared: long values
}

// TXT and DBF are decided by the suffix alone. For a DB file the header decides: with SQLite's it
// falls through to the last test, else it is PARADOX. Other files count only if they carry that
// header, and an empty result means no table.
std::string tableTypeOfFile(const QFileInfo& file) {
    const QString suffix = file.suffix().toUpper();
    if (suffix == "TXT") return "ASCIIDRV";
    if (suffix == "DBF") return "DBASE";
    if (suffix == "DB" && !isSqliteFile(file.filePath().toStdString())) return "PARADOX";
    if (isSqliteFile(file.filePath().toStdString())) return "SQLITE";
    return {};
}

// Fields are numbered by the size of the list, so it must come in empty. The table name is quoted
// by the driver because it goes into the statement as text.
uint16_t sqliteFieldList(const QSqlDatabase& db, const std::string& table, std::vector<TDbiFieldDesc>& fields) {
    QSqlQuery query(db);
    const QString quoted = db.driver()->escapeIdentifier(QString::fromStdString(table), QSqlDriver::TableName);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted)))
        return fail(DBIERR_DRIVERERROR, UnicodeToAnsi(query.lastError().text()), {}, {}, table);
    while (query.next()) {
        TDbiFieldDesc field;
        field.number = static_cast<int16_t>(fields.size() + 1);
        // In a row of table_info, value 1 is the column's name and value 2 its declared type.
        field.name = UnicodeToAnsi(query.value(1).toString());
        int16_t size = 0;
        field.type = sqliteFieldType(query.value(2).toString(), size);
        field.units1 = size;
        field.length = size;
        fields.push_back(field);
    }
    // SQLite answers for an unknown table with no rows instead of an error, so an empty list is
    // what shows that the table is missing.
    if (fields.empty()) return fail(DBIERR_NOSUCHTABLE, "Table does not exist.", {}, {}, table);
    return succeed();
}

uint16_t odbcFieldList(const QSqlDatabase& db, const std::string& table, std::vector<TDbiFieldDesc>& fields) {
    const QSqlRecord record = db.record(QString::fromStdString(table));
    // An empty record has two causes: with an error on the connection the driver failed, without
    // one there is no such table.
    if (record.isEmpty()) {
        const QSqlError error = db.lastError();
        return fail(error.isValid() ? DBIERR_DRIVERERROR : DBIERR_NOSUCHTABLE,
                    error.isValid() ? UnicodeToAnsi(error.text()) : std::string("Table does not exist."), {}, {},
                    table);
    }
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        TDbiFieldDesc field;
        field.number = static_cast<int16_t>(i + 1);
        field.name = UnicodeToAnsi(column.name());
        field.type = odbcFieldType(column.typeID());
        field.length = column.length();
        // units1 has only 16 bits, so the length is held within 0 to 32767. A length of 40000
        // gives 32767 here while the length field keeps 40000.
        field.units1 = static_cast<int16_t>(std::clamp(column.length(), 0, 32767));
        fields.push_back(field);
    }
    return succeed();
}

// The schema file beside a text table: its name with ".SCH" for the extension.
std::string schemaFileOf(const std::string& folder, const std::string& table) {
    const QString name = QFileInfo(QString::fromStdString(table)).completeBaseName();
    return platform::NativePath(platform::JoinPath(folder, name.toStdString() + ".SCH"));
}

// The section read from the schema file is the table's name with its extension. A missing schema
// file and one without fields for the table both count as no such table, with different messages.
uint16_t asciiFieldList(const Database& database, const std::string& table, std::vector<TDbiFieldDesc>& fields) {
    const std::string schema = schemaFileOf(database.directory, table);
    if (!QFileInfo::exists(QString::fromStdString(schema)))
        return fail(DBIERR_NOSUCHTABLE, "The text table has no schema file.", {}, database.directory, table);
    for (const TSchemaItem& item : ReadSchemaSection(schema, table)) {
        TDbiFieldDesc field;
        field.number = static_cast<int16_t>(fields.size() + 1);
        field.name = item.name;
        // Each column gets the same text type, since ParseSchemaLine skips the type the schema
        // line states.
        field.type = 1;
        field.units1 = static_cast<int16_t>(std::clamp(item.width, 0, 32767));
        field.length = item.width;
        fields.push_back(field);
    }
    if (fields.empty()) return fail(DBIERR_NOSUCHTABLE, "The schema file does not describe the table.", {}, schema, table);
    return succeed();
}

// One item of a schema line from `at`, quotes taken off; `at` moves past its comma.
std::string nextSchemaItem(const std::string& line, size_t& at) {
    std::string item;
    bool quoted = false;
    while (at < line.size()) {
        const char c = line[at];
        if (c == '"') {
            // Inside quotes, two quotes in a row stand for one. From the line \"a \"\"x\"\"\",CHAR
            // the first quote opens, each pair adds one quote, the last closes, and the comma ends
            // the item: a \"x\". Then the position is at CHAR.
            if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                item += '"';
                at += 2;
                continue;
            }
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            break;
        } else {
            item += c;
        }
        ++at;
    }
    // At the end of the line there is no comma to pass, so the position stays and further calls
    // return empty items.
    if (at < line.size()) ++at;
    return item;
}

// Digits at the start are enough: \"12abc\" gives 12. Text with no number at the start, or with
// one too large for stol, throws and gives 0.
int32_t leadingNumber(const std::string& text) {
    try {
        return static_cast<int32_t>(std::stol(text));
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

// The record starts zeroed, so fields not set here are zero. Each name is cut to what its array
// can hold.
TDriverRecord MakeDriverRecord(const std::string& type, const std::string& text, const std::string& dbType) {
    TDriverRecord record{};
    copyName(record.szType, type);
    copyName(record.szText, text);
    copyName(record.szDbType, dbType);
    record.iDrvCat = 1;
    return record;
}

// Only SQLite is required. Trouble with ODBC or a missing alias key leaves those lists empty and
// the engine still starts.
uint16_t DbiInit() {
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        engine().started = false;
        return fail(DBIERR_NOENGINE, "The SQLite driver of Qt SQL cannot be loaded.");
    }
    engine().started = true;
    importOdbcSources();
    loadLastingAliases();
    return succeed();
}

void DbiExit() {
    // The handles are gathered first, because DbiCloseDatabase erases from the map that would
    // otherwise be walked. The new state afterwards forgets aliases, passwords and the last error
    // too, and handles count from 1 again.
    std::vector<hDBIDb> open;
    for (const auto& [handle, database] : engine().databases) open.push_back(handle);
    for (hDBIDb handle : open) DbiCloseDatabase(handle);
    engine() = EngineState{};
}

uint16_t DbiOpenDriverList(std::vector<TDriverRecord>& drivers) {
    if (!engine().started) return fail(DBIERR_NOENGINE, "The engine has not started.");
    // SQLite comes first and is always listed, as it is read through Qt and not through an ODBC
    // driver. Entries are added to what the caller's list already holds.
    drivers.push_back(MakeDriverRecord("SQLITE", "SQLite", "SQLITE"));
    for (const std::string& name : odbcDrivers()) drivers.push_back(MakeDriverRecord(name, name, "ODBC"));
    return succeed();
}

// Turns a driver type, which may be a cut name, back into the full name of an installed ODBC
// driver. DbiAddAlias and DbiOpenDatabase also use it to test whether a driver exists, since an
// unknown type gives an empty text.
std::string DbiGetDriverConfig(const std::string& driverType, const std::string& entry) {
    if (!platform::EqualNoCase(entry, "ODBC DRIVER") || driverType.empty()) return {};
    for (const std::string& name : odbcDrivers()) {
        // Compares only as much as copyName keeps in a record. If two drivers share that much, the
        // first one listed is returned.
        if (name.substr(0, DriverNameLength) == driverType) return name;
    }
    return {};
}

uint16_t DbiOpenDatabaseList(std::vector<std::string>& names) {
    if (!engine().started) return fail(DBIERR_NOENGINE, "The engine has not started.");
    // The sources replace what the list held, and the aliases follow in order of name. A name that
    // is both appears twice.
    names = engine().odbcSources;
    for (const auto& [name, alias] : engine().aliases) names.push_back(name);
    return succeed();
}

// An ODBC source is asked before an alias, so of two with the same name the source's driver is
// returned.
std::string DbiGetDatabaseDriver(const std::string& name) {
    if (auto found = engine().odbcSourceDrivers.find(name); found != engine().odbcSourceDrivers.end())
        return found->second;
    if (const Alias* alias = findAlias(name)) return alias->driverType;
    return {};
}

// Rereads the ODBC sources only; aliases stay as they are. Before DbiInit this does nothing.
void DbiImportODBC() {
    if (engine().started) importOdbcSources();
}

uint16_t DbiAddAlias(const std::string& name, const std::string& driverType, const std::string& params,
                     bool persistent) {
    if (!engine().started) return fail(DBIERR_NOENGINE, "The engine has not started.");
    const bool standard = driverType == kStandardDriver;
    // Three kinds of driver type pass: the standard one, \"SQLITE\", and an ODBC driver that is
    // installed now.
    if (!standard && DbiGetDriverConfig(driverType, "ODBC DRIVER").empty() && driverType != "SQLITE")
        return fail(DBIERR_UNKNOWNDRIVER, "No driver of this type can read the database.", {}, params, driverType);
    Alias alias{driverType, standard ? folderParam(params) : std::string(), params, persistent};
    if (standard && alias.folder.empty())
        return fail(DBIERR_UNKNOWNDB, "The alias names no folder (PATH:).", {}, params, name);
    // A name the registry cannot hold as a key is no lasting alias.
    if (persistent && (name.empty() || name.find('\\') != std::string::npos || !writeLastingAlias(name, alias)))
        return fail(DBIERR_DRIVERERROR, "The alias cannot be kept in the engine's configuration.", {}, {}, name);
    // Reached only after the registry has taken a lasting alias, so one that could not be stored
    // is not in memory either. An alias of the same name is replaced.
    engine().aliases[name] = alias;
    return succeed();
}

uint16_t DbiDeleteAlias(const std::string& name) {
    const Alias* alias = findAlias(name);
    if (!alias) return fail(DBIERR_UNKNOWNDB, "Unknown alias.", {}, name);
    // The registry goes first: if the key cannot be removed, the alias also stays in memory and
    // the two keep matching.
    if (alias->persistent && !deleteLastingAlias(name))
        return fail(DBIERR_DRIVERERROR, "The alias cannot be removed from the engine's configuration.", {}, {}, name);
    engine().aliases.erase(name);
    return succeed();
}

// Three ways lead to a handle. A standard alias opens the folder or file it names, another name is
// opened as an ODBC source, and an empty name gives a standard database without a connection,
// which waits for DbiSetDirectory.
uint16_t DbiOpenDatabase(const std::string& name, const std::string& dbType, const std::string& password,
                         hDBIDb& handle) {
    handle = 0;
    if (!engine().started) return fail(DBIERR_NOENGINE, "The engine has not started.");
    Database database;
    if (const Alias* alias = findAlias(name); alias && alias->driverType == kStandardDriver) {
        if (!dbType.empty() && dbType != kStandardDriver)
            return fail(DBIERR_UNKNOWNDRIVER, "No driver of this type can read the database.", {}, name, dbType);
        // The entry is stored before the folder is set, because DbiSetDirectory finds it by
        // handle.
        handle = engine().nextHandle++;
        engine().databases[handle] = database;
        if (const uint16_t error = DbiSetDirectory(handle, alias->folder)) {
            // Takes the half-open entry out again and sets the handle back to 0. A successful
            // close does not touch the stored error, so the caller still sees why the folder was
            // refused.
            DbiCloseDatabase(handle);
            return error;
        }
        return succeed();
    }
    if (!name.empty()) {
        if (!dbType.empty() && dbType != "ODBC" && DbiGetDriverConfig(dbType, "ODBC DRIVER").empty())
            return fail(DBIERR_UNKNOWNDRIVER, "No driver of this type can read the database.", {}, name, dbType);
        if (!isDataSourceName(name)) return fail(DBIERR_UNKNOWNDB, "Not a data source name.", "IM002", name);
        database.alias = name;
        database.connection = newConnectionName();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), database.connection);
        // Qt's ODBC driver opens a plain name as "DSN=<name>".
        db.setDatabaseName(QString::fromStdString(name));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY"));
        if (!password.empty()) db.setPassword(QString::fromStdString(password));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            // Qt wants no QSqlDatabase object left on a connection that is removed, so this one is
            // emptied first. The error was copied before that.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(database.connection);
            return openFailure(error, name, password);
        }
    }
    handle = engine().nextHandle++;
    engine().databases[handle] = database;
    return succeed();
}

uint16_t DbiSetDirectory(hDBIDb handle, const std::string& folder) {
    Database* database = findDatabase(handle);
    if (!database) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // An ODBC source has no folder, so the call succeeds and changes nothing.
    if (!database->alias.empty()) return succeed();
    // Changing the folder drops the SQLite file opened for the previous one, so that an empty
    // connection again means a plain folder.
    if (!database->connection.isEmpty()) {
        QSqlDatabase::removeDatabase(database->connection);
        database->connection.clear();
    }
    database->directory = platform::NativePath(folder);
    // A folder or file that is not there is named with the system's reason; nothing is made.
    if (!folder.empty()) {
        if (std::string reason = platform::MissingFileReason(database->directory); !reason.empty())
            return fail(DBIERR_UNKNOWNDB, std::move(reason));
        // Neither a folder nor a file, but a FIFO or a device: no tables, and reading it could wait for good.
        std::error_code ec;
        // The form with an error code does not throw when the path cannot be examined.
        if (!std::filesystem::is_directory(database->directory, ec))
            if (std::string other = platform::NotAFileReason(database->directory); !other.empty())
                return fail(DBIERR_UNKNOWNDB, database->directory + ": " + other);
    }
    // If the path is a SQLite file and not a folder, the file becomes the database and its tables
    // are the ones listed. Otherwise the connection stays empty, and that is what marks a folder.
    if (isSqliteFile(database->directory)) {
        database->connection = newConnectionName();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), database->connection);
        db.setDatabaseName(QString::fromStdString(database->directory));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            const std::string text = UnicodeToAnsi(db.lastError().text());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(database->connection);
            // Without this the database would look connected while naming a connection that has
            // just been removed.
            database->connection.clear();
            return fail(DBIERR_DRIVERERROR, text, {}, folder);
        }
    }
    return succeed();
}

uint16_t DbiGetDirectory(hDBIDb handle, std::string& folder) {
    const Database* database = findDatabase(handle);
    if (!database) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    folder = database->directory;
    return succeed();
}

uint16_t DbiCloseDatabase(hDBIDb& handle) {
    Database* database = findDatabase(handle);
    if (!database) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // Handles are gathered first, because DbiCloseCursor erases from the map being walked.
    std::vector<hDBICur> cursors;
    for (const auto& [id, cursor] : engine().cursors)
        if (cursor->database == handle) cursors.push_back(id);
    for (hDBICur cursor : cursors) DbiCloseCursor(cursor);
    for (const QString& connection : {database->connection, database->memory}) {
        if (connection.isEmpty()) continue;
        // This must follow the closing of the cursors, which puts their statements among the kept
        // ones, and come before the connection is removed, as Qt wants no query left on it.
        dropStatements(connection);
        // The false keeps Qt from opening a closed connection just to fetch it.
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
    engine().databases.erase(handle);
    handle = 0;
    return succeed();
}

uint16_t DbiAddPassword(const std::string& password) {
    engine().passwords.insert(password);
    return succeed();
}

uint16_t DbiDropPassword(const std::string& password) {
    const auto it = engine().passwords.find(password);
    // Erasing by iterator removes one copy; erasing by value would remove each equal one. A
    // password that is not there is no error.
    if (it != engine().passwords.end()) engine().passwords.erase(it);
    return succeed();
}

// With a connection the driver lists its tables and the wildcard plays no part. For a folder the
// wildcard filters file names, and an empty one means all files.
uint16_t DbiOpenTableList(hDBIDb handle, bool systemTables, const std::string& wildcard,
                          std::vector<TDbiTableDesc>& tables) {
    Database* database = findDatabase(handle);
    if (!database) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    if (!database->connection.isEmpty()) {
        const QSqlDatabase db = QSqlDatabase::database(database->connection, false);
        // A data source's tables carry no type of their own.
        const std::string type = database->alias.empty() ? "SQLITE" : std::string();
        const QSql::TableType kinds = systemTables ? QSql::TableType(QSql::Tables | QSql::SystemTables) : QSql::Tables;
        QStringList names = db.tables(kinds);
        // Views are listed only together with the system tables.
        if (systemTables) names += db.tables(QSql::Views);
        for (const QString& name : names) tables.push_back({UnicodeToAnsi(name), UnicodeToAnsi(name), {}, type});
        return succeed();
    }
    const QDir folder(QString::fromStdString(database->directory));
    if (!folder.exists()) return fail(DBIERR_UNKNOWNDB, "The folder does not exist.", {}, database->directory);
    const QStringList filters = wildcard.empty() ? QStringList{QStringLiteral("*")}
                                                 : QStringList{QString::fromStdString(wildcard)};
    for (const QFileInfo& file : folder.entryInfoList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        // May open the file to look at its header. Files that are no table of a known kind are
        // left out.
        const std::string type = tableTypeOfFile(file);
        if (type.empty()) continue;
        tables.push_back({UnicodeToAnsi(file.fileName()), UnicodeToAnsi(file.fileName()),
                          UnicodeToAnsi(file.suffix()), type});
    }
    return succeed();
}

// An ODBC source ignores the table type, a SQLite file accepts only \"SQLITE\", and in a folder
// the type must agree with what the file turns out to be.
uint16_t DbiOpenFieldList(hDBIDb handle, const std::string& table, const std::string& tableType,
                          std::vector<TDbiFieldDesc>& fields) {
    Database* database = findDatabase(handle);
    if (!database) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    if (!database->alias.empty())
        return odbcFieldList(QSqlDatabase::database(database->connection, false), table, fields);
    if (!database->connection.isEmpty()) {
        if (tableType != "SQLITE") return fail(DBIERR_WRONGTBLTYPE, "Wrong table type.", {}, {}, table);
        return sqliteFieldList(QSqlDatabase::database(database->connection, false), table, fields);
    }
    const std::string path = platform::NativePath(platform::JoinPath(database->directory, table));
    const QFileInfo file(QString::fromStdString(path));
    if (!file.exists()) return fail(DBIERR_NOSUCHTABLE, "Table does not exist.", {}, database->directory, table);
    const std::string actual = tableTypeOfFile(file);
    // Anything from the first hyphen on is dropped: \"ASCIIDRV-X\" is compared as \"ASCIIDRV\".
    // Without a hyphen the whole text is used.
    const std::string asked = tableType.substr(0, tableType.find('-'));
    if (actual != asked) return fail(DBIERR_WRONGTBLTYPE, "Wrong table type.", {}, database->directory, table);
    if (actual == "ASCIIDRV") return asciiFieldList(*database, table, fields);
    if (actual == "SQLITE") {
        // The file gets a connection for this one question. The inner block ends the QSqlDatabase
        // object before the connection is removed, as Qt requires.
        const QString connection = newConnectionName();
        uint16_t result;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(file.filePath());
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
            // The table looked for inside the file bears the file's name without its last
            // extension: \"parts.db\" is asked for the table \"parts\".
            result = db.open() ? sqliteFieldList(db, file.completeBaseName().toStdString(), fields)
                               : fail(DBIERR_DRIVERERROR, UnicodeToAnsi(db.lastError().text()), {}, path, table);
        }
        QSqlDatabase::removeDatabase(connection);
        return result;
    }
    return fail(DBIERR_UNKNOWNDRIVER, "No driver of this type can read the table.", {}, database->directory, table);
}

namespace {

Cursor* findCursor(hDBICur handle) {
    const auto it = engine().cursors.find(handle);
    return it == engine().cursors.end() ? nullptr : it->second.get();
}

// A name in double quotes, as SQL quotes names; a dot stays part of the name ("BIG.TXT").
QString quoteIdentifier(const std::string& name) {
    QString quoted = platform::AnsiToUnicode(name);
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A missing table is recognised by the words of the message. The statement goes along as the
// object of the error, and the driver's own code as its state.
uint16_t queryFailure(const QSqlQuery& query, const Cursor& cursor) {
    const QSqlError error = query.lastError();
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const std::string message = UnicodeToAnsi(text.trimmed());
    const bool missing = text.contains(QLatin1String("no such table"), Qt::CaseInsensitive) ||
                         text.contains(QLatin1String("does not exist"), Qt::CaseInsensitive);
    return fail(missing ? DBIERR_NOSUCHTABLE : DBIERR_DRIVERERROR, message, UnicodeToAnsi(error.nativeErrorCode()), {},
                UnicodeToAnsi(cursor.sql));
}

// Runs the cursor's statement again from its start.
constexpr size_t MaxKeptStatements = 32;

// A prepared statement of the connection, one a closed cursor left or a new one.
std::unique_ptr<QSqlQuery> prepared(const Cursor& cursor) {
    auto& kept = engine().statements;
    const auto found = kept.find({cursor.connection, cursor.sql});
    // A kept statement fits only if it was made for the same direction of reading, since that is
    // set before the statement runs.
    if (found != kept.end() && found->second->isForwardOnly() == cursor.forwardOnly) {
        // The statement is moved out of the store, so two open cursors with the same SQL never
        // share one and cannot disturb each other's position.
        std::unique_ptr<QSqlQuery> query = std::move(found->second);
        kept.erase(found);
        return query;
    }
    auto query = std::make_unique<QSqlQuery>(QSqlDatabase::database(cursor.connection, false));
    query->setForwardOnly(cursor.forwardOnly);
    if (!query->prepare(cursor.sql)) {
        // Called to record the error; its code is dropped here, and execute takes it from
        // lastError when it sees the null.
        queryFailure(*query, cursor);
        return nullptr;
    }
    return query;
}

void keepStatement(Cursor& cursor) {
    // A statement on a cursor's own connection is useless once that connection closes, so it is
    // left to be destroyed with the cursor.
    if (!cursor.query || !cursor.ownConnection.isEmpty()) return;
    auto& kept = engine().statements;
    // At the limit the first entry in order of connection and SQL goes, which need not be the
    // oldest.
    if (kept.size() >= MaxKeptStatements) kept.erase(kept.begin());
    // Releases the result set and what the driver holds for it, but leaves the statement prepared.
    cursor.query->finish();
    kept.emplace(std::make_pair(cursor.connection, cursor.sql), std::move(cursor.query));
}

// Runs the cursor's statement (again) from its start, prepared once.
uint16_t execute(Cursor& cursor) {
    if (!cursor.query) cursor.query = prepared(cursor);
    if (!cursor.query) return engine().lastError.code;
    // The values are bound by position on each run, as a statement taken from the store may still
    // carry those of another cursor.
    for (size_t i = 0; i < cursor.values.size(); ++i) cursor.query->bindValue(static_cast<int>(i), cursor.values[i]);
    if (!cursor.query->exec()) return queryFailure(*cursor.query, cursor);
    // After a new run the same record number can hold other data, so the cached ODBC row is marked
    // as not read. The count in rows is left as it was.
    cursor.rowAt = QSql::BeforeFirstRow;
    cursor.position = -1;
    cursor.after = false;
    return succeed();
}

// Used where Qt and not ODBC supplies the type. Anything unlisted, strings among them, becomes a
// short text; for SQLite tables takeSqliteTypes puts the declared types over these.
int16_t metaFieldType(const QSqlField& column) {
    switch (column.metaType().id()) {
    case QMetaType::Bool: return 4;
    case QMetaType::Short: case QMetaType::UShort: return 5;
    case QMetaType::Int: case QMetaType::UInt: return 6;
    case QMetaType::LongLong: case QMetaType::ULongLong: return 14;
    case QMetaType::Double: case QMetaType::Float: return 7;
    case QMetaType::QDate: return 2;
    case QMetaType::QTime: return 10;
    case QMetaType::QDateTime: return 11;
    case QMetaType::QByteArray: return 3;
    default: return 1;
    }
}

// Needs a statement that has been run, since the columns come from its record.
void describeResult(Cursor& cursor, bool odbc) {
    const QSqlRecord record = cursor.query->record();
    cursor.fields.clear();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        TDbiFieldDesc field;
        field.number = static_cast<int16_t>(i + 1);
        field.name = UnicodeToAnsi(column.name());
        field.type = odbc ? odbcFieldType(column.typeID()) : metaFieldType(column);
        // A driver may report an unknown length as a negative number, which becomes 0 here.
        field.length = std::max(column.length(), 0);
        field.units1 = static_cast<int16_t>(std::clamp(field.length, 0, 32767));
        cursor.fields.push_back(field);
    }
    // Whether this is set decides later how DbiGetField reads: through OdbcRow when it is, from
    // the Qt query when not.
    cursor.odbcRow.reset();
    if (odbc)
        cursor.odbcRow = OdbcRow::Of(record, cursor.query->driver()->hasFeature(QSqlDriver::Unicode),
                                     cursor.query->numericalPrecisionPolicy() == QSql::LowPrecisionDouble);
}

// The current record's values, read once per record.
uint16_t readOdbcRow(Cursor& cursor) {
    // The driver's own position is the key of the cache, so reading several fields of one record
    // fetches it once.
    const int at = cursor.query->at();
    if (cursor.rowAt == at) return succeed();
    // For Qt's ODBC driver this variant holds the statement handle itself, and constData points to
    // it. The variant must live until the read is done.
    const QVariant handle = cursor.query->result()->handle();
    std::string error;
    if (!cursor.odbcRow->Read(*static_cast<const SQLHSTMT*>(handle.constData()), cursor.row, error))
        return fail(DBIERR_DRIVERERROR, error.empty() ? std::string("The record cannot be read.") : error, {}, {},
                    UnicodeToAnsi(cursor.sql));
    cursor.rowAt = at;
    return succeed();
}

std::unique_ptr<Cursor> newCursor(hDBIDb database, bool forwardOnly) {
    auto cursor = std::make_unique<Cursor>();
    cursor->database = database;
    cursor->forwardOnly = forwardOnly;
    return cursor;
}

// The cursor belongs to the engine from here on, and the caller gets only its number.
hDBICur keep(std::unique_ptr<Cursor> cursor) {
    const hDBICur handle = engine().nextCursor++;
    engine().cursors[handle] = std::move(cursor);
    return handle;
}

// Reaches record `target` (from 0); a forward-only cursor reads again from the start
// when the record lies behind it.
uint16_t moveTo(Cursor& cursor, int target) {
    // Before the first record is a real place to be: the position becomes -1 and the caller gets
    // DBIERR_BOF. Stepping forward from there reaches record 0.
    if (target < 0) {
        cursor.position = -1;
        cursor.after = false;
        return fail(DBIERR_BOF, "At the beginning of the table.");
    }
    if (cursor.forwardOnly) {
        int at = cursor.query->at();
        // Qt's number for past the last row is negative, so the comparison with target alone would
        // not catch it. At record 5 with target 2 the statement runs again and three steps reach
        // 0, 1 and 2.
        if (at == QSql::AfterLastRow || at > target) {
            if (const uint16_t error = execute(cursor)) return error;
            at = QSql::BeforeFirstRow;
        }
        while (at < target) {
            if (!cursor.query->next()) {
                // The last record reached tells the count: when stepping on from record 2 fails
                // there are 3 records, and an empty result gives -1 + 1 = 0.
                cursor.rows = at + 1;
                cursor.position = cursor.rows;
                cursor.after = true;
                return fail(DBIERR_EOF, "At the end of the table.");
            }
            at = cursor.query->at();
        }
    } else if (!cursor.query->seek(target)) {
        // The target lies past the end, so the number of the last record gives the count. If there
        // is no last record, the result is empty.
        if (cursor.query->last()) cursor.rows = cursor.query->at() + 1;
        else cursor.rows = 0;
        cursor.position = cursor.rows;
        cursor.after = true;
        return fail(DBIERR_EOF, "At the end of the table.");
    }
    cursor.position = target;
    cursor.after = false;
    return succeed();
}

// The table opened as a query of its own: a SQLite file of a folder opens its file.
uint16_t tableStatement(const Database& database, const std::string& table, const std::string& tableType,
                        Cursor& cursor) {
    cursor.table = true;
    // With a connection the table is read there, and only a SQLite file insists on the type; an
    // ODBC source takes the name as it is.
    if (!database.alias.empty() || !database.connection.isEmpty()) {
        if (database.alias.empty() && tableType != "SQLITE")
            return fail(DBIERR_WRONGTBLTYPE, "Wrong table type.", {}, database.directory, table);
        cursor.connection = database.connection;
        cursor.sql = QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(table));
        return succeed();
    }
    // Tables loaded into memory are looked for before the folder, so a loaded text table is read
    // from there and not from its file.
    if (database.memTables.count(table)) {
        if (tableType != "ASCIIDRV") return fail(DBIERR_WRONGTBLTYPE, "Wrong table type.", {}, database.directory, table);
        cursor.connection = database.memory;
        cursor.sql = QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(table));
        return succeed();
    }
    const std::string path = platform::NativePath(platform::JoinPath(database.directory, table));
    const QFileInfo file(QString::fromStdString(path));
    if (!file.exists()) return fail(DBIERR_NOSUCHTABLE, "Table does not exist.", {}, database.directory, table);
    const std::string actual = tableTypeOfFile(file);
    if (actual != tableType) return fail(DBIERR_WRONGTBLTYPE, "Wrong table type.", {}, database.directory, table);
    // A text file that was not loaded with DbiLoadMemTable ends here too, as do DBASE and PARADOX
    // files.
    if (actual != "SQLITE")
        return fail(DBIERR_UNKNOWNDRIVER, "No driver of this type can read the table.", {}, database.directory, table);
    // Noted on the cursor before the file is opened, so that DbiOpenTable can remove the
    // connection if a later step fails.
    cursor.ownConnection = newConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), cursor.ownConnection);
    db.setDatabaseName(file.filePath());
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) return fail(DBIERR_DRIVERERROR, UnicodeToAnsi(db.lastError().text()), {}, path, table);
    cursor.connection = cursor.ownConnection;
    cursor.sql = QStringLiteral("SELECT * FROM %1").arg(quoteIdentifier(file.completeBaseName().toStdString()));
    return succeed();
}

// Queries on the connection must be gone before this is called. An empty name means there is no
// connection of its own to drop.
void dropConnection(const QString& connection) {
    if (connection.isEmpty()) return;
    QSqlDatabase::database(connection, false).close();
    QSqlDatabase::removeDatabase(connection);
}

// The declared column types of a SQLite table, which its rows do not carry.
void takeSqliteTypes(const Cursor& cursor, const std::string& table, std::vector<TDbiFieldDesc>& fields) {
    std::vector<TDbiFieldDesc> declared;
    const QSqlDatabase db = QSqlDatabase::database(cursor.connection, false);
    // If the declarations cannot be read, the fields keep the types that describeResult gave them.
    if (sqliteFieldList(db, table, declared) != DBIERR_NONE) return;
    for (TDbiFieldDesc& field : fields) {
        for (const TDbiFieldDesc& column : declared) {
            // Columns are paired by exact name and not by position.
            if (column.name != field.name) continue;
            field.type = column.type;
            field.units1 = column.units1;
            field.length = column.length;
        }
    }
}

}  // namespace

// The cursor is registered only after each step has worked, so a failure leaves no handle behind
// and the result stays 0.
uint16_t DbiOpenTable(hDBIDb handle, const std::string& table, const std::string& tableType, bool forwardOnly,
                      hDBICur& result) {
    result = 0;
    Database* database = findDatabase(handle);
    if (!database) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    auto cursor = newCursor(handle, forwardOnly);
    uint16_t error = tableStatement(*database, table, tableType, *cursor);
    if (error == DBIERR_NONE) error = execute(*cursor);
    if (error != DBIERR_NONE) {
        // The query is destroyed first, because it uses the connection removed next. For a cursor
        // without one of its own the second call does nothing.
        cursor->query.reset();
        dropConnection(cursor->ownConnection);
        return error;
    }
    const bool odbc = !database->alias.empty();
    describeResult(*cursor, odbc);
    if (!odbc) {
        // For a file of its own the table is named after the file without its last extension, as
        // in tableStatement.
        const std::string name = cursor->ownConnection.isEmpty()
                                     ? table
                                     : QFileInfo(QString::fromStdString(table)).completeBaseName().toStdString();
        takeSqliteTypes(*cursor, name, cursor->fields);
    }
    result = keep(std::move(cursor));
    return succeed();
}

uint16_t DbiQExecDirect(hDBIDb handle, const std::string& sql, const std::vector<QVariant>& values, bool forwardOnly,
                        hDBICur& result) {
    result = 0;
    Database* database = findDatabase(handle);
    if (!database) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    auto cursor = newCursor(handle, forwardOnly);
    // The database's own connection is used if there is one, else the tables loaded into memory.
    // With neither, a folder has nothing that SQL can reach.
    cursor->connection = !database->connection.isEmpty() ? database->connection : database->memory;
    cursor->sql = platform::AnsiToUnicode(sql);
    cursor->values = values;
    if (cursor->connection.isEmpty())
        return fail(DBIERR_NOSUCHTABLE, "The folder holds no table that a query can read.", {}, database->directory, sql);
    // Returning here destroys the cursor with its query. The connection belongs to the database
    // and stays.
    if (const uint16_t error = execute(*cursor)) return error;
    describeResult(*cursor, !database->alias.empty());
    result = keep(std::move(cursor));
    return succeed();
}

uint16_t DbiCloseCursor(hDBICur& handle) {
    const auto it = engine().cursors.find(handle);
    if (it == engine().cursors.end()) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // The name is copied because the cursor that holds it is erased two steps later. The order
    // counts: first the statement is kept or destroyed with the cursor, then the connection goes.
    const QString own = it->second->ownConnection;
    keepStatement(*it->second);
    engine().cursors.erase(it);
    dropConnection(own);
    handle = 0;
    return succeed();
}

uint16_t DbiGetCursorProps(hDBICur handle, TDbiCursorProps& props) {
    const Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    props.iFields = static_cast<int16_t>(cursor->fields.size());
    // A bookmark is the record's number, held in 32 bits; see DbiGetBookMark.
    props.iBookMarkSize = sizeof(int32_t);
    props.bForwardOnly = cursor->forwardOnly;
    return succeed();
}

uint16_t DbiGetFieldDescs(hDBICur handle, std::vector<TDbiFieldDesc>& fields) {
    const Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    fields = cursor->fields;
    return succeed();
}

uint16_t DbiSetToBegin(hDBICur handle) {
    Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // A forward-only query that has read something cannot go back, so it runs again. Other cursors
    // only note the new position, and the next move seeks.
    if (cursor->forwardOnly && cursor->query->at() != QSql::BeforeFirstRow) return execute(*cursor);
    cursor->position = -1;
    cursor->after = false;
    return succeed();
}

uint16_t DbiSetToEnd(hDBICur handle) {
    Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // No result reaches this record number, so the move is made for what it leaves behind: it runs
    // off the end and fills in rows. For a forward-only cursor that means reading the remaining
    // records.
    if (cursor->rows < 0) moveTo(*cursor, INT32_MAX);
    cursor->position = cursor->rows;
    cursor->after = true;
    return succeed();
}

uint16_t DbiGetNextRecord(hDBICur handle) {
    Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // Past the end the position stays where it is, so repeated calls give DBIERR_EOF again and do
    // not count on.
    if (cursor->after) return fail(DBIERR_EOF, "At the end of the table.");
    return moveTo(*cursor, cursor->position + 1);
}

uint16_t DbiGetPriorRecord(hDBICur handle) {
    Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // Past the end the position equals the number of records, so with 3 records this goes to 2,
    // the last one. A forward-only cursor runs its statement again to get there.
    return moveTo(*cursor, cursor->position - 1);
}

// Field numbers count from 1, while the query and the row count from 0. A cursor before the first
// or past the last record has no values to give.
uint16_t DbiGetField(hDBICur handle, int number, QVariant& value) {
    Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    if (cursor->position < 0 || cursor->after) return fail(DBIERR_NOCURRREC, "No current record.");
    if (number < 1 || number > static_cast<int>(cursor->fields.size()))
        return fail(DBIERR_DRIVERERROR, "No field of that number.", {}, {}, std::to_string(number));
    if (!cursor->odbcRow) {
        value = cursor->query->value(number - 1);
        return succeed();
    }
    if (const uint16_t error = readOdbcRow(*cursor)) return error;
    value = cursor->row[static_cast<size_t>(number - 1)];
    return succeed();
}

uint16_t DbiGetRecordCount(hDBICur handle, int32_t& count) {
    Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // Once a move has met the end, the count is known and no statement is needed.
    if (cursor->rows >= 0) {
        count = cursor->rows;
        return succeed();
    }
    QSqlQuery counter(QSqlDatabase::database(cursor->connection, false));
    counter.setForwardOnly(true);
    // The cursor's own statement is wrapped and counted by the database, so the cursor does not
    // move. The same values are bound again, because the inner statement has the same markers.
    const QString statement = QStringLiteral("SELECT COUNT(*) FROM (%1) counted").arg(cursor->sql);
    if (!counter.prepare(statement)) return queryFailure(counter, *cursor);
    for (const QVariant& value : cursor->values) counter.addBindValue(value);
    if (!counter.exec() || !counter.next()) return queryFailure(counter, *cursor);
    // The caller's count has 32 bits, so a larger number is given as INT32_MAX.
    count = static_cast<int32_t>(std::min<qlonglong>(counter.value(0).toLongLong(), INT32_MAX));
    return succeed();
}

uint16_t DbiGetBookMark(hDBICur handle, int32_t& bookmark) {
    const Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // Before the first record this is -1, past the last it is the number of records.
    bookmark = cursor->after ? cursor->rows : cursor->position;
    return succeed();
}

uint16_t DbiSetToBookMark(hDBICur handle, int32_t bookmark) {
    Cursor* cursor = findCursor(handle);
    if (!cursor) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    // A bookmark taken before the first or past the last record brings the cursor back there, but
    // the call then returns DBIERR_BOF or DBIERR_EOF.
    return moveTo(*cursor, bookmark);
}

uint16_t DbiLoadMemTable(hDBIDb handle, const std::string& table, const std::vector<std::string>& columns,
                         const std::vector<std::vector<QString>>& rows) {
    Database* database = findDatabase(handle);
    if (!database) return fail(DBIERR_INVALIDHNDL, "Invalid handle.");
    if (!database->alias.empty() || !database->connection.isEmpty())
        return fail(DBIERR_WRONGTBLTYPE, "Only a folder keeps text tables in memory.", {}, {}, table);
    // The memory database is made for the first table and shared by later ones of the same handle,
    // so one query can join them. Its content lasts as long as the connection.
    if (database->memory.isEmpty()) {
        database->memory = newConnectionName();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), database->memory);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open()) {
            const std::string text = UnicodeToAnsi(db.lastError().text());
            dropConnection(database->memory);
            // Cleared so that the next load tries again, and DbiQExecDirect does not take the name
            // for a usable connection.
            database->memory.clear();
            return fail(DBIERR_NOENGINE, text);
        }
    }
    QSqlDatabase db = QSqlDatabase::database(database->memory, false);
    // Each column as wide as its longest value, so that the field's length carries it whole.
    std::vector<size_t> widths(columns.size(), 1);
    // Widths start at 1, so a column of empty values is still declared VARCHAR(1). That matters to
    // sqliteFieldType, which takes a size of 0 for a long value.
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], static_cast<size_t>(row[i].size()));
    QStringList declared, markers;
    for (size_t i = 0; i < columns.size(); ++i) {
        declared << QStringLiteral("%1 VARCHAR(%2)").arg(quoteIdentifier(columns[i])).arg(widths[i]);
        markers << QStringLiteral("?");
    }
    const QString name = quoteIdentifier(table);
    QSqlQuery query(db);
    // Not a real cursor: it only carries the table's name to queryFailure, which reports it as the
    // object.
    Cursor context;
    context.sql = platform::AnsiToUnicode(table);
    // An earlier table of the same name is replaced, so loading twice does not double the rows.
    if (!query.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name)) ||
        !query.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, declared.join(','))))
        return queryFailure(query, context);
    // One transaction around the inserts spares SQLite a commit for each row, and a failing row
    // takes back those before it.
    db.transaction();
    if (!query.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(name, markers.join(',')))) {
        db.rollback();
        return queryFailure(query, context);
    }
    for (const auto& row : rows) {
        // A short row is filled up with empty text, which is not NULL, and values beyond the last
        // column are dropped. The binding starts again at the first marker after each exec.
        for (size_t i = 0; i < columns.size(); ++i)
            query.addBindValue(i < row.size() ? row[i] : QString(""));
        if (!query.exec()) {
            db.rollback();
            return queryFailure(query, context);
        }
    }
    db.commit();
    // Noted only after the commit, so tableStatement does not find a table whose first load
    // failed.
    database->memTables.insert(table);
    return succeed();
}

bool DbiHasMemTable(hDBIDb handle, const std::string& table) {
    const Database* database = findDatabase(handle);
    return database && database->memTables.count(table) > 0;
}

// Returns a copy. A later success does not clear it, so it describes the last call only when that
// call failed.
TDbiErrorInfo DbiGetErrorInfo() { return engine().lastError; }

std::string DbiGetErrorString(uint16_t code) {
    switch (code) {
    case DBIERR_NONE: return {};
    case DBIERR_NOENGINE: return "The database engine is not available.";
    case DBIERR_UNKNOWNDB: return "Unknown database.";
    case DBIERR_UNKNOWNDRIVER: return "Unknown driver or one that cannot read this database.";
    case DBIERR_INVALIDHNDL: return "Invalid handle.";
    case DBIERR_WRONGTBLTYPE: return "Wrong table type.";
    case DBIERR_NOSUCHTABLE: return "Table does not exist.";
    case DBIERR_INVALIDPASSWORD: return "Invalid password or login refused.";
    case DBIERR_NEEDPASSWORD: return "Insufficient password for the table.";
    case DBIERR_DRIVERERROR: return "The database driver reported an error.";
    default: return "Database engine error.";
    }
}

// A line such as Name,CHAR,20,0,35 gives the name, width 20 and offset 35. The second and fourth
// items are read only to move past them. Items missing from a short line come out as an empty name
// or 0.
TSchemaItem ParseSchemaLine(const std::string& line) {
    size_t at = 0;
    TSchemaItem item;
    item.name = nextSchemaItem(line, at);
    nextSchemaItem(line, at);
    item.width = leadingNumber(nextSchemaItem(line, at));
    nextSchemaItem(line, at);
    item.offset = leadingNumber(nextSchemaItem(line, at));
    return item;
}

std::string FormatSchemaLine(const std::string& name, int32_t width, int32_t offset) {
    std::string written = name;
    // Quotes are put only around a name that needs them, with inner quotes doubled, so that
    // ParseSchemaLine reads the same name back: a\"b with width 10 and offset 0 becomes
    // \"a\"\"b\",CHAR,10,0,0.
    if (name.find_first_of(",\" \t") != std::string::npos) {
        written = "\"";
        for (char c : name) written += c == '"' ? std::string("\"\"") : std::string(1, c);
        written += '"';
    }
    return written + ",CHAR," + std::to_string(width) + ",0," + std::to_string(offset);
}

// Reads Field1, Field2 and so on until one is missing or empty, so a gap in the numbers ends the
// list. With a buffer of 255 bytes, at most 254 characters of a line are used.
std::vector<TSchemaItem> ReadSchemaSection(const std::string& file, const std::string& section) {
    std::vector<TSchemaItem> items;
    for (int n = 1;; ++n) {
        char buffer[255];
        const std::string key = "Field" + std::to_string(n);
        if (GetPrivateProfileString(section.c_str(), key.c_str(), "", buffer, sizeof buffer, file.c_str()) == 0) break;
        items.push_back(ParseSchemaLine(buffer));
    }
    return items;
}

// The module's entry, its only visible name: its own calls, which the platform library's
// calls of the same names pass on to.
extern "C" __attribute__((visibility("default"))) const DbEngineCalls* VordDbEngineCalls() {
    // The addresses are filled in by the order of VORD_DB_ENGINE_CALLS, so the members of
    // DbEngineCalls must follow that order. The table is static, so the pointer returned stays
    // valid after the call.
    static const DbEngineCalls calls{
#define VORD_DB_ENGINE_ADDRESS(name) &::name,
        VORD_DB_ENGINE_CALLS(VORD_DB_ENGINE_ADDRESS)
#undef VORD_DB_ENGINE_ADDRESS
    };
    return &calls;
}
