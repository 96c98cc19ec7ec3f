#pragma once
// The logging category of the suite's own notices that go through Qt's logging (a
// damaged settings file, a check-digit plug-in that does not load), so that the
// program can tell them from Qt's own messages: an unattended run keeps those off the
// standard error, never these.
#include <QLoggingCategory>

namespace platform {

Q_DECLARE_LOGGING_CATEGORY(SuiteLog)

}  // namespace platform
