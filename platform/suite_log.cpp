#include "suite_log.h"

namespace platform {

Q_LOGGING_CATEGORY(SuiteLog, "brimvale")

}  // namespace platform
