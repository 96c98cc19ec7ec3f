#pragma once
// The data set base the tables and the query stand on: states, fields and their
// definitions, moves with BOF and EOF, RecNo, bookmarks, edit and insert with post
// and cancel, and the calculation of calculated fields for each record.
//
// A descendant supplies the table's side: opening and closing, positioning before the
// first or after the last record, fetching the current, next or prior record into its
// current record, and the values of its data fields. The base keeps one current
// record; a fetch that fails leaves it as it was.
#include "datasource/TField.h"
#include "datasource/field_types.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TBvCalcDataSet;

enum class TDataSetState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields };
enum class TGetMode : uint8_t { gmCurrent, gmNext, gmPrior };
enum class TGetResult : uint8_t { grOK, grBOF, grEOF, grError };
using TBookmark = int32_t;

class TDataSet {
public:
    explicit TDataSet(std::string name);
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // The component name; a table's sub-fields are found by it.
    const std::string& Name() const { return name_; }

    TDataSetState State() const { return state_; }
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    // A failed open leaves the data set closed.
    void Open();
    void Close();

    void First();
    void Next();
    void Prior();
    void Last();
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return !hasRecord_; }
    virtual int32_t RecNo() const = 0;
    virtual void SetRecNo(int32_t number) = 0;
    virtual int32_t RecordCount() const = 0;

    // The current record's bookmark; none without a current record.
    std::optional<TBookmark> GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);

    virtual bool CanModify() const { return false; }
    // Where the open records came from, as a text that stays the same while they do (a
    // file's identity, size and time); empty when the data set cannot tell.
    virtual std::string SourceStamp() const { return {}; }
    // Whether the source changed since the open records were read from it; false when the
    // data set cannot tell.
    virtual bool SourceChanged() const { return false; }
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Reads the current record again from the table's side.
    void Refresh();
    // A whole record in one call: the values go to the fields in their order (a field
    // without a value stays null) and the record is added before the current one, or
    // after the last with append; it then is the current record.
    void InsertRecord(const std::vector<std::optional<std::string>>& values);
    void AppendRecord(const std::vector<std::optional<std::string>>& values);

    // The attached fields in order, visible or not.
    const std::vector<TField*>& Fields() const { return fields_; }
    // By field name, without regard to case; null when there is none.
    TField* FindField(std::string_view name) const;
    std::vector<TFieldDef>& FieldDefs() { return defs_; }

    // Fields owned by the data set: made from the definitions at open, or by a caller
    // (sub-fields). A new field is detached until AddField.
    TField& CreateField(std::string fieldName, TFieldType type, int32_t size, TFieldKind kind);
    // An owned field by component name; null when there is none.
    TField* FindComponent(std::string_view name) const;
    void AddField(TField& field);
    void RemoveField(TField& field);
    // Detaches and destroys an owned field.
    void FreeField(TField& field);

    // The split record this table carries, if any.
    TBvCalcDataSet* CalcRecord() const { return calcRecord_.get(); }
    void SetCalcRecord(std::unique_ptr<TBvCalcDataSet> record);

    // The size of every string field and the longest text a value keeps.
    int32_t MaxStrLen() const { return maxStrLen_; }
    void SetMaxStrLen(int32_t length);

    // Runs for each record after the sub-fields are computed.
    std::function<void(TDataSet&)> OnCalcFields;
    // The data set's events, each run when set: around an open and a close, around each
    // move to another record (the after-scroll once the new record is current, also after
    // an open that finds a record), and around a refresh.
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeScroll, AfterScroll, BeforeRefresh, AfterRefresh;

    // Field values, as TField reads and writes them.
    virtual std::optional<std::string> GetFieldData(const TField& field) const;
    // The field's value as the source holds it, in UTF-8, when it has a character that
    // Windows-1252 lacks (its value in Windows-1252 shows it as '?'); nothing otherwise.
    // Here a sub-field's, cut from its source field's.
    virtual std::optional<std::string> UnheldValue(const TField& field) const;
    // The field's value as the source writes it, where its Windows-1252 value differs:
    // a character Windows-1252 lacks, or an accent written as a letter and a combining
    // mark. A sub-field is cut from its source's written value, and composed once cut.
    // Here a sub-field's, or the unheld value of a field.
    virtual std::optional<QString> WrittenValue(const TField& field) const;
    void SetFieldData(TField& field, const std::optional<std::string>& value);

protected:
    TDataSet(std::string name, int32_t maxStrLen);

    // "Cannot perform this operation on an open dataset" unless closed.
    void CheckInactive() const;
    // The close of a destructor: no event fires, as the handlers' owners may be gone and a
    // throwing handler would end the program, and a failure to finish (a file that cannot
    // be written) goes untold, as nobody is left to tell.
    void CloseForDestruction() noexcept;

    virtual void InternalOpen() = 0;
    // Runs also when the close follows a failed open step; must finish closing.
    virtual void InternalClose() = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    // Fills the current record; on anything but grOK the current record stays as it was.
    // With `doCheck` an empty position fails with "No Records".
    virtual TGetResult GetRecord(TGetMode mode, bool doCheck) = 0;
    virtual TBookmark RecordBookmark() const = 0;
    // Makes the record of `bookmark` current; "Bookmark not found" when there is none.
    virtual void InternalGotoBookmark(TBookmark bookmark) = 0;
    // A new, empty current record for insert or append.
    virtual void InternalInitRecord() {}
    virtual void InternalPost();
    virtual void InternalDelete();
    // Adds the record built in insert state, before the current one or after the last.
    virtual void InternalAddRecord(bool append);
    virtual void InternalRefresh() {}
    // Writes a data field, or a calculated field outside the calculation.
    virtual void InternalSetFieldData(TField& field, const std::optional<std::string>& value);
    // The calculation step of one record: fires OnCalcFields.
    virtual void DoOnCalcFields();

    // Re-reads the current record after the descendant moved its position itself.
    void Resync();
    // RecNo's setter of a data set whose records are numbered from 0 to count-1 at
    // `index`: a number outside 1 to count is ignored.
    void ScrollToRecNo(int32_t number, int32_t count, int32_t& index);
    // The fetch of a data set whose records are numbered from 0 to count-1 and whose
    // position is `index` (-1 before the first, count after the last): moves `index`
    // for the mode, or answers why it cannot.
    static TGetResult StepIndex(int32_t& index, int32_t count, TGetMode mode, bool doCheck);
    // RecNo of such a data set: 1 before the first record of a non-empty one, else index + 1.
    static int32_t RecNoOfIndex(int32_t index, int32_t count) { return count > 0 && index < 0 ? 1 : index + 1; }
    // The definitions' fields, owned and attached in order.
    void CreateFields();
    // Gives the attached calculated fields their slots among the record's values.
    void BindFields();
    // Detaches every field and frees those made from the definitions.
    void DestroyFields();
    bool HasRecord() const { return hasRecord_; }
    std::optional<std::string>& CalcValue(const TField& field);

private:
    void CheckActive() const;
    void CheckBrowseMode();
    void CheckCanModify() const;
    void CalculateFields();
    void Fetched(TGetResult result);
    void StartInsert(bool append);
    void AddRecord(const std::vector<std::optional<std::string>>& values, bool append);
    void Notify(const TDataSetNotifyEvent& event) {
        if (event && !destroying_) event(*this);
    }

    std::string name_;
    int32_t maxStrLen_;
    TDataSetState state_ = TDataSetState::dsInactive;
    bool bof_ = true;
    bool eof_ = true;
    bool hasRecord_ = false;
    bool destroying_ = false;
    std::optional<TBookmark> beforeInsert_;
    std::vector<TFieldDef> defs_;
    std::vector<std::unique_ptr<TField>> owned_;
    std::vector<TField*> fields_;
    std::vector<TField*> defFields_;
    std::vector<std::optional<std::string>> calcValues_;
    std::unique_ptr<TBvCalcDataSet> calcRecord_;
};
