#pragma once
// The fields of a table, from the engine's field list, the data source server's lists or
// a server text table's schema file.
#include "platform/db_engine.h"

#include <memory>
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

// The display width of an engine field: a string's length, 255 for long values, 20 for
// a timestamp, else 10.
int GetFieldWidth(const TDbiFieldDesc& field);
