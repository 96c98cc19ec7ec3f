/*
 * Holds one automation value: type_ says which of number_, text_, object_, elements_ or ref_
 * counts, and the constructors and the factories Boolean, Array and Ref set both together. The
 * accessors convert nothing and give a zero, null or empty value when the type differs; ChangeType
 * does the converting, using toInteger for numbers and Booleans. A counted reference on object_ is
 * taken on construction and copying, handed over on a move and given back by Clear.
 */
#include "TVariant.h"

#include "IDispatch.h"
#include "nocase.h"

#include <charconv>
#include <limits>
#include <utility>

namespace {

// String and Elements return references, so on a type mismatch they need an empty object that
// outlives the call.
const std::string kNoText;
const std::vector<TVariant> kNoElements;

// Decimal text as automation reads a number: blanks around it allowed, nothing else.
bool parseNumber(std::string_view text, int64_t& value) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over after the digits is refused: "12a" stops at the "a", short of the end.
    return error == std::errc() && end == text.data() + text.size();
}

HRESULT toInteger(const TVariant& from, int64_t& value) {
    switch (from.Type()) {
        case VT_EMPTY: value = 0; return S_OK;
        case VT_I2: value = from.I2(); return S_OK;
        case VT_I4: value = from.I4(); return S_OK;
        // VARIANT_TRUE is -1, so a true Boolean converts to the number -1, not 1.
        case VT_BOOL: value = from.Bool() ? VARIANT_TRUE : VARIANT_FALSE; return S_OK;
        case VT_BSTR: return parseNumber(from.String(), value) ? S_OK : DISP_E_TYPEMISMATCH;
        default: return DISP_E_TYPEMISMATCH;
    }
}

}  // namespace

TVariant::TVariant(int16_t value) : type_(VT_I2), number_(value) {}
TVariant::TVariant(int32_t value) : type_(VT_I4), number_(value) {}
TVariant::TVariant(std::string value) : type_(VT_BSTR), text_(std::move(value)) {}
TVariant::TVariant(const char* value) : type_(VT_BSTR), text_(value ? value : "") {}

TVariant::TVariant(IDispatch* object) : type_(VT_DISPATCH), object_(object) {
    if (object_) object_->AddRef();
}

TVariant TVariant::Boolean(bool value) {
    TVariant v;
    v.type_ = VT_BOOL;
    v.number_ = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

TVariant TVariant::Array(std::vector<TVariant> elements) {
    TVariant v;
    v.type_ = VT_ARRAY | VT_VARIANT;
    v.elements_ = std::move(elements);
    return v;
}

// Keeps a bare pointer: `target` must stay alive and in place as long as this variant or a copy of
// it is used.
TVariant TVariant::Ref(TVariant& target) {
    TVariant v;
    v.type_ = VT_BYREF;
    v.ref_ = &target;
    return v;
}

TVariant::TVariant(const TVariant& other)
    : type_(other.type_),
      number_(other.number_),
      text_(other.text_),
      object_(other.object_),
      elements_(other.elements_),
      ref_(other.ref_) {
    if (object_) object_->AddRef();
}

// The source is left VT_EMPTY with a null object, so its destructor does not release the reference
// that moved here.
TVariant::TVariant(TVariant&& other) noexcept
    : type_(std::exchange(other.type_, VT_EMPTY)),
      number_(other.number_),
      text_(std::move(other.text_)),
      object_(std::exchange(other.object_, nullptr)),
      elements_(std::move(other.elements_)),
      ref_(std::exchange(other.ref_, nullptr)) {}

// `other` is already a copy or a moved value, so swapping is enough: the old contents leave with
// it, its destructor releases the old object, and self-assignment works.
TVariant& TVariant::operator=(TVariant other) noexcept {
    std::swap(type_, other.type_);
    std::swap(number_, other.number_);
    std::swap(text_, other.text_);
    std::swap(object_, other.object_);
    std::swap(elements_, other.elements_);
    std::swap(ref_, other.ref_);
    return *this;
}

TVariant::~TVariant() { Clear(); }

void TVariant::Clear() {
    if (IDispatch* object = std::exchange(object_, nullptr)) object->Release();
}

// type_ of a reference is plain VT_BYREF; the target's type is added here, so a reference to a
// VT_I4 reports VT_BYREF | VT_I4.
VARTYPE TVariant::Type() const { return type_ == VT_BYREF ? static_cast<VARTYPE>(VT_BYREF | ref_->Type()) : type_; }

int16_t TVariant::I2() const { return type_ == VT_I2 ? static_cast<int16_t>(number_) : 0; }
int32_t TVariant::I4() const { return type_ == VT_I4 ? number_ : 0; }
bool TVariant::Bool() const { return type_ == VT_BOOL && number_ != 0; }
const std::string& TVariant::String() const { return type_ == VT_BSTR ? text_ : kNoText; }
IDispatch* TVariant::Object() const { return type_ == VT_DISPATCH ? object_ : nullptr; }
const std::vector<TVariant>& TVariant::Elements() const {
    return type_ == (VT_ARRAY | VT_VARIANT) ? elements_ : kNoElements;
}

HRESULT TVariant::ChangeType(VARTYPE type, TVariant& out) const {
    // A reference converts what it points to, so asking for VT_VARIANT yields a copy of the
    // target's value.
    if (type_ == VT_BYREF) return ref_->ChangeType(type, out);
    if (type == type_ || type == VT_VARIANT) {
        out = *this;
        return S_OK;
    }
    switch (type) {
        case VT_I2:
        case VT_I4: {
            int64_t value = 0;
            if (const HRESULT r = toInteger(*this, value); FAILED(r)) return r;
            // The range is checked in 64 bits before narrowing: the text "40000" exceeds 32767 and
            // overflows as VT_I2, but fits VT_I4.
            const int64_t low = type == VT_I2 ? std::numeric_limits<int16_t>::min() : std::numeric_limits<int32_t>::min();
            const int64_t high = type == VT_I2 ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int32_t>::max();
            if (value < low || value > high) return DISP_E_OVERFLOW;
            out = type == VT_I2 ? TVariant(static_cast<int16_t>(value)) : TVariant(static_cast<int32_t>(value));
            return S_OK;
        }
        case VT_BOOL: {
            // The words are tried before toInteger, which would refuse them as a type mismatch;
            // other text must be a number, so "0" gives false and "-3" true.
            if (type_ == VT_BSTR && (platform::EqualNoCase(text_, "True") || platform::EqualNoCase(text_, "False"))) {
                out = Boolean(platform::EqualNoCase(text_, "True"));
                return S_OK;
            }
            int64_t value = 0;
            if (const HRESULT r = toInteger(*this, value); FAILED(r)) return r;
            out = Boolean(value != 0);
            return S_OK;
        }
        case VT_BSTR:
            switch (type_) {
                case VT_EMPTY: out = TVariant(std::string()); return S_OK;
                case VT_I2:
                case VT_I4: out = TVariant(std::to_string(number_)); return S_OK;
                case VT_BOOL: out = TVariant(number_ ? "True" : "False"); return S_OK;
                default: return DISP_E_TYPEMISMATCH;
            }
        case VT_DISPATCH:
            // An empty value becomes a null object; a VT_DISPATCH source has already been copied
            // above.
            if (type_ != VT_EMPTY) return DISP_E_TYPEMISMATCH;
            out = TVariant(static_cast<IDispatch*>(nullptr));
            return S_OK;
        default: return DISP_E_TYPEMISMATCH;
    }
}

// Compares without converting: a VT_I2 of 5 and a VT_I4 of 5 differ. Objects and references are
// equal by address, arrays element by element through this same operator.
bool operator==(const TVariant& a, const TVariant& b) {
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
        case VT_EMPTY: return true;
        case VT_BSTR: return a.text_ == b.text_;
        case VT_DISPATCH: return a.object_ == b.object_;
        case VT_BYREF: return a.ref_ == b.ref_;
        case VT_ARRAY | VT_VARIANT: return a.elements_ == b.elements_;
        default: return a.number_ == b.number_;
    }
}
