#pragma once
// The coclass RecordForm: one table or query shown in the record selection form, the
// records the operator picks walked afterwards and their field values handed out as
// text. Every object shares the module's one set of properties and its one form.
#include "platform/TAutoObject.h"

#include <memory>

class TFSelRecord;

class RecordForm : public TAutoObject {
public:
    RecordForm();
    static IDispatch* Make();

    // The form of the last Open or OpenSQL; null before one (tests drive it).
    static TFSelRecord* Form();

protected:
    void Call(const TAutoMember& member, TAutoCall& call) override;
};
