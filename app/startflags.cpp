#include "startflags.h"

bool AutomationRun = false;
