#pragma once
// A currency of the application's currency list (EURO.DEF): its name, symbol and
// rate, the units of this currency per base unit.
#include <string>
#include <vector>

class TEuroCurrency {
public:
    // "Euro", the euro sign of the ANSI code page (0x80) and rate 1.
    TEuroCurrency();

    double ToBase(double amount) const { return amount / Rate; }
    double FromBase(double amount) const { return amount * Rate; }

    std::string Name;
    std::string Symbol;
    double Rate = 1.0;
};

inline constexpr int MaxCurrencies = 1000;

// The program-wide list, in file order.
std::vector<TEuroCurrency>& Currencies();

// Replaces the list by the currencies of EURO.DEF ("GENERAL" "nCurrencies", then
// "CURRENCY1" ... with "Name", "Symbol" (the name when empty) and "Rate" (1 when
// missing)). A currency without a name, or whose rate is not a number or not above
// 0, is left out and reported; so is a count beyond MaxCurrencies. Returns the
// number of currencies read (0 for a missing file).
int LoadCurrencies(const std::string& path, std::vector<std::string>* problems);
