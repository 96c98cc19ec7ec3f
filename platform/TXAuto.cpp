/*
 * Carries a failure's HRESULT and source beside the runtime_error's description text.
 */
#include "TXAuto.h"

#include <utility>

TXAuto::TXAuto(HRESULT result, const std::string& description, std::string source)
    : std::runtime_error(description), result_(result), source_(std::move(source)) {}
