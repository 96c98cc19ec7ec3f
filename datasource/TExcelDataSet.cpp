/*
 * Presents one worksheet of an open workbook connection as a read-only table. InternalOpen takes
 * the parsed cells from the connection, works out the data block, makes a field definition from
 * each cell of its first row and attaches the fields. A move changes index_, GetRecord copies it
 * to recordIndex_ once a record is there, and GetFieldData and UnheldValue look up the cell of
 * that record. InternalClose releases the sheet and the fields, and also has to cope with an open
 * that failed halfway.
 */
#include "TExcelDataSet.h"

#include "EDatabaseError.h"
#include "TBvDatabase.h"
#include "TBvDatabases.h"
#include "TSheetCells.h"
#include "calc_records.h"

#include "platform/codepage.h"
#include "platform/nocase.h"

#include <algorithm>
#include <exception>

namespace {

constexpr int32_t kDefaultMaxStrLen = 255;

// True for an empty text too, as nothing but a space is searched for; a tab counts as text.
bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

TExcelDataSet::TExcelDataSet(std::string name) : TDataSet(std::move(name), kDefaultMaxStrLen) {}

TExcelDataSet::~TExcelDataSet() {
    // The close has to start here: once the base destructor runs, InternalClose of this class can
    // no longer be reached.
    CloseForDestruction();
    ClearCalc(*this, true);
}

void TExcelDataSet::SetDatabaseName(std::string name) {
    CheckInactive();
    databaseName_ = std::move(name);
}

void TExcelDataSet::SetTableName(std::string name) {
    CheckInactive();
    tableName_ = std::move(name);
}

void TExcelDataSet::SetSkipX(int32_t columns) {
    CheckInactive();
    skipX_ = columns;
}

void TExcelDataSet::SetSkipY(int32_t rows) {
    CheckInactive();
    skipY_ = rows;
}

void TExcelDataSet::SetMaxFields(int32_t fields) {
    CheckInactive();
    maxFields_ = fields;
}

void TExcelDataSet::SetMaxRecs(int32_t records) {
    CheckInactive();
    maxRecs_ = records;
}

void TExcelDataSet::InternalOpen() {
    if (databaseName_.empty()) DatabaseError("Database name missing");
    TBvDatabase* connection = TBvDatabases::Find(databaseName_);
    if (!connection) DatabaseError("Cannot connect to database '%s'", databaseName_);
    if (connection->Driver() != TBvDbDriver::bdkExcel) DatabaseError("Wrong database driver.");
    if (!connection->Connected()) DatabaseError("Cannot perform this operation on a closed database");
    if (isBlank(tableName_)) DatabaseError("Missing TableName property");
    std::shared_ptr<const TSheetCells> sheet;
    try {
        sheet = connection->GetSheet(tableName_);
    } catch (const EDatabaseError& e) {
        DatabaseError("Cannot read sheet '" + tableName_ + "': " + e.what());
    }
    if (!sheet) DatabaseError("Table does not exists.");
    // The shared pointer keeps the cells alive for as long as the table is open, whoever else lets
    // go of them.
    sheet_ = std::move(sheet);

    // The data block: the header row, then the records.
    records_ = static_cast<int32_t>(sheet_->Rows()) - (skipY_ + 1);
    // With 10 used rows and 6 used columns, SkipY 2 and SkipX 1 leave 10 - 3 = 7 records and 5
    // fields.
    fieldCount_ = static_cast<int32_t>(sheet_->Columns()) - skipX_;
    if (maxFields_ > 0 && maxFields_ < fieldCount_) fieldCount_ = maxFields_;
    if (maxRecs_ > 0 && maxRecs_ < records_) records_ = maxRecs_;
    // A sheet without cells has 0 rows, which gives 0 - 1 = -1 above; the count must not stay
    // negative, as InternalLast uses it as a position.
    records_ = std::max(records_, 0);
    fieldCount_ = std::max(fieldCount_, 0);
    index_ = -1;

    FieldDefs().clear();
    for (int32_t i = 1; i <= fieldCount_; ++i) {
        std::string name = CellText(1, i);
        // A blank header in the third column of the block becomes "F3".
        if (name.empty()) name = "F" + std::to_string(i);
        auto taken = [&](const std::string& candidate) {
            return std::any_of(FieldDefs().begin(), FieldDefs().end(),
                               [&](const TFieldDef& def) { return platform::EqualNoCase(def.Name, candidate); });
        };
        // Field names must differ without regard to case: headers "Name", "name" and "NAME" become
        // "Name", "name_1" and "NAME_2".
        if (taken(name)) {
            int suffix = 1;
            while (taken(name + "_" + std::to_string(suffix))) ++suffix;
            name += "_" + std::to_string(suffix);
        }
        FieldDefs().push_back({name, TFieldType::ftString, MaxStrLen(), false, false});
    }
    CreateFields();
    ApplyRenamesAndCalcFields(*this);
    // Comes after the calculated fields are attached, because it gives slots only to those
    // attached by then.
    BindFields();

    // Set last, so a failure in an earlier step leaves it null and InternalClose does not
    // unregister a client that was never registered.
    connection_ = connection;
    connection->RegisterClient(*this);
}

void TExcelDataSet::InternalClose() {
    if (connection_) connection_->UnregisterClient(*this);
    connection_ = nullptr;
    sheet_.reset();
    DetachCalcFields(*this);
    DestroyFields();
    records_ = 0;
    fieldCount_ = 0;
    index_ = -1;
}

QString TExcelDataSet::CellUnicode(int32_t row, int32_t column) const {
    if (!sheet_) return {};
    // Added in 64 bits so that a large skip cannot overflow. With SkipY 2, block row 1 is row 3 of
    // the used range; a negative skip can lead below 1, which reads as empty.
    const int64_t sheetRow = int64_t{skipY_} + row;
    const int64_t sheetColumn = int64_t{skipX_} + column;
    if (sheetRow < 1 || sheetColumn < 1 || sheetRow > UINT32_MAX || sheetColumn > UINT32_MAX) return {};
    const std::string_view text = sheet_->Text(static_cast<uint32_t>(sheetRow), static_cast<uint32_t>(sheetColumn));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string TExcelDataSet::CellText(int32_t row, int32_t column) const {
    return platform::UnicodeToAnsi(CellUnicode(row, column));
}

TGetResult TExcelDataSet::GetRecord(TGetMode mode, bool doCheck) {
    const TGetResult result = StepIndex(index_, records_, mode, doCheck);
    if (result != TGetResult::grOK) return result;
    // Changes only on success: after a move past the end index_ equals records_, while
    // recordIndex_ still names the last record fetched.
    recordIndex_ = index_;
    return TGetResult::grOK;
}

void TExcelDataSet::InternalGotoBookmark(TBookmark bookmark) {
    if (bookmark < 0 || bookmark >= records_) DatabaseError("Bookmark not found");
    index_ = bookmark;
}

void TExcelDataSet::InternalPost() { DatabaseError("TExcelDataSet is a ReadOnly dataset."); }

void TExcelDataSet::InternalDelete() { DatabaseError("TExcelDataSet is a ReadOnly dataset."); }

void TExcelDataSet::DoOnCalcFields() {
    // The sub-fields come first, so that an OnCalcFields handler fired by the base can read them.
    ComputeCalcFields(*this);
    TDataSet::DoOnCalcFields();
}

std::optional<std::string> TExcelDataSet::GetFieldData(const TField& field) const {
    if (!HasRecord()) return std::nullopt;
    if (field.IsCalculated()) return TDataSet::GetFieldData(field);
    if (field.FieldKind() != TFieldKind::fkData) return std::nullopt;
    // Record 0 lies in block row 2, below the header row.
    std::string text = CellText(recordIndex_ + 2, field.FieldNo());
    text.resize(std::min(text.size(), static_cast<size_t>(std::max(MaxStrLen(), 0))));
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> TExcelDataSet::UnheldValue(const TField& field) const {
    if (!HasRecord() || field.FieldKind() != TFieldKind::fkData) return TDataSet::UnheldValue(field);
    // Cut before the search, so a character beyond the kept length does not make the value count
    // as unheld.
    const QString text = CellUnicode(recordIndex_ + 2, field.FieldNo()).left(std::max(MaxStrLen(), 0));
    if (platform::FirstNotInAnsi(text) < 0) return std::nullopt;
    return text.toStdString();
}

int32_t TExcelDataSet::RecNo() const { return RecNoOfIndex(index_, records_); }

void TExcelDataSet::SetRecNo(int32_t number) { ScrollToRecNo(number, records_, index_); }
