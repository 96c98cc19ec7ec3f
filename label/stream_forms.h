#pragma once
// Helpers of the object records: numbered sub-streams read with a default when they
// are missing, and the test for the profile text form.
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "controls/TSubStreamScope.h"
#include "platform/TXOwl.h"

// The stream is the profile text form (a label template), not the binary form.
inline bool IsProfileStream(const TIO& io) { return dynamic_cast<const TProfileIO*>(&io) != nullptr; }

// Reads a part of a record that lies in sub-stream `n`; when the stream fails there
// (older files lack the sub-stream) `missing` sets the defaults. The text form has no
// sub-streams to lack: a failure there is damage and reaches the caller.
template <typename Read, typename Missing>
void ReadSubStream(TIO& io, int n, Read read, Missing missing) {
    TSubStreamScope scope(io, n);
    try {
        read();
    } catch (const TXOwl&) {
        if (IsProfileStream(io)) throw;
        missing();
    }
}

template <typename Write>
void WriteSubStream(TIO& io, int n, Write write) {
    TSubStreamScope scope(io, n);
    write();
}
