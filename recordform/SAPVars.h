#pragma once
// The coclass SAPVars: label variable names with the SAP R/3 variable name of each,
// kept by the module for every object, and a form on which the operator fills them in.
#include "platform/TAutoObject.h"

class SAPVars : public TAutoObject {
public:
    SAPVars();
    static IDispatch* Make();

protected:
    void Call(const TAutoMember& member, TAutoCall& call) override;
};
