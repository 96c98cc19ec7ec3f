#pragma once
// The evaluation order of a label's functions, shared by the print run and the data
// preview.
class TOperators;
class TVars;

// Variables whose values come from functions (kinds 5, 7 and 8) start unplaced
// (-1), the others at level 0; every function starts unplaced. Then, until nothing
// changes, each used function whose inputs are all placed gets 1 + their highest
// level, and its outputs the same. A function that follows the print quantity also
// waits for the label's quantity variable, unless that variable is downstream of
// it. Returns the highest level, 0 when there is none.
int ComputeFunctionLevels(TVars& vars, TOperators& functions);
