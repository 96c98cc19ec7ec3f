#pragma once
// An automation failure: the HRESULT, the description (Windows-1252) and the ProgID
// of the server that raised it. A server member throws it to fail with its own
// HRESULT; the client side throws it when a bind or a call fails.
#include "platform/hresult.h"

#include <stdexcept>
#include <string>

class TXAuto : public std::runtime_error {
public:
    TXAuto(HRESULT result, const std::string& description, std::string source = {});

    HRESULT Result() const { return result_; }
    const std::string& Source() const { return source_; }

private:
    HRESULT result_;
    std::string source_;
};
