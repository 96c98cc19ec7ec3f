#pragma once
// The type library "VORDLabel" of the data source server: the class and library ids,
// ProgIDs and descriptions its clients and its registration rely on.
#include "platform/automation.h"

inline constexpr char kBvdsLibid[] = "{35A67BD0-B6D7-11D3-B090-0050042F04BC}";
inline constexpr char kBvDataSourceClsid[] = "{35A67BD3-B6D7-11D3-B090-0050042F04BC}";
inline constexpr char kBvDatabaseClsid[] = "{19067254-BC2C-11D3-B0A4-0050042F04BC}";
inline constexpr char kBvDataSourceProgId[] = "VORDLabel.BvDataSource";
inline constexpr char kBvDatabaseProgId[] = "VORDLabel.BvDatabase";

inline const platform::TTypeLibEntry kBvdsLibrary = {kBvdsLibid, "1.0", "bvds Library"};

// BvDatabaseType and BvDriverType.
inline constexpr int32_t bvdbText = 0;
inline constexpr int32_t bvdbExcel = 1;
inline constexpr int32_t bvdtFile = 0;
inline constexpr int32_t bvdtFolder = 1;

// The status codes of Result and sError.
inline constexpr int32_t kStatusOk = 0;
inline constexpr int32_t kStatusNoTable = 1;
inline constexpr int32_t kStatusNoField = 2;
inline constexpr int32_t kStatusEndOfData = 3;
inline constexpr int32_t kStatusBeginningOfData = 4;
inline constexpr int32_t kStatusOpenFailed = 5;
// GetFieldValue of a value that holds a character Windows-1252 lacks: the value comes
// whole in UTF-8, so that the designer can name it rather than print it with '?'.
inline constexpr int32_t kStatusUnheldValue = 6;

// The component numbers the data sources name their objects with: 1, 2, 3 and so on,
// shared by every thread of the process.
int32_t NextObjectNumber();
