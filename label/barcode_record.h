#pragma once
// The designer's side of the barcode definition record: the copy that keeps the
// record's own version, and the record's form in a label file. (Its defaults are
// the record's constructor's; its two blocks are freed by the record's own calls.)
#include "barcode/TBarcodeData.h"

class TIO;

// Every field of `from` except Version; strings and data blocks are duplicated (a
// block of size 0, or one that cannot be had, gives none).
void AssignBarcodeData(TBarcodeData& to, const TBarcodeData& from);

// The record in a label file, after an object's contents: version, type, name, flags,
// lengths, with `withFont` the human-readable font and AutoScale, the printer flag,
// from version 8 the quiet zone, mirrors and custom check digit, and in sub-stream 10
// the contents mask. Reading takes the version the record gives and puts "Arial" for
// an empty face name; a missing sub-stream 10 gives no mask and '*'. The writer writes
// version 8. Stream failures throw TXOwl.
void ReadBarcodeData(TBarcodeData& data, TIO& io, bool withFont);
void WriteBarcodeData(const TBarcodeData& data, TIO& io, bool withFont);
