#include "IVordLibUtils.h"

namespace {

// The members called, each asked for its dispatch id once for the class.
namespace member {

TAutoProxy::Member CreateShortCut{"CreateShortCut"};

}  // namespace member

}  // namespace

void IVordLibUtils::CreateShortCut(const std::string& shortCut, const std::string& application,
                                   const std::string& parameters, const std::string& workDir, int32_t state,
                                   const std::string& iconFile, int32_t iconIndex) {
    Invoke(member::CreateShortCut, DISPATCH_METHOD,
           {TVariant(shortCut), TVariant(application), TVariant(parameters), TVariant(workDir), TVariant(state),
            TVariant(iconFile), TVariant(iconIndex)},
           false);
}
