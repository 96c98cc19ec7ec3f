#pragma once
// An automation value: empty, a 16- or 32-bit integer, an automation boolean (-1 or
// 0), a string, an object, an array of values, or a reference to another variant (an
// out-parameter that the callee writes). Strings are Windows-1252 bytes, as the model
// keeps texts; they become Unicode only at the edges.
#include "platform/hresult.h"

#include <cstdint>
#include <string>
#include <vector>

class IDispatch;

using VARTYPE = uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12;
inline constexpr VARTYPE VT_ARRAY = 0x2000;
inline constexpr VARTYPE VT_BYREF = 0x4000;

using VARIANT_BOOL = int16_t;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

class TVariant {
public:
    TVariant() = default;
    TVariant(int16_t value);
    TVariant(int32_t value);
    TVariant(std::string value);
    TVariant(const char* value);
    TVariant(bool) = delete;  // an automation boolean is made by Boolean
    // Takes a reference of its own on the object; null gives an empty object value.
    TVariant(IDispatch* object);
    static TVariant Boolean(bool value);
    static TVariant Array(std::vector<TVariant> elements);
    // A reference: the callee reads and writes `target`, which must outlive the call.
    static TVariant Ref(TVariant& target);

    TVariant(const TVariant& other);
    TVariant(TVariant&& other) noexcept;
    TVariant& operator=(TVariant other) noexcept;
    ~TVariant();

    // The value's type; VT_BYREF with the target's type for a reference.
    VARTYPE Type() const;
    bool IsEmpty() const { return type_ == VT_EMPTY; }
    // The variant a reference points at; null when this is not a reference.
    TVariant* RefTarget() const { return type_ == VT_BYREF ? ref_ : nullptr; }

    // The value of a variant of exactly that type (0, false, empty or null otherwise).
    int16_t I2() const;
    int32_t I4() const;
    bool Bool() const;
    const std::string& String() const;
    IDispatch* Object() const;
    const std::vector<TVariant>& Elements() const;

    // The value converted to `type` as automation converts: integers between widths
    // (DISP_E_OVERFLOW when out of range), booleans to -1 and 0 and back, numbers to
    // and from their decimal text, empty to 0, false or "". A reference converts its
    // target. DISP_E_TYPEMISMATCH when there is no conversion.
    HRESULT ChangeType(VARTYPE type, TVariant& out) const;

    friend bool operator==(const TVariant& a, const TVariant& b);

private:
    void Clear();

    VARTYPE type_ = VT_EMPTY;
    int32_t number_ = 0;  // I2, I4 and BOOL
    std::string text_;
    IDispatch* object_ = nullptr;
    std::vector<TVariant> elements_;
    TVariant* ref_ = nullptr;
};
