/*
 * Drives a table through opening, moving, editing and closing, while derived classes supply
 * GetRecord and the Internal steps. state_ decides what is allowed, and hasRecord_, bof_ and eof_
 * describe the position; First, Last and Resync set them through Fetched, which also recalculates
 * the calculated fields. Calculated values live here in calcValues_, one slot per calculated
 * field, and stored fields are left to the derived class. Moves such as Next first post an edit in
 * progress, and Post and Delete end with Resync, which reads the current record again.
 */
#include "TDataSet.h"

#include "EDatabaseError.h"
#include "TBvCalcDataSet.h"
#include "TBvCalcField.h"

#include "platform/codepage.h"

#include "platform/nocase.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kDefaultMaxStrLen = 4095;

}  // namespace

TDataSet::TDataSet(std::string name) : TDataSet(std::move(name), kDefaultMaxStrLen) {}

TDataSet::TDataSet(std::string name, int32_t maxStrLen) : name_(std::move(name)), maxStrLen_(maxStrLen) {}

// Does not close the table: by now the derived part is gone, so closing has to happen earlier,
// through CloseForDestruction in the derived destructor.
TDataSet::~TDataSet() = default;

void TDataSet::CheckInactive() const {
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::CheckActive() const {
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset");
}

// Posts a pending edit or insert. If Post throws, the caller stops before it has moved anything.
void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) Post();
}

void TDataSet::CheckCanModify() const {
    if (!CanModify()) DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::SetCalcRecord(std::unique_ptr<TBvCalcDataSet> record) { calcRecord_ = std::move(record); }

void TDataSet::SetMaxStrLen(int32_t length) {
    CheckInactive();
    maxStrLen_ = length;
}

void TDataSet::Open() {
    if (Active()) return;
    Notify(BeforeOpen);
    // InternalOpen may fail halfway, so InternalClose undoes what it did and the fields go too;
    // the data set stays inactive and the first exception passes on.
    try {
        InternalOpen();
    } catch (...) {
        try {
            InternalClose();
        } catch (...) {
            // The open's own failure is the one to report.
        }
        DestroyFields();
        throw;
    }
    state_ = TDataSetState::dsBrowse;
    InternalFirst();
    Fetched(GetRecord(TGetMode::gmNext, false));
    // Fetched clears bof_, so it is set only afterwards. An empty table ends up with both bof_ and
    // eof_ true.
    bof_ = true;
    Notify(AfterOpen);
    if (hasRecord_) Notify(AfterScroll);
}

void TDataSet::Close() {
    if (!Active()) return;
    Notify(BeforeClose);
    // The state changes before InternalClose, so a close that fails still leaves an inactive data
    // set without fields; AfterClose is then not sent. A pending edit is not posted here.
    state_ = TDataSetState::dsInactive;
    hasRecord_ = false;
    bof_ = eof_ = true;
    beforeInsert_.reset();
    try {
        InternalClose();
    } catch (...) {
        DestroyFields();
        throw;
    }
    DestroyFields();
    Notify(AfterClose);
}

void TDataSet::CloseForDestruction() noexcept {
    destroying_ = true;
    try {
        Close();
    } catch (...) {
        // See the declaration: nothing is left to report to.
    }
}

// A fetch after a move: a record makes the position valid; none leaves an empty table.
void TDataSet::Fetched(TGetResult result) {
    hasRecord_ = result == TGetResult::grOK;
    bof_ = false;
    eof_ = !hasRecord_;
    if (hasRecord_) CalculateFields();
}

void TDataSet::First() {
    CheckBrowseMode();
    Notify(BeforeScroll);
    InternalFirst();
    Fetched(GetRecord(TGetMode::gmNext, true));
    bof_ = true;
    Notify(AfterScroll);
}

// A step at the end it goes towards moves nothing, so nothing scrolled after it.
void TDataSet::Next() {
    CheckBrowseMode();
    Notify(BeforeScroll);
    if (eof_) return;
    // At the last record the fetch fails and only eof_ changes: the record stays current. With 3
    // records and the first one current, the third Next sets eof_ and a fourth sends just
    // BeforeScroll.
    if (GetRecord(TGetMode::gmNext, true) == TGetResult::grOK) {
        bof_ = false;
        CalculateFields();
    } else {
        eof_ = true;
    }
    Notify(AfterScroll);
}

void TDataSet::Prior() {
    CheckBrowseMode();
    Notify(BeforeScroll);
    if (bof_) return;
    if (GetRecord(TGetMode::gmPrior, true) == TGetResult::grOK) {
        eof_ = false;
        CalculateFields();
    } else {
        bof_ = true;
    }
    Notify(AfterScroll);
}

void TDataSet::Last() {
    CheckBrowseMode();
    Notify(BeforeScroll);
    InternalLast();
    Fetched(GetRecord(TGetMode::gmPrior, true));
    bof_ = !hasRecord_;
    eof_ = true;
    Notify(AfterScroll);
}

std::optional<TBookmark> TDataSet::GetBookmark() const {
    if (!Active() || !hasRecord_ || state_ == TDataSetState::dsInsert) return std::nullopt;
    return RecordBookmark();
}

void TDataSet::GotoBookmark(TBookmark bookmark) {
    CheckBrowseMode();
    Notify(BeforeScroll);
    InternalGotoBookmark(bookmark);
    Fetched(GetRecord(TGetMode::gmCurrent, true));
    Notify(AfterScroll);
}

// With doCheck false, a position without a record is meant to end in hasRecord_ false, not in an
// exception.
void TDataSet::Resync() { Fetched(GetRecord(TGetMode::gmCurrent, false)); }

void TDataSet::ScrollToRecNo(int32_t number, int32_t count, int32_t& index) {
    // Record numbers start at 1, index at 0: of 10 records, number 4 sets index 3, and 0 or 11 is
    // ignored without an event.
    if (!Active() || number < 1 || number > count) return;
    Notify(BeforeScroll);
    index = number - 1;
    Resync();
    Notify(AfterScroll);
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    Notify(BeforeRefresh);
    InternalRefresh();
    Resync();
    Notify(AfterRefresh);
}

// A refused step leaves index as it was. With count 3, gmNext takes -1 to 0 and stops at 2, while
// gmPrior takes 3 to 2 and stops at 0. An empty table gives grEOF in every mode, before the check
// that could throw.
TGetResult TDataSet::StepIndex(int32_t& index, int32_t count, TGetMode mode, bool doCheck) {
    if (count <= 0) return TGetResult::grEOF;
    switch (mode) {
        case TGetMode::gmCurrent:
            if (index < 0 || index >= count) {
                if (doCheck) DatabaseError("No Records");
                return TGetResult::grError;
            }
            return TGetResult::grOK;
        case TGetMode::gmNext:
            if (index >= count - 1) return TGetResult::grEOF;
            ++index;
            return TGetResult::grOK;
        case TGetMode::gmPrior:
            if (index <= 0) return TGetResult::grBOF;
            --index;
            return TGetResult::grOK;
    }
    return TGetResult::grError;
}

void TDataSet::Edit() {
    CheckActive();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
    CheckCanModify();
    if (!hasRecord_) {
        Insert();
        return;
    }
    state_ = TDataSetState::dsEdit;
}

void TDataSet::StartInsert(bool append) {
    CheckBrowseMode();
    CheckCanModify();
    // Remembered for Cancel; it has to be read before the state becomes dsInsert, from which point
    // GetBookmark answers nothing.
    beforeInsert_ = GetBookmark();
    if (append) InternalLast();
    InternalInitRecord();
    std::fill(calcValues_.begin(), calcValues_.end(), std::nullopt);
    state_ = TDataSetState::dsInsert;
    hasRecord_ = true;
    bof_ = eof_ = false;
}

void TDataSet::Insert() { StartInsert(false); }

void TDataSet::Append() { StartInsert(true); }

void TDataSet::Post() {
    CheckActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
    // If InternalPost throws, the state and beforeInsert_ stay, so the edit can be corrected and
    // posted again or cancelled.
    InternalPost();
    state_ = TDataSetState::dsBrowse;
    beforeInsert_.reset();
    Resync();
}

void TDataSet::Cancel() {
    CheckActive();
    const bool inserting = state_ == TDataSetState::dsInsert;
    if (!inserting && state_ != TDataSetState::dsEdit) return;
    state_ = TDataSetState::dsBrowse;
    if (!inserting) {
        Resync();
        return;
    }
    // Back to the record that was current before the insert began.
    if (const std::optional<TBookmark> previous = std::exchange(beforeInsert_, std::nullopt)) {
        InternalGotoBookmark(*previous);
        Resync();
    } else {
        // No bookmark means that there was no record before the insert, so the position starts
        // again as in Open.
        InternalFirst();
        Fetched(GetRecord(TGetMode::gmNext, false));
        bof_ = true;
    }
}

void TDataSet::Delete() {
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (!hasRecord_) DatabaseError("Cannot perform this operation on an empty dataset");
    state_ = TDataSetState::dsBrowse;
    InternalDelete();
    Resync();
}

void TDataSet::InsertRecord(const std::vector<std::optional<std::string>>& values) { AddRecord(values, false); }

void TDataSet::AppendRecord(const std::vector<std::optional<std::string>>& values) { AddRecord(values, true); }

void TDataSet::AddRecord(const std::vector<std::optional<std::string>>& values, bool append) {
    CheckBrowseMode();
    CheckCanModify();
    Notify(BeforeScroll);
    const std::optional<TBookmark> previous = GetBookmark();
    InternalInitRecord();
    std::fill(calcValues_.begin(), calcValues_.end(), std::nullopt);
    state_ = TDataSetState::dsInsert;
    hasRecord_ = true;
    try {
        // Values go to the fields by position. Surplus values are ignored, and a field whose value
        // is null keeps what InternalInitRecord gave it.
        for (size_t i = 0; i < values.size() && i < fields_.size(); ++i)
            if (values[i]) SetFieldData(*fields_[i], values[i]);
        InternalAddRecord(append);
    } catch (...) {
        // The table is as it was: back to the record that was current.
        state_ = TDataSetState::dsBrowse;
        if (previous) InternalGotoBookmark(*previous);
        Resync();
        throw;
    }
    state_ = TDataSetState::dsBrowse;
    bof_ = eof_ = false;
    Resync();
    Notify(AfterScroll);
}

// This default and the two below refuse every change; a derived class that can write has to
// replace them.
void TDataSet::InternalAddRecord(bool) { DatabaseError("Cannot modify a read-only dataset"); }

void TDataSet::InternalPost() { DatabaseError("Cannot modify a read-only dataset"); }

void TDataSet::InternalDelete() { DatabaseError("Cannot modify a read-only dataset"); }

TField* TDataSet::FindField(std::string_view name) const {
    for (TField* field : fields_)
        if (platform::EqualNoCase(field->FieldName(), name)) return field;
    return nullptr;
}

TField& TDataSet::CreateField(std::string fieldName, TFieldType type, int32_t size, TFieldKind kind) {
    // Held by unique_ptr, so the returned reference stays valid while owned_ grows. The field
    // takes part in the record only after AddField.
    owned_.push_back(std::make_unique<TField>(*this, std::move(fieldName), type, size, kind));
    return *owned_.back();
}

TField* TDataSet::FindComponent(std::string_view name) const {
    for (const auto& field : owned_)
        if (!field->Name().empty() && platform::EqualNoCase(field->Name(), name)) return field.get();
    return nullptr;
}

void TDataSet::AddField(TField& field) {
    // A field belongs to one data set at a time; adding it again here moves it to the end.
    if (field.dataSet_) field.dataSet_->RemoveField(field);
    fields_.push_back(&field);
    field.dataSet_ = this;
}

void TDataSet::RemoveField(TField& field) {
    fields_.erase(std::remove(fields_.begin(), fields_.end(), &field), fields_.end());
    field.dataSet_ = nullptr;
}

// The lists drop their pointers before owned_ destroys the object, so the caller must not use
// `field` afterwards.
void TDataSet::FreeField(TField& field) {
    if (field.dataSet_) field.dataSet_->RemoveField(field);
    defFields_.erase(std::remove(defFields_.begin(), defFields_.end(), &field), defFields_.end());
    owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [&](const auto& f) { return f.get() == &field; }),
                 owned_.end());
}

void TDataSet::CreateFields() {
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TFieldDef& def = defs_[i];
        TField& field = CreateField(def.Name, def.DataType, def.Size,
                                    def.InternalCalcField ? TFieldKind::fkInternalCalc : TFieldKind::fkData);
        field.SetFieldNo(static_cast<int32_t>(i + 1));
        field.SetRequired(def.Required);
        AddField(field);
        defFields_.push_back(&field);
    }
}

void TDataSet::BindFields() {
    // Numbers the calculated fields only: data, calculated, data, calculated gives the two
    // calculated ones slots 0 and 1 and calcValues_ a size of 2.
    int32_t slot = 0;
    for (TField* field : fields_)
        if (field->IsCalculated()) field->SetOffset(slot++);
    calcValues_.assign(static_cast<size_t>(slot), std::nullopt);
}

// Detaches every field but frees only those listed in defFields_; a field made directly with
// CreateField stays in owned_.
void TDataSet::DestroyFields() {
    while (!fields_.empty()) RemoveField(*fields_.back());
    while (!defFields_.empty()) FreeField(*defFields_.back());
    calcValues_.clear();
}

std::optional<std::string>& TDataSet::CalcValue(const TField& field) {
    return calcValues_.at(static_cast<size_t>(field.Offset()));
}

void TDataSet::CalculateFields() {
    if (calcValues_.empty() && !OnCalcFields) return;
    const TDataSetState saved = state_;
    // dsCalcFields lets SetFieldData write calculated fields and nothing else; the former state
    // returns on both ways out.
    state_ = TDataSetState::dsCalcFields;
    std::fill(calcValues_.begin(), calcValues_.end(), std::nullopt);
    try {
        DoOnCalcFields();
    } catch (...) {
        state_ = saved;
        throw;
    }
    state_ = saved;
}

void TDataSet::DoOnCalcFields() {
    if (OnCalcFields) OnCalcFields(*this);
}

std::optional<std::string> TDataSet::GetFieldData(const TField& field) const {
    if (!hasRecord_ || !field.IsCalculated() || field.Offset() < 0) return std::nullopt;
    return calcValues_.at(static_cast<size_t>(field.Offset()));
}

// Null means that the value fits the ANSI code page or that there is none; otherwise the text
// comes back as UTF-8.
std::optional<std::string> TDataSet::UnheldValue(const TField& field) const {
    if (!field.IsCalculated() || !field.CalcRecord()) return std::nullopt;
    const std::optional<QString> written = WrittenValue(field);
    if (!written || platform::FirstNotInAnsi(*written) < 0) return std::nullopt;
    return written->toStdString();
}

// Works on Unicode text, so Offset and Len count UTF-16 units, not bytes: Offset 2 and Len 3 of
// "ABCDEFG" give "CDE". The source may itself be a sub-field, hence the recursion; a field that
// names itself as source gives nothing.
std::optional<QString> TDataSet::WrittenValue(const TField& field) const {
    const TBvCalcField* record = field.IsCalculated() ? field.CalcRecord() : nullptr;
    if (!record) {
        const std::optional<std::string> unheld = UnheldValue(field);
        return unheld ? std::optional(QString::fromStdString(*unheld)) : std::nullopt;
    }
    if (!hasRecord_) return std::nullopt;
    const TField* source = record->SourceField.empty() ? (fields_.empty() ? nullptr : fields_.front())
                                                       : FindField(record->SourceField);
    if (!source || source == &field) return std::nullopt;
    const std::optional<QString> whole = WrittenValue(*source);
    if (!whole) return std::nullopt;
    return whole->mid(record->Offset, record->Len);
}

void TDataSet::SetFieldData(TField& field, const std::optional<std::string>& value) {
    // During calculation only calculated fields may be written, and ReadOnly does not apply to
    // them; otherwise the state must be edit or insert.
    const bool calculating = state_ == TDataSetState::dsCalcFields;
    if (!calculating && state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        DatabaseError("Dataset not in edit or insert mode");
    if (calculating && !field.IsCalculated()) DatabaseError("Dataset not in edit or insert mode");
    if (!calculating && field.ReadOnly()) DatabaseError("Field '%s' cannot be modified", field.FieldName());
    // An empty text is no value.
    const std::optional<std::string> stored = value && value->empty() ? std::nullopt : value;
    if (calculating) {
        CalcValue(field) = stored;
        return;
    }
    InternalSetFieldData(field, stored);
}

// Stored fields need a derived class's version; this one accepts calculated fields alone and keeps
// the value in their slot.
void TDataSet::InternalSetFieldData(TField& field, const std::optional<std::string>& value) {
    if (!field.IsCalculated()) DatabaseError("Field '%s' cannot be modified", field.FieldName());
    CalcValue(field) = value;
}
