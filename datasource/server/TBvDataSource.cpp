/*
 * Serves an automation client with a connection, one table (text or Excel) and a query that reads
 * this table. Init has to come first, as it builds all three; setting DatabaseType then replaces
 * the table. Open opens the table alone, OpenSQL the table and the query, and moving, reading and
 * bookmarks work on whichever ActiveDataSet picks. Editing goes to the text table directly. Every
 * request enters through Call, which unpacks the arguments; failures to open come back as status
 * codes, while other errors leave as exceptions.
 */
#include "TBvDataSource.h"

#include "bvds_library.h"

#include "datasource/EDatabaseError.h"
#include "datasource/TBvDatabase.h"
#include "datasource/TExcelDataSet.h"
#include "datasource/TSqlQuery.h"
#include "datasource/TTextDataSet.h"
#include "datasource/calc_records.h"

#include <cctype>

namespace {

// Clients may bind to these numbers, and the catalogue calls 1 and 3 by value, so they are written
// out and must not move.
enum : DISPID {
    dispDatabaseType = 1,
    dispDatabaseName = 2,
    dispInit = 3,
    dispTableName = 4,
    dispOpen = 5,
    dispOpenSQL = 6,
    dispClose = 7,
    dispGetTables = 8,
    dispGetFields = 9,
    dispGetFieldData = 10,
    dispFirst = 11,
    dispNext = 12,
    dispPrior = 13,
    dispLast = 14,
    dispGetFieldValue = 15,
    dispConnectDB = 16,
    dispDisconnectDB = 17,
    dispEOF = 18,
    dispBOF = 19,
    dispClearBvCalc = 20,
    dispGetBookmark = 21,
    dispAddBvCalcDataSet = 22,
    dispAddBvCalcField = 23,
    dispGotoBookmark = 24,
    dispFreeBookmark = 25,
    dispRenameField = 26,
    dispReadWrite = 27,
    dispPassword = 28,
    dispSetFieldValue = 29,
    dispEdit = 30,
    dispPost = 31,
    dispAppend = 32,
    dispDelete = 33,
    dispCancel = 34,
    dispRecordCount = 35,
};

using K = TAutoKind;

// In the order of the interface's table of functions. OpenSQL's second parameter, the
// values bound to the statement's "?" markers, is optional.
const std::vector<TAutoMember> kMembers = {
    {dispDatabaseName, "DatabaseName", K::PropertyGet, {}, VT_BSTR},
    {dispDatabaseName, "DatabaseName", K::PropertyPut, {VT_BSTR}},
    {dispTableName, "TableName", K::PropertyGet, {}, VT_BSTR},
    {dispTableName, "TableName", K::PropertyPut, {VT_BSTR}},
    {dispOpen, "Open", K::Method, {}, VT_I4},
    {dispOpenSQL, "OpenSQL", K::Method, {VT_BSTR, VT_ARRAY | VT_VARIANT}, VT_I4, 1},
    {dispClose, "Close", K::Method, {}},
    {dispGetTables, "GetTables", K::Method, {}, VT_BSTR},
    {dispGetFields, "GetFields", K::Method, {}, VT_BSTR},
    {dispGetFieldData, "GetFieldData", K::Method, {VT_BSTR, VT_BYREF | VT_I2, VT_BYREF | VT_I2}},
    {dispFirst, "First", K::Method, {}, VT_I4},
    {dispNext, "Next", K::Method, {}, VT_I4},
    {dispPrior, "Prior", K::Method, {}, VT_I4},
    {dispLast, "Last", K::Method, {}, VT_I4},
    {dispGetFieldValue, "GetFieldValue", K::Method, {VT_BSTR, VT_BYREF | VT_I2}, VT_BSTR},
    {dispConnectDB, "ConnectDB", K::Method, {}, VT_I4},
    {dispDisconnectDB, "DisconnectDB", K::Method, {}, VT_I4},
    {dispInit, "Init", K::Method, {}, VT_I4},
    {dispDatabaseType, "DatabaseType", K::PropertyGet, {}, VT_I4},
    {dispDatabaseType, "DatabaseType", K::PropertyPut, {VT_I4}},
    {dispEOF, "EOF", K::Method, {}, VT_I2},
    {dispBOF, "BOF", K::Method, {}, VT_I2},
    {dispClearBvCalc, "ClearBvCalc", K::Method, {VT_I2}},
    {dispAddBvCalcDataSet, "AddBvCalcDataSet", K::Method, {VT_I2, VT_I2, VT_I2}},
    {dispAddBvCalcField, "AddBvCalcField", K::Method, {VT_BSTR, VT_BSTR, VT_I4, VT_I4}},
    {dispGetBookmark, "GetBookmark", K::Method, {}, VT_I4},
    {dispGotoBookmark, "GotoBookmark", K::Method, {VT_I4}},
    {dispFreeBookmark, "FreeBookmark", K::Method, {VT_I4}},
    {dispRenameField, "RenameField", K::Method, {VT_I4, VT_BSTR}},
    {dispReadWrite, "ReadWrite", K::PropertyGet, {}, VT_I2},
    {dispReadWrite, "ReadWrite", K::PropertyPut, {VT_I2}},
    {dispPassword, "Password", K::PropertyGet, {}, VT_BSTR},
    {dispPassword, "Password", K::PropertyPut, {VT_BSTR}},
    {dispSetFieldValue, "SetFieldValue", K::Method, {VT_BSTR, VT_BSTR, VT_BYREF | VT_I2}},
    {dispEdit, "Edit", K::Method, {}},
    {dispPost, "Post", K::Method, {}},
    {dispAppend, "Append", K::Method, {}},
    {dispDelete, "Delete", K::Method, {}},
    {dispCancel, "Cancel", K::Method, {}},
    {dispRecordCount, "RecordCount", K::PropertyGet, {}, VT_I4},
};

// Lists travel as one string with CR LF after every entry, the last one included.
std::string list(const std::vector<std::string>& entries) {
    std::string text;
    for (const std::string& entry : entries) text += entry + "\r\n";
    return text;
}

// A component name as the class library takes it: a letter or '_', then letters, digits or '_'.
bool isValidIdent(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    // Bytes from 0x80 are refused before isalnum sees them, so accented letters fail whatever the
    // C locale says.
    for (unsigned char c : name)
        if (c >= 0x80 || !(std::isalnum(c) || c == '_')) return false;
    return true;
}

// Integers of both widths widen to int64_t, and a true boolean is bound as -1, the value of
// VARIANT_TRUE. An empty variant becomes the monostate alternative. Other kinds throw, which
// happens inside OpenSQL's try block.
TSqlValue sqlValue(const TVariant& value) {
    switch (value.Type()) {
        case VT_EMPTY: return std::monostate();
        case VT_I2: return int64_t{value.I2()};
        case VT_I4: return int64_t{value.I4()};
        case VT_BOOL: return int64_t{value.Bool() ? VARIANT_TRUE : VARIANT_FALSE};
        case VT_BSTR: return value.String();
        default: DatabaseError("A value of this kind cannot be bound to the statement.");
    }
}

}  // namespace

TBvDataSource::TBvDataSource() : TAutoObject(kBvDataSourceProgId, kMembers) {}

TBvDataSource::~TBvDataSource() {
    // The query points at the table and the table refers to the connection by name, so they go in
    // that order. With query_ already null, FreeTable only has the tables left to free.
    query_.reset();
    FreeTable();
    connection_.reset();
}

IDispatch* TBvDataSource::Make() { return new TBvDataSource; }

void TBvDataSource::Init() {
    // A second Init changes nothing, so the current table and its settings survive it.
    if (connection_) return;
    const std::string number = std::to_string(NextObjectNumber());
    // One number is drawn for all three names. The object starts with a text table, which serves
    // until DatabaseType is set.
    connection_ = std::make_unique<TBvDatabase>("AutoBvDatabase" + number);
    textTable_ = std::make_unique<TTextDataSet>("AutoTextDataSet" + number);
    textTable_->SetDatabaseName(connection_->Name());
    query_ = std::make_unique<TSqlQuery>("AutoXQuery" + number);
    query_->SetDataSet(textTable_.get());
}

// At most one of the two tables exists: Init makes only a text table, and SetDatabaseType frees
// both before it makes one. The result is null before Init.
TDataSet* TBvDataSource::Table() const {
    if (excelTable_) return excelTable_.get();
    return textTable_.get();
}

std::string TBvDataSource::TableName() const {
    if (excelTable_) return excelTable_->TableName();
    return textTable_ ? textTable_->TableName() : std::string();
}

// Without a table the name is dropped, and TableName then answers an empty string.
void TBvDataSource::SetTableName(const std::string& name) {
    if (excelTable_) excelTable_->SetTableName(name);
    if (textTable_) textTable_->SetTableName(name);
}

// After OpenSQL both the query and its table are open, and the query wins, so moves and reads
// follow the statement's result. The table answers only while the query is closed; with neither
// open the result is null.
TDataSet* TBvDataSource::ActiveDataSet() const {
    if (query_ && query_->Active()) return query_.get();
    TDataSet* table = Table();
    return table && table->Active() ? table : nullptr;
}

void TBvDataSource::FreeTable() {
    // The query holds a plain pointer to the table, so it is closed and detached before the table
    // is destroyed. The query object itself stays for the next table.
    if (query_) {
        query_->Close();
        query_->SetDataSet(nullptr);
    }
    excelTable_.reset();
    textTable_.reset();
}

// Any value but 0 selects Excel. The table is replaced even when the type stays the same, and its
// name, sub-fields and renames go with it, so a client sets the type before any of these.
void TBvDataSource::SetDatabaseType(int32_t type) {
    FreeTable();
    if (!connection_ || !query_) return;
    const std::string number = std::to_string(NextObjectNumber());
    connection_->SetDriver(type != 0 ? TBvDbDriver::bdkExcel : TBvDbDriver::bdkText);
    if (type != 0) {
        excelTable_ = std::make_unique<TExcelDataSet>("AutoExcelDataSet" + number);
        excelTable_->SetDatabaseName(connection_->Name());
    } else {
        textTable_ = std::make_unique<TTextDataSet>("AutoTextDataSet" + number);
        textTable_->SetDatabaseName(connection_->Name());
    }
    // The new table has to be handed to the query, which FreeTable left without one.
    query_->SetDataSet(Table());
}

int32_t TBvDataSource::Open() {
    TDataSet* table = Table();
    if (!table) return kStatusNoTable;
    try {
        table->Open();
    } catch (const std::exception&) {
        // The client learns only the status; the exception's message is dropped here.
        return kStatusOpenFailed;
    }
    return kStatusOk;
}

int32_t TBvDataSource::OpenSQL(const std::string& sql, const std::vector<TVariant>* values) {
    TDataSet* table = Table();
    if (!table || !query_) return kStatusNoTable;
    try {
        // A table left open by the last statement serves the next one, read again only when
        // its source changed.
        if (table->SourceChanged()) {
            // The query reads from the table, so it is closed first.
            query_->Close();
            table->Close();
        }
        table->Open();
        // The previous result is closed before the alias, statement and parameters are replaced.
        // The table stays open, which is what lets the next statement reuse it.
        query_->Close();
        query_->SetAlias(TableName());
        query_->SetSQL(sql);
        std::vector<TSqlValue> params;
        if (values)
            for (const TVariant& value : *values) params.push_back(sqlValue(value));
        // Set even when no values came, so that those of an earlier statement do not carry over to
        // this one.
        query_->SetParams(std::move(params));
        query_->Open();
    } catch (const std::exception&) {
        // Nothing is closed on this path: a table that was opened before the failure stays open,
        // and it becomes the active data set if the query is not open.
        return kStatusOpenFailed;
    }
    return kStatusOk;
}

void TBvDataSource::Close() {
    if (query_) query_->Close();
    if (TDataSet* table = Table()) table->Close();
}

// Lists the visible fields, so a table opened with sub-fields shows them in place of its hidden
// data fields. An open data set is read as it stands.
std::string TBvDataSource::GetFields() {
    auto visibleNames = [](const TDataSet& dataSet) {
        std::vector<std::string> names;
        for (const TField* field : dataSet.Fields())
            if (field->Visible()) names.push_back(field->FieldName());
        return list(names);
    };
    if (TDataSet* active = ActiveDataSet()) return visibleNames(*active);
    TDataSet* table = Table();
    if (!table) return {};
    // With nothing open, the table is opened just to learn its fields and closed again. A failure
    // to open leaves as an exception here, unlike in Open.
    table->Open();
    std::string names = visibleNames(*table);
    table->Close();
    return names;
}

// Next and Prior move first and test afterwards, so a client's loop ends on the status of the move
// that ran off the data. The default branch is Last, as Call passes only the four moving members.
int32_t TBvDataSource::Move(int32_t member) {
    TDataSet* active = ActiveDataSet();
    if (!active) return kStatusNoTable;
    switch (member) {
        case dispFirst: active->First(); return kStatusOk;
        case dispNext: active->Next(); return active->Eof() ? kStatusEndOfData : kStatusOk;
        case dispPrior: active->Prior(); return active->Bof() ? kStatusBeginningOfData : kStatusOk;
        default: active->Last(); return active->IsEmpty() ? kStatusEndOfData : kStatusOk;
    }
}

// The status travels in the error argument, which the member table declares as a 16-bit reference,
// hence the casts. A missing data set and an unknown field both return empty text, and only the
// status tells them apart from an empty value.
std::string TBvDataSource::GetFieldValue(const std::string& name, TVariant& error) const {
    const TDataSet* active = ActiveDataSet();
    if (!active) {
        error = static_cast<int16_t>(kStatusNoTable);
        return {};
    }
    const TField* field = active->FindField(name);
    if (!field) {
        error = static_cast<int16_t>(kStatusNoField);
        return {};
    }
    // Asked before the field itself: when the data set supplies such a text, it is returned
    // together with kStatusUnheldValue, so the client gets both the text and the notice.
    if (std::optional<std::string> unheld = active->UnheldValue(*field)) {
        error = static_cast<int16_t>(kStatusUnheldValue);
        return std::move(*unheld);
    }
    error = static_cast<int16_t>(kStatusOk);
    return field->AsString();
}

void TBvDataSource::AddBvCalcField(const std::string& name, const std::string& source, int32_t offset, int32_t len) {
    TDataSet* table = Table();
    if (!table) return;
    // Table name plus field name is the form by which the open step recognizes a sub-field. Table
    // "AutoTextDataSet7" and name "City" give "AutoTextDataSet7City"; a name with a space or an
    // accent fails the test below.
    const std::string component = table->Name() + name;
    if (!isValidIdent(component)) DatabaseError("'%s' is not a valid component name", component);
    if (table->FindComponent(component)) DatabaseError("A component named %s already exists", component);
    // The slice length doubles as the size of the new string field.
    TField& field = table->CreateField(name, TFieldType::ftString, len, TFieldKind::fkCalculated);
    field.SetName(component);
    try {
        RegisterCalcField(field, std::make_unique<TBvCalcField>(source, offset, len));
    } catch (...) {
        // Registration refuses a slice that does not fit. The field is then freed, or a corrected
        // second call would meet its component name and be turned away.
        table->FreeField(field);
        throw;
    }
}

// A handle of 0 means that no bookmark was taken, either for want of an open data set or because
// the data set gave none.
int32_t TBvDataSource::GetBookmark() {
    const TDataSet* active = ActiveDataSet();
    if (!active) return 0;
    const std::optional<TBookmark> bookmark = active->GetBookmark();
    if (!bookmark) return 0;
    // The data set is stored with the bookmark so that GotoBookmark can refuse a handle taken
    // elsewhere. The counter only goes up, so a freed handle is not handed out again by the next
    // call.
    bookmarks_[++lastBookmark_] = {active, *bookmark};
    return lastBookmark_;
}

// The reference points into bookmarks_ and ends when that entry is erased. An unknown or freed
// handle throws.
const TBvDataSource::TBookmarkEntry& TBvDataSource::FindBookmark(int32_t handle) const {
    const auto found = bookmarks_.find(handle);
    if (found == bookmarks_.end()) DatabaseError("Bookmark not found");
    return found->second;
}

// Writes to the text table itself, even while a query is the active data set. With an Excel table
// the answer is kStatusNoTable.
void TBvDataSource::SetFieldValue(const std::string& name, const std::string& value, TVariant& error) {
    if (!textTable_) {
        error = static_cast<int16_t>(kStatusNoTable);
        return;
    }
    TField* field = textTable_->FindField(name);
    if (!field) {
        error = static_cast<int16_t>(kStatusNoField);
        return;
    }
    field->SetAsString(value);
    error = static_cast<int16_t>(kStatusOk);
}

// These members have no result, so without a text table the call passes silently, where
// SetFieldValue would report a status. The default branch is Cancel, the only other member Call
// sends here.
void TBvDataSource::ActOnTextTable(int32_t member) {
    if (!textTable_) return;
    switch (member) {
        case dispEdit: textTable_->Edit(); break;
        case dispPost: textTable_->Post(); break;
        case dispAppend: textTable_->Append(); break;
        case dispDelete: textTable_->Delete(); break;
        default: textTable_->Cancel(); break;
    }
}

void TBvDataSource::Call(const TAutoMember& member, TAutoCall& call) {
    // Reading and setting a property share one id, so the member's kind decides between them.
    const bool put = member.Kind == TAutoKind::PropertyPut;
    switch (member.Id) {
        case dispInit:
            Init();
            call.Return(kStatusOk);
            break;
        case dispDatabaseType:
            // Before Init the type reads as bvdbText.
            if (put)
                SetDatabaseType(call.I4(0));
            else
                call.Return(connection_ && connection_->Driver() == TBvDbDriver::bdkExcel ? bvdbExcel : bvdbText);
            break;
        case dispDatabaseName:
            // Before Init a new name is dropped and the property reads as empty text.
            if (!put)
                call.Return(connection_ ? connection_->FileName() : std::string());
            else if (connection_)
                connection_->SetFileName(call.String(0));
            break;
        case dispTableName:
            if (put)
                SetTableName(call.String(0));
            else
                call.Return(TableName());
            break;
        case dispOpen: call.Return(Open()); break;
        // Argument 1 is optional; a null pointer tells OpenSQL that the statement has no values.
        case dispOpenSQL: call.Return(OpenSQL(call.String(0), call.Has(1) ? &call.Elements(1) : nullptr)); break;
        case dispClose: Close(); break;
        case dispGetTables: call.Return(connection_ ? list(connection_->GetTableNames()) : std::string()); break;
        case dispGetFields: call.Return(GetFields()); break;
        case dispGetFieldData: {
            // Both outputs are cleared first, so an unknown field or a closed data set answers
            // type 0, which is ftUnknown, and size 0.
            call.Out(1) = int16_t{0};
            call.Out(2) = int16_t{0};
            const TDataSet* active = ActiveDataSet();
            if (const TField* field = active ? active->FindField(call.String(0)) : nullptr) {
                // The number is the TFieldType value itself, 1 for ftString, so renumbering that
                // enum would change what clients receive.
                call.Out(1) = static_cast<int16_t>(field->DataType());
                call.Out(2) = static_cast<int16_t>(field->Size());
            }
            break;
        }
        case dispFirst:
        case dispNext:
        case dispPrior:
        case dispLast: call.Return(Move(member.Id)); break;
        case dispGetFieldValue: call.Return(GetFieldValue(call.String(0), call.Out(1))); break;
        case dispConnectDB:
        case dispDisconnectDB:
            if (!connection_) {
                call.Return(kStatusNoTable);
                break;
            }
            connection_->SetConnected(member.Id == dispConnectDB);
            call.Return(kStatusOk);
            break;
        case dispEOF:
        case dispBOF: {
            const TDataSet* active = ActiveDataSet();
            // With no open data set both ends are reported as reached, so a client that loops
            // until EOF stops at once.
            const bool at = !active || (member.Id == dispEOF ? active->Eof() : active->Bof());
            call.Return(static_cast<int16_t>(at ? 1 : 0));
            break;
        }
        case dispClearBvCalc:
            // A value other than 0 also frees the detached sub-fields. ClearCalc throws while the
            // table is open, so the client closes it first.
            if (TDataSet* table = Table()) ClearCalc(*table, call.I2(0) != 0);
            break;
        case dispAddBvCalcDataSet:
            // Only the low byte of the last two arguments is kept as a character: 44 arrives as a
            // comma.
            if (TDataSet* table = Table())
                RegisterCalcDataSet(*table, std::make_unique<TBvCalcDataSet>(call.I2(0) != 0, static_cast<char>(call.I2(1) & 0xFF),
                                                                             static_cast<char>(call.I2(2) & 0xFF)));
            break;
        case dispAddBvCalcField: AddBvCalcField(call.String(0), call.String(1), call.I4(2), call.I4(3)); break;
        case dispRenameField:
            // The size 0 leaves the field's size as it is, and an empty new name hides the field
            // at the next open. A delimited split has to be added before this call, since the
            // index is shifted at registration.
            if (TDataSet* table = Table()) RegisterRenameField(*table, call.I4(0), call.String(1), 0);
            break;
        case dispGetBookmark: call.Return(GetBookmark()); break;
        case dispRecordCount: {
            const TDataSet* active = ActiveDataSet();
            call.Return(active ? active->RecordCount() : int32_t{0});
            break;
        }
        case dispGotoBookmark: {
            const TBookmarkEntry& entry = FindBookmark(call.I4(0));
            TDataSet* active = ActiveDataSet();
            // A handle of a data set that is no longer the active one names nothing here.
            if (active != entry.DataSet) DatabaseError("Bookmark not found");
            // GetBookmark stores only non-null data sets, so the comparison above has already
            // turned away a null active.
            active->GotoBookmark(entry.Bookmark);
            break;
        }
        case dispFreeBookmark:
            // Called for its exception alone: erase would accept an unknown handle without a word.
            FindBookmark(call.I4(0));
            bookmarks_.erase(call.I4(0));
            break;
        case dispReadWrite:
            // ReadWrite and Password are kept by the text table: with Excel or before Init a new
            // value is dropped, and they read as 0 and empty text. A new DatabaseType starts over
            // with a fresh table, so both are set after it.
            if (put) {
                if (textTable_) textTable_->SetReadWrite(call.I2(0) != 0);
            } else {
                call.Return(static_cast<int16_t>(textTable_ && textTable_->ReadWrite() ? 1 : 0));
            }
            break;
        case dispPassword:
            if (put) {
                if (textTable_) textTable_->SetPassword(call.String(0));
            } else {
                call.Return(textTable_ ? textTable_->Password() : std::string());
            }
            break;
        case dispSetFieldValue: SetFieldValue(call.String(0), call.String(1), call.Out(2)); break;
        case dispEdit:
        case dispPost:
        case dispAppend:
        case dispDelete:
        case dispCancel: ActOnTextTable(member.Id); break;
    }
}
