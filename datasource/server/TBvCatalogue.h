#pragma once
// The coclass BvDatabase: the driver catalogue, which also makes data sources. Driver
// names are compared without regard to case; only "EXCEL" is special, and every other
// name counts as a text driver.
#include "platform/TAutoObject.h"

class TBvCatalogue : public TAutoObject {
public:
    TBvCatalogue();
    static IDispatch* Make();

protected:
    void Call(const TAutoMember& member, TAutoCall& call) override;

private:
    static TVariant GetDataSet(const std::string& driver);
};
