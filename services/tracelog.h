#pragma once
// The trace log VORDRUN.LOG: time-stamped lines of start-up, shut-down and other
// stages, written only when the program was started with the option "log".
#include "platform/TOutwardText.h"

#include <string>

// Turns the log on: lines go to `path` from now on, the first one being
// "LOG FILE BEGIN\r\n". The log also becomes the sink of unattended messages.
void StartTraceLog(const std::string& path);
// Turns the log off again and unregisters it as the message sink.
void StopTraceLog();
// The log file's path; empty while the log is off.
const std::string& TraceLogFileName();
// The path of VORDRUN.LOG in the program folder.
std::string DefaultTraceLogPath();

// Appends one line: a header "h:mm:ss:mmmm:*delta* " (time of day in UTC, then the
// milliseconds since the previous line; for the first line the time of day in
// milliseconds) followed by the formatted message, at most 1023 bytes, cut before a
// character of UTF-8 that would not fit whole, its control characters written out as
// the standard error writes them (VisibleText). The callers' formats end in "\r\n".
// Costs one test while the log is off.
void TraceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Appends `line` and a line end, as TraceLog does: the way for texts that hold names or
// values of the model, which only an outward text brings out in UTF-8.
void TraceLogLine(const platform::TOutwardText& line);
