#include "variables/TEan128Operator.h"

#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "controls/message_ids.h"
#include "platform/TXOwl.h"
#include "variables/TAppID.h"
#include "variables/TFormat.h"
#include "variables/TLabelContext.h"
#include "variables/TVar.h"
#include "variables/TVars.h"
#include "variables/function_support.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace {

constexpr int ErrorVariableMissing = 1065;
constexpr int ErrorLength = 1158;
constexpr int ErrorDigits = 1159;
constexpr int ErrorGroupText = 1210;
constexpr int ErrorCheckDigit = 1100;
constexpr int ErrorDate = 1214;
constexpr int ErrorCharacters = 1215;
constexpr int TextIdentifierRules = 7609;
constexpr int TextIdentifierValue = 15061;
constexpr int MultiplierStream = 10;

// GS1 General Specifications 5.10.1: the element strings of predefined length, by the
// first two digits of their identifier. Every other element string is ended by FNC1
// when another follows it, whatever its length.
constexpr const char* PredefinedLength[] = {"00", "01", "02", "03", "04", "11", "12", "13", "14", "15", "16",
                                            "17", "18", "19", "20", "31", "32", "33", "34", "35", "36", "41"};

bool IsFixed(const TAppID& identifier) { return (identifier.Attributes & TAppID::FixedLength) || identifier.UseLength; }

// The data length of an identifier of fixed length.
long long FixedLengthOf(const TAppID& identifier, int multiplier) {
    return identifier.UseLength ? 2LL * multiplier + 1 : identifier.MaxLen;
}

bool EndsWithoutSeparator(const TAppID& identifier) {
    if (!IsFixed(identifier)) return false;
    const std::string prefix = identifier.AppID.substr(0, 2);
    return std::any_of(std::begin(PredefinedLength), std::end(PredefinedLength),
                       [&](const char* predefined) { return prefix == predefined; });
}

// The dates YYMMDD of the GS1 syntax dictionary: the identifiers, and whether their day
// may be 00 (only the year and the month known).
struct TDateIdentifier {
    const char* AppID;
    bool DayMayBeZero;
};
constexpr TDateIdentifier DateIdentifiers[] = {{"11", true}, {"12", true}, {"13", true},    {"15", true},
                                               {"16", true}, {"17", true}, {"4326", false}, {"7006", false}};

bool IsDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Six digits YYMMDD that name a day; a day of 00 where allowed. The years of GS1 dates
// lie within fifty years of today, whose leap years are those divisible by four.
bool IsDate(const std::string& text, bool dayMayBeZero) {
    if (text.size() != 6 || !IsDigits(text)) return false;
    const int year = std::stoi(text.substr(0, 2)), month = std::stoi(text.substr(2, 2)),
              day = std::stoi(text.substr(4, 2));
    if (month < 1 || month > 12) return false;
    if (day == 0) return dayMayBeZero;
    constexpr int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && day == 29) return year % 4 == 0;
    return day <= days[month - 1];
}

// The identifier's digits as the data carry them, with the multiplier where it has one.
std::string DigitsOf(const TAppID& identifier, int multiplier) {
    return identifier.AppID + (identifier.UseMultiplier ? std::to_string(multiplier) : std::string());
}

// A value refused for `reason`, the identifier and the value named.
int RefuseValue(int reason, const TAppID& identifier, const std::string& value, int multiplier, TVar* var) {
    if (var) ErrorStack().SetSubject(var);
    ErrorStack().SetMessage(FormatText(LoadResString(TextIdentifierValue),
                                       {DigitsOf(identifier, multiplier), identifier.Description, value}));
    return reason;
}

TFormats& FormatsOf(TLabelContext* label) { return label ? label->GetFormats() : ApplicationFormats(); }

void SetRulesMessage(const TAppID& identifier) {
    ErrorStack().SetMessage(FormatText(LoadResString(TextIdentifierRules), {identifier.Description}));
}

// The variable a new function makes for one of its outputs.
TVar* NewOutput(TLabelContext* label, TVars& labelVars, const char* name) {
    auto* var = new TVar(label, NextFreeVarId(labelVars, 0));
    var->InputType = TVar::FunctionResult;
    var->Length = 10;
    var->Lifetime = -1;
    var->Name = MakeUniqueName(labelVars, name);
    labelVars.Add(var);
    return var;
}

}  // namespace

TEan128Operator::TEan128Operator(const TOperator& blank) : TOperator(blank) {
    OperatorKind = Ean128;
    ReferencesKept = false;
}

TEan128Operator::TEan128Operator(TLabelContext* label, int id, TVars& labelVars, bool makeOutput)
    : TOperator(label, id) {
    OperatorKind = Ean128;
    if (!makeOutput) return;
    try {
        CodedOutput = NewOutput(label, labelVars, "EAN");
        CodedOutput->SetFormat(FindFormatById(FormatsOf(label), TFormat::Ean128CodedId));
        CodedOutput->FormatID = TFormat::Ean128CodedId;
        Outputs.push_back(CodedOutput);
        HumanOutput = NewOutput(label, labelVars, "TextEAN");
        Outputs.push_back(HumanOutput);
    } catch (const std::bad_alloc&) {
        throw TXOwl(TextOutOfMemory, "no memory for the outputs of an EAN/UCC-128 function");
    }
}

bool TEan128Operator::IsEan128CodedOutput(const TVar* var) const {
    return CodedOutput && var && CodedOutput->ID == var->ID;
}

bool TEan128Operator::Read(TIO& io, TVars& labelVars) {
    TOperator::Read(io, labelVars);
    io.Read(LeftSeparator);
    io.Read(RightSeparator);
    int count = 0;
    io.Read(count);
    CheckStoredCount(count, MaxParts, "EAN/UCC-128 parts");
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    if (profile) profile->StartCounter(3);
    Parts.assign(static_cast<size_t>(count), Part{});
    for (Part& part : Parts) {
        io.Read(part.VariableID);
        io.Read(part.AppID);
        io.SetCurrentStream(MultiplierStream);
        try {
            io.Read(part.Multiplier);
        } catch (const TXOwl&) {
            part.Multiplier = 0;
        }
        io.ResetCurrentStream();
    }
    if (profile) profile->StopCounter();
    int coded = -1, human = -1;
    io.Read(coded);
    io.Read(human);
    CodedOutput = FindListVarById(Outputs, coded);
    HumanOutput = FindListVarById(Outputs, human);
    return true;
}

bool TEan128Operator::Write(TIO& io) {
    TOperator::Write(io);
    io.Write(LeftSeparator);
    io.Write(RightSeparator);
    io.Write(static_cast<int>(Parts.size()));
    auto* profile = dynamic_cast<TProfileIO*>(&io);
    if (profile) profile->StartCounter(3);
    for (const Part& part : Parts) {
        io.Write(part.VariableID);
        io.Write(part.AppID);
        io.SetCurrentStream(MultiplierStream);
        io.Write(part.Multiplier);
        io.ResetCurrentStream();
    }
    if (profile) profile->StopCounter();
    io.Write(CodedOutput ? CodedOutput->ID : -1);
    io.Write(HumanOutput ? HumanOutput->ID : -1);
    return true;
}

char TEan128Operator::CheckDigitOf(const std::string& digits) {
    int sum = 0;
    int weight = 3;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it < '0' || *it > '9') return '*';
        sum += weight * (*it - '0');
        weight = 4 - weight;
    }
    const int d = sum % 10;
    return static_cast<char>('0' + (d > 0 ? 10 - d : 0));
}

void TEan128Operator::AppendPart(std::string& out, const TAppID& identifier, const std::string& value,
                                 int multiplier, bool human) const {
    if (human && LeftSeparator) out += LeftSeparator;
    out += DigitsOf(identifier, multiplier);
    if (human && RightSeparator) out += RightSeparator;
    const std::string data = WithCheckDigit(identifier, value);
    out.append(data, 0, static_cast<size_t>(std::max(identifier.MaxLen, 0)));
    if (!human && !EndsWithoutSeparator(identifier)) out += FNC1;
}

std::string TEan128Operator::WithCheckDigit(const TAppID& identifier, const std::string& value) {
    const bool fixed = (identifier.Attributes & TAppID::FixedLength) != 0;
    if (identifier.CheckDigit && fixed && static_cast<long long>(value.size()) + 1 == identifier.MaxLen)
        return value + CheckDigitOf(value);
    return value;
}

int TEan128Operator::CheckValue(TLabelContext* label, const TAppID& identifier, const std::string& value, TVar* var,
                                int multiplier) {
    const auto refuse = [&](int reason) { return RefuseValue(reason, identifier, value, multiplier, var); };
    const long long length = static_cast<long long>(value.size());
    if (IsFixed(identifier)) {
        const long long expected = FixedLengthOf(identifier, multiplier);
        if (length != expected && !(identifier.CheckDigit && length == expected - 1)) return refuse(ErrorLength);
    } else if (length < 1 || length > identifier.MaxLen ||
               ((identifier.Attributes & TAppID::MinimumLength) && length < identifier.MinLen)) {
        return refuse(ErrorLength);
    }
    if (identifier.Attributes & TAppID::DigitsOnly) {
        if (!IsDigits(value)) return refuse(ErrorDigits);
    } else if (const TFormat* chars = FindFormatById(FormatsOf(label), TFormat::Ean128CharsId);
               chars && !chars->IsTextAllowed(value, nullptr)) {
        return refuse(ErrorCharacters);
    }
    const std::string data = WithCheckDigit(identifier, value);
    if (identifier.CheckDigit && IsDigits(data) && !data.empty() &&
        CheckDigitOf(data.substr(0, data.size() - 1)) != data.back())
        return refuse(ErrorCheckDigit);
    for (const TDateIdentifier& date : DateIdentifiers)
        if (identifier.AppID == date.AppID && !IsDate(data, date.DayMayBeZero)) return refuse(ErrorDate);
    return 0;
}

int TEan128Operator::CheckGroupText(TLabelContext* label, const TAppID& identifier, const std::string& text, TVar* var,
                                    int multiplier) {
    const TFormats& formats = FormatsOf(label);
    const TFormat* digits = FindFormatById(formats, TFormat::DigitsId);
    const TFormat* chars = FindFormatById(formats, TFormat::Ean128CharsId);
    const long long length = static_cast<long long>(text.size());
    const auto subject = [&] {
        if (var) ErrorStack().SetSubject(var);
    };
    const auto breaks = [&](int messageId) {
        SetRulesMessage(identifier);
        ErrorStack().SetMessageId(messageId);
        return ErrorGroupText;
    };
    if (!IsFixed(identifier) && chars && !chars->IsTextAllowed(text, nullptr)) {
        ErrorStack().PushString(FormatText(LoadResString(TextFormatRefuses), {chars->Name, text}));
        subject();
        return ErrorGroupText;
    }
    if ((identifier.Attributes & TAppID::DigitsOnly) && digits && !digits->IsTextAllowed(text, nullptr)) {
        ErrorStack().PushString(FormatText(LoadResString(TextFormatRefuses), {digits->Name, text}));
        subject();
        return breaks(ErrorDigits);
    }
    if (IsFixed(identifier)) {
        const long long expected = FixedLengthOf(identifier, multiplier);
        if (length != expected && !(identifier.CheckDigit && length == expected - 1)) return breaks(ErrorLength);
    } else if (identifier.Attributes & TAppID::MinimumLength) {
        const bool shortWithCheckDigit = identifier.CheckDigit && length == identifier.MinLen - 1;
        if ((length < identifier.MinLen && !shortWithCheckDigit) || length > identifier.MaxLen)
            return breaks(ErrorLength);
    } else if (length > identifier.MaxLen) {
        return breaks(ErrorLength);
    }
    return 0;
}

int TEan128Operator::Compose(std::string& coded, std::string& human, bool sample) {
    coded.assign(1, FNC1);
    human.clear();
    const TAppID* group = nullptr;
    std::string joined;
    TVar* lastMember = nullptr;
    auto closeGroup = [&](TVar* var, int multiplier) {
        if (!sample) {
            if (const int result = CheckGroupText(GetLabel(), *group, joined, var, multiplier)) return result;
            if (const int result = CheckValue(GetLabel(), *group, joined, var, multiplier)) return result;
        }
        AppendPart(coded, *group, joined, multiplier, false);
        AppendPart(human, *group, joined, multiplier, true);
        group = nullptr;
        joined.clear();
        return 0;
    };
    for (const Part& part : Parts) {
        TVar* var = FindListVarById(Inputs, part.VariableID);
        const TAppID* identifier = FindAppIdById(part.AppID);
        if (!var || !identifier) {
            if (sample) break;
            return ErrorVariableMissing;
        }
        std::string value;
        if (sample) {
            var->GetDisplayText(value, true, false);
        } else if (IsFixed(*identifier)) {
            var->GetPrintText(value);
        } else {
            // A field of variable length carries the value as it prints, without the
            // blanks that pad it: GS1 data hold no blank.
            var->GetPrintTextWithoutBlankPadding(value);
        }
        const bool sameGroup = group && identifier->GroupMember && identifier->AppID == group->AppID;
        if (group && !sameGroup) {
            if (const int result = closeGroup(var, part.Multiplier)) return result;
        }
        if (identifier->GroupMember) {
            if (!group) {
                group = FindAppIdByText(identifier->AppID.c_str());
                if (!group) {
                    if (sample) break;
                    return ErrorVariableMissing;
                }
            }
            // A member is judged by what it prints, as any part is: its variable's stored
            // Length, format or justification say nothing of what a function or clock writes.
            if (!sample) {
                if (const int result = CheckValue(GetLabel(), *identifier, value, var, part.Multiplier))
                    return result;
            }
            joined += value;
            lastMember = var;
            continue;
        }
        if (!sample) {
            if (const int result = CheckValue(GetLabel(), *identifier, value, var, part.Multiplier)) return result;
        }
        AppendPart(coded, *identifier, value, part.Multiplier, false);
        AppendPart(human, *identifier, value, part.Multiplier, true);
    }
    if (group) {
        if (const int result = closeGroup(lastMember, 0)) return result;
    }
    if (!coded.empty() && coded.back() == FNC1) coded.pop_back();
    return 0;
}

int TEan128Operator::Evaluate() {
    if (!CodedOutput || !HumanOutput) return ErrorVariableMissing;
    std::string coded, human;
    if (const int result = Compose(coded, human, false)) return result;
    if (const int result = StoreOutputText(*CodedOutput, coded)) return result;
    return StoreOutputText(*HumanOutput, human);
}

bool TEan128Operator::GetOutputSample(int varId, std::string& out) {
    const bool coded = CodedOutput && CodedOutput->ID == varId;
    const bool human = HumanOutput && HumanOutput->ID == varId;
    // A part that shows this function's own output would ask for the sample again.
    if ((!coded && !human) || composing_) return false;
    composing_ = true;
    std::string codedText, humanText;
    Compose(codedText, humanText, true);
    composing_ = false;
    out = coded ? codedText : humanText;
    return true;
}

std::optional<std::pair<long long, long long>> TEan128Operator::OutputLengths() const {
    long long coded = 0;
    long long human = 0;
    bool endsWithFnc1 = false;
    const TAppID* group = nullptr;
    for (const Part& part : Parts) {
        const TVar* var = FindListVarById(Inputs, part.VariableID);
        const TAppID* identifier = FindAppIdById(part.AppID);
        if (!var || !identifier) return std::nullopt;
        if (identifier->GroupMember) {
            const TAppID* head = FindAppIdByText(identifier->AppID.c_str());
            if (!head) return std::nullopt;
            // Consecutive members of one group count once.
            if (group && group->AppID == head->AppID) continue;
            group = head;
            identifier = head;
        } else {
            group = nullptr;
        }
        const long long digits = static_cast<long long>(DigitsOf(*identifier, part.Multiplier).size());
        const long long data = std::max(identifier->MaxLen, 0);
        endsWithFnc1 = !EndsWithoutSeparator(*identifier);
        coded += digits + data + (endsWithFnc1 ? 1 : 0);
        human += (LeftSeparator ? 1 : 0) + digits + (RightSeparator ? 1 : 0) + data;
    }
    // The coded data starts with FNC1 and drops the one at its end.
    coded += endsWithFnc1 ? 0 : 1;
    return std::pair{coded, human};
}

int TEan128Operator::GetOutputLength(const TVar& output) const {
    const auto lengths = OutputLengths();
    if (!lengths || (&output != CodedOutput && &output != HumanOutput)) return 0;
    const long long length = &output == CodedOutput ? lengths->first : lengths->second;
    return static_cast<int>(std::min<long long>(length, INT32_MAX));
}

void TEan128Operator::UpdateOutputs() {
    if (!OutputLengths()) return;
    for (TVar* output : {CodedOutput, HumanOutput}) {
        if (!output) continue;
        output->Length = GetOutputLength(*output);
        RefreshOutputObjects(*output);
    }
}

void TEan128Operator::SaveVarRefs() {
    keptPositions_.clear();
    for (const Part& part : Parts)
        keptPositions_.push_back(std::max(IndexOfVar(Inputs, FindListVarById(Inputs, part.VariableID)), 0));
    keptCoded_ = CodedOutput ? CodedOutput->Name : "";
    keptHuman_ = HumanOutput ? HumanOutput->Name : "";
    ReferencesKept = true;
}

void TEan128Operator::RenameKeptOutput(const std::string& from, const std::string& to) {
    if (keptCoded_ == from) keptCoded_ = to;
    if (keptHuman_ == from) keptHuman_ = to;
}

void TEan128Operator::CollectVarRefs(std::vector<TVarRef>& refs) const {
    TOperator::CollectVarRefs(refs);
    for (const TVar* output : {CodedOutput, HumanOutput})
        if (output) refs.push_back({output, output->ID});
    for (const Part& part : Parts) refs.push_back({nullptr, part.VariableID});
}

void TEan128Operator::RestoreVarRefs() {
    if (!ReferencesKept) return;
    for (size_t i = 0; i < Parts.size() && i < keptPositions_.size(); ++i) {
        const size_t at = static_cast<size_t>(keptPositions_[i]);
        Parts[i].VariableID = at < Inputs.size() ? Inputs[at]->ID : 1;
    }
    CodedOutput = keptCoded_.empty() ? nullptr : FindListVarByName(Outputs, keptCoded_);
    HumanOutput = keptHuman_.empty() ? nullptr : FindListVarByName(Outputs, keptHuman_);
    ReferencesKept = false;
}
