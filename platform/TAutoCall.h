#pragma once
// One call of a server member, as TAutoObject hands it over: the arguments already
// converted to the member's declared types, out-parameters as the caller's own
// variants, and the result to fill.
#include "platform/TVariant.h"

#include <cstddef>
#include <string>
#include <vector>

class IDispatch;

class TAutoCall {
public:
    explicit TAutoCall(std::vector<TVariant> args);

    // Whether argument i was given (trailing optional parameters may be left out).
    bool Has(size_t i) const { return i < args_.size(); }
    const TVariant& Arg(size_t i) const { return args_.at(i); }
    int16_t I2(size_t i) const { return args_.at(i).I2(); }
    int32_t I4(size_t i) const { return args_.at(i).I4(); }
    bool Bool(size_t i) const { return args_.at(i).Bool(); }
    const std::string& String(size_t i) const { return args_.at(i).String(); }
    IDispatch* Object(size_t i) const { return args_.at(i).Object(); }
    const std::vector<TVariant>& Elements(size_t i) const { return args_.at(i).Elements(); }
    // The caller's variant behind out-parameter i; what the member stores there goes back.
    TVariant& Out(size_t i) const;

    void Return(TVariant value) { result_ = std::move(value); }
    TVariant& Result() { return result_; }

private:
    std::vector<TVariant> args_;
    TVariant result_;
};
