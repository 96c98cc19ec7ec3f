#pragma once
// A hand-written label template may leave keys out of a record: each reads as a new
// record of its class writes it, not as the zero of its type (a box without
// "RotateFlag" can still be turned).
#include <functional>
#include <memory>

class TIO;
class TLabelContext;
class TProfileIO;

// What `write` puts into a stream on no file that follows `io` from where it stands, in
// the layout and with the keys of the current version, whatever version the label is
// read at; null when `io` is no profile stream or the record cannot be written.
// Give the result to a TMissingKeyScope around the record's read.
std::unique_ptr<TProfileIO> ClassDefaults(TIO& io, TLabelContext* label, const std::function<void(TIO&)>& write);
