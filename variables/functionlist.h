#pragma once
// The function block of a label's stored form: for each kind, in a fixed order, the
// number of functions of that kind and their records (in the text form each record in
// a section of its own, "CONC1", "CONC2", ...). The label's reader and writer and the
// clipboard call these for their function list.
#include <memory>

class TIO;
class TLabelContext;
class TOperator;
class TOperators;
class TVars;

// The function class of a stored kind, built from the common part of a blank
// function (before Read): kinds 1 to 8, and 10 as EAN/UCC-128; null for any other.
std::unique_ptr<TOperator> MakeOperatorOfKind(int kind, const TOperator& blank);

// Reads the block at the stream's position (the label's file version decides the
// version gates) and appends the functions to `list`, their variables looked up in
// `vars`. A stock has no currency or external block. A record's kind comes from its
// block; a stored kind that does not fit the block is read as the block's kind.
// Failures throw TXOwl: stream errors, a count the stored form cannot hold or, in the
// text form, one that names sections the file lacks (10003), a stored count of parts
// the functions cannot hold (10005), and a label with external functions (1282),
// which this program does not support. The functions read before a failure stay in the list.
void ReadFunctionList(TIO& io, TLabelContext* label, TOperators& list, TVars& vars, bool stock);

// Writes the block for `list`; external functions never exist here, so their count
// is 0.
void WriteFunctionList(TIO& io, const TOperators& list, bool stock);
