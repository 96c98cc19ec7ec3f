#pragma once
// What a server module hands out per class (DllGetClassObject): the maker of its objects.
#include "platform/hresult.h"

#include <cstdint>

class IDispatch;

class IClassFactory {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    // A new object (or a single-instance class's one object) with one reference for the caller.
    virtual HRESULT CreateInstance(IDispatch** object) = 0;

protected:
    virtual ~IClassFactory() = default;
};
