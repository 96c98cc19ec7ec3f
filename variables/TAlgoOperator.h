#pragma once
// The check-digit function (kind 6): its first input's printed text followed by the
// check digits of a named algorithm of the application's check-digit set, into its
// first output. The algorithm is looked up by name at every use, since algorithm ids
// are positions in the set.
#include "variables/TOperator.h"

#include <string>

class TAlgo;

class TAlgoOperator : public TOperator {
public:
    // Room the algorithm gets for its check digits, the terminating zero included.
    static constexpr int DigitsSize = 10;

    // The kind built from the common part of a blank function, before Read.
    explicit TAlgoOperator(const TOperator& blank);

    bool Read(TIO& io, TVars& labelVars) override;
    bool Write(TIO& io) override;
    // 0, a refusal of the output, 1065 without input or output, 1164 when the set
    // does not know the algorithm.
    int Evaluate() override;
    void UpdateOutputs() override;
    int GetOutputLength(const TVar& output) const override;

    std::string AlgoName;
};

// The application's check-digit set, which the application makes at start-up and
// owns; null until then (functions then know no algorithm).
void SetCheckDigitAlgorithms(TAlgo* algorithms);
TAlgo* CheckDigitAlgorithms();
