/*
 * Forwards the engine functions declared in db_engine.h to a module loaded at run time, so callers
 * link against ordinary functions and need not know about the module. A forwarder gets the table
 * of function pointers from calls(), which loads the module on first use and keeps the table in
 * one shared pointer, then passes its arguments and result through unchanged. DbiExit alone reads
 * that pointer directly. A new engine function needs its declaration, its name in
 * VORD_DB_ENGINE_CALLS and a forwarder here.
 */
#include "db_engine_calls.h"

#include <QtGlobal>

#include "module_entry.h"

namespace {

// Null until the first call that goes through calls(), and not reset afterwards, not even by
// DbiExit. It also tells DbiExit whether there is an engine to shut down.
const DbEngineCalls* loaded = nullptr;

// The module sits beside this library; the program cannot go on without it, as
// without a library it was linked with.
const DbEngineCalls& calls() {
    // Later calls end here, so the module is looked up once and its entry runs once.
    if (loaded) return *loaded;
    std::string problem;
    // The cast checks nothing at run time: the module's entry must really have the DbEngineEntry
    // signature. Table members are found by their offset, which follows the order of
    // VORD_DB_ENGINE_CALLS, so both sides must be built from the same list.
    const auto entry =
        reinterpret_cast<DbEngineEntry>(platform::LoadModuleEntry(kDbEngineModule, kDbEngineEntry, problem));
    // qFatal ends the process, so the lines below run only with a usable entry and no forwarder
    // has to handle a missing module.
    if (!entry) qFatal("The database engine %s cannot be loaded: %s.", kDbEngineModule, problem.c_str());
    // Only the pointer is kept, so the table must stay valid as long as engine calls can come.
    loaded = entry();
    return *loaded;
}

}  // namespace

// The record comes back by value, so the module and this library must agree on its packed 116-byte
// layout.
TDriverRecord MakeDriverRecord(const std::string& type, const std::string& text, const std::string& dbType) {
    // The name after the dot is the table's member, not this global function, so the forwarder
    // does not call itself.
    return calls().MakeDriverRecord(type, text, dbType);
}
// A missing module ends the program inside calls(); DBIERR_NOENGINE can come only from a module
// that did load.
uint16_t DbiInit() { return calls().DbiInit(); }
// An engine never loaded has nothing to close.
void DbiExit() {
    // Going through calls() here would load the module just to shut it down, or end the program if
    // it could not be loaded.
    if (loaded) loaded->DbiExit();
}
uint16_t DbiOpenDriverList(std::vector<TDriverRecord>& drivers) { return calls().DbiOpenDriverList(drivers); }
std::string DbiGetDriverConfig(const std::string& driverType, const std::string& entry) {
    return calls().DbiGetDriverConfig(driverType, entry);
}
uint16_t DbiOpenDatabaseList(std::vector<std::string>& names) { return calls().DbiOpenDatabaseList(names); }
std::string DbiGetDatabaseDriver(const std::string& name) { return calls().DbiGetDatabaseDriver(name); }
void DbiImportODBC() { calls().DbiImportODBC(); }
uint16_t DbiAddAlias(const std::string& name, const std::string& driverType, const std::string& params,
                     bool persistent) {
    // A function pointer carries no default arguments, so the default for `persistent` applies at
    // the caller through the header, and all four values are passed on here.
    return calls().DbiAddAlias(name, driverType, params, persistent);
}
uint16_t DbiDeleteAlias(const std::string& name) { return calls().DbiDeleteAlias(name); }
uint16_t DbiOpenDatabase(const std::string& name, const std::string& dbType, const std::string& password,
                         hDBIDb& database) {
    return calls().DbiOpenDatabase(name, dbType, password, database);
}
uint16_t DbiSetDirectory(hDBIDb database, const std::string& folder) {
    return calls().DbiSetDirectory(database, folder);
}
uint16_t DbiGetDirectory(hDBIDb database, std::string& folder) { return calls().DbiGetDirectory(database, folder); }
// The handle goes on by reference, so whatever the module writes to it reaches the caller's own
// variable.
uint16_t DbiCloseDatabase(hDBIDb& database) { return calls().DbiCloseDatabase(database); }
uint16_t DbiAddPassword(const std::string& password) { return calls().DbiAddPassword(password); }
uint16_t DbiDropPassword(const std::string& password) { return calls().DbiDropPassword(password); }
uint16_t DbiOpenTableList(hDBIDb database, bool systemTables, const std::string& wildcard,
                          std::vector<TDbiTableDesc>& tables) {
    return calls().DbiOpenTableList(database, systemTables, wildcard, tables);
}
uint16_t DbiOpenFieldList(hDBIDb database, const std::string& table, const std::string& tableType,
                          std::vector<TDbiFieldDesc>& fields) {
    return calls().DbiOpenFieldList(database, table, tableType, fields);
}
uint16_t DbiOpenTable(hDBIDb database, const std::string& table, const std::string& tableType, bool forwardOnly,
                      hDBICur& cursor) {
    return calls().DbiOpenTable(database, table, tableType, forwardOnly, cursor);
}
uint16_t DbiQExecDirect(hDBIDb database, const std::string& sql, const std::vector<QVariant>& values, bool forwardOnly,
                        hDBICur& cursor) {
    return calls().DbiQExecDirect(database, sql, values, forwardOnly, cursor);
}
uint16_t DbiCloseCursor(hDBICur& cursor) { return calls().DbiCloseCursor(cursor); }
uint16_t DbiGetCursorProps(hDBICur cursor, TDbiCursorProps& props) { return calls().DbiGetCursorProps(cursor, props); }
uint16_t DbiGetFieldDescs(hDBICur cursor, std::vector<TDbiFieldDesc>& fields) {
    return calls().DbiGetFieldDescs(cursor, fields);
}
uint16_t DbiSetToBegin(hDBICur cursor) { return calls().DbiSetToBegin(cursor); }
uint16_t DbiSetToEnd(hDBICur cursor) { return calls().DbiSetToEnd(cursor); }
uint16_t DbiGetNextRecord(hDBICur cursor) { return calls().DbiGetNextRecord(cursor); }
uint16_t DbiGetPriorRecord(hDBICur cursor) { return calls().DbiGetPriorRecord(cursor); }
// The field number is passed as it is, still counted from 1: asking for 1 here asks the module for
// 1.
uint16_t DbiGetField(hDBICur cursor, int number, QVariant& value) { return calls().DbiGetField(cursor, number, value); }
uint16_t DbiGetRecordCount(hDBICur cursor, int32_t& count) { return calls().DbiGetRecordCount(cursor, count); }
uint16_t DbiGetBookMark(hDBICur cursor, int32_t& bookmark) { return calls().DbiGetBookMark(cursor, bookmark); }
uint16_t DbiSetToBookMark(hDBICur cursor, int32_t bookmark) { return calls().DbiSetToBookMark(cursor, bookmark); }
uint16_t DbiLoadMemTable(hDBIDb database, const std::string& table, const std::vector<std::string>& columns,
                         const std::vector<std::vector<QString>>& rows) {
    return calls().DbiLoadMemTable(database, table, columns, rows);
}
bool DbiHasMemTable(hDBIDb database, const std::string& table) { return calls().DbiHasMemTable(database, table); }
// This too goes through calls(), so asking for the last error before any other engine call loads
// the module.
TDbiErrorInfo DbiGetErrorInfo() { return calls().DbiGetErrorInfo(); }
std::string DbiGetErrorString(uint16_t code) { return calls().DbiGetErrorString(code); }
// The schema helpers take no database handle, yet they live in the module as well, so parsing a
// single line is enough to load it.
TSchemaItem ParseSchemaLine(const std::string& line) { return calls().ParseSchemaLine(line); }
std::string FormatSchemaLine(const std::string& name, int32_t width, int32_t offset) {
    return calls().FormatSchemaLine(name, width, offset);
}
std::vector<TSchemaItem> ReadSchemaSection(const std::string& file, const std::string& section) {
    return calls().ReadSchemaSection(file, section);
}
