/*
 * Computes a check digit for a label variable: the first input's print text goes through the
 * algorithm named in AlgoName, and the text plus digits becomes the first output. The algorithms
 * come from one application-wide TAlgo that has to be set beforehand. Lengths are worked out
 * separately, without running the calculation.
 */
#include "variables/TAlgoOperator.h"

#include "checkdigit/TAlgo.h"
#include "controls/TIO.h"
#include "variables/TVar.h"
#include "variables/function_support.h"

#include <vector>

namespace {

constexpr int ErrorVariableMissing = 1065;
constexpr int ErrorUnknownAlgorithm = 1164;
// The algorithm may lengthen the text in its buffer by this much.
constexpr size_t TextRoom = 10;

// Not owned here. While it is null each name counts as unknown.
TAlgo* applicationAlgorithms = nullptr;

int AlgorithmId(const std::string& name) {
    return applicationAlgorithms ? applicationAlgorithms->GetID(name) : -1;
}

}  // namespace

void SetCheckDigitAlgorithms(TAlgo* algorithms) { applicationAlgorithms = algorithms; }

TAlgo* CheckDigitAlgorithms() { return applicationAlgorithms; }

TAlgoOperator::TAlgoOperator(const TOperator& blank) : TOperator(blank) {
    OperatorKind = CheckDigit;
    ReferencesKept = false;
}

bool TAlgoOperator::Read(TIO& io, TVars& labelVars) {
    TOperator::Read(io, labelVars);
    // Follows the base class's data, in the same order as Write; changing one side alone would
    // misread stored labels.
    io.Read(AlgoName);
    return true;
}

bool TAlgoOperator::Write(TIO& io) {
    TOperator::Write(io);
    io.Write(AlgoName);
    return true;
}

int TAlgoOperator::Evaluate() {
    if (Outputs.empty() || Inputs.empty()) return ErrorVariableMissing;
    std::string text;
    Inputs.front()->GetPrintText(text);
    const int id = AlgorithmId(AlgoName);
    if (id == -1) return ErrorUnknownAlgorithm;
    // The text "12345" gets 5 + 10 + 1 = 16 zeroed bytes, the last for the terminator.
    std::vector<char> buffer(text.size() + TextRoom + 1, '\0');
    text.copy(buffer.data(), text.size());
    unsigned char digits[DigitsSize] = {};
    // An id other than -1 implies that the pointer is set.
    applicationAlgorithms->Calc(id, buffer.data(), digits, DigitsSize);
    // Ends both buffers whatever Calc wrote, as they are read as C strings below.
    buffer.back() = '\0';
    digits[DigitsSize - 1] = 0;
    return StoreOutputText(*Outputs.front(), std::string(buffer.data()) + reinterpret_cast<const char*>(digits));
}

int TAlgoOperator::GetOutputLength(const TVar& output) const {
    if (Outputs.empty() || Inputs.empty() || Outputs.front() != &output) return 0;
    const int id = AlgorithmId(AlgoName);
    // An unknown algorithm is counted as one digit.
    const int digits = id == -1 ? 1 : applicationAlgorithms->GetCDLen(id);
    // The input as it prints, a picture's longest text included.
    return Inputs.front()->GetPrintLength() + digits;
}

void TAlgoOperator::UpdateOutputs() {
    if (Outputs.empty() || Inputs.empty()) return;
    Outputs.front()->Length = GetOutputLength(*Outputs.front());
    RefreshOutputObjects(*Outputs.front());
}
