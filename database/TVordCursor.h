#pragma once
// Reads the records of one table or query of an open TVordDatabase for a database
// lookup: through the engine, through the database's data source proxy (server
// drivers), or through the record selection form, where the operator picks the records.
// It also cuts the fields of fixed-width text tables out of their lines.
#include "database/table_fields.h"
#include "platform/db_engine.h"

#include <QVariant>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QWidget;
class TFieldArray;
class TVordDatabase;
class IRecordForm;
class IBvDataSource;

class TVordCursor {
public:
    // Open modes.
    enum { FirstRecord = 0, AllRecords = 1, PickedRecords = 2, LastRecord = 3 };
    // Open results.
    enum { Opened = 0, SelectionCancelled = 1, OpenFailed = -1 };
    static constexpr int FormColumns = 20;
    static constexpr int MaxLayoutWidth = 4000;
    static constexpr int LayoutTooWide = 1267;

    explicit TVordCursor(TVordDatabase* database);
    ~TVordCursor();
    TVordCursor(const TVordCursor&) = delete;
    TVordCursor& operator=(const TVordCursor&) = delete;

    // `layout`: the fields of a fixed-width text table (an offset of -1 follows the field
    // before); `schemaFields`: what the schema file of a text table is written from.
    int OpenTable(const std::string& table, int mode, QWidget* parent, const TFieldArray* layout = nullptr,
                  const TFieldArray* schemaFields = nullptr);
    // `values` are bound to the statement's "?" markers in order; `schemaFields` name the
    // fields of a server's text table.
    int OpenQuery(const std::string& sql, const std::string& table, int mode, QWidget* parent,
                  const std::vector<QVariant>& values = {}, const TFieldArray* schemaFields = nullptr);
    // The field descriptors of a table, read without leaving it open; nothing while open.
    void ReadFieldDescs(const std::string& table);

    bool Next();
    bool Prev();
    bool First();
    bool Last();
    // A field of the current record in Windows-1252. `unheld`, when given, takes the value
    // as the table holds it, in UTF-8, when it has a character that Windows-1252 lacks
    // (`text` then shows it as '?'), and is empty otherwise.
    bool GetFieldValue(const std::string& name, std::string& text, std::string* unheld = nullptr);
    // The field's type code, 0 when no field has that name.
    int GetFieldType(const std::string& name) const;
    // The field's number from 1, or -1.
    int FindField(const std::string& name) const;
    bool Close();
    // Runs the selection form: 0 confirmed, 1 cancelled.
    int SelectRecords();
    void SaveBookmark();
    void RestoreBookmark();

    bool IsOpen() const { return open_; }
    int GetMode() const { return mode_; }
    // The records to print, as the open set it.
    int32_t GetRecordCount() const { return recordCount_; }
    // Whether the selection form moved, sized or changed its columns when it last ran.
    bool FormLayoutChanged() const { return formLayoutChanged_; }

    // The selection form's place and columns; the caller may point the two arrays at
    // FormColumns entries of its own before an open in mode 2, and reads them back after.
    int32_t DlgLeft = 0, DlgTop = 0, DlgWidth = 0, DlgHeight = 0;
    int32_t* DlgColumnWidths = nullptr;
    std::string* DlgColumnFields = nullptr;

private:
    struct LayoutField {
        std::string name;
        int32_t width;
        int32_t offset;
    };
    // A small result of a query, kept for the cursor's life by its statement
    // and values, so that a lookup asking again with the same values asks no database.
    struct CachedResult {
        std::vector<TDbiFieldDesc> fields;
        std::vector<std::vector<QVariant>> rows;
    };
    static constexpr size_t MaxCachedResults = 4096;
    static constexpr size_t MaxCachedRows = 16;

    void startOpen(int mode);
    bool isTextDriver() const;
    bool isAsciiDriver() const;
    bool throughProxy() const;
    void buildLayout(const TFieldArray* layout);
    bool layoutTooWide(const TFieldArray* schemaFields);
    int openFormTable(const std::string& table, const TFieldArray* schemaFields);
    int openFormQuery(const std::string& sql, const std::string& table, const std::vector<QVariant>& values);
    bool prepareForm(const std::string& table);
    int selectThroughForm();
    void describeServerText(IBvDataSource& source, const TFieldArray* schemaFields);
    // `key` empty: the result is not kept.
    int openProxy(const std::string& table, const std::function<bool(IBvDataSource&)>& open, const std::string& key);
    bool keepSmallServerResult(const std::string& key, int32_t count);
    // The server's table as a query describes it: its name, its split and its fields.
    std::string serverTableKey(const std::string& table) const;
    // A lookup runs a query for each new value: its table stays open on the server
    // (IBvDataSource::HeldTable), so that the next query of the same table runs on the
    // records the server read once, read again there only when their file changed. This
    // closes it, when the cursor opens something else there or ends.
    void releaseServerTable();
    void describeProxyFields(const std::string& table, bool open);
    int openEngineTable(const std::string& table, QWidget* parent, const TFieldArray* schemaFields);
    int openEngineQuery(const std::string& sql, const std::string& table, const std::vector<QVariant>& values);
    uint16_t loadTextTable(const std::string& table);
    uint16_t openWithTypeRetry(const std::string& table, std::string& type, hDBICur& cursor);
    void readEngineFields();
    int countEngineRecords();
    void setCount(int32_t known);
    bool engineMove(uint16_t (*move)(hDBICur));
    // First (true) or Last (false).
    bool moveToEnd(bool first);
    bool keepSmallResult(const std::string& key);
    void serveCached(const CachedResult& result);
    bool cachedMove(int target);
    // The value of the current record's field `number` (from 1), read or kept.
    std::optional<QVariant> rawValue(int number);
    bool engineValue(int number, std::string& text, std::string& unheld);
    bool cutFromLine(const LayoutField& field, std::string& text, std::string& unheld);
    bool fieldValue(const std::string& name, std::string& text, std::string& unheld);

    TVordDatabase* database_;
    bool open_ = false;
    bool recordForm_ = false;
    int mode_ = AllRecords;
    int32_t recordCount_ = 0;
    std::vector<LayoutField> layout_;
    bool hasLayout_ = false;
    const TFieldArray* schemaFields_ = nullptr;
    hDBICur handle_ = 0;
    std::vector<TDbiFieldDesc> fields_;
    bool recordRead_ = false;
    std::optional<int32_t> bookmark_;
    bool firstRecord_ = false;
    bool formLayoutChanged_ = false;
    std::unordered_map<std::string, CachedResult> cache_;
    const CachedResult* cached_ = nullptr;
    int cachedAt_ = -1;
    // The schema file of each server table opened here, read at its first opening in the
    // cursor's life (one print), not for each label's lookup.
    std::unordered_map<std::string, TServerSchema> schemas_;
};

// The text of one engine field value of the given type: dates "MM/DD/YYYY", floats
// without decimals when whole, else with six, booleans "True"/"False", null empty. A text
// that Windows-1252 cannot hold is also given whole in `unheld` (UTF-8), else that is empty.
std::string FormatFieldValue(const QVariant& value, const TDbiFieldDesc& field, std::string& unheld);

// The program's one selection form proxy, made by the first open in mode 2; null
// before. Released at the end of the program.
IRecordForm* RecordFormProxy();
void ReleaseRecordForm();
