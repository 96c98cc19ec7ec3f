#pragma once
// Helpers for the check-digit tests: a private settings folder and a system folder
// with its algo.def, and a short way to compute by algorithm name.
#include "checkdigit/TAlgo.h"

#include "TestSupport.h"

#include <string>
#include <vector>

namespace algo_testing {

struct AlgoFolder {
    testing_support::ScopedSettingsFolder settings;
    testing_support::TempDir system;

    std::string DefPath() const { return system.file("algo.def"); }
    void WriteDef(const std::string& text) const { testing_support::WriteFile(DefPath(), text); }
    std::string DefText() const { return testing_support::ReadFile(DefPath()); }
};

struct CalcResult {
    int result;
    std::string out;   // the output buffer's text
    std::string data;  // the data buffer afterwards
};

// Calc by name on a copy of `data`, with a 10-byte output as the designer passes.
CalcResult CalcByName(TAlgo& algo, const std::string& name, const std::string& data, int outLength = 10);

std::vector<std::string> Names(const TAlgo& algo);

// An algo.def section for a user algorithm, as the editor saves one.
std::string UserSection(int n, const std::string& name, int modulus, const std::string& weights, bool products,
                        bool complements, bool oneDigit);

}  // namespace algo_testing
