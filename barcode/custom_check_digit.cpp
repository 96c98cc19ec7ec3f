#include "custom_check_digit.h"

#include "TBarServer.h"

#include "checkdigit/TAlgo.h"

#include <algorithm>

bool IsAlgorithmInstalled(const std::string& name) {
    TBarServer* server = GetVordBarServer();
    TAlgo* algo = server ? server->GetAlgo() : nullptr;
    return algo && algo->GetID(name) >= 0;
}

int RunCustomAlgorithm(const std::string& name, const char* text, int length, unsigned char (&out)[10]) {
    std::fill(std::begin(out), std::end(out), static_cast<unsigned char>(0));
    TBarServer* server = GetVordBarServer();
    TAlgo* algo = server ? server->GetAlgo() : nullptr;
    if (!algo) return NoCheckDigitSet;
    const int id = algo->GetID(name);
    if (id < 0) return NoSuchAlgorithm;
    std::string copy(text, static_cast<size_t>(std::max(length, 0)));
    copy.append(10, '\0');
    return algo->Calc(id, copy.data(), out, sizeof out);
}
