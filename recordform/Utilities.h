#pragma once
// The coclass Utilities: CreateShortCut writes a shortcut as a freedesktop desktop entry.
#include "platform/TAutoObject.h"

class Utilities : public TAutoObject {
public:
    Utilities();
    static IDispatch* Make();

protected:
    void Call(const TAutoMember& member, TAutoCall& call) override;
};
