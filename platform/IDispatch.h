#pragma once
// The late-bound automation interface: a reference-counted object whose members are
// found by name (without regard to case) and called by dispatch id, with variant
// arguments in their declared order and a variant result.
//
// A member that fails answers its HRESULT and fills the exception record: the
// failure's description and the ProgID of the server that raised it.
#include "platform/hresult.h"

#include <cstdint>
#include <string>
#include <vector>

class TVariant;

using DISPID = int32_t;
using LCID = uint32_t;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_ENGLISH_US = 1033;

// Invoke flags; a call may offer both METHOD and PROPERTYGET.
inline constexpr uint16_t DISPATCH_METHOD = 0x1;
inline constexpr uint16_t DISPATCH_PROPERTYGET = 0x2;
inline constexpr uint16_t DISPATCH_PROPERTYPUT = 0x4;

struct TExcepInfo {
    HRESULT Scode = S_OK;
    std::string Source;       // the ProgID of the failing server
    std::string Description;  // Windows-1252, as the model keeps texts
};

class IDispatch {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual HRESULT GetIDsOfNames(const std::string& name, LCID locale, DISPID* id) = 0;
    // `args` hold the arguments in declared order; out-parameters are references made
    // with TVariant::Ref. `result` and `excep` may be null.
    virtual HRESULT Invoke(DISPID id, LCID locale, uint16_t flags, const std::vector<TVariant>& args, TVariant* result,
                           TExcepInfo* excep) = 0;

protected:
    virtual ~IDispatch() = default;
};
