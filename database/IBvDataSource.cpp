/*
 * Turns the calls of the data source client into Invoke calls on the bound automation object,
 * packing arguments into TVariants and converting answers with ToInteger or ToText. The bool
 * methods go through Succeeds, which reads the answer as a status, except GetFieldValue: its
 * answer is the value itself and its status returns through a by-reference argument.
 * ReadFieldAnswer, which the record form uses too, interprets that pair. The Member objects are
 * shared by all instances of the class.
 */
#include "IBvDataSource.h"

#include "platform/codepage.h"

namespace {

// The members called, each asked for its dispatch id once for the class.
namespace member {

TAutoProxy::Member DatabaseName{"DatabaseName"};
TAutoProxy::Member ConnectDB{"ConnectDB"};
TAutoProxy::Member DisconnectDB{"DisconnectDB"};
TAutoProxy::Member TableName{"TableName"};
TAutoProxy::Member ClearBvCalc{"ClearBvCalc"};
TAutoProxy::Member AddBvCalcDataSet{"AddBvCalcDataSet"};
TAutoProxy::Member RenameField{"RenameField"};
TAutoProxy::Member AddBvCalcField{"AddBvCalcField"};
TAutoProxy::Member Open{"Open"};
TAutoProxy::Member OpenSQL{"OpenSQL"};
TAutoProxy::Member Close{"Close"};
TAutoProxy::Member GetTables{"GetTables"};
TAutoProxy::Member GetFields{"GetFields"};
TAutoProxy::Member GetFieldData{"GetFieldData"};
TAutoProxy::Member First{"First"};
TAutoProxy::Member Next{"Next"};
TAutoProxy::Member Prior{"Prior"};
TAutoProxy::Member Last{"Last"};
TAutoProxy::Member GetFieldValue{"GetFieldValue"};
TAutoProxy::Member GetBookmark{"GetBookmark"};
TAutoProxy::Member RecordCount{"RecordCount"};
TAutoProxy::Member GotoBookmark{"GotoBookmark"};
TAutoProxy::Member FreeBookmark{"FreeBookmark"};

}  // namespace member

// Packs the number as a 16-bit variant, unlike the 32-bit ones made from int32_t, so `value` must
// fit in int16_t.
TVariant i2(int value) { return TVariant(static_cast<int16_t>(value)); }

// A field value that holds a character Windows-1252 lacks, given whole in UTF-8.
constexpr int32_t StatusUnheldValue = 6;

}  // namespace

// The answer is a status, not a truth value: 0 becomes true and any other number false.
bool IBvDataSource::Succeeds(Member& called, const std::vector<TVariant>& args) {
    return ToInteger(Invoke(called, DISPATCH_METHOD, args)) == 0;
}

void IBvDataSource::SetDatabaseName(const std::string& path) {
    Invoke(member::DatabaseName, DISPATCH_PROPERTYPUT, {TVariant(path)}, false);
}

bool IBvDataSource::ConnectDB() { return Succeeds(member::ConnectDB); }

void IBvDataSource::DisconnectDB() { Invoke(member::DisconnectDB, DISPATCH_METHOD, {}); }

void IBvDataSource::SetTableName(const std::string& name) {
    Invoke(member::TableName, DISPATCH_PROPERTYPUT, {TVariant(name)}, false);
}

void IBvDataSource::ClearBvCalc() { Invoke(member::ClearBvCalc, DISPATCH_METHOD, {i2(1)}, false); }

// Both characters travel as numeric codes. The cast through unsigned char keeps codes above 127
// positive: where char is signed, 0xA7 would otherwise go out as -89 instead of 167.
void IBvDataSource::AddBvCalcDataSet(bool delimited, char separator, char delimiter) {
    Invoke(member::AddBvCalcDataSet, DISPATCH_METHOD,
           {i2(delimited ? 1 : 0), i2(static_cast<unsigned char>(separator)), i2(static_cast<unsigned char>(delimiter))},
           false);
}

void IBvDataSource::RenameField(int32_t index, const std::string& name) {
    Invoke(member::RenameField, DISPATCH_METHOD, {TVariant(index), TVariant(name)}, false);
}

void IBvDataSource::AddBvCalcField(const std::string& name, int32_t offset, int32_t width) {
    Invoke(member::AddBvCalcField, DISPATCH_METHOD, {TVariant(name), TVariant(""), TVariant(offset), TVariant(width)}, false);
}

bool IBvDataSource::Open() { return Succeeds(member::Open); }

bool IBvDataSource::OpenSQL(const std::string& sql, const std::vector<TVariant>& values) {
    // Without values the second argument is left out altogether instead of being sent as an empty
    // array.
    if (values.empty()) return Succeeds(member::OpenSQL, {TVariant(sql)});
    return Succeeds(member::OpenSQL, {TVariant(sql), TVariant::Array(values)});
}

void IBvDataSource::Close() { Invoke(member::Close, DISPATCH_METHOD, {}, false); }

std::string IBvDataSource::GetTables() { return ToText(Invoke(member::GetTables, DISPATCH_METHOD, {})); }

std::string IBvDataSource::GetFields() { return ToText(Invoke(member::GetFields, DISPATCH_METHOD, {})); }

// `type` and `length` go both ways: their present values seed the variants, which the call
// receives by reference. They are assigned after Invoke returns, so an exception leaves them as
// they were.
void IBvDataSource::GetFieldData(const std::string& field, int16_t& type, int16_t& length) {
    // Named locals are needed here, as Ref refers to them and they are read again after the call.
    TVariant typeOut(type);
    TVariant lengthOut(length);
    Invoke(member::GetFieldData, DISPATCH_METHOD, {TVariant(field), TVariant::Ref(typeOut), TVariant::Ref(lengthOut)}, false);
    type = static_cast<int16_t>(ToInteger(typeOut));
    length = static_cast<int16_t>(ToInteger(lengthOut));
}

bool IBvDataSource::First() { return Succeeds(member::First); }

bool IBvDataSource::Next() { return Succeeds(member::Next); }

bool IBvDataSource::Prior() { return Succeeds(member::Prior); }

bool IBvDataSource::Last() { return Succeeds(member::Last); }

bool IBvDataSource::GetFieldValue(const std::string& field, std::string& value, std::string* unheld) {
    // The status starts at 0, so a server that leaves it untouched reports success.
    TVariant error(static_cast<int16_t>(0));
    const TVariant answer = Invoke(member::GetFieldValue, DISPATCH_METHOD, {TVariant(field), TVariant::Ref(error)});
    return ReadFieldAnswer(ToText(answer), ToInteger(error), value, unheld);
}

// A status other than 0 and 6 still copies the answer into `value`, so callers must test the
// result and not whether `value` is empty.
bool ReadFieldAnswer(std::string answer, int32_t status, std::string& value, std::string* unheld) {
    const bool whole = status == StatusUnheldValue;
    // This conversion has to come before the next line, which may move `answer` away.
    value = whole ? platform::Utf8ToAnsi(answer) : answer;
    // For any status but 6 `unheld` is emptied, so no text from an earlier field remains in it.
    if (unheld) *unheld = whole ? std::move(answer) : std::string();
    return status == 0 || whole;
}

int32_t IBvDataSource::RecordCount() {
    // Read as a property, whereas the bookmark calls below are methods.
    return ToInteger(Invoke(member::RecordCount, DISPATCH_PROPERTYGET, {}));
}

// The number returned is what GotoBookmark and FreeBookmark take.
int32_t IBvDataSource::GetBookmark() { return ToInteger(Invoke(member::GetBookmark, DISPATCH_METHOD, {})); }

void IBvDataSource::GotoBookmark(int32_t bookmark) { Invoke(member::GotoBookmark, DISPATCH_METHOD, {TVariant(bookmark)}, false); }

void IBvDataSource::FreeBookmark(int32_t bookmark) { Invoke(member::FreeBookmark, DISPATCH_METHOD, {TVariant(bookmark)}, false); }
