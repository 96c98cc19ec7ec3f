#pragma once
// The program's driver list, built once per run: the text-file driver "ASCIIDRV", the
// engine's drivers, the Excel driver when an ODBC driver for Excel files exists, and the
// data source server's text and Excel drivers when the server is registered. It also holds
// the engine session and the ODBC driver names found for Access and Excel files.
#include "platform/db_engine.h"

#include <string>
#include <vector>

// The records in list order; empty until BuildDriverList.
std::vector<TDriverRecord>& DriverList();
// The first record whose type name equals `type` exactly, else null.
const TDriverRecord* FindDriver(const std::string& type);

// Builds the list and starts the engine, once; shows 10013 or 1154 (with the start
// error on the error stack) when the engine's list or the engine fails.
void BuildDriverList();
// True before the list is built; with `engineOnly` whether the engine started, else
// whether it started or a server driver was added.
bool IsDatabaseAvailable(bool engineOnly);
// Ends the engine session and clears the built flag.
void CloseDatabaseEngine();
// Empties the list and forgets what the build found (at shut-down, after CloseDatabaseEngine).
void FreeDriverList();

// The engine's driver type names are exact: "SQLITE" is not "sqlite".
bool SameDriverName(const std::string& a, const std::string& b);
// The ODBC driver behind an engine driver; the type name itself when it has none.
std::string GetOdbcDriverName(const std::string& driverType);
// Whether the installer lists the ODBC driver as installed; false without the installer.
bool IsOdbcDriverInstalled(const std::string& odbcDriver);
// Lets the engine see data sources made since it started.
void ImportOdbcSources();

// The ODBC drivers found for Access (*.mdb) and Excel (*.xls) files; empty when none.
const std::string& AccessOdbcDriverName();
const std::string& ExcelOdbcDriverName();
