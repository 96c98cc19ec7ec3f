#pragma once
// One target of a currency conversion: the currency and the output variable that
// receives the converted amount.
#include <string>

class TVar;

struct TEuroVar {
    std::string Currency;  // "OutCurrency"
    std::string Symbol;    // copied from the currency list on reading
    TVar* Var = nullptr;   // one of the function's outputs
    int VarID = -1;        // as stored, written back when there is no variable
    std::string KeptName;
};
