#pragma once
// The database engine's calls as the module that holds them (libvorddb.so, over Qt SQL
// and unixODBC) hands them to the platform library, which loads it when a database is
// first used, so that a run without one maps neither.
#include "db_engine.h"

// clang-format off
#define VORD_DB_ENGINE_CALLS(X)                                                                                      \
    X(MakeDriverRecord) X(DbiInit) X(DbiExit) X(DbiOpenDriverList) X(DbiGetDriverConfig) X(DbiOpenDatabaseList)      \
    X(DbiGetDatabaseDriver) X(DbiImportODBC) X(DbiAddAlias) X(DbiDeleteAlias) X(DbiOpenDatabase)                     \
    X(DbiSetDirectory) X(DbiGetDirectory) X(DbiCloseDatabase) X(DbiAddPassword) X(DbiDropPassword)                   \
    X(DbiOpenTableList) X(DbiOpenFieldList) X(DbiOpenTable) X(DbiQExecDirect) X(DbiCloseCursor)                      \
    X(DbiGetCursorProps) X(DbiGetFieldDescs) X(DbiSetToBegin) X(DbiSetToEnd) X(DbiGetNextRecord)                     \
    X(DbiGetPriorRecord) X(DbiGetField) X(DbiGetRecordCount) X(DbiGetBookMark) X(DbiSetToBookMark)                   \
    X(DbiLoadMemTable) X(DbiHasMemTable) X(DbiGetErrorInfo) X(DbiGetErrorString) X(ParseSchemaLine)                  \
    X(FormatSchemaLine) X(ReadSchemaSection)
// clang-format on

struct DbEngineCalls {
#define VORD_DB_ENGINE_MEMBER(name) decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses): a name
    VORD_DB_ENGINE_CALLS(VORD_DB_ENGINE_MEMBER)
#undef VORD_DB_ENGINE_MEMBER
};

// The module's one entry: the table of its calls.
inline constexpr char kDbEngineModule[] = "libvorddb.so";
inline constexpr char kDbEngineEntry[] = "VordDbEngineCalls";
using DbEngineEntry = const DbEngineCalls* (*)();
