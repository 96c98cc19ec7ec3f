#include "documents/open_errors.h"

namespace {

bool openErrorReported = false;

}  // namespace

void SetOpenErrorReported(bool reported) { openErrorReported = reported; }

bool IsOpenErrorReported() { return openErrorReported; }
