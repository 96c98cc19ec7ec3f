#pragma once
// Helpers of the object records: numbered sub-streams read with a default when they
// are missing, the test for the profile text form, and the few values a label template
// may leave out without their reading as 0.
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "controls/TSubStreamScope.h"
#include "platform/TXOwl.h"

#include <string>

// The stream is the profile text form (a label template), not the binary form.
inline bool IsProfileStream(const TIO& io) { return dynamic_cast<const TProfileIO*>(&io) != nullptr; }

// The key of the field just read is one the label template leaves out; never so in the
// binary form.
inline bool LeftOut(const TIO& io) {
    const auto* profile = dynamic_cast<const TProfileIO*>(&io);
    return profile && !profile->FileValue(profile->GetCurrentKey());
}

// The contents of a bound object that its file gave none: the text form leaves their key
// out again, the binary form writes them empty, as read.
inline void WriteContentsLeftOut(TIO& io) {
    const TProfileIO::TKeyValues none;
    const TWrittenKeysScope leftOut(io, &none);
    io.Write("");
}

// Reads a byte that a template leaving out its key never meant as 0: the record keeps
// the value it has (its class's). Any other key left out reads as the text form's
// table says, as stored templates rely on.
template <typename Byte>
void ReadKeepingClassValue(TIO& io, const char* key, Byte& value) {
    if (!IsProfileStream(io)) {
        io.Read(value);
        return;
    }
    const TProfileIO::TKeyValues kept{{key, std::to_string(int(value))}};
    const TMissingKeyScope scope(io, &kept);
    io.Read(value);
}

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
