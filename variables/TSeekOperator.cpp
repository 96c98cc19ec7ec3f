/*
 * Looks up database records for a label and puts their column values into the label's variables.
 * Read and Write load and store the settings. A run goes through BeginRun, which opens the
 * database, then Evaluate for each record, then EndRun. Evaluate opens the records late, through
 * OpenRecords, and ReadRecord fills the variables and moves the cursor on. The state shared
 * between them is cursor_, openPending_ (records must be opened before the next read),
 * recordsServed_, and the flags that let a run continue from the record the data preview stands
 * on.
 */
#include "variables/TSeekOperator.h"

#include "services/TVordError.h"
#include "services/messages.h"
#include "services/tracelog.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "controls/long32.h"
#include "platform/TXOwl.h"
#include "platform/TOutwardText.h"
#include "database/TFieldArray.h"
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "variables/TLabelContext.h"
#include "variables/TProductionInfo.h"
#include "variables/TVar.h"
#include "variables/TVars.h"
#include "variables/function_support.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

constexpr int ErrorNoCursor = 1085;
constexpr int ErrorDatabaseNotOpened = 1086;
constexpr int ErrorTableNotOpened = 1087;
// Serves only as message text with the field's name appended; the methods that use it return
// ErrorRecords.
constexpr int ErrorFieldMissing = 1167;
constexpr int ErrorFilteredOpen = 1271;
constexpr int ErrorRecords = 5500;
// The Detail numbers are not returned. They are pushed on the error stack or loaded as message
// texts, beside an Error number that is returned.
constexpr int DetailRecordsUsedUp = 15012;
constexpr int DetailSkippedPastEnd = 15013;
constexpr int DetailNoRecord = 15014;
constexpr int DetailValueTooLong = 15005;
constexpr int DetailValueUnheld = 15064;
// An object cannot print the value of its variable: a record's value longer than it holds.
constexpr int ErrorValueCannotPrint = 1051;
// In this run mode BeginRun bookmarks the record the preview stands on and EndRun goes back to it.
constexpr int RunModeKeepingPlace = 2;
// These settings live in streams of their own, apart from the main sequence of values, so a failed
// read there can fall back to defaults without disturbing the rest.
constexpr int DialogPlaceStream = 6;
constexpr int DialogFieldsStream = 7;
constexpr int FilterStream = 10;
// Upper limit handed to CheckStoredCount for each count read from a label, before a loop relies on
// it.
constexpr int MaxFields = SHRT_MAX;

bool IsProfile(TIO& io) { return dynamic_cast<TProfileIO*>(&io) != nullptr; }

// The number is how many values make up one entry: a field writes Number, Name, Width, Offset,
// Selected and a variable id, so Write gives 6. It must follow the reads or writes in the loop
// after it. Does nothing unless the io is a profile.
void StartCounter(TIO& io, int fields) {
    if (auto* profile = dynamic_cast<TProfileIO*>(&io)) profile->StartCounter(fields);
}

void StopCounter(TIO& io) {
    if (auto* profile = dynamic_cast<TProfileIO*>(&io)) profile->StopCounter();
}

// Whether a function other than `except` reads or fills the variable.
bool UsedElsewhere(const TVar& var, const TOperator& except, const TOperators& functions) {
    // `except` is left out here, so a caller must test its own inputs and parameters separately,
    // as DropUnreferencedOutputs does.
    auto uses = [&](const TOperator* function) {
        return function != &except && (function->HasInput(&var) || function->HasOutput(&var));
    };
    // Both the caller's list and the variable's own functions are searched; a use found in either
    // one is enough.
    return std::any_of(functions.begin(), functions.end(), uses) ||
           std::any_of(var.GetFunctions().begin(), var.GetFunctions().end(), uses);
}

// A record's value into its variable, whole: one longer than the variable holds (the
// length of its field) would print cut, and one with characters labels cannot hold (given
// in `unheld`) would print them as '?': both are refused, named; the caller names the
// variable. The blanks that a fixed-width column pads with are no part of it.
int TakeFieldValue(TVar& var, const std::string& value, const std::string& unheld) {
    // The message text is split around its "%s" so that the unheld characters go in as UTF-8 while
    // the rest is converted from the model's text. If the text has no "%s", `at` becomes its
    // length and the characters are appended at the end.
    if (!unheld.empty()) {
        const std::string format = LoadResString(DetailValueUnheld);
        const size_t at = std::min(format.find("%s"), format.size());
        ErrorStack().PushOutward(platform::TOutwardText::FromModel(format.substr(0, at)) + platform::TOutwardText::Utf8(unheld) +
                                 platform::TOutwardText::FromModel(format.substr(std::min(at + 2, format.size()))));
        return ErrorValueCannotPrint;
    }
    // "AB  " gives position 1, so two characters stay. For a value of blanks only,
    // find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an empty string.
    const std::string given = value.substr(0, value.find_last_not_of(' ') + 1);
    // The length test and the cut apply only without a picture form; a variable with one gets the
    // value with its blanks and judges it in SetText.
    if (!var.HasPictureForm() && static_cast<long long>(given.size()) > var.GetEntryLength()) {
        ErrorStack().PushString(FormatText(LoadResString(DetailValueTooLong), {var.GetEntryLength(), given}));
        return ErrorValueCannotPrint;
    }
    return var.SetText(var.HasPictureForm() ? value : given);
}

bool Contains(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return text.find(word) != std::string::npos; });
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether `at` lies inside a literal in single quotes.
bool InsideQuotes(const std::string& sql, size_t at) {
    // Each quote before `at` flips the state. A doubled quote inside a literal flips it twice and
    // so leaves it unchanged.
    bool quoted = false;
    for (size_t i = 0; i < at; ++i)
        if (sql[i] == '\'') quoted = !quoted;
    return quoted;
}

// Renames the filter's placeholders of one input as the binding finds them: ":from" with
// no name character after it, outside literals.
void RenamePlaceholders(std::string& sql, const std::string& from, const std::string& to) {
    const std::string placeholder = ":" + from;
    for (size_t at = sql.find(placeholder); at != std::string::npos;) {
        const size_t end = at + placeholder.size();
        // With `from` "LOT", ":LOT2" is passed over because '2' continues the name, and ':LOT' in
        // quotes stays as text. The search then goes on one character further.
        if ((end < sql.size() && IsNameChar(sql[end])) || InsideQuotes(sql, at)) {
            at = sql.find(placeholder, at + 1);
            continue;
        }
        sql.replace(at + 1, from.size(), to);
        // Continuing after the new name keeps a replacement that begins with the old name, such as
        // "LOT" to "LOT2", from being matched again.
        at = sql.find(placeholder, at + 1 + to.size());
    }
}

bool IsWholeNumber(const std::string& text) {
    // Steps over one leading sign. An empty text or a lone "-" leaves no digit to look at and is
    // refused by the next test.
    size_t i = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

bool ToNumber(const std::string& text, QVariant& value) {
    const QString trimmed = QString::fromLatin1(text).trimmed();
    bool ok = false;
    // Whole numbers are tried as 64-bit integers first, which keeps every digit of long keys. One
    // that is out of that range fails there and is taken as a double, as "12.50" is.
    if (IsWholeNumber(trimmed.toStdString())) {
        value = trimmed.toLongLong(&ok);
        if (ok) return true;
    }
    value = trimmed.toDouble(&ok);
    return ok;
}

// Dates as the variables print them and as databases write them; a two-digit year
// is taken in 1950-2049.
bool ToDate(const std::string& text, QDate& date) {
    const QString trimmed = QString::fromLatin1(text).trimmed();
    // The order matters: forms with a four-digit year come before those with two digits, and the
    // first form that gives a valid date wins.
    for (const char* form : {"yyyy-MM-dd", "MM/dd/yyyy", "MM/dd/yy", "M/d/yyyy", "M/d/yy"}) {
        date = QDate::fromString(trimmed, QLatin1String(form));
        if (!date.isValid()) continue;
        // Qt reads a two-digit year as 19yy, so "03/05/49" arrives as 1949 and becomes 2049, while
        // "03/05/50" stays 1950. A year written as 1949 in full matched a longer form and is not
        // moved.
        if (QString(form).endsWith(QLatin1String("/yy")) && date.year() < 1950) date = date.addYears(100);
        return true;
    }
    return false;
}

}  // namespace

// Takes the general part from `blank` but gets a database object of its own, so two lookups do not
// share a connection object.
TSeekOperator::TSeekOperator(const TOperator& blank) : TOperator(blank), database_(new TVordDatabase(blank.GetLabel())) {
    SetDefaults();
}

TSeekOperator::TSeekOperator(TLabelContext* label, int id) : TOperator(label, id), database_(new TVordDatabase(label)) {
    SetDefaults();
}

void TSeekOperator::SetDefaults() {
    OperatorKind = DatabaseLookup;
    Lifetime = 1;
    ReferencesKept = false;
}

// Compares names exactly, including case, and returns the index of the first match, or -1 if there
// is none.
int TSeekOperator::FindField(const std::string& name) const {
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (Fields[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

// Values come one after another, so the order of the reads must match Write, and each value that
// older versions lack must be skipped by its version test. Whatever the lookup had open is dropped
// first, because the cursor belongs to the settings being replaced.
bool TSeekOperator::Read(TIO& io, TVars& labelVars) {
    cursor_.reset();
    keptOpen_ = false;
    positionKept_ = false;
    bookmarkTaken_ = false;
    TOperator::Read(io, labelVars);
    const int version = FunctionVersion(*this);
    ReadDatabase(io, version);
    TableName = ReadText(io);
    // The text form names each field's keys whatever version it states.
    if (version >= 23 || IsProfile(io)) {
        ReadFields(io, labelVars, version);
    } else {
        ReadOldFields(io, labelVars);
    }
    Index = ReadText(io);
    io.Read(SeekType);
    io.Read(Lifetime);
    SQL = ReadText(io);
    CustomSQL = false;
    if (ReadsField(io, version >= 18)) io.Read(CustomSQL);

    int count = 0;
    io.Read(count);
    CheckStoredCount(count, MaxFields, "lookup parameters");
    Params.clear();
    StartCounter(io, 3);
    for (int i = 0; i < count; ++i) {
        auto param = std::make_unique<TSeekParam>(GetLabel());
        param->Read(io, labelVars);
        // A parameter whose variable was not found is dropped, so after reading, each entry in
        // Params has a variable. ConvertEveryLabelLifetime relies on that.
        if (param->Var) Params.push_back(std::move(param));
    }
    StopCounter(io);
    // Must come after the parameters are read, since the lifetime is worked out from their
    // variables.
    ConvertEveryLabelLifetime();

    ASCIIDefined = false;
    if (ReadsField(io, version >= 14)) io.Read(ASCIIDefined);
    // The text layout comes first because it can replace Fields; only then is it settled which
    // outputs no field refers to.
    if (version >= 14 && version <= 22) {
        if (ASCIIDefined && !IsProfile(io)) ReadOldTextLayout(io);
        DropUnreferencedOutputs(labelVars);
    }
    SkipRecords = 0;
    if (ReadsField(io, version >= 25)) {
        Long32 skip;
        io.Read(skip);
        SkipRecords = skip;
    }
    if (!IsProfile(io)) ReadDialogState(io);
    io.SetCurrentStream(FilterStream);
    try {
        io.Read(bUseFilter);
    } catch (const TXOwl&) {
        // A label without this stream counts as filtered exactly when it has parameters.
        bUseFilter = !Params.empty();
    }
    io.ResetCurrentStream();
    return true;
}

// Fills database_ either with settings stored in the lookup itself or, when only a name is known,
// with a copy of the label's database of that name. If the list has no such name, database_ stays
// as it was.
void TSeekOperator::ReadDatabase(TIO& io, int version) {
    // A template of an older version may give the lookup's own database settings, each by
    // its key.
    std::string name;
    if (version >= 25 || IsProfile(io)) {
        bool held = false;
        database_->Read(io, version >= 25, held);
        // The lookup held its own settings in full, so the label's list must not overwrite them.
        if (held) return;
        name = database_->Name;
    } else {
        name = ReadText(io);
    }
    // Older labels name a database of the label's own list.
    if (std::vector<TVordDatabase*>* list = GetLabel() ? GetLabel()->GetDatabases() : nullptr) {
        if (TVordDatabase* found = FindDatabaseByName(*list, name)) *database_ = *found;
    }
}

// Reads one entry per field. The variable is found by its stored id, which is kept in VarID as
// well, so that Write can give it back even when no variable has it.
void TSeekOperator::ReadFields(TIO& io, TVars& labelVars, int version) {
    int count = 0;
    io.Read(count);
    CheckStoredCount(count, MaxFields, "lookup fields");
    Fields.clear();
    const bool profile = IsProfile(io);
    StartCounter(io, version >= 28 || profile ? 6 : 5);
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        TVordField field;
        io.Read(field.Number);
        field.Name = ReadText(io);
        io.Read(field.Width);
        if (ReadsField(io, version >= 28)) {
            io.Read(field.Offset);
        } else {
            // Without a stored offset the columns are taken to follow each other without gaps:
            // widths 10, 5 and 8 give offsets 0, 10 and 15.
            field.Offset = offset;
        }
        offset += field.Width;
        io.Read(field.Selected);
        io.Read(field.VarID);
        field.Var = FindVarById(labelVars, field.VarID);
        Fields.push_back(std::move(field));
    }
    StopCounter(io);
}

// The older form holds two lists: bare field names, then pairs of a field name and a variable id.
// Both end up in Fields, names first, and only the pairs can bring a variable.
void TSeekOperator::ReadOldFields(TIO& io, TVars& labelVars) {
    Fields.clear();
    int names = 0;
    io.Read(names);
    CheckStoredCount(names, MaxFields, "lookup fields");
    for (int i = 0; i < names; ++i) {
        TVordField field;
        field.Name = ReadText(io);
        Fields.push_back(std::move(field));
    }
    int pairs = 0;
    io.Read(pairs);
    CheckStoredCount(pairs, MaxFields, "lookup field variables");
    for (int k = 0; k < pairs; ++k) {
        TVordField field;
        field.Name = ReadText(io);
        int id = 0;
        io.Read(id);
        // A variable that one of the first k fields already has is not taken again.
        const bool taken = std::any_of(Fields.begin(), Fields.begin() + std::min<size_t>(size_t(k), Fields.size()),
                                       [&](const TVordField& f) { return f.VarID == id; });
        // A pair whose variable is taken still adds its field, but unselected and without a
        // variable.
        if (!taken) {
            field.VarID = id;
            field.Var = FindVarById(labelVars, id);
            field.Selected = true;
        }
        Fields.push_back(std::move(field));
    }
}

// Rebuilds Fields in the order of the stored text layout, with the layout's widths and new numbers
// from 0. Fields that the layout does not name are gone afterwards, which can leave their output
// variables unreferenced.
void TSeekOperator::ReadOldTextLayout(TIO& io) {
    int count = 0;
    io.Read(count);
    CheckStoredCount(count, MaxFields, "text layout fields");
    std::vector<TVordField> layout;
    for (int i = 0; i < count; ++i) {
        const std::string name = ReadText(io);
        int width = 0;
        io.Read(width);
        const int at = FindField(name);
        // Name and width have both been read by now, so an unknown name can be skipped without
        // losing the place in the stream.
        if (at < 0) continue;
        TVordField field = Fields[static_cast<size_t>(at)];
        field.Number = static_cast<int>(layout.size());
        field.Width = width;
        field.Offset = 0;
        layout.push_back(std::move(field));
    }
    Fields = std::move(layout);
}

// Turns the stored lifetime -1 into a number of labels taken from the parameters' variables. It
// starts at 1, and the last variable with a positive count decides: counts 0, 4 and 2 give 2.
// Other lifetimes are left alone.
void TSeekOperator::ConvertEveryLabelLifetime() {
    if (Lifetime != -1) return;
    Lifetime = 1;
    for (const auto& param : Params) {
        if (param->Var->IsLifetimeFollowingQuantity()) BasedOnQuantity = true;
        const int labels = param->Var->GetLifetimeLabels(1);
        if (labels > 0) Lifetime = labels;
    }
}

// Splits the outputs into those some field refers to, by id, and the rest. The rest leave Outputs,
// and those used nowhere else are also removed from the label's variables and deleted.
void TSeekOperator::DropUnreferencedOutputs(TVars& labelVars) {
    std::vector<TVar*> kept, dropped;
    for (TVar* output : Outputs) {
        const bool referenced = std::any_of(Fields.begin(), Fields.end(),
                                            [&](const TVordField& f) { return f.Var && f.Var->ID == output->ID; });
        if (referenced) {
            // An output listed twice must enter `dropped` once only, or the loop below would
            // delete it twice.
            kept.push_back(output);
        } else if (std::find(dropped.begin(), dropped.end(), output) == dropped.end()) {
            dropped.push_back(output);
        }
    }
    Outputs = std::move(kept);
    const TOperators none;
    const TOperators& functions = GetLabel() ? GetLabel()->GetFunctions() : none;
    for (TVar* output : dropped) {
        // Only a variable that nothing else refers to is deleted, so that no function
        // is left holding it.
        const bool elsewhere = UsedElsewhere(*output, *this, functions) || HasInput(output) ||
                               std::any_of(Params.begin(), Params.end(), [&](const auto& p) { return p->Var == output; });
        // The list finds variables by id: remove only this variable, not another one
        // that a damaged file gave the same id.
        if (elsewhere || FindVarById(labelVars, output->ID) != output) continue;
        labelVars.Remove(output);
        delete output;
    }
}

// Loads the place, size and columns of the selection form from two separate streams. Each stream
// stands for itself: if reading one fails, all values from it go back to their defaults, so no
// half-read state remains.
void TSeekOperator::ReadDialogState(TIO& io) {
    io.SetCurrentStream(DialogPlaceStream);
    try {
        for (int32_t* value : {&DlgPos[0], &DlgPos[1], &DlgSize[0], &DlgSize[1]}) {
            Long32 v;
            io.Read(v);
            *value = v;
        }
        uint8_t bytes[DialogColumns * 4];
        io.Read(static_cast<void*>(bytes), static_cast<int>(sizeof bytes));
        for (size_t i = 0; i < DialogColumns; ++i) {
            const uint8_t* b = bytes + 4 * i;
            // Widths are stored as four bytes, lowest first, whatever the machine's byte order:
            // 44, 1, 0, 0 gives 300, and four bytes of 255 give -1.
            DlgColumnWidths[i] = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                                      uint32_t(b[3]) << 24);
        }
    } catch (const TXOwl&) {
        DlgPos.fill(-1);
        DlgSize.fill(-1);
        DlgColumnWidths.fill(-1);
    }
    io.ResetCurrentStream();
    io.SetCurrentStream(DialogFieldsStream);
    try {
        for (std::string& field : DlgColumnFields) field = ReadText(io);
    } catch (const TXOwl&) {
        DlgColumnFields.fill({});
    }
    io.ResetCurrentStream();
}

// Writes the newest form only, with offsets, text layout flag and skipped records included. The
// order must stay in step with Read, and the separate streams are reset after use so that later
// values go to the main one.
bool TSeekOperator::Write(TIO& io) {
    TOperator::Write(io);
    database_->Write(io);
    io.Write(TableName.c_str());
    io.Write(static_cast<int>(Fields.size()));
    StartCounter(io, 6);
    for (const TVordField& field : Fields) {
        io.Write(field.Number);
        io.Write(field.Name.c_str());
        io.Write(field.Width);
        io.Write(field.Offset);
        io.Write(field.Selected);
        // The id of the live variable wins, because it may have changed since reading; without a
        // variable the id that was read is kept.
        io.Write(field.Var ? field.Var->ID : field.VarID);
    }
    StopCounter(io);
    io.Write(Index.c_str());
    io.Write(SeekType);
    io.Write(Lifetime);
    io.Write(SQL.c_str());
    io.Write(CustomSQL);
    io.Write(static_cast<int>(Params.size()));
    StartCounter(io, 3);
    for (const auto& param : Params) param->Write(io);
    StopCounter(io);
    io.Write(ASCIIDefined);
    io.Write(Long32(SkipRecords));
    if (!IsProfile(io)) {
        io.SetCurrentStream(DialogPlaceStream);
        for (int32_t value : {DlgPos[0], DlgPos[1], DlgSize[0], DlgSize[1]}) io.Write(Long32(value));
        uint8_t bytes[DialogColumns * 4];
        for (size_t i = 0; i < DialogColumns; ++i) {
            const uint32_t v = static_cast<uint32_t>(DlgColumnWidths[i]);
            for (size_t b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
        }
        io.Write(static_cast<const void*>(bytes), static_cast<int>(sizeof bytes));
        io.ResetCurrentStream();
        io.SetCurrentStream(DialogFieldsStream);
        for (const std::string& field : DlgColumnFields) io.Write(field.c_str());
        io.ResetCurrentStream();
    }
    io.SetCurrentStream(FilterStream);
    io.Write(bUseFilter);
    io.ResetCurrentStream();
    return true;
}

// Variables filled from outside do not count. BeginRun and Evaluate use this same test, so a
// lookup for which BeginRun opened nothing also does nothing in Evaluate instead of reporting a
// missing cursor.
bool TSeekOperator::HasUsedOutput() const {
    for (const TVar* output : Outputs) {
        if (output->InputType != TVar::FromOutside && output->IsUsed(false)) return true;
    }
    return false;
}

bool TSeekOperator::IsPreview() const { return GetLabel() && GetLabel()->IsEvaluating(); }

// Opens the database and creates the cursor, but no records: openPending_ leaves that to the first
// Evaluate, when the input variables have their values.
int TSeekOperator::BeginRun(int factor) {
    TOperator::BeginRun(factor);
    const bool preview = IsPreview();
    if (!HasUsedOutput() && !preview) return 0;
    // A label read before the driver list was built names its driver as stored.
    if (DriverList().empty()) BuildDriverList();
    if (!database_->IsOpen()) {
        QWidget* parent = GetLabel() ? GetLabel()->GetParentWidget() : nullptr;
        if (!OpenLabelDatabase(*database_, parent, TableName.c_str())) {
            if (database_->IsServerDriver()) ErrorStack().PushString(database_->Alias);
            return ErrorDatabaseNotOpened;
        }
    }
    if (!cursor_) {
        // Picked records without a filter are not continued from the preview, since the preview
        // opens all records in place of a selection; they are opened anew.
        cursor_ = std::make_unique<TVordCursor>(database_.get());
    } else if (SeekType != PickedRecords || bUseFilter) {
        // Left open by the data preview: the run goes on from its record.
        TProductionInfo* run = GetLabel() ? GetLabel()->GetProduction() : nullptr;
        if (!preview && run) {
            // Tells EndRun to leave cursor and database open for the preview. Without a bookmark
            // the preview goes on from wherever the run stopped.
            keptOpen_ = true;
            bookmarkTaken_ = run->GetRunMode() == RunModeKeepingPlace || Lifetime == -2;
            if (bookmarkTaken_) cursor_->SaveBookmark();
        }
        positionKept_ = true;
    }
    openPending_ = true;
    recordsServed_ = 0;
    return 0;
}

int TSeekOperator::EndRun() {
    // If the records ran out, or were never opened, and there is no bookmark, no usable place is
    // left, so everything is closed as after an ordinary run.
    if (keptOpen_ && cursor_ && (!openPending_ || bookmarkTaken_)) {
        if (bookmarkTaken_) cursor_->RestoreBookmark();
        keptOpen_ = false;
        positionKept_ = false;
        return 0;
    }
    // The cursor goes first because it was built on the database that is closed next.
    cursor_.reset();
    database_->Close();
    keptOpen_ = false;
    positionKept_ = false;
    return 0;
}

std::string TSeekOperator::HeaderText() const { return Name + ":\r\n" + database_->Alias + ", " + TableName; }

// Lists the conditions with current values for error messages, one per line. ParamRelation indexes
// the table, so 2 prints " >= "; a relation outside 1 to 5 prints " = ".
std::string TSeekOperator::ParameterText() const {
    static const char* const relations[] = {" = ", " > ", " >= ", " < ", " <= ", " <> "};
    std::string text;
    for (const auto& param : Params) {
        if (!param->Var) continue;
        std::string value;
        param->Var->GetPrintText(value);
        const int relation = param->ParamRelation;
        if (!text.empty()) text += ",\r\n";
        text += param->ParamField + (relation >= 1 && relation <= 5 ? relations[relation] : relations[0]) + value;
    }
    return text;
}

// Tells whether a run without a set number of labels can come to an end through this lookup.
bool TSeekOperator::CanEndUnlimitedRun() const {
    if (SeekType == PickedRecords) return true;
    // Without a filter the end of the table ends the run, unless the lookup starts over.
    if (!bUseFilter) return Lifetime >= 0 || BasedOnQuantity;
    // A filtered lookup ends after its matches when its inputs keep their values; an
    // input that changes by itself comes to a value that finds no record.
    const bool selfChanging = std::any_of(Inputs.begin(), Inputs.end(), [](const TVar* var) {
        return var->InputType != TVar::Prompted && var->InputType != TVar::FromOutside;
    });
    return selfChanging || AllInputsFixed() || (GetLabel() && GetLabel()->IsPromptFree());
}

std::string TSeekOperator::GetPositionText() const {
    // Empty before the first opening and also once the last record has been read, as openPending_
    // is set again then.
    if (openPending_ || recordsServed_ <= 0) return {};
    // Counts from the start of the table: with 10 records skipped and 3 served this says record
    // 13. The sum is made in 64 bits so that it cannot overflow.
    return Name + ": record " + std::to_string(int64_t(SkipRecords) + recordsServed_) + " of " + TableName;
}

void TSeekOperator::RenameKeptOutput(const std::string& from, const std::string& to) {
    for (TVordField& field : Fields)
        if (field.KeptVarName == from) field.KeptVarName = to;
}

// True when each input is prompted or comes from outside and has no lifetime in labels, so opening
// again would give the same filter. With no inputs at all it is true as well.
bool TSeekOperator::AllInputsFixed() const {
    return std::all_of(Inputs.begin(), Inputs.end(), [this](const TVar* var) {
        const TProductionInfo* run = GetLabel() ? GetLabel()->GetProduction() : nullptr;
        const int labels = var->GetLifetimeLabels(run ? run->GetCopiesFactor() : 1);
        return labels <= 0 && (var->InputType == TVar::Prompted || var->InputType == TVar::FromOutside);
    });
}

// Serves one record per call. The cursor already stands on the record to read, except when
// openPending_ is set: then either nothing has been opened yet (recordsServed_ is 0) or the
// previous call read the last record.
int TSeekOperator::Evaluate() {
    recordsUsedUp_ = false;
    const bool preview = IsPreview();
    if (!HasUsedOutput() && !preview) return 0;
    if (!cursor_) return ErrorNoCursor;
    if (Evaluating) return EvaluateThroughOnce();
    if (openPending_) {
        // The records picked in the selection form may be fewer than the table has: their
        // end says no more than that the lookup ends.
        const bool wholeTable = SeekType != PickedRecords;
        if (recordsServed_ > 0) {
            // An unfiltered lookup ends here if its lifetime is 0 or more; a negative lifetime
            // falls through and starts over from the first record.
            if (Lifetime >= 0 && !bUseFilter) {
                ErrorStack().Clear();
                if (wholeTable) ErrorStack().PushNumber(DetailRecordsUsedUp);
                recordsUsedUp_ = true;
                return ErrorRecords;
            }
            // With unchanged inputs the query would only return the records already served, so the
            // lookup ends. Otherwise it is opened again with the new values.
            if (bUseFilter && (AllInputsFixed() || (GetLabel() && GetLabel()->IsPromptFree()))) {
                ErrorStack().Clear();
                ErrorStack().PushString(HeaderText());
                if (wholeTable) ErrorStack().PushNumber(DetailRecordsUsedUp);
                recordsUsedUp_ = true;
                return ErrorRecords;
            }
        }
        if (const int result = OpenRecords(preview, false)) return result;
    }
    return ReadRecord(preview);
}

// Fills the selected fields from the current record without moving the cursor or counting the
// record, so a later Evaluate serves that same record.
int TSeekOperator::EvaluateThroughOnce() {
    if (openPending_) {
        if (recordsServed_ > 0 && Lifetime > 0 && !bUseFilter) {
            ErrorStack().PushNumber(DetailRecordsUsedUp);
            return ErrorRecords;
        }
        if (const int result = OpenRecords(false, true)) return result;
    }
    for (const TVordField& field : Fields) {
        if (!field.Selected || !field.Var) continue;
        std::string value, unheld;
        if (!cursor_->GetFieldValue(field.Name, value, &unheld)) {
            ErrorStack().PushString(HeaderText());
            ErrorStack().SetMessage(LoadResString(ErrorFieldMissing) + field.Name);
            return ErrorRecords;
        }
        if (const int result = TakeFieldValue(*field.Var, value, unheld)) {
            ErrorStack().SetSubject(field.Var);
            return result;
        }
    }
    return 0;
}

// Opens the records in one of three ways: a query with bound parameters, the custom SQL as it
// stands, or the plain table. A place kept from the preview survives only the last way; `kept`
// tells the caller which case it was.
int TSeekOperator::OpenSource(bool query, bool once, int mode, bool& kept, std::string& failure) {
    QWidget* parent = GetLabel() ? GetLabel()->GetParentWidget() : nullptr;
    const std::string& driver = database_->DriverType;
    const bool ascii = driver == "ASCIIDRV";
    TFieldArray fields;
    for (const TVordField& field : Fields) fields.Add(field);
    const bool textTable = once ? ascii : ascii || IsBvTextDriver(driver) != 0;
    // Only text tables are given the label's field list, as a schema, and as a layout too when
    // ASCIIDefined is set.
    const TFieldArray* schema = textTable ? &fields : nullptr;
    const TFieldArray* layout = textTable && ASCIIDefined ? &fields : nullptr;
    if (query) {
        positionKept_ = false;
        kept = false;
        // The column descriptions must be there before binding, because BindValue asks the cursor
        // for column types.
        cursor_->ReadFieldDescs(TableName);
        // Binding replaces names by "?", so it works on a copy; SQL keeps its placeholders for the
        // next opening and for Write.
        std::string sql = SQL;
        std::vector<QVariant> values;
        if (!BindParameters(sql, values, failure)) return TVordCursor::OpenFailed;
        return cursor_->OpenQuery(sql, TableName, mode, parent, values, schema);
    }
    if (!once && CustomSQL) {
        positionKept_ = false;
        kept = false;
        return cursor_->OpenQuery(SQL, TableName, mode, parent, {}, schema);
    }
    // The cursor is already open on the preview's record, and opening the table again would lose
    // that place.
    if (!once && positionKept_) return TVordCursor::Opened;
    return cursor_->OpenTable(TableName, mode, parent, layout, schema);
}

// Opens the records and puts the cursor on the first one to serve. openPending_ is cleared only on
// success, so after a failure the next call tries again.
int TSeekOperator::OpenRecords(bool preview, bool once) {
    // Neither the preview nor an evaluation from typed values asks for a selection of records;
    // both take all of them.
    const int mode = (preview || once) && SeekType == PickedRecords ? AllRecords : SeekType;
    const bool query = once ? Contains(SQL, {"WHERE", "where"}) : Contains(SQL, {"WHERE", "where", "ORDER BY", "order by"});
    cursor_->DlgLeft = DlgPos[0];
    cursor_->DlgTop = DlgPos[1];
    cursor_->DlgWidth = DlgSize[0];
    cursor_->DlgHeight = DlgSize[1];
    // The cursor borrows these arrays for the opening only; the pointers are cleared right after
    // it, while place and size are copied back.
    cursor_->DlgColumnWidths = DlgColumnWidths.data();
    cursor_->DlgColumnFields = DlgColumnFields.data();
    // Values typed on the label open the records anew: a place the preview kept is
    // not where they start.
    if (once) positionKept_ = false;
    bool kept = positionKept_;
    std::string failure;
    const int result = OpenSource(query, once, mode, kept, failure);
    DlgPos = {cursor_->DlgLeft, cursor_->DlgTop};
    DlgSize = {cursor_->DlgWidth, cursor_->DlgHeight};
    cursor_->DlgColumnWidths = nullptr;
    cursor_->DlgColumnFields = nullptr;
    if (cursor_->FormLayoutChanged() && GetLabel()) GetLabel()->MarkModified();

    // A failed filter does not stop the preview, which goes on below with the whole table.
    if (result == TVordCursor::OpenFailed && (once || !preview || !bUseFilter)) {
        if (!failure.empty()) ErrorStack().PushString(failure);
        if (!bUseFilter) {
            ErrorStack().PushString(HeaderText());
            return ErrorTableNotOpened;
        }
        if (!once) ErrorStack().PushString(ParameterText());
        ErrorStack().PushString(HeaderText());
        return ErrorFilteredOpen;
    }
    // Not zero, so Evaluate stops, but nothing is put on the error stack: cancelling is no error
    // to report.
    if (result == TVordCursor::SelectionCancelled) return -1;
    // The cursor is already on its record, so skipping and moving to the first record must not
    // happen. Clearing positionKept_ lets the next opening start normally.
    if (kept) {
        positionKept_ = false;
        openPending_ = false;
        return 0;
    }
    if (preview && bUseFilter) {
        bool whole = result == TVordCursor::OpenFailed;
        if (!whole) {
            // Tests for at least one match and steps back, so that FirstRecordOfOpening finds the
            // cursor where a fresh opening leaves it.
            if (cursor_->Next()) cursor_->Prev();
            else whole = true;
        }
        if (whole) {
            ErrorStack().Clear();
            cursor_->Close();
            cursor_->OpenTable(TableName, mode, GetLabel() ? GetLabel()->GetParentWidget() : nullptr);
        }
    }
    if (const int result = FirstRecordOfOpening(preview)) return result;
    openPending_ = false;
    return 0;
}

int TSeekOperator::FirstRecordOfOpening(bool preview) {
    // A fresh cursor stands before its first record. With SkipRecords 2, the loop moves to records
    // 1 and 2 and the Next below reaches record 3. The last record is sought directly, without
    // skipping.
    if (SeekType != LastRecord) {
        for (int32_t i = 0; i < SkipRecords; ++i) {
            if (cursor_->Next()) continue;
            ErrorStack().Clear();
            ErrorStack().PushString(HeaderText());
            ErrorStack().PushNumber(DetailSkippedPastEnd);
            return ErrorRecords;
        }
    }
    recordsServed_ = 0;
    if (SeekType == LastRecord ? cursor_->Last() : cursor_->Next()) return 0;
    ErrorStack().Clear();
    if (!bUseFilter && !preview) {
        ErrorStack().PushString(ParameterText());
        ErrorStack().PushString(HeaderText());
    } else {
        ErrorStack().PushString(HeaderText());
        ErrorStack().PushNumber(DetailNoRecord);
    }
    return ErrorFilteredOpen;
}

// Copies the current record into the variables, then looks ahead for the next one. In a run only
// used variables are filled; the preview fills unused ones too. Variables filled from outside are
// left alone in both.
int TSeekOperator::ReadRecord(bool preview) {
    ++recordsServed_;
    for (const TVordField& field : Fields) {
        TVar* var = field.Var;
        if (!var) continue;
        if (!preview && !var->IsUsed(false)) continue;
        if (var->InputType == TVar::FromOutside) continue;
        std::string value, unheld;
        // A column that cannot be read stops a run but not the preview.
        if (!cursor_->GetFieldValue(field.Name, value, &unheld) && !preview) {
            ErrorStack().SetMessage(LoadResString(ErrorFieldMissing) + field.Name);
            return ErrorRecords;
        }
        // The preview shows what fits; a print takes the value whole or not at all.
        if (const int result = preview ? var->SetText(value) : TakeFieldValue(*var, value, unheld)) {
            ErrorStack().SetSubject(var);
            return result;
        }
        var->SetChanged(true);
        var->SetLabelCounter(0);
    }
    // Running out is no error for the record just read, so the stack is cleared and the next
    // Evaluate decides. With three records, the third call sets openPending_ and the fourth finds
    // recordsServed_ at 3. The preview does not move on, so it keeps showing the same record.
    if (!preview && !cursor_->Next()) {
        ErrorStack().Clear();
        openPending_ = true;
    }
    return 0;
}

// Turns the variable's printed text into a value of the type its column needs. Returns false if
// the text is no number or date where one is required.
bool TSeekOperator::BindValue(TVar& var, QVariant& value) const {
    std::string text;
    var.GetPrintText(text);
    // The columns the variable is compared with decide how its value binds.
    int type = -1;
    bool beginsWith = false;
    for (const auto& param : Params) {
        if (param->Var != &var) continue;
        beginsWith = beginsWith || param->ParamRelation == TSeekParam::BeginsWith;
        if (FindField(param->ParamField) < 0) continue;
        const int column = cursor_->GetFieldType(param->ParamField);
        // -1 means no column seen yet, and 0 that the columns disagree: types 1 and 1 stay 1,
        // while 1 and 4 give 0, which then holds for good. Both end in the fallback below, where
        // the variable's own format decides.
        type = type == -1 || type == column ? column : 0;
    }
    if (type <= 0) {
        if (var.FormatID == 1) return ToNumber(text, value);
        value = QString::fromLatin1(text);
        return true;
    }
    switch (type) {
    case 1: {
        const char wildcard = database_->DriverType == "MSACCESS" ? '*' : '%';
        // "AB" becomes "AB%", and an empty text becomes the wildcard alone. A text that already
        // ends in it is not given a second one.
        if (beginsWith && (text.empty() || text.back() != wildcard)) text += wildcard;
        value = QString::fromLatin1(text);
        return true;
    }
    case 2: {
        QDate date;
        if (!ToDate(text, date)) return false;
        value = date;
        return true;
    }
    case 4: case 5: case 6: case 7: case 8: case 12: case 13: case 14:
        return ToNumber(text, value);
    case 11: {
        QDate date;
        if (!ToDate(text, date)) return false;
        // A date compared with a column of date and time binds as midnight of that day.
        value = QDateTime(date, QTime(0, 0));
        return true;
    }
    default:
        value = QString::fromLatin1(text);
        return true;
    }
}

// Replaces each input's placeholders in `sql` by "?" and returns the values in the order of the
// marks. On failure `failure` names the input and its text, and `sql` may be partly replaced.
bool TSeekOperator::BindParameters(std::string& sql, std::vector<QVariant>& values, std::string& failure) const {
    std::vector<std::pair<size_t, QVariant>> found;
    for (TVar* var : Inputs) {
        const std::string placeholder = ":" + var->Name;
        for (size_t at = sql.find(placeholder); at != std::string::npos; at = sql.find(placeholder, at + 1)) {
            const size_t end = at + placeholder.size();
            if (end < sql.size() && IsNameChar(sql[end])) continue;
            if (InsideQuotes(sql, at)) {
                TraceLogLine(platform::TOutwardText::FromModel(Name) + ": " +
                             platform::TOutwardText::FromModel(placeholder) + " stands inside quotes and stays text");
                continue;
            }
            QVariant value;
            if (!BindValue(*var, value)) {
                std::string text;
                var->GetPrintText(text);
                failure = var->Name + " = " + text;
                return false;
            }
            sql.replace(at, placeholder.size(), "?");
            // Marks found earlier but standing further right move left by what the text lost. In
            // "A=:X AND B=:LOT" with LOT bound first at 11, replacing ":X" by "?" moves that mark
            // to 10.
            for (auto& [position, bound] : found)
                if (position > at) position -= placeholder.size() - 1;
            found.emplace_back(at, value);
        }
    }
    // Marks are matched to values by position, but the values were found input by input, so they
    // are put in text order first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [position, value] : found) values.push_back(std::move(value));
    return true;
}

// Only the names in the filter text are changed here; a replacement with the same name needs no
// change.
void TSeekOperator::ReplaceVar(TVar* old, TVar* replacement) {
    if (!old || !replacement || old->Name == replacement->Name) return;
    RenamePlaceholders(SQL, old->Name, replacement->Name);
}

// Changes a name noted by SaveVarRefs, and the filter's placeholders with it, so that both still
// agree with the input once RestoreVarRefs looks it up.
void TSeekOperator::RenameKeptInput(const std::string& from, const std::string& to) {
    RenamePlaceholders(SQL, from, to);
    for (const auto& param : Params)
        if (param->KeptName == from) param->KeptName = to;
}

// Notes the variables by name so that the pointers can be replaced. Renames in between go through
// RenameKeptInput and RenameKeptOutput, and RestoreVarRefs finds the variables again.
void TSeekOperator::SaveVarRefs() {
    for (const auto& param : Params) param->KeptName = param->Var ? param->Var->Name : "";
    for (TVordField& field : Fields) field.KeptVarName = field.Var ? field.Var->Name : "";
    ReferencesKept = true;
}

// The first field with this variable decides by its Selected flag, even if the variable is also an
// output; the outputs count only when no field has it.
bool TSeekOperator::Fills(const TVar& var) const {
    for (const TVordField& field : Fields)
        if (field.Var == &var) return field.Selected;
    return HasOutput(&var);
}

void TSeekOperator::CollectVarRefs(std::vector<TVarRef>& refs) const {
    TOperator::CollectVarRefs(refs);
    // A field without a variable writes back the id it was read with.
    for (const TVordField& field : Fields)
        refs.push_back(field.Var ? TVarRef{field.Var, field.Var->ID} : TVarRef{nullptr, field.VarID});
    for (const auto& param : Params)
        if (param->Var) refs.push_back({param->Var, param->Var->ID});
}

void TSeekOperator::RestoreVarRefs() {
    // Without names noted beforehand the lookup by name would wipe good pointers, so nothing is
    // done. The flag is cleared at the end, which makes a second call harmless.
    if (!ReferencesKept) return;
    for (const auto& param : Params) param->Var = FindListVarByName(Inputs, param->KeptName);
    for (TVordField& field : Fields) {
        field.Var = field.KeptVarName.empty() ? nullptr : FindListVarByName(Outputs, field.KeptVarName);
        // A field whose variable is no longer among the outputs also loses its old id, so Write
        // does not store a reference to a variable that is gone.
        field.VarID = field.Var ? field.Var->ID : -1;
    }
    ReferencesKept = false;
}
