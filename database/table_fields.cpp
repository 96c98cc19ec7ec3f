/*
 * Finds a table's fields by one of several routes and reports them all in the same form. A server
 * driver uses the schema file if there is one and otherwise asks the data source; an engine driver
 * reads a text table's own lines when it has no schema file and otherwise asks the engine, with
 * passwords if needed. Each route passes its fields through a sink that fills the caller's
 * containers and builds the list of names. An empty result means a failure or a table without
 * fields.
 */
#include "database/table_fields.h"

#include "database/IBvDataSource.h"
#include "database/TFieldArray.h"
#include "database/TVordDatabase.h"
#include "database/ascii_schema.h"
#include "database/bv_catalogue.h"
#include "database/credentials.h"
#include "database/database_errors.h"
#include "database/text_tables.h"

#include "services/delimited.h"
#include "services/messages.h"

#include "platform/TXAuto.h"
#include "platform/paths.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace {

constexpr int MaxServerWidth = 255;
constexpr int ServerTextWidth = 32;
constexpr int TextDriverWidth = 32;

// Collects fields for up to two receivers, either of which may be null; it does not own them, so
// they must outlive it. The array's copies are marked as selected, while the list's copies keep
// the flag they came with.
class FieldSink {
public:
    FieldSink(TFieldArray* array, std::vector<std::unique_ptr<TVordField>>* list) : array_(array), list_(list) {}

    void Add(const TVordField& field) {
        if (array_) {
            TVordField selected(field);
            selected.Selected = true;
            array_->Add(selected);
        }
        if (list_) list_->push_back(std::make_unique<TVordField>(field));
        if (!names_.empty()) names_ += ',';
        names_ += field.Name;
    }
    const std::string& Names() const { return names_; }

private:
    TFieldArray* array_;
    std::vector<std::unique_ptr<TVordField>>* list_;
    std::string names_;
};

// The alias serves as the folder here. Unlike AsciiSchemaFile, the table name keeps its case and
// its ending: "C:\data" and "names.txt" give "C:\data\names.txt.sch" before the path is made
// native.
std::string serverSchemaFile(const TVordDatabase& database, const std::string& table) {
    const std::string& alias = database.Alias;
    const bool separated = !alias.empty() && (alias.back() == '\\' || alias.back() == '/');
    return platform::NativePath(alias + (separated ? "" : "\\") + table + ".sch");
}

std::string serverFields(TVordDatabase& database, const std::string& table, bool open, const TServerSchema& schema,
                         FieldSink& sink) {
    const bool text = IsBvTextDriver(database.DriverType) != 0;
    // A schema that is present decides alone, even an empty one, and the data source is not
    // touched.
    if (schema) {
        int n = 0;
        for (const TSchemaItem& item : *schema)
            sink.Add(TVordField(++n, item.name, item.width, item.offset, false, nullptr, -1, 1));
        return sink.Names();
    }
    IBvDataSource* source = database.GetDataSource();
    // Without a schema nothing tells where the columns of a fixed-width text table begin, so it
    // yields no fields.
    if (!source || (text && !database.Delimited)) return {};
    try {
        // Without `open` the caller's table or query is open already: naming the table
        // again would close a query.
        if (open) {
            source->SetTableName(table);
            if (text) {
                source->ClearBvCalc();
                source->AddBvCalcDataSet(database.Delimited, database.Separator, database.Delimiter);
            }
            if (!source->Open()) return {};
        }
        const std::string answer = source->GetFields();
        int offset = 0;
        for (int n = 1;; ++n) {
            const std::string name = ExtractListEntry(answer, n);
            if (name.empty()) break;
            int16_t type = 0, length = 0;
            source->GetFieldData(name, type, length);
            // Only the width is capped; the offset moves on by the full length. For a driver other
            // than text, lengths 40, 300 and 8 give widths 40, 255 and 8 at offsets 0, 40 and 340.
            const int width = std::min<int>(text ? ServerTextWidth : length, MaxServerWidth);
            sink.Add(TVordField(n, name, width, offset, false, nullptr, -1, type));
            offset += length;
        }
        // Closes only what this function opened; a table or query the caller had open stays open.
        if (open) source->Close();
    } catch (const TXAuto&) {
        return {};
    }
    return sink.Names();
}

// Asks for table passwords while the engine wants one: the stored password first, once.
uint16_t fieldListWithPasswords(TVordDatabase& database, QWidget* parent, const std::string& table,
                                const std::string& type, std::vector<TDbiFieldDesc>& fields) {
    uint16_t error = DbiOpenFieldList(database.GetHandle(), table, type, fields);
    // A password set on the database goes before the stored one, which is then not even looked up.
    std::string stored =
        database.DBPassword.empty() ? FindStoredPassword(database.DriverType, database.Alias, table) : database.DBPassword;
    bool prompted = false;
    std::string password;
    while (error == DBIERR_NEEDPASSWORD) {
        if (!stored.empty()) {
            // Taking the value also empties it, so if the engine refuses it the next pass asks the
            // user.
            password = std::exchange(stored, {});
        } else {
            char buffer[PasswordBufferSize] = {};
            // Cancel leaves the error at "password needed", which the caller then handles like any
            // other failure.
            if (!AskTablePassword(parent, buffer)) break;
            password = buffer;
            prompted = true;
        }
        database.AddSessionPassword(password);
        fields.clear();
        error = DbiOpenFieldList(database.GetHandle(), table, type, fields);
        // A refused password is taken out of the session again before the next one is tried.
        if (error == DBIERR_NEEDPASSWORD) database.DropSessionPassword(password);
    }
    // Only a password the user typed and the engine accepted is kept; it also replaces a stored
    // one that was refused.
    if (error == DBIERR_NONE && prompted) StorePassword(database.DriverType, database.Alias, table, password);
    return error;
}

std::string engineFields(TVordDatabase& database, QWidget* parent, const std::string& table, bool showErrors,
                         FieldSink& sink) {
    std::string type = database.DriverType;
    if (type == "ASCIIDRV") {
        if (!database.Delimited) return {};
        // With a double quote as delimiter and a comma as separator the type becomes ASCIIDRV-"-,
        // for the engine.
        type += std::string("-") + database.Delimiter + "-" + database.Separator;
    }
    if (!database.IsOpen() && !OpenLabelDatabase(database, parent, table.c_str())) return {};
    // A text table without a schema file has the fields its lines hold.
    if (database.DriverType == "ASCIIDRV" &&
        !QFileInfo::exists(QString::fromStdString(AsciiSchemaFile(database.GetResolvedPath(), table)))) {
        int n = 0;
        for (const std::string& name : TextTableColumns(database, table)) {
            // Every column gets the same width, so the first three fields are numbered 1, 2 and 3
            // at offsets 0, 32 and 64.
            sink.Add(TVordField(n + 1, name, TextDriverWidth, n * TextDriverWidth, false, nullptr, -1, 1));
            ++n;
        }
        return sink.Names();
    }
    std::vector<TDbiFieldDesc> fields;
    uint16_t error = DbiOpenFieldList(database.GetHandle(), table, type, fields);
    if (error == DBIERR_WRONGTBLTYPE) {
        // One retry with the other table type: PARADOX turns into DBASE, and anything else into
        // PARADOX. The changed type stays in use for the password attempts below, so this step has
        // to come first.
        type = type == "PARADOX" ? "DBASE" : "PARADOX";
        fields.clear();
        error = DbiOpenFieldList(database.GetHandle(), table, type, fields);
    }
    if (error == DBIERR_NEEDPASSWORD) error = fieldListWithPasswords(database, parent, table, type, fields);
    if (error != DBIERR_NONE) {
        // Without showErrors the failure is visible only as an empty result.
        if (showErrors) {
            ReportDatabaseError(error);
            ShowMessageById(parent, FieldListFailedMessage);
        }
        return {};
    }
    int offset = 0;
    for (const TDbiFieldDesc& descriptor : fields) {
        // A text table's schema declares its columns' widths.
        const int width = GetFieldWidth(descriptor);
        // Offsets add up the widths before: a type 1 field of 30 units, a type 11 field and a type
        // 3 field start at 0, 30 and 50.
        sink.Add(TVordField(descriptor.number, descriptor.name, width, offset, false, nullptr, -1, descriptor.type));
        offset += width;
    }
    return sink.Names();
}

}  // namespace

std::string GetTableFields(TVordDatabase& database, QWidget* parent, const std::string& table, bool open,
                           TFieldArray* array, std::vector<std::unique_ptr<TVordField>>* list, bool showErrors) {
    FieldSink sink(array, list);
    return database.IsServerDriver() ? serverFields(database, table, open, ReadServerSchema(database, table), sink)
                                     : engineFields(database, parent, table, showErrors, sink);
}

// Takes the schema from the caller instead of reading it, so one read can serve several calls;
// std::nullopt sends the question to the data source.
std::string GetServerTableFields(TVordDatabase& database, const std::string& table, bool open,
                                 const TServerSchema& schema, TFieldArray* array) {
    FieldSink sink(array, nullptr);
    return serverFields(database, table, open, schema, sink);
}

bool HasServerSchema(const TVordDatabase& database, const std::string& table) {
    return QFileInfo::exists(QString::fromStdString(serverSchemaFile(database, table)));
}

TServerSchema ReadServerSchema(const TVordDatabase& database, const std::string& table) {
    const std::string file = serverSchemaFile(database, table);
    // No file and a file without fields for the table are different answers: the first lets
    // serverFields ask the data source, the second gives an empty list that ends the search.
    if (!QFileInfo::exists(QString::fromStdString(file))) return std::nullopt;
    return ReadSchemaSection(file, table);
}

// Only type 1 takes its width from the descriptor; the other types get fixed widths, 10 unless
// listed here.
int GetFieldWidth(const TDbiFieldDesc& field) {
    switch (field.type) {
    case 1: return field.units1;
    case 3: return 255;
    case 11: return 20;
    default: return 10;
    }
}
