/*
 * Filters a text character by character, tracking per line whether anything was kept or removed.
 */
#include "dialogs/designer/contents_filter.h"

#include "variables/TFormat.h"

#include <algorithm>

bool FilterContents(std::string& text, const TFormat& format) {
    std::string kept;
    bool removed = false, removedOnLine = false, keptOnLine = false;
    for (const char c : text) {
        const bool lineBreak = c == '\r' || c == '\n';
        // With A refused in "A\r\nB", the break goes with its emptied line and "B" remains.
        if (format.IsTextAllowed(std::string(1, c), nullptr) || (lineBreak && !(removedOnLine && !keptOnLine))) {
            kept += c;
            if (!lineBreak) keptOnLine = true;
        } else {
            removed = removedOnLine = true;
        }
        // Only LF resets the flags, so the CR of a CRLF is judged with its line.
        if (c == '\n') keptOnLine = removedOnLine = false;
    }
    if (!removed) return false;
    const bool onlyBreaks = std::all_of(kept.begin(), kept.end(), [](char c) { return c == '\r' || c == '\n'; });
    text = onlyBreaks ? std::string() : kept;
    return true;
}
