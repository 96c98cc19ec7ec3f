#include "TAutoCall.h"

#include <stdexcept>
#include <utility>

TAutoCall::TAutoCall(std::vector<TVariant> args) : args_(std::move(args)) {}

TVariant& TAutoCall::Out(size_t i) const {
    TVariant* target = args_.at(i).RefTarget();
    if (!target) throw std::logic_error("argument is not an out-parameter");
    return *target;
}
