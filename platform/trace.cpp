/*
 * Passes trace lines to one process-wide sink; setting another replaces it.
 */
#include "trace.h"

namespace platform {
namespace {

TraceSink sink;

}  // namespace

void SetTraceSink(TraceSink s) { sink = std::move(s); }

void TraceLine(const std::string& line) {
    if (sink) sink(line);
}

}  // namespace platform
