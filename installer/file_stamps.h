#pragma once
// File stamps of the scripts and the install log: a local wall-clock time as a file
// time (100-nanosecond units since 1 January 1601), taken without a time-zone shift.
// Zero stands for no stamp at all.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

struct TFileStamp {
    int64_t Value = 0;

    bool IsZero() const { return Value == 0; }
};

// "yyyy-mm-dd hh:mm:ss" read at fixed positions; a text shorter than 19 characters, or
// fields that make no date, give the zero stamp. A field that is not a number takes its
// default (1997-01-01 12:00:00); an odd second is lowered by one.
TFileStamp ParseFileStamp(std::string_view text);
// The same layout with zero-padded fields; empty for the zero stamp, and
// "1997-01-01 12:00:00" for a stamp that makes no date.
std::string FormatFileStamp(TFileStamp stamp);
// -1, 0 or 1; stamps at most 2 seconds apart are equal.
int CompareFileStamps(TFileStamp a, TFileStamp b);
bool SameFileStamp(TFileStamp a, TFileStamp b);
void ClearFileStamp(TFileStamp& stamp);

// A file's time (seconds since 1970, UTC) as the local time it shows, and back; a time
// outside what the system can convert gives the zero stamp, or -1 on the way back.
TFileStamp StampFromFileTime(std::time_t time);
std::time_t FileTimeFromStamp(TFileStamp stamp);
