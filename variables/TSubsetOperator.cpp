#include "variables/TSubsetOperator.h"

#include "controls/TIO.h"
#include "platform/TXOwl.h"
#include "variables/TVar.h"
#include "services/delimited.h"
#include "variables/function_support.h"

#include <algorithm>

namespace {

constexpr int ErrorVariableMissing = 1065;
constexpr int SubsetStream = 4;

}  // namespace

TSubsetOperator::TSubsetOperator(const TOperator& blank) : TOperator(blank) {
    OperatorKind = Subset;
    ReferencesKept = false;
}

bool TSubsetOperator::Read(TIO& io, TVars& labelVars) {
    TOperator::Read(io, labelVars);
    io.Read(Offset);
    io.Read(Length);
    io.SetCurrentStream(SubsetStream);
    try {
        io.Read(Delimited);
        io.Read(Delimiter);
        io.Read(Separator);
        io.Read(FieldNumber);
    } catch (const TXOwl&) {
        Delimited = false;
        Delimiter = '"';
        Separator = ',';
        FieldNumber = 1;
    }
    io.ResetCurrentStream();
    return true;
}

bool TSubsetOperator::Write(TIO& io) {
    TOperator::Write(io);
    io.Write(Offset);
    io.Write(Length);
    io.SetCurrentStream(SubsetStream);
    io.Write(Delimited);
    io.Write(Delimiter);
    io.Write(Separator);
    io.Write(FieldNumber);
    io.ResetCurrentStream();
    return true;
}

int TSubsetOperator::Evaluate() {
    if (Outputs.empty() || Inputs.empty()) return ErrorVariableMissing;
    std::string text;
    Inputs.front()->GetPrintText(text);
    std::string result;
    if (Delimited) {
        result = ExtractDelimitedField(text, FieldNumber, Delimiter, Separator, nullptr, nullptr);
    } else if (Offset >= 0 && Length > 0 && static_cast<size_t>(Offset) < text.size()) {
        // A negative offset or length, which only a damaged file holds, takes nothing.
        result = text.substr(static_cast<size_t>(Offset), static_cast<size_t>(Length));
    }
    return StoreOutputText(*Outputs.front(), result);
}

int TSubsetOperator::GetOutputLength(const TVar& output) const {
    if (Outputs.empty() || Outputs.front() != &output) return 0;
    // A field of a delimited line may take the whole line.
    if (Delimited && !Inputs.empty()) return std::max(Length, Inputs.front()->GetPrintLength());
    return Length;
}

void TSubsetOperator::UpdateOutputs() {
    if (Outputs.empty()) return;
    Outputs.front()->Length = GetOutputLength(*Outputs.front());
    RefreshOutputObjects(*Outputs.front());
}
