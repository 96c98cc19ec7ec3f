#include "tracelog.h"

#include "platform/message_service.h"
#include "platform/TOutwardText.h"
#include "platform/paths.h"
#include "platform/trace.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <optional>

namespace {

std::string logFileName;
// The delta comes from a monotonic clock, so that a clock change or midnight
// never gives a negative or absurd value.
std::optional<std::chrono::steady_clock::time_point> previousLine;

// Whatever a message holds from outside (a file's name, a job's text, a setting, Qt's
// notices) reaches the log with its control characters written out, its line ends kept.
void appendToLog(const std::string& header, const char* message) {
    FILE* file = std::fopen(logFileName.c_str(), "ab");
    if (!file) return;
    std::fputs(header.c_str(), file);
    std::fputs(platform::VisibleText(message).c_str(), file);
    std::fclose(file);
}

// A message cut at the end of its buffer ends before a character whose bytes did not
// all fit, so that the log stays UTF-8.
void cutAtWholeCharacter(char* message, size_t length) {
    size_t after = length;
    while (after > 0 && (static_cast<unsigned char>(message[after - 1]) & 0xC0) == 0x80) --after;
    if (after == 0) return;
    const auto lead = static_cast<unsigned char>(message[after - 1]);
    const size_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (after - 1 + bytes > length) message[after - 1] = '\0';
}

}  // namespace

void StartTraceLog(const std::string& path) {
    logFileName = path;
    previousLine.reset();
    platform::SetMessageSink([](const std::string& written) { TraceLog("%s\r\n", written.c_str()); });
    platform::SetTraceSink([](const std::string& line) { TraceLog("%s\r\n", line.c_str()); });
    TraceLog("LOG FILE BEGIN\r\n");
}

void StopTraceLog() {
    if (logFileName.empty()) return;
    logFileName.clear();
    previousLine.reset();
    platform::SetMessageSink(nullptr);
    platform::SetTraceSink(nullptr);
}

const std::string& TraceLogFileName() { return logFileName; }

std::string DefaultTraceLogPath() { return platform::JoinPath(platform::ProgramFolder(), "VORDRUN.LOG"); }

void TraceLog(const char* format, ...) {
    if (logFileName.empty()) return;
    char message[1024];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (length >= static_cast<int>(sizeof message)) cutAtWholeCharacter(message, sizeof message - 1);

    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto monotonic = steady_clock::now();
    const long long sinceMidnight = duration_cast<milliseconds>(now.time_since_epoch()).count() % 86400000LL;
    const long delta = previousLine ? static_cast<long>(duration_cast<milliseconds>(monotonic - *previousLine).count())
                                    : static_cast<long>(sinceMidnight);
    previousLine = monotonic;

    const int hour = static_cast<int>(sinceMidnight / 3600000);
    const int minute = static_cast<int>(sinceMidnight / 60000 % 60);
    const int second = static_cast<int>(sinceMidnight / 1000 % 60);
    const int millisecond = static_cast<int>(sinceMidnight % 1000);
    char header[64];
    std::snprintf(header, sizeof header, "%d:%02d:%02d:%04d:*%06ld* ", hour, minute, second, millisecond, delta);
    appendToLog(header, message);
}

void TraceLogLine(const platform::TOutwardText& line) {
    TraceLog("%s\r\n", line.Text().c_str());
}
