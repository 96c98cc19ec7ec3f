#include "variables/TConcOperator.h"

#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "controls/message_ids.h"
#include "platform/TXOwl.h"
#include "platform/numbers.h"
#include "variables/TLabelContext.h"
#include "variables/TVar.h"
#include "variables/TVars.h"
#include "variables/function_support.h"

#include <algorithm>
#include <climits>
#include <new>
#include <optional>

namespace {

constexpr int ErrorVariableMissing = 1065;

}  // namespace

TConcOperator::TConcOperator(const TOperator& blank) : TOperator(blank) {
    OperatorKind = Concatenation;
    ReferencesKept = false;
}

TConcOperator::TConcOperator(TLabelContext* label, int id, TVars& labelVars, bool makeOutput) : TOperator(label, id) {
    OperatorKind = Concatenation;
    if (!makeOutput) return;
    try {
        auto* output = new TVar(label, NextFreeVarId(labelVars, 0));
        output->InputType = TVar::FunctionResult;
        output->Length = 10;
        output->Lifetime = -1;
        output->Name = MakeUniqueName(labelVars, "Concatenate");
        Outputs.push_back(output);
        labelVars.Add(output);
    } catch (const std::bad_alloc&) {
        throw TXOwl(TextOutOfMemory, "no memory for the output of a concatenation");
    }
}

void TConcOperator::SetSeparator(const std::string& separator) { separator_ = separator.substr(0, SeparatorSize - 1); }

std::string TConcOperator::DecodedSeparator() const {
    std::string out;
    const std::string& s = separator_;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '#' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        if (s[i + 1] == '#') {
            out += '#';
            ++i;
            continue;
        }
        const int high = platform::HexDigit(s[i + 1]);
        if (high < 0) {
            out += '#';
            continue;
        }
        int value = high;
        ++i;
        if (i + 1 < s.size() && platform::HexDigit(s[i + 1]) >= 0) value = value * 16 + platform::HexDigit(s[++i]);
        out += static_cast<char>(value);
    }
    return out;
}

bool TConcOperator::Read(TIO& io, TVars& labelVars) {
    TOperator::Read(io, labelVars);
    separator_ = ReadText(io, static_cast<int>(SeparatorSize));
    int count = 0;
    io.Read(count);
    CheckStoredCount(count, MaxParts, "concatenation parts");
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    if (profile) profile->StartCounter(1);
    Parts.assign(static_cast<size_t>(count), 0);
    for (int& part : Parts) io.Read(part);
    if (profile) profile->StopCounter();
    return true;
}

bool TConcOperator::Write(TIO& io) {
    TOperator::Write(io);
    io.Write(separator_.c_str());
    io.Write(static_cast<int>(Parts.size()));
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    if (profile) profile->StartCounter(1);
    for (int part : Parts) io.Write(part);
    if (profile) profile->StopCounter();
    return true;
}

int TConcOperator::Evaluate() {
    if (Outputs.empty()) return ErrorVariableMissing;
    const std::string separator = DecodedSeparator();
    std::string text;
    for (size_t i = 0; i < Parts.size(); ++i) {
        TVar* part = FindListVarById(Inputs, Parts[i]);
        if (!part) return ErrorVariableMissing;
        // Leading empty parts put no separator before the first text; later empty
        // parts do.
        if (i > 0 && !text.empty()) text += separator;
        std::string printed;
        part->GetPrintText(printed);
        text += printed;
    }
    // Whole: a join prints as long as its parts print, whatever its stored Length says.
    return StoreOutputText(*Outputs.front(), text);
}

TConcOperator::TOutputShape TConcOperator::GetOutputShape() const {
    // The parts, as Evaluate joins them: a variable may stand in several.
    std::vector<const TVar*> parts;
    for (int id : Parts)
        if (const TVar* part = FindListVarById(Inputs, id)) parts.push_back(part);
    const bool lineSeparator = separator_ == "\r\n";
    const long long separatorLength = static_cast<long long>(DecodedSeparator().size());
    long long total = 0;
    long long lines = lineSeparator ? 0 : 1;
    long long width = 0;
    long long widest = 0;
    bool multiLine = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const TVar& part = *parts[i];
        const long long printed = part.GetPrintLength();
        total += printed + (i > 0 ? separatorLength : 0);
        if (i > 0 && width > 0) width += separatorLength;
        if (part.Multiline) {
            multiLine = true;
            widest = std::max(widest, width + part.LineLength);
            width = part.LineLength;
            lines += part.nLines - 1;
        } else {
            width += printed;
            widest = std::max(widest, width);
        }
        if (lineSeparator) {
            ++lines;
            width = 0;
        }
    }
    TOutputShape shape;
    long long length = total;
    if (lineSeparator || multiLine) {
        shape.Multiline = true;
        shape.LineLength = static_cast<int>(std::clamp<long long>(widest, 0, INT_MAX));
        shape.nLines = static_cast<int>(std::clamp<long long>(lines, 0, INT_MAX));
        length = lines * (widest + 2) - 2;
    }
    shape.Length = static_cast<int>(std::clamp<long long>(length, 0, MaxOutputLength));
    return shape;
}

int TConcOperator::GetOutputLength(const TVar& output) const {
    return !Outputs.empty() && Outputs.front() == &output ? GetOutputShape().Length : 0;
}

void TConcOperator::UpdateOutputs() {
    if (Outputs.empty()) return;
    TVar& output = *Outputs.front();
    const TOutputShape shape = GetOutputShape();
    output.Multiline = shape.Multiline;
    if (shape.Multiline) output.LineLength = shape.LineLength;
    output.nLines = shape.nLines;
    output.Length = shape.Length;
    RefreshOutputObjects(output);
}

void TConcOperator::SaveVarRefs() {
    keptPositions_.clear();
    for (int part : Parts) keptPositions_.push_back(std::max(IndexOfVar(Inputs, FindListVarById(Inputs, part)), 0));
    ReferencesKept = true;
}

void TConcOperator::CollectVarRefs(std::vector<TVarRef>& refs) const {
    TOperator::CollectVarRefs(refs);
    for (int id : Parts) refs.push_back({nullptr, id});
}

void TConcOperator::RestoreVarRefs() {
    if (!ReferencesKept) return;
    for (size_t i = 0; i < Parts.size() && i < keptPositions_.size(); ++i) {
        const size_t at = static_cast<size_t>(keptPositions_[i]);
        Parts[i] = at < Inputs.size() ? Inputs[at]->ID : 1;
    }
    ReferencesKept = false;
}

void TConcOperator::InputsToObjectNames(TVar* editedVar, TVar* editedAuxVar, const std::string& editedName) {
    held_.clear();
    TLabelContext* label = GetLabel();
    for (int part : Parts) {
        if (!label || !FindVarById(label->GetVariables(), part)) continue;
        if ((editedVar && editedVar->ID == part) || (editedAuxVar && editedAuxVar->ID == part))
            held_.push_back({editedName, 0});
        else
            held_.push_back({label->NameOfObjectShowing(part).value_or(""), part});
    }
    DetachFromInputs(*this);
    Inputs.clear();
    Parts.clear();
    namesHeld_ = true;
}

void TConcOperator::InputsFromObjectNames(TVar* editedVar, TVar* editedAuxVar, const std::string& editedName) {
    if (!namesHeld_) return;
    TLabelContext* label = GetLabel();
    for (const THeldPart& part : held_) {
        if (part.VarID != 0) {
            // Not the edited object's: the part it was, whatever object shows it now.
            if (TVar* var = label ? FindVarById(label->GetVariables(), part.VarID) : nullptr) AppendPart(var);
        } else if (part.ObjectName == editedName) {
            if (editedVar) AppendPart(editedVar);
            if (editedAuxVar) AppendPart(editedAuxVar);
        } else if (TVar* var = label ? label->VarOfObjectNamed(part.ObjectName) : nullptr) {
            AppendPart(var);
        }
    }
    UpdateOutputs();
    held_.clear();
    namesHeld_ = false;
}

std::vector<std::string> TConcOperator::GetObjectNames() const {
    std::vector<std::string> names;
    for (const THeldPart& part : held_) names.push_back(part.ObjectName);
    return names;
}

void TConcOperator::AppendPart(TVar* var) {
    if (Parts.size() >= MaxParts) return;
    Parts.push_back(var->ID);
    Inputs.push_back(var);
    if (!var->GetFunctions().Contains(this)) var->GetFunctions().Add(this);
}
