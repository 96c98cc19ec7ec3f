/*
 * Drives the record selection form through its automation object. Settings are written as
 * properties with Put, the form is opened and shown with method calls, and afterwards the caller
 * can walk the records with Next and Prev and read fields by name. Success arrives here as a truth
 * value read by ToBool, unlike the data source, where status 0 means success. GetFieldValue is the
 * exception and shares ReadFieldAnswer with the data source.
 */
#include "IRecordForm.h"

#include "database/IBvDataSource.h"

namespace {

// The members called, each asked for its dispatch id once for the class.
namespace member {

TAutoProxy::Member Language{"Language"};
TAutoProxy::Member HelpFileName{"HelpFileName"};
TAutoProxy::Member DatabaseName{"DatabaseName"};
TAutoProxy::Member Password{"Password"};
TAutoProxy::Member PdxPassword{"PdxPassword"};
TAutoProxy::Member DatabaseFriendlyName{"DatabaseFriendlyName"};
TAutoProxy::Member DriverName{"DriverName"};
TAutoProxy::Member TableName{"TableName"};
TAutoProxy::Member SQL{"SQL"};
TAutoProxy::Member Open{"Open"};
TAutoProxy::Member OpenSQL{"OpenSQL"};
TAutoProxy::Member DlgPos{"DlgPos"};
TAutoProxy::Member DlgSize{"DlgSize"};
TAutoProxy::Member DlgColumnWidths{"DlgColumnWidths"};
TAutoProxy::Member DlgColumnFields{"DlgColumnFields"};
TAutoProxy::Member Show{"Show"};
TAutoProxy::Member GetRecordCount{"GetRecordCount"};
TAutoProxy::Member Next{"Next"};
TAutoProxy::Member Prev{"Prev"};
TAutoProxy::Member GetFieldValue{"GetFieldValue"};
TAutoProxy::Member Close{"Close"};

}  // namespace member

}  // namespace

// The setters below all go through here, so a property name is tied to its setter by the Member
// passed in.
void IRecordForm::Put(Member& called, const TVariant& value) { Invoke(called, DISPATCH_PROPERTYPUT, {value}, false); }

// Reads any property as text; the Dlg getters use it.
std::string IRecordForm::Get(Member& called) { return ToText(Invoke(called, DISPATCH_PROPERTYGET, {})); }

void IRecordForm::SetLanguage(int32_t number) { Put(member::Language, TVariant(number)); }
void IRecordForm::SetHelpFileName(const std::string& file) { Put(member::HelpFileName, TVariant(file)); }
void IRecordForm::SetDatabaseName(const std::string& name) { Put(member::DatabaseName, TVariant(name)); }
void IRecordForm::SetPassword(const std::string& text) { Put(member::Password, TVariant(text)); }
void IRecordForm::SetPdxPassword(const std::string& text) { Put(member::PdxPassword, TVariant(text)); }
void IRecordForm::SetDatabaseFriendlyName(const std::string& name) { Put(member::DatabaseFriendlyName, TVariant(name)); }
void IRecordForm::SetDriverName(const std::string& name) { Put(member::DriverName, TVariant(name)); }
void IRecordForm::SetTableName(const std::string& name) { Put(member::TableName, TVariant(name)); }
void IRecordForm::SetSQL(const std::string& text) { Put(member::SQL, TVariant(text)); }

bool IRecordForm::Open() { return ToBool(Invoke(member::Open, DISPATCH_METHOD, {})); }
// The statement itself is not an argument: it has to be set with SetSQL beforehand, and just the
// values for its markers are sent here.
bool IRecordForm::OpenSQL(const std::vector<TVariant>& values) {
    // An empty list calls the method with no argument at all, not with an empty array.
    if (values.empty()) return ToBool(Invoke(member::OpenSQL, DISPATCH_METHOD, {}));
    return ToBool(Invoke(member::OpenSQL, DISPATCH_METHOD, {TVariant::Array(values)}));
}

void IRecordForm::SetDlgPos(const std::string& position) { Put(member::DlgPos, TVariant(position)); }
// Unlike the settings above, the four Dlg properties can also be read, so the caller can fetch the
// form's layout as text and hand it back through the matching setter.
std::string IRecordForm::DlgPos() { return Get(member::DlgPos); }
void IRecordForm::SetDlgSize(const std::string& size) { Put(member::DlgSize, TVariant(size)); }
std::string IRecordForm::DlgSize() { return Get(member::DlgSize); }
void IRecordForm::SetDlgColumnWidths(const std::string& widths) { Put(member::DlgColumnWidths, TVariant(widths)); }
std::string IRecordForm::DlgColumnWidths() { return Get(member::DlgColumnWidths); }
void IRecordForm::SetDlgColumnFields(const std::string& fields) { Put(member::DlgColumnFields, TVariant(fields)); }
std::string IRecordForm::DlgColumnFields() { return Get(member::DlgColumnFields); }

bool IRecordForm::Show() { return ToBool(Invoke(member::Show, DISPATCH_METHOD, {})); }
// A method of the form, where the data source offers its count as a property.
int32_t IRecordForm::GetRecordCount() { return ToInteger(Invoke(member::GetRecordCount, DISPATCH_METHOD, {})); }
bool IRecordForm::Next() { return ToBool(Invoke(member::Next, DISPATCH_METHOD, {})); }
bool IRecordForm::Prev() { return ToBool(Invoke(member::Prev, DISPATCH_METHOD, {})); }

bool IRecordForm::GetFieldValue(const std::string& field, std::string& value, std::string* unheld) {
    // The call receives this variable by reference and may write a status into it. Left at 0, it
    // counts as success.
    TVariant error(static_cast<int16_t>(0));
    const TVariant answer = Invoke(member::GetFieldValue, DISPATCH_METHOD, {TVariant(field), TVariant::Ref(error)});
    // The answer and status follow the data source's convention, so status 6 gives true as well,
    // with the UTF-8 text in `unheld` when the caller passed one.
    return ReadFieldAnswer(ToText(answer), ToInteger(error), value, unheld);
}

void IRecordForm::Close() { Invoke(member::Close, DISPATCH_METHOD, {}, false); }
