#include "AlgoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace algo_testing {

CalcResult CalcByName(TAlgo& algo, const std::string& name, const std::string& data, int outLength) {
    const int id = algo.GetID(name);
    EXPECT_GE(id, 0) << name;
    std::vector<char> text(data.begin(), data.end());
    text.resize(data.size() + 10, '\0');
    std::vector<unsigned char> out(size_t(std::max(outLength, 1)), '\0');
    CalcResult r;
    r.result = algo.Calc(id, text.data(), out.data(), outLength);
    r.out.assign(reinterpret_cast<const char*>(out.data()), strnlen(reinterpret_cast<const char*>(out.data()), out.size()));
    r.data = text.data();
    return r;
}

std::vector<std::string> Names(const TAlgo& algo) {
    std::vector<std::string> names;
    std::string name;
    for (int id = 0; algo.GetName(id, name); ++id) names.push_back(name);
    return names;
}

std::string UserSection(int n, const std::string& name, int modulus, const std::string& weights, bool products,
                        bool complements, bool oneDigit) {
    return "[ALGO" + std::to_string(n) + "]\r\nName=" + name + "\r\nDescription=\r\nModulus=" + std::to_string(modulus) +
           "\r\nWeights=" + weights + "\r\nSum=" + (products ? "Products" : "Digits") +
           "\r\nComplements=" + (complements ? "ON" : "OFF") + "\r\nOneDigit=" + (oneDigit ? "ON" : "OFF") + "\r\n";
}

}  // namespace algo_testing
