#pragma once
// The data sources made for Access and Excel files while a database uses them: one per
// file, shared by the databases that open the same file and removed when the last of
// them closes. Names are "VMA_EX_AL%d" (Excel), "VMA_AC_AL%d" (Access through ODBC) and
// "VMA_AZ_AL%d" (an engine alias), numbered by one counter from 1.
#include <cstdint>
#include <string>

inline constexpr int OdbcInstallerFailure = 9988;

// 0 with the data source's name; OdbcInstallerFailure with the installer's texts on the
// error stack; the engine's error when it refuses the alias.
int CreateOdbcSource(std::string& name, const std::string& file);
void RemoveOdbcSource(const std::string& name);
// The uses of a data source made here; 0 when it is not in the table.
int OdbcSourceUseCount(const std::string& name);
