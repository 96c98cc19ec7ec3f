#pragma once
// The fields of a table, from the engine's field list, the data source server's lists or
// a server text table's schema file.
#include "platform/db_engine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class TVordDatabase;
class TFieldArray;
class TVordField;

inline constexpr int FieldListFailedMessage = 1190;

// The field names joined by ","; the fields go into `array` (may be null) selected and
// into `list` (may be null) as new objects not selected. `open` asks a server table to
// be opened and closed around the listing. With `showErrors` a refused engine field
// list shows 1190 with the engine's texts.
std::string GetTableFields(TVordDatabase& database, QWidget* parent, const std::string& table, bool open,
                           TFieldArray* array, std::vector<std::unique_ptr<TVordField>>* list, bool showErrors);

// Whether the data source server's table has a schema file, which declares its columns'
// widths.
bool HasServerSchema(const TVordDatabase& database, const std::string& table);

// The fields a server table's schema file declares; none when the table has no schema file.
using TServerSchema = std::optional<std::vector<TSchemaItem>>;
TServerSchema ReadServerSchema(const TVordDatabase& database, const std::string& table);

// GetTableFields of a server table whose schema file the caller read already, so that a
// table opened for each label finds and reads its schema file once.
std::string GetServerTableFields(TVordDatabase& database, const std::string& table, bool open,
                                 const TServerSchema& schema, TFieldArray* array);

// The display width of an engine field: a string's length, 255 for long values, 20 for
// a timestamp, else 10.
int GetFieldWidth(const TDbiFieldDesc& field);
