#pragma once
// The designer's client of the record selection form (RecordForm) of the record
// selection library, bound by the ProgID "vordlib.RecordForm". Automation errors are
// thrown as TXAuto.
#include "platform/TAutoProxy.h"

#include <cstdint>
#include <string>
#include <vector>

class IRecordForm : public TAutoProxy {
public:
    static constexpr char ProgId[] = "vordlib.RecordForm";

    void SetLanguage(int32_t language);
    void SetHelpFileName(const std::string& file);
    // DatabaseName empties the passwords: set it before them and the friendly name.
    void SetDatabaseName(const std::string& name);
    void SetPassword(const std::string& password);
    void SetPdxPassword(const std::string& password);
    void SetDatabaseFriendlyName(const std::string& name);
    void SetDriverName(const std::string& name);
    void SetTableName(const std::string& name);
    void SetSQL(const std::string& sql);
    bool Open();
    // With values, they are bound to the statement's "?" markers in order.
    bool OpenSQL(const std::vector<TVariant>& values = {});
    // The form's geometry and columns as comma lists.
    void SetDlgPos(const std::string& position);
    std::string DlgPos();
    void SetDlgSize(const std::string& size);
    std::string DlgSize();
    void SetDlgColumnWidths(const std::string& widths);
    std::string DlgColumnWidths();
    void SetDlgColumnFields(const std::string& fields);
    std::string DlgColumnFields();
    // True when the operator confirmed the selection.
    bool Show();
    int32_t GetRecordCount();
    bool Next();
    bool Prev();
    // False when the field is not found; `value` is then empty. `unheld` as for the data
    // source (ReadFieldAnswer).
    bool GetFieldValue(const std::string& field, std::string& value, std::string* unheld = nullptr);
    void Close();

private:
    void Put(Member& member, const TVariant& value);
    std::string Get(Member& member);
};
