#pragma once
// The database engine the designer's lookups read through, over Qt SQL:
// - "SQLITE": SQLite files, read-only (a file is SQLite when it starts with "SQLite format 3");
// - one driver per ODBC driver that unixODBC lists (type: its name cut to 31 characters,
//   database type "ODBC", configuration entry "ODBC DRIVER": the full name);
// - aliases: the ODBC data sources, opened read-only with "DSN=<alias>" (a name with the
//   characters ODBC forbids in data source names is refused), aliases of those drivers,
//   and aliases of the standard driver ("STANDARD", parameters "PATH:<folder>"), whose
//   database is the standard database in that folder; a lasting alias is kept in the
//   machine part of the registry, which only the installer writes;
// - the standard database: a folder (or a SQLite file) set as its working directory, whose
//   tables are its files.
// Texts leave the engine in Windows-1252. A password given to an open never appears in
// an error text or a context.
#include <QVariant>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Engine results; the high byte is the error category.
inline constexpr uint16_t DBIERR_NONE = 0;
inline constexpr uint16_t DBIERR_NOENGINE = 0x2101;       // Qt SQL has no SQLite driver
inline constexpr uint16_t DBIERR_UNKNOWNDB = 0x2701;      // no data source or alias of that name
inline constexpr uint16_t DBIERR_UNKNOWNDRIVER = 0x2702;  // no driver of that type, or one without a reader
inline constexpr uint16_t DBIERR_INVALIDHNDL = 0x2703;
inline constexpr uint16_t DBIERR_BOF = 0x2201;            // moved before the first record
inline constexpr uint16_t DBIERR_EOF = 0x2202;            // moved past the last record
inline constexpr uint16_t DBIERR_NOCURRREC = 0x2205;      // the cursor stands on no record
inline constexpr uint16_t DBIERR_WRONGTBLTYPE = 0x2728;   // the table is not of the type asked for
inline constexpr uint16_t DBIERR_NOSUCHTABLE = 0x2729;
inline constexpr uint16_t DBIERR_INVALIDPASSWORD = 0x2901;  // the database refused the login
inline constexpr uint16_t DBIERR_NEEDPASSWORD = 0x2902;     // a table asks for a password
inline constexpr uint16_t DBIERR_DRIVERERROR = 0x3301;      // the driver failed; its text says why

inline constexpr int DbiNameSize = 32;

// The engine's driver description.
#pragma pack(push, 1)
struct TDriverRecord {
    char szType[DbiNameSize];
    char szText[DbiNameSize];
    uint32_t iDrvCat;
    uint16_t bTrueDb;
    char szDbType[DbiNameSize];
    uint16_t bFlags[7];
};
#pragma pack(pop)
static_assert(sizeof(TDriverRecord) == 116);

// A record with the names cut to 31 characters, category 1 and every flag 0.
TDriverRecord MakeDriverRecord(const std::string& type, const std::string& text, const std::string& dbType);

struct TDbiErrorInfo {
    uint16_t code = DBIERR_NONE;
    std::string text;
    // 1: the SQLSTATE, 2: the data source, 3: the table or statement, 4: unused.
    std::array<std::string, 4> contexts;
};

struct TDbiTableDesc {
    std::string name;
    std::string fileName;
    std::string ext;
    std::string type;  // the driver type name of the table
};

struct TDbiFieldDesc {
    int16_t number = 0;  // from 1
    std::string name;
    int16_t type = 0;    // 1 string, 2 date, 3 long text or binary, 4 boolean, 5 small integer, 6 integer,
                         // 7 float, 8 numeric, 9 bytes, 10 time, 11 timestamp, 14 big integer
    int16_t units1 = 0;  // the string length
    int32_t length = 0;
};

using hDBIDb = int32_t;
using hDBICur = int32_t;

// What an open cursor tells of itself; a bookmark is the record's number.
struct TDbiCursorProps {
    int16_t iFields = 0;
    uint16_t iBookMarkSize = 4;
    bool bForwardOnly = false;
};

// Starts the session: 0 when Qt SQL loads its SQLite driver, else DBIERR_NOENGINE.
uint16_t DbiInit();
void DbiExit();

// SQLITE first, then the ODBC drivers in unixODBC's order.
uint16_t DbiOpenDriverList(std::vector<TDriverRecord>& drivers);
// An entry of the driver's configuration ("ODBC DRIVER"); empty when there is none.
std::string DbiGetDriverConfig(const std::string& driverType, const std::string& entry);

// The names of the databases the engine knows: the ODBC data sources as last imported,
// then the temporary aliases.
uint16_t DbiOpenDatabaseList(std::vector<std::string>& names);
// The driver type of a database of that list; empty when the engine knows no such name.
std::string DbiGetDatabaseDriver(const std::string& name);
// Reads the ODBC data sources again, so that new ones become aliases.
void DbiImportODBC();
// A lasting (persistent) alias outlives the session; a temporary one goes with it.
uint16_t DbiAddAlias(const std::string& name, const std::string& driverType, const std::string& params,
                     bool persistent = false);
uint16_t DbiDeleteAlias(const std::string& name);

// Opens a database read-only: with no name the standard database, else an alias.
// `dbType` empty or "ODBC" asks for no type.
uint16_t DbiOpenDatabase(const std::string& name, const std::string& dbType, const std::string& password,
                         hDBIDb& database);
uint16_t DbiSetDirectory(hDBIDb database, const std::string& folder);
// The folder (or SQLite file) of a standard database; empty for a data source.
uint16_t DbiGetDirectory(hDBIDb database, std::string& folder);
uint16_t DbiCloseDatabase(hDBIDb& database);

uint16_t DbiAddPassword(const std::string& password);
uint16_t DbiDropPassword(const std::string& password);

uint16_t DbiOpenTableList(hDBIDb database, bool systemTables, const std::string& wildcard,
                          std::vector<TDbiTableDesc>& tables);
// `tableType` "ASCIIDRV-<delimiter>-<separator>" reads a delimited text table's schema.
uint16_t DbiOpenFieldList(hDBIDb database, const std::string& table, const std::string& tableType,
                          std::vector<TDbiFieldDesc>& fields);

// Cursors. A folder database reads its text tables from tables in memory that the caller
// loads (DbiLoadMemTable); a SQLite file of a folder is a table of that file's name.
// `forwardOnly` keeps no rows: moving back or to a bookmark reads again from the start.
uint16_t DbiOpenTable(hDBIDb database, const std::string& table, const std::string& tableType, bool forwardOnly,
                      hDBICur& cursor);
// Runs one statement with its "?" markers bound to `values` in order. On a folder
// database the statement runs on its tables in memory.
uint16_t DbiQExecDirect(hDBIDb database, const std::string& sql, const std::vector<QVariant>& values,
                        bool forwardOnly, hDBICur& cursor);
uint16_t DbiCloseCursor(hDBICur& cursor);
uint16_t DbiGetCursorProps(hDBICur cursor, TDbiCursorProps& props);
uint16_t DbiGetFieldDescs(hDBICur cursor, std::vector<TDbiFieldDesc>& fields);
// Before the first record, after the last; the moves answer DBIERR_BOF or DBIERR_EOF at
// either end.
uint16_t DbiSetToBegin(hDBICur cursor);
uint16_t DbiSetToEnd(hDBICur cursor);
uint16_t DbiGetNextRecord(hDBICur cursor);
uint16_t DbiGetPriorRecord(hDBICur cursor);
// The value of field `number` (from 1) of the current record; a null value is invalid.
// Texts are Unicode here.
uint16_t DbiGetField(hDBICur cursor, int number, QVariant& value);
// The records of the table or of the statement's result, counted by the database.
uint16_t DbiGetRecordCount(hDBICur cursor, int32_t& count);
uint16_t DbiGetBookMark(hDBICur cursor, int32_t& bookmark);
uint16_t DbiSetToBookMark(hDBICur cursor, int32_t bookmark);

// Makes (or replaces) a table of a folder database in memory, every column text; the
// columns are named in Windows-1252, the values are as their file holds them.
uint16_t DbiLoadMemTable(hDBIDb database, const std::string& table, const std::vector<std::string>& columns,
                         const std::vector<std::vector<QString>>& rows);
// Whether the folder database already holds the table in memory.
bool DbiHasMemTable(hDBIDb database, const std::string& table);

// The last error with its contexts.
TDbiErrorInfo DbiGetErrorInfo();
// The engine's text for a code.
std::string DbiGetErrorString(uint16_t code);

// One field line of a text table's schema file: "name,type,width,decimals,offset", items
// quoted with '"' where they hold a comma, a quote or a blank (a doubled quote inside
// quotes is one quote).
struct TSchemaItem {
    std::string name;
    int32_t width = 0;
    int32_t offset = 0;
};
// Items 1, 3 and 5 of the line; a width or offset that is no number reads as 0.
TSchemaItem ParseSchemaLine(const std::string& line);
// The line for a field, the name quoted when it needs it.
std::string FormatSchemaLine(const std::string& name, int32_t width, int32_t offset);
// The fields of a section: "Field1", "Field2", ... up to the first missing or empty key.
std::vector<TSchemaItem> ReadSchemaSection(const std::string& file, const std::string& section);
