#pragma once
// The designer's client of the shortcut maker (Utilities) of the record selection
// library, bound by the ProgID "vordlib.Utilities". Automation errors are thrown as TXAuto.
#include "platform/TAutoProxy.h"

#include <cstdint>
#include <string>

class IVordLibUtils : public TAutoProxy {
public:
    static constexpr char ProgId[] = "vordlib.Utilities";

    // `state` is a window show command number.
    void CreateShortCut(const std::string& shortCut, const std::string& application, const std::string& parameters,
                        const std::string& workDir, int32_t state, const std::string& iconFile, int32_t iconIndex);
};
