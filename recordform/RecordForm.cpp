/*
 * Implements an automation object that opens a table or an SQL statement, lets the user pick
 * records in a dialog and then hands out their field values. RecordForm::Call turns each property
 * or method into work on one state shared by the whole process. A caller sets the properties,
 * calls Open or OpenSQL to load the rows into a new form, calls Show to pick, then walks the picks
 * with Next and Prev and reads them with GetFieldValue. Depending on the driver name, rows come
 * from the database engine or from the text and worksheet classes.
 */
#include "RecordForm.h"

#include "TDBGridDrag.h"
#include "TFSelRecord.h"
#include "comma_text.h"
#include "langdef.h"
#include "schema_file.h"
#include "vordlib_library.h"

#include "datasource/TBvCalcDataSet.h"
#include "datasource/TBvCalcField.h"
#include "datasource/calc_records.h"

#include "platform/TXAuto.h"
#include "platform/codepage.h"
#include "platform/paths.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace {

// These numbers tie the rows of kMembers to the cases in RecordForm::Call. The get and put of a
// property share one number and are told apart by the member's kind.
enum : DISPID {
    dispShow = 1,
    dispDatabaseName = 2,
    dispTableName = 3,
    dispOpen = 4,
    dispClose = 5,
    dispGetRecordCount = 6,
    dispNext = 7,
    dispPrev = 8,
    dispGetFieldValue = 9,
    dispDatabaseFriendlyName = 10,
    dispDriverName = 11,
    dispSQL = 12,
    dispPassword = 13,
    dispOpenSQL = 14,
    dispPdxPassword = 15,
    dispLanguage = 16,
    dispHelpFileName = 17,
    dispDlgPos = 18,
    dispDlgSize = 19,
    dispDlgColumnWidths = 20,
    dispDlgColumnFields = 21,
};

using K = TAutoKind;

// In the order of the interface's table of functions. OpenSQL takes, beyond the contract,
// the values bound to the statement's "?" markers, optionally.
const std::vector<TAutoMember> kMembers = {
    {dispShow, "Show", K::Method, {}, VT_BOOL},
    {dispDatabaseName, "DatabaseName", K::PropertyGet, {}, VT_BSTR},
    {dispDatabaseName, "DatabaseName", K::PropertyPut, {VT_BSTR}},
    {dispTableName, "TableName", K::PropertyGet, {}, VT_BSTR},
    {dispTableName, "TableName", K::PropertyPut, {VT_BSTR}},
    {dispOpen, "Open", K::Method, {}, VT_BOOL},
    {dispClose, "Close", K::Method, {}},
    {dispGetRecordCount, "GetRecordCount", K::Method, {}, VT_I4},
    {dispNext, "Next", K::Method, {}, VT_BOOL},
    {dispPrev, "Prev", K::Method, {}, VT_BOOL},
    {dispGetFieldValue, "GetFieldValue", K::Method, {VT_BSTR, VT_BYREF | VT_I2}, VT_BSTR},
    {dispDatabaseFriendlyName, "DatabaseFriendlyName", K::PropertyGet, {}, VT_BSTR},
    {dispDatabaseFriendlyName, "DatabaseFriendlyName", K::PropertyPut, {VT_BSTR}},
    {dispDriverName, "DriverName", K::PropertyGet, {}, VT_BSTR},
    {dispDriverName, "DriverName", K::PropertyPut, {VT_BSTR}},
    {dispPassword, "Password", K::PropertyGet, {}, VT_BSTR},
    {dispPassword, "Password", K::PropertyPut, {VT_BSTR}},
    {dispSQL, "SQL", K::PropertyGet, {}, VT_BSTR},
    {dispSQL, "SQL", K::PropertyPut, {VT_BSTR}},
    {dispOpenSQL, "OpenSQL", K::Method, {VT_ARRAY | VT_VARIANT}, VT_BOOL, 1},
    {dispPdxPassword, "PdxPassword", K::PropertyGet, {}, VT_BSTR},
    {dispPdxPassword, "PdxPassword", K::PropertyPut, {VT_BSTR}},
    {dispLanguage, "Language", K::PropertyGet, {}, VT_I4},
    {dispLanguage, "Language", K::PropertyPut, {VT_I4}},
    {dispHelpFileName, "HelpFileName", K::PropertyGet, {}, VT_BSTR},
    {dispHelpFileName, "HelpFileName", K::PropertyPut, {VT_BSTR}},
    {dispDlgPos, "DlgPos", K::PropertyGet, {}, VT_BSTR},
    {dispDlgPos, "DlgPos", K::PropertyPut, {VT_BSTR}},
    {dispDlgSize, "DlgSize", K::PropertyGet, {}, VT_BSTR},
    {dispDlgSize, "DlgSize", K::PropertyPut, {VT_BSTR}},
    {dispDlgColumnWidths, "DlgColumnWidths", K::PropertyGet, {}, VT_BSTR},
    {dispDlgColumnWidths, "DlgColumnWidths", K::PropertyPut, {VT_BSTR}},
    {dispDlgColumnFields, "DlgColumnFields", K::PropertyGet, {}, VT_BSTR},
    {dispDlgColumnFields, "DlgColumnFields", K::PropertyPut, {VT_BSTR}},
};

// The number of columns whose width and name are remembered; columns further right are shown but
// not stored.
constexpr size_t kColumns = 20;
// What follows this prefix in the driver name is the kind of source: "BVDS:EXCEL" means a
// worksheet, and any other kind is read as a text table.
constexpr char kServerPrefix[] = "BVDS:";

// The module's state, shared by every RecordForm object of the process.
struct TState {
    std::string DatabaseName, TableName, DatabaseFriendlyName, DriverName, Password, SQL, PdxPassword, HelpFileName;
    // A position or size takes effect in Show only when both its numbers are above zero.
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    // Widths and names are kept by place in the shown order, not by field number. A width of zero
    // or less leaves that column's width alone.
    std::array<int32_t, kColumns> ColumnWidths{};
    std::array<std::string, kColumns> ColumnFields;
    // Null before the first Open or OpenSQL and again after Close.
    std::unique_ptr<TFSelRecord> Form;
    // The walk: the picked rows in record order, or the current record alone.
    bool CurrentRecordMode = false;
    // The row read in current record mode, and also while Position does not point at a picked row.
    int32_t CurrentRow = 0;
    std::vector<int> Picked;
    // An index into Picked, or -1 before the first step.
    int32_t Position = -1;
};

TState& state() {
    static TState module;
    return module;
}

// The guard for calls that need an open form. Some callers use it just for its exception and
// ignore the result.
TFSelRecord& form() {
    if (!state().Form) throw std::runtime_error("The record selection form is not open: call Open or OpenSQL first.");
    return *state().Form;
}

// For these drivers the database name is a folder, so it is also passed to the engine as the path,
// and a database password is treated as a table password.
bool isFolderKind(const std::string& driver) {
    return driver == "PARADOX" || driver == "DBASE" || driver == "STANDARD" || driver == "ASCIIDRV" ||
           driver == "SQLITE";
}

// Folder types whose tables no reader here can read.
bool isUnreadableKind(const std::string& driver) {
    return driver == "PARADOX" || driver == "DBASE" || driver == "STANDARD";
}

std::string joinNumbers(int32_t a, int32_t b) { return std::to_string(a) + "," + std::to_string(b); }

// Writes all twenty places, including the unset ones, so the position of an item in the text is
// its column's place.
template <typename T, typename Convert>
std::string joinList(const std::array<T, kColumns>& items, Convert convert) {
    std::string text;
    for (size_t i = 0; i < kColumns; ++i) text += (i ? "," : "") + convert(items[i]);
    return text;
}

// A missing number becomes -1: "120" gives 120 and -1, which Show treats as no position or size.
void putPair(const std::string& text, int32_t& first, int32_t& second) {
    first = second = -1;
    const std::vector<std::string> items = SplitCommaText(text);
    if (items.size() > 0) first = CommaItemToInt(items[0]);
    if (items.size() > 1) second = CommaItemToInt(items[1]);
}

void replaceForm() {
    TState& s = state();
    // The old form is destroyed before the new one is built; assigning alone would have both alive
    // for a moment. Sizes, widths and column names are left as they are, so they carry over to the
    // new form.
    s.Form.reset();
    s.Form = std::make_unique<TFSelRecord>(DictionaryIndexOf(ModuleLanguage()), s.HelpFileName);
    s.Picked.clear();
    s.CurrentRecordMode = false;
    s.Position = -1;
}

// Takes over the cursor and closes it whether or not loading worked, so callers must not use it
// afterwards.
bool loadEngineCursor(TFSelRecord& f, hDBICur cursor) {
    const uint16_t error = f.Records.Load(cursor);
    DbiCloseCursor(cursor);
    return error == DBIERR_NONE;
}

// A text table of the data source classes as the schema lays it out.
void layOutTextTable(TFSelRecord& f, const TState& s) {
    // This and the name check below run outside the try blocks of the opening code, so they reach
    // the caller as exceptions rather than as a false result.
    if (s.DatabaseName.empty()) throw std::runtime_error("A text table needs the folder of its database.");
    const TTextSchema schema = ReadSchemaFile(s.DatabaseName, s.TableName);
    ClearCalc(f.TextTable, true);
    RegisterCalcDataSet(f.TextTable, std::make_unique<TBvCalcDataSet>(schema.Delimited, schema.Separator, schema.Delimiter));
    int32_t n = 0;
    for (const TSchemaField& field : schema.Fields) {
        // Fields are numbered from 1. A delimited table finds its fields by this number, a
        // fixed-width one by offset and size.
        ++n;
        if (schema.Delimited) {
            RegisterRenameField(f.TextTable, n, field.Name, field.Size);
            continue;
        }
        const std::string component = f.TextTable.Name() + field.Name;
        // The empty-name test comes first, and it also guarantees that component[0] exists. A
        // field called "Unit price" is refused because of its space.
        const bool valid = !field.Name.empty() && !std::isdigit(static_cast<unsigned char>(component[0])) &&
                           std::all_of(component.begin(), component.end(), [](char c) {
                               // The ASCII test keeps out accented letters that isalnum could
                               // accept under some locales.
                               return static_cast<unsigned char>(c) < 0x80 && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
                           });
        if (!valid) throw std::runtime_error("'" + component + "' is not a valid component name");
        TField& made = f.TextTable.CreateField(field.Name, TFieldType::ftString, field.Size, TFieldKind::fkCalculated);
        made.SetName(component);
        RegisterCalcField(made, std::make_unique<TBvCalcField>(std::string(), field.Offset, field.Size));
    }
}

// Connects the data source classes' connection and opens `dataSet`; false when either fails.
bool openServerData(TFSelRecord& f, TDataSet& dataSet) {
    // Failures to connect or open become false here; loading the rows happens after the try, so an
    // exception from it goes on to the caller.
    try {
        f.BvDatabase1.SetFileName(state().DatabaseName);
        f.BvDatabase1.SetConnected(true);
        if (!f.BvDatabase1.Connected()) return false;
        dataSet.Open();
    } catch (const std::exception&) {
        return false;
    }
    f.Records.Load(dataSet);
    return true;
}

// The table of the data source classes: a worksheet or a text table with its schema.
TDataSet& prepareServerTable(TFSelRecord& f, const std::string& kind) {
    const TState& s = state();
    f.BvDatabase1.SetDriver(kind == "EXCEL" ? TBvDbDriver::bdkExcel : TBvDbDriver::bdkText);
    if (kind == "EXCEL") {
        // The table is joined to the connection by the connection's name, not by a pointer.
        f.ExcelTable.SetDatabaseName(f.BvDatabase1.Name());
        f.ExcelTable.SetTableName(s.TableName);
        return f.ExcelTable;
    }
    f.TextTable.SetDatabaseName(f.BvDatabase1.Name());
    f.TextTable.SetTableName(s.TableName);
    // The fields have to be laid out before the table is opened, which the callers do after this
    // returns.
    layOutTextTable(f, s);
    return f.TextTable;
}

bool openEngineTable(TFSelRecord& f) {
    TState& s = state();
    // Leaves before any password is registered with the engine.
    if (isUnreadableKind(s.DriverName)) return false;
    const bool folder = isFolderKind(s.DriverName);
    if (!s.PdxPassword.empty()) {
        DbiAddPassword(s.PdxPassword);
    } else if (folder && !s.Password.empty()) {
        // Copied into PdxPassword so that Close, which looks only there, drops the same password
        // again. An explicitly set PdxPassword takes precedence.
        s.PdxPassword = s.Password;
        DbiAddPassword(s.PdxPassword);
    }
    if (s.DriverName == "ASCIIDRV") {
        // Text folders are read by the text table classes, laid out by the same schema.
        TDataSet& table = prepareServerTable(f, "TEXT");
        return openServerData(f, table);
    }
    // A folder database gets its path and no password, since that was registered above for the
    // tables; other databases get the password and no path.
    if (!f.OpenEngineDatabase(s.DatabaseName, folder ? s.DatabaseName : std::string(), folder ? std::string() : s.Password))
        return false;
    hDBICur cursor = 0;
    if (DbiOpenTable(f.EngineDatabase(), s.TableName, {}, false, cursor) != DBIERR_NONE) return false;
    return loadEngineCursor(f, cursor);
}

// The form stays in place when opening fails, with its captions set, so a false answer does not
// stop the caller from calling Show or Close. The new form also discards the earlier picks.
bool Open() {
    replaceForm();
    TState& s = state();
    TFSelRecord& f = form();
    bool opened;
    if (s.DriverName.starts_with(kServerPrefix)) {
        // std::size counts the closing zero, hence the -1: the prefix is 5 characters long, and
        // "BVDS:EXCEL" leaves "EXCEL".
        TDataSet& table = prepareServerTable(f, s.DriverName.substr(std::size(kServerPrefix) - 1));
        opened = openServerData(f, table);
    } else {
        opened = openEngineTable(f);
    }
    f.EDatabase->setText(platform::AnsiToUnicode(s.DatabaseFriendlyName));
    f.ETable->setText(platform::AnsiToUnicode(s.TableName));
    return opened;
}

QVariant engineValue(const TVariant& value) {
    switch (value.Type()) {
        case VT_I2: return value.I2();
        case VT_I4: return value.I4();
        case VT_BOOL: return value.Bool();
        case VT_BSTR: return platform::AnsiToUnicode(value.String());
        // Types not listed are bound as an invalid QVariant, which stands for null.
        default: return {};
    }
}

TSqlValue serverValue(const TVariant& value) {
    switch (value.Type()) {
        case VT_I2: return int64_t{value.I2()};
        case VT_I4: return int64_t{value.I4()};
        // VARIANT_TRUE is -1, so a true value is compared as -1 here, whereas engineValue passes a
        // real boolean.
        case VT_BOOL: return int64_t{value.Bool() ? VARIANT_TRUE : VARIANT_FALSE};
        case VT_BSTR: return value.String();
        default: return std::monostate();
    }
}

// The statement over the one text or worksheet table of the data source classes, in memory.
bool openServerQuery(TFSelRecord& f, const std::string& kind, const std::string& sql,
                     const std::vector<TVariant>& values) {
    const TState& s = state();
    TDataSet& table = prepareServerTable(f, kind);
    try {
        f.BvDatabase1.SetFileName(s.DatabaseName);
        f.BvDatabase1.SetConnected(true);
        if (!f.BvDatabase1.Connected()) return false;
        // The table must be open before the query is, because the query reads its rows from it.
        table.Open();
        f.Query1.SetDataSet(&table);
        f.Query1.SetAlias(s.TableName);
        f.Query1.SetSQL(sql);
        std::vector<TSqlValue> params;
        params.reserve(values.size());
        for (const TVariant& value : values) params.push_back(serverValue(value));
        f.Query1.SetParams(std::move(params));
        f.Query1.Open();
    } catch (const std::exception&) {
        return false;
    }
    // Only the query's result goes to the grid; the table underneath is just its source.
    f.Records.Load(f.Query1);
    return true;
}

bool OpenSQL(const std::vector<TVariant>& values) {
    replaceForm();
    TState& s = state();
    TFSelRecord& f = form();
    f.EDatabase->setText(platform::AnsiToUnicode(s.DatabaseFriendlyName));
    // Captions are set before anything is opened, and a statement without a table name is shown by
    // its own text, line breaks included.
    f.ETable->setText(platform::AnsiToUnicode(s.TableName.empty() ? s.SQL : s.TableName));
    std::string sql = s.SQL;
    // Works on a copy, so the SQL property still reads back as it was set. Each character is
    // replaced singly, so a CR LF pair becomes two spaces.
    std::replace(sql.begin(), sql.end(), '\r', ' ');
    std::replace(sql.begin(), sql.end(), '\n', ' ');
    if (s.DriverName.starts_with(kServerPrefix))
        return openServerQuery(f, s.DriverName.substr(std::size(kServerPrefix) - 1), sql, values);
    // Text folders are read by the text table classes, as Open reads them.
    if (s.DriverName == "ASCIIDRV") return openServerQuery(f, "TEXT", sql, values);
    if (isUnreadableKind(s.DriverName)) return false;
    const bool folder = isFolderKind(s.DriverName);
    if (!f.OpenEngineDatabase(s.DatabaseName, folder ? s.DatabaseName : std::string(), std::string())) return false;
    // The values keep the caller's order, which is the order of the "?" markers.
    std::vector<QVariant> bound;
    bound.reserve(values.size());
    for (const TVariant& value : values) bound.push_back(engineValue(value));
    hDBICur cursor = 0;
    if (DbiQExecDirect(f.EngineDatabase(), sql, bound, false, cursor) != DBIERR_NONE) return false;
    return loadEngineCursor(f, cursor);
}

// The grid's columns in the order shown, as logical indexes.
std::vector<int> shownColumns(const TDBGridDrag& grid) {
    std::vector<int> columns;
    const QHeaderView* header = grid.horizontalHeader();
    columns.reserve(static_cast<size_t>(header->count()));
    for (int visual = 0; visual < header->count(); ++visual) columns.push_back(header->logicalIndex(visual));
    return columns;
}

// Puts the remembered fields in the leading places, then applies widths. With columns A, B, C and
// the names C, A, the first pass moves C to the front (C, A, B) and the second finds A already in
// place. The first empty name ends the list.
void arrangeColumns(TFSelRecord& f) {
    const TState& s = state();
    QHeaderView* header = f.DBGrid1->horizontalHeader();
    const int count = header->count();
    for (size_t i = 0; i < kColumns && !s.ColumnFields[i].empty(); ++i) {
        const int place = static_cast<int>(i);
        if (count <= place) continue;
        const QString wanted = platform::AnsiToUnicode(s.ColumnFields[i]);
        // The search starts at the place being filled, so columns already placed are not moved
        // again. A name that is not found leaves whatever column stands there.
        for (int visual = place; visual < count; ++visual) {
            if (f.Records.FieldName(header->logicalIndex(visual)) != wanted) continue;
            if (visual != place) header->moveSection(visual, place);
            break;
        }
    }
    // Read only after the moves, because the stored widths belong to the final order.
    const std::vector<int> columns = shownColumns(*f.DBGrid1);
    for (size_t i = 0; i < kColumns && i < columns.size(); ++i)
        if (s.ColumnWidths[i] > 0) header->resizeSection(columns[i], s.ColumnWidths[i]);
    // Keeps any single column narrower than the grid: a grid 400 pixels wide allows 365.
    const int widest = f.DBGrid1->width() - 35;
    for (int column : columns)
        if (header->sectionSize(column) > widest) header->resizeSection(column, widest);
}

// Reads the layout back in shown order, so that the Dlg properties return what the user left and
// the next Show can restore it.
void storeBack(TFSelRecord& f) {
    TState& s = state();
    s.Left = f.x();
    s.Top = f.y();
    s.Width = f.width();
    s.Height = f.height();
    const std::vector<int> columns = shownColumns(*f.DBGrid1);
    for (size_t i = 0; i < kColumns; ++i) {
        if (i < columns.size()) {
            s.ColumnWidths[i] = f.DBGrid1->horizontalHeader()->sectionSize(columns[i]);
            s.ColumnFields[i] = platform::UnicodeToAnsi(f.Records.FieldName(columns[i]));
        } else {
            // Marks a place with no column; arrangeColumns skips it.
            s.ColumnWidths[i] = -1;
        }
    }
}

// Runs the dialog modally and then sets up the walk for Next and Prev. The layout and the picks
// are taken over after a cancel too, so the caller has to look at the result to tell the two
// apart.
bool Show() {
    TState& s = state();
    TFSelRecord& f = form();
    if (s.Width > 0 && s.Height > 0) f.resize(s.Width, s.Height);
    if (s.Left > 0 && s.Top > 0) {
        f.move(s.Left, s.Top);
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the form on the area free of task bars: with 1920 by 1080 available from 0,0, a
        // form of 600 by 400 goes to 659,339.
        f.move(area.center() - QPoint(f.width() / 2, f.height() / 2));
    }
    // The grid needs its final width now, since arrangeColumns limits the columns by it before the
    // form is shown.
    f.layout()->activate();
    arrangeColumns(f);
    const bool ok = f.exec() == QDialog::Accepted;
    storeBack(f);
    s.Position = -1;
    s.Picked.clear();
    for (const QModelIndex& row : f.DBGrid1->selectionModel()->selectedRows()) s.Picked.push_back(row.row());
    // The selection model promises no record order, so the rows are sorted to make Next go down
    // the table.
    std::sort(s.Picked.begin(), s.Picked.end());
    // With nothing picked, the current record stands in for the selection; an empty table gives
    // neither, and the count is then 0.
    s.CurrentRecordMode = s.Picked.empty() && f.Records.rowCount() > 0;
    const QModelIndex current = f.DBGrid1->currentIndex();
    s.CurrentRow = current.isValid() ? current.row() : 0;
    return ok;
}

int32_t GetRecordCount() {
    // Called for its check that a form is open.
    form();
    const TState& s = state();
    return s.CurrentRecordMode ? 1 : static_cast<int32_t>(s.Picked.size());
}

// Moves within the picks and answers false, without moving, at either end. With rows 2, 5 and 7
// picked, Next succeeds three times and then fails; Prev goes back as far as the first pick and
// not before it.
bool Step(bool forward) {
    form();
    TState& s = state();
    if (s.CurrentRecordMode) {
        // The single record can be entered once, by Next or by Prev; after that both answer false.
        if (s.Position >= 0) return false;
        s.Position = 0;
        return true;
    }
    // The size is cast before subtracting 1, so an empty list gives -1 and Next fails at once;
    // unsigned arithmetic would wrap to a huge number.
    if (forward ? s.Position >= static_cast<int32_t>(s.Picked.size()) - 1 : s.Position <= 0) return false;
    s.Position += forward ? 1 : -1;
    return true;
}

// Reports through `error`: 0 for a value, 1 for an unknown field, 6 when the value is returned as
// UTF-8 because FieldText could not hold it in its usual text.
std::string GetFieldValue(const std::string& name, TVariant& error) {
    TFSelRecord& f = form();
    const TState& s = state();
    const int field = f.Records.FindField(platform::AnsiToUnicode(name));
    if (field < 0) {
        error = int16_t{1};
        return {};
    }
    error = int16_t{0};
    // Before the first Next the row is the one that was current when the dialog closed.
    int row = s.CurrentRow;
    if (!s.CurrentRecordMode && s.Position >= 0 && s.Position < static_cast<int32_t>(s.Picked.size()))
        row = s.Picked[static_cast<size_t>(s.Position)];
    // With no such row, the answer is an empty text with error 0.
    if (row < 0 || row >= f.Records.rowCount()) return {};
    std::string unheld;
    std::string text = f.Records.FieldText(row, field, unheld);
    if (unheld.empty()) return text;
    // Whole in UTF-8, as the data source answers such a value.
    error = int16_t{6};
    return unheld;
}

// Takes back the table password from the engine and destroys the form. The properties keep their
// values, so Open can be called again; until then, the calls that need a form throw.
void Close() {
    TState& s = state();
    if (!s.PdxPassword.empty()) DbiDropPassword(s.PdxPassword);
    s.Form.reset();
}

}  // namespace

RecordForm::RecordForm() : TAutoObject(kRecordFormProgId, kMembers) {}

IDispatch* RecordForm::Make() { return new RecordForm; }

// The form still belongs to the shared state: the pointer is null while none is open and dangles
// after the next Open, OpenSQL or Close.
TFSelRecord* RecordForm::Form() { return state().Form.get(); }

void RecordForm::Call(const TAutoMember& member, TAutoCall& call) {
    // Comes before the shared state is touched, as that state has no lock of its own.
    CheckModuleThread();
    TState& s = state();
    const bool put = member.Kind == TAutoKind::PropertyPut;
    // Serves both directions of a text property: a put stores argument 0, a get returns the value.
    const auto text = [&](std::string& value) {
        if (put)
            value = call.String(0);
        else
            call.Return(value);
    };
    switch (member.Id) {
        case dispDatabaseName:
            text(s.DatabaseName);
            // Choosing a database resets what belongs to the previous one, so a caller must set
            // DatabaseName before the friendly name and the passwords, or they are lost.
            if (put) {
                s.DatabaseFriendlyName = s.DatabaseName;
                s.Password.clear();
                s.PdxPassword.clear();
            }
            break;
        case dispTableName: text(s.TableName); break;
        case dispDatabaseFriendlyName: text(s.DatabaseFriendlyName); break;
        case dispDriverName: text(s.DriverName); break;
        case dispPassword: text(s.Password); break;
        case dispSQL: text(s.SQL); break;
        case dispPdxPassword: text(s.PdxPassword); break;
        case dispHelpFileName: text(s.HelpFileName); break;
        case dispLanguage:
            if (put)
                ModuleLanguage() = call.I4(0);
            else
                call.Return(ModuleLanguage() - 1);
            break;
        case dispDlgPos:
            if (put)
                putPair(call.String(0), s.Left, s.Top);
            else
                call.Return(joinNumbers(s.Left, s.Top));
            break;
        case dispDlgSize:
            if (put)
                putPair(call.String(0), s.Width, s.Height);
            else
                call.Return(joinNumbers(s.Width, s.Height));
            break;
        case dispDlgColumnWidths:
            if (put) {
                const std::vector<std::string> items = SplitCommaText(call.String(0));
                // A shorter list changes just the leading places and keeps the rest; items past
                // the twentieth are ignored.
                for (size_t i = 0; i < items.size() && i < kColumns; ++i) s.ColumnWidths[i] = CommaItemToInt(items[i]);
            } else {
                call.Return(joinList(s.ColumnWidths, [](int32_t width) { return std::to_string(width); }));
            }
            break;
        case dispDlgColumnFields:
            if (put) {
                const std::vector<std::string> items = SplitCommaText(call.String(0));
                for (size_t i = 0; i < items.size() && i < kColumns; ++i) s.ColumnFields[i] = items[i];
            } else {
                call.Return(joinList(s.ColumnFields, [](const std::string& name) { return name; }));
            }
            break;
        case dispOpen: call.Return(TVariant::Boolean(Open())); break;
        case dispOpenSQL:
            // The array of values is optional; without it the statement runs with nothing bound.
            call.Return(TVariant::Boolean(OpenSQL(call.Has(0) ? call.Elements(0) : std::vector<TVariant>{})));
            break;
        case dispShow: call.Return(TVariant::Boolean(Show())); break;
        case dispGetRecordCount: call.Return(GetRecordCount()); break;
        case dispNext: call.Return(TVariant::Boolean(Step(true))); break;
        case dispPrev: call.Return(TVariant::Boolean(Step(false))); break;
        case dispGetFieldValue: call.Return(GetFieldValue(call.String(0), call.Out(1))); break;
        case dispClose: Close(); break;
        default: break;
    }
}
