#pragma once
// The subset (kind 2): a piece of its first input's printed text, by position or
// as a field of a delimited line, into its first output.
#include "variables/TOperator.h"

class TSubsetOperator : public TOperator {
public:
    // The kind built from the common part of a blank function, before Read.
    explicit TSubsetOperator(const TOperator& blank);

    // The delimited fields live in sub-stream 4; files written before them give the
    // defaults.
    bool Read(TIO& io, TVars& labelVars) override;
    bool Write(TIO& io) override;
    int Evaluate() override;
    void UpdateOutputs() override;
    int GetOutputLength(const TVar& output) const override;

    int Offset = 0;    // first character taken, from 0
    int Length = 10;   // characters taken; also the output's Length
    bool Delimited = false;
    char Delimiter = '"';  // quote character of the delimited line
    char Separator = ',';
    int FieldNumber = 1;  // from 1
};
