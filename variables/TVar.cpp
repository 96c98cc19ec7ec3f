#include "variables/TVar.h"

#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "controls/message_ids.h"
#include "platform/TXOwl.h"
#include "platform/numbers.h"
#include "variables/TDateValidator.h"
#include "variables/TFPPicture.h"
#include "variables/TFilterValidator.h"
#include "variables/TFormat.h"
#include "variables/TLabelContext.h"
#include "variables/TMoneyPicture.h"
#include "variables/TPicture.h"
#include "variables/TProductionInfo.h"
#include "variables/TPromptVar.h"
#include "variables/TTimeValidator.h"
#include "variables/TVarDialogXfer.h"
#include "variables/TVars.h"
#include "variables/modes.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <new>
#include <set>
#include <unordered_map>

namespace {

// Detail texts of the value errors.
constexpr int TextBelowMinimum = 15001;
constexpr int TextAboveMaximum = 15002;
constexpr int TextFixedLength = 15004;
constexpr int TextValueTooLong = 15005;
constexpr int TextPictureTooLong = 15006;
constexpr int TextNotInPictureForm = 15040;
constexpr int TextEntryBelowMinimum = 1130;
constexpr int TextEntryAboveMaximum = 1131;
// Names of kinds, justifications and picture types in the dialog.
constexpr int TextKindFirst = 7524;
constexpr int TextJustificationFirst = 7530;
constexpr int TextPictureTypeFirst = 7534;

constexpr int Int16Min = -32768;
constexpr int Int16Max = 32767;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The character rings of alphanumeric counters, in their order of search.
const std::string* RingOf(char c) {
    static const std::string rings[] = {"0123456789", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    for (const std::string& ring : rings) {
        if (ring.find(c) != std::string::npos) return &ring;
    }
    return nullptr;
}

// a / b rounded toward minus infinity, with the remainder in 0 to b - 1.
long long FloorDiv(long long a, long long b, long long& remainder) {
    long long q = a / b;
    remainder = a % b;
    if (remainder < 0) {
        remainder += b;
        --q;
    }
    return q;
}

int Saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

const TFormat& FallbackFormat() {
    // Without a format every character is allowed and nothing counts.
    static const TFormat all;
    return all;
}

std::string Flag(bool value) { return value ? "TRUE" : "FALSE"; }

void PushText(int textId, std::initializer_list<TextArg> args) {
    ErrorStack().PushString(FormatText(LoadResString(textId), args));
}

TVarErrorInfo ReadVarErrorInfo(const TVar* var) {
    TVarErrorInfo info;
    if (!var) return info;
    info.name = var->Name;
    info.prompted = var->IsPromptKind();
    if (const auto* prompt = dynamic_cast<const TPromptVar*>(var)) info.promptText = prompt->Prompt;
    return info;
}

void StripSpaces(std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool FitsInt16(long long v) { return v >= Int16Min && v <= Int16Max; }

}  // namespace

// ---------------------------------------------------------------- construction

TVar::TVar(TLabelContext* label) : label_(label), functions_(label) {
    InitCommon();
    PromptOrder = (label ? NextFreeVarId(label->GetVariables(), 0) : 0) + 1000;
}

TVar::TVar(TLabelContext* label, int id) : ID(id), PromptOrder(id + 1000), label_(label), functions_(label) {
    InitCommon();
}

TVar::TVar(const TVar& other)
    : ID(other.ID),
      Name(other.Name),
      Description(other.Description),
      Prefix(other.Prefix),
      Suffix(other.Suffix),
      InputType(other.InputType),
      Justification(other.Justification),
      PadCharacter(other.PadCharacter),
      FixedLength(other.FixedLength),
      Length(other.Length),
      Multiline(other.Multiline),
      Wordwrap(other.Wordwrap),
      BreakLines(other.BreakLines),
      LineLength(other.LineLength),
      nLines(other.nLines),
      HasMinValue(other.HasMinValue),
      HasMaxValue(other.HasMaxValue),
      MinValue(other.MinValue),
      MaxValue(other.MaxValue),
      FormatID(other.FormatID),
      Lifetime(other.Lifetime),
      Count(other.Count),
      Step(other.Step),
      IncrementType(other.IncrementType),
      RollOver(other.RollOver),
      PromptOrder(other.PromptOrder),
      label_(other.label_),
      format_(other.format_),
      functions_(other.label_),
      lifetimeFollowsQuantity_(other.lifetimeFollowsQuantity_) {
    InitCommon();
    // Each picture keeps its own type, so a money output over a number input keeps
    // its currency symbol.
    input_ = other.input_->Clone();
    output_ = other.output_->Clone();
}

TVar::~TVar() {
    if (label_) label_->VariableDeleted(*this);
}

void TVar::InitCommon() {
    static const bool registered = (TVordError::SetVarInfoReader(&ReadVarErrorInfo), true);
    (void)registered;
    if (!input_) input_ = TPicture::Create(TPicture::Plain);
    if (!output_) output_ = TPicture::Create(TPicture::Plain);
    if (!format_) format_ = FindFormatById(label_ ? label_->GetFormats() : ApplicationFormats(), FormatID);
}

void TVar::SetFormat(TFormat* format) {
    format_ = format;
    FormatID = format ? format->ID : 0;
}

void TVar::SetInputPicture(std::unique_ptr<TPicture> picture) {
    input_ = picture ? std::move(picture) : TPicture::Create(TPicture::Plain);
}

void TVar::SetOutputPicture(std::unique_ptr<TPicture> picture) {
    output_ = picture ? std::move(picture) : TPicture::Create(TPicture::Plain);
}

bool TVar::IsPromptKind() const {
    return InputType == Prompted || (InputType == FromOutside && savedInputType_ == Prompted);
}

int TVar::GetFullLength() const { return Length + static_cast<int>(Prefix.size() + Suffix.size()); }

// ---------------------------------------------------------------- stream form

bool TVar::Read(TIO& io) {
    const int version = label_ ? label_->GetVersion() : CurrentVersion;
    io.Read(ID);
    io.Read(PromptOrder);
    char name[MaxNameLength + 1] = {};
    io.Read(name, static_cast<int>(sizeof name));
    Name.assign(name, strnlen(name, MaxNameLength));
    io.Read(Description);
    io.Read(Prefix);
    io.Read(Suffix);
    io.Read(InputType);
    io.Read(FormatID);
    format_ = FindFormatById(label_ ? label_->GetFormats() : ApplicationFormats(), FormatID);

    io.Read(Justification);
    io.Read(FixedLength);
    io.Read(Length);
    io.Read(VarQuantity);
    bool strict = false;
    io.Read(strict);
    StrictChecking = strict;
    io.Read(Multiline);
    if (Multiline) FixedLength = false;
    io.Read(Wordwrap);
    io.SetCurrentStream(1);
    try {
        io.Read(BreakLines);
    } catch (const TXOwl&) {
        BreakLines = !Wordwrap;
    }
    io.ResetCurrentStream();

    io.Read(LineLength);
    if (ReadsField(io, version >= 11)) {
        io.Read(nLines);
    } else {
        // A line length of 0 or less cannot divide; such a variable has one line.
        nLines = LineLength > 0 ? (Length - 1) / LineLength + 1 : 1;
    }

    io.Read(HasMinValue);
    io.Read(MinValue);
    io.Read(HasMaxValue);
    io.Read(MaxValue);
    char pad = ' ';
    io.Read(pad);
    PadCharacter = static_cast<unsigned char>(pad);
    io.Read(Lifetime);
    lifetimeFollowsQuantity_ = Lifetime == LifetimeFollowsQuantityMark;
    if (!lifetimeFollowsQuantity_ && (Lifetime == 0 || Lifetime < -1)) Lifetime = -1;

    ReadStep(io, version);

    io.Read(Count);
    if (Count == 0) Count = 1;
    bool trace = true;
    io.Read(trace);
    TraceOn = trace;
    if (ReadsField(io, version >= 15)) {
        bool used = false;
        io.Read(used);
    }

    ReadPictures(io);

    if (label_) {
        io.SetCurrentStream(5);
        try {
            io.Read(RollOver);
        } catch (const TXOwl&) {
            RollOver = false;
        }
        io.ResetCurrentStream();
    }
    return true;
}

// The increment and its step; files before version 16 take the step's kind from the format.
void TVar::ReadStep(TIO& io, int version) {
    io.Read(IncrementType);
    int32_t kind = 0, stepInt = 0, stepYear = 0;
    unsigned char day = 0, month = 0, hour = 0, minute = 0, second = 0;
    io.Read(kind);
    io.Read(stepInt);
    io.Read(day);
    io.Read(month);
    io.Read(stepYear);
    io.Read(hour);
    io.Read(minute);
    io.Read(second);
    if (version <= 15) kind = FormatID == TFormat::TimeId ? TVarStep::TimeKind
                              : FormatID == TFormat::DateId ? TVarStep::DateKind
                                                            : TVarStep::NumberOrText;
    Step.StepKind = kind;
    Step.StepInt = stepInt;
    Step.StepYear = stepYear;
    if (kind == TVarStep::DateKind && second == 255) {
        // Day and month steps above 255 keep their high bytes in the time bytes.
        Step.StepDay = hour * 256 + day;
        Step.StepMon = minute * 256 + month;
        Step.StepHour = 1;
        Step.StepMin = 0;
        Step.StepSec = 0;
    } else {
        Step.StepDay = day;
        Step.StepMon = month;
        Step.StepHour = hour;
        Step.StepMin = minute;
        Step.StepSec = second;
    }
}

// The input and output pictures, each made anew when the stored type differs.
void TVar::ReadPictures(TIO& io) {
    for (std::unique_ptr<TPicture>* picture : {&input_, &output_}) {
        int type = 0;
        io.Read(type);
        if (type != (*picture)->GetType()) *picture = TPicture::Create(type);
        (*picture)->Read(io);
    }
}

void TVar::CheckBinaryFields() const {
    struct Field {
        const char* name;
        long long value;
    };
    const std::vector<Field> fields = {
        {"ID", ID},
        {"PromptOrder", PromptOrder},
        {"InputType", InputType == FromOutside ? savedInputType_ : InputType},
        {"FormatID", format_ ? format_->ID : 0},
        {"Justification", Justification},
        {"Length", Length},
        {"LineLength", LineLength},
        {"nLines", nLines},
        {"Lifetime", lifetimeFollowsQuantity_ ? LifetimeFollowsQuantityMark
                                              : (InputType == FromOutside ? savedLifetime_ : Lifetime)},
        {"IncrementType", IncrementType},
        {"StepKind", Step.StepKind},
        {"StepInt", Step.StepInt},
        {"StepYear", Step.StepYear},
        {"Count", Count},
    };
    std::string problem;
    for (const Field& field : fields) {
        if (!FitsInt16(field.value)) {
            problem = std::string(field.name) + " " + std::to_string(field.value);
            break;
        }
    }
    // Date steps keep two bytes each for days and months.
    if (problem.empty() && Step.StepKind == TVarStep::DateKind) {
        if (Step.StepDay < 0 || Step.StepDay > 65535) problem = "StepDay " + std::to_string(Step.StepDay);
        if (Step.StepMon < 0 || Step.StepMon > 65535) problem = "StepMon " + std::to_string(Step.StepMon);
    }
    if (problem.empty() && Name.size() > MaxNameLength) problem = "Name " + Name;
    if (problem.empty()) return;
    ErrorStack().SetSubject(this);
    ErrorStack().PushString(problem);
    throw TXOwl(TextWriteFailed, "variable " + Name + ": " + problem + " does not fit its field");
}

bool TVar::Write(TIO& io) {
    const bool profile = dynamic_cast<TProfileIO*>(&io) != nullptr;
    if (!profile) CheckBinaryFields();
    if (InputType == FromOutside) {
        InputType = savedInputType_;
        Lifetime = savedLifetime_;
    }
    const int version = label_ ? label_->GetVersion() : CurrentVersion;
    FormatID = format_ ? format_->ID : 0;

    io.Write(ID);
    io.Write(PromptOrder);
    io.Write(Name.substr(0, MaxNameLength).c_str());
    io.Write(Description);
    io.Write(Prefix);
    io.Write(Suffix);
    io.Write(InputType);
    io.Write(FormatID);
    io.Write(Justification);
    io.Write(FixedLength);
    io.Write(Length);
    io.Write(VarQuantity);
    io.Write(StrictChecking != 0);
    io.Write(Multiline);
    io.Write(Wordwrap);
    io.SetCurrentStream(1);
    io.Write(BreakLines);
    io.ResetCurrentStream();
    io.Write(LineLength);
    if (version >= 11) io.Write(nLines);
    io.Write(HasMinValue);
    io.Write(MinValue);
    io.Write(HasMaxValue);
    io.Write(MaxValue);
    io.Write(static_cast<char>(PadCharacter));
    io.Write(lifetimeFollowsQuantity_ ? LifetimeFollowsQuantityMark : Lifetime);
    io.Write(IncrementType);

    io.Write(static_cast<int32_t>(Step.StepKind));
    io.Write(static_cast<int32_t>(Step.StepInt));
    if (Step.StepKind == TVarStep::DateKind) {
        io.Write(static_cast<unsigned char>(Step.StepDay % 256));
        io.Write(static_cast<unsigned char>(Step.StepMon % 256));
        io.Write(static_cast<int32_t>(Step.StepYear));
        io.Write(static_cast<unsigned char>(Step.StepDay / 256));
        io.Write(static_cast<unsigned char>(Step.StepMon / 256));
        io.Write(static_cast<unsigned char>(255));
    } else {
        io.Write(static_cast<unsigned char>(1));
        io.Write(static_cast<unsigned char>(0));
        io.Write(static_cast<int32_t>(Step.StepYear));
        io.Write(Step.StepHour);
        io.Write(Step.StepMin);
        io.Write(Step.StepSec);
    }

    io.Write(Count);
    io.Write(TraceOn != 0);
    io.Write(IsUsed(false));
    input_->Write(io);
    output_->Write(io);
    if (label_) {
        io.SetCurrentStream(5);
        io.Write(RollOver);
        io.ResetCurrentStream();
    }
    return true;
}

// ---------------------------------------------------------------- values

bool TVar::IsComputed() const {
    return InputType == FunctionResult || InputType == FunctionOnly || InputType == ComputerClock ||
           InputType == PrinterClock;
}

int TVar::GetEntryLength() const {
    if (input_->GetType() == TPicture::Binary) return Saturate(static_cast<long long>(Length) * 5);
    const int written = input_->GetMaxTextLength();
    return written == TPicture::NotHandled ? Length : written;
}

int TVar::GetPrintLength() const {
    long long body = Length;
    if (input_->GetType() != TPicture::Binary) {
        body = HasPictureForm() ? GetEntryLength() : std::max(Length, FunctionLength());
        if (const int written = output_->GetMaxTextLength(); written != TPicture::NotHandled)
            body = std::max<long long>(body, written);
    }
    if (Justification != 0) body = std::max<long long>(body, Length);
    return Saturate(body + static_cast<long long>(Prefix.size() + Suffix.size()));
}

namespace {

// The lengths of one measuring: a function's output asks its parts, which may be
// outputs too. Each is measured once, and a loop that a damaged file closes meets
// the length the variable declares.
thread_local std::unordered_map<const TVar*, int>* measuring = nullptr;

}  // namespace

int TVar::FunctionLength() const {
    const TOperator* source = GetSourceFunction();
    if (!source) return 0;
    std::unordered_map<const TVar*, int> lengths;
    const bool outermost = measuring == nullptr;
    if (outermost) measuring = &lengths;
    struct EndMeasuring {
        explicit EndMeasuring(bool outermost) : outermost_(outermost) {}
        EndMeasuring(const EndMeasuring&) = delete;
        EndMeasuring& operator=(const EndMeasuring&) = delete;
        ~EndMeasuring() {
            if (outermost_) measuring = nullptr;
        }
        bool outermost_;
    } end(outermost);
    if (const auto known = measuring->find(this); known != measuring->end()) return known->second;
    (*measuring)[this] = 0;
    const int length = source->GetOutputLength(*this);
    (*measuring)[this] = length;
    return length;
}

bool TVar::HasPictureForm() const { return input_->GetMaxTextLength() != TPicture::NotHandled; }

bool TVar::IsPadded() const { return FixedLength || Justification != 0; }

std::string TVar::Formatted(const std::string& value) const {
    std::string out;
    output_->Format(value, out, input_.get());
    return out;
}

int TVar::CheckForm(const std::string& text) {
    const TFormat& format = format_ ? *format_ : FallbackFormat();
    if (!format.IsTextAllowed(text, input_.get())) {
        PushText(TextFormatRefuses, {format.Name, text});
        return ErrorFormat;
    }
    if (HasMinValue && format.CompareValues(MinValue, text, input_.get()) > 0) {
        ErrorStack().SetMessage(FormatText(LoadResString(TextEntryBelowMinimum), {MinValue}));
        return ErrorEntryLimits;
    }
    if (HasMaxValue && format.CompareValues(MaxValue, text, input_.get()) < 0) {
        ErrorStack().SetMessage(FormatText(LoadResString(TextEntryAboveMaximum), {MaxValue}));
        return ErrorEntryLimits;
    }
    return 0;
}

int TVar::Validate(const std::string& text) {
    if (const int result = CheckForm(text)) return result;
    if (const int result = CheckFixedLength(text)) return result;
    if (input_->GetType() == TPicture::Binary) {
        const std::string out = Formatted(text);
        if (static_cast<long long>(out.size()) > Length) {
            PushText(TextValueTooLong, {Length, out});
            return ErrorLength;
        }
        return 0;
    }
    if (HasPictureForm()) return CheckPictureLength(text);
    // A longer plain text or list item would print cut; one that an output picture of its
    // own writes (a number over a plain input) is measured as it prints.
    const int max = std::max(GetEntryLength(), 0);
    const int written = output_->GetMaxTextLength();
    if (static_cast<int>(text.size()) > max &&
        (written == TPicture::NotHandled || static_cast<long long>(Formatted(text).size()) > written)) {
        PushText(TextValueTooLong, {max, text});
        return ErrorLength;
    }
    return 0;
}

int TVar::CheckFixedLength(const std::string& text) const {
    if (!FixedLength || text.empty()) return 0;
    // The length of the value as it prints, not as it was typed: 5.3.2024 is 05.03.2024.
    const std::string out = Formatted(StoredForm(text));
    if (out.empty() || static_cast<long long>(out.size()) == Length) return 0;
    PushText(TextFixedLength, {Length, out});
    return ErrorLength;
}

std::string TVar::StoredForm(const std::string& text) const {
    std::string stored;
    return input_->StoredForm(text, stored) == TPicture::NotHandled ? text : stored;
}

int TVar::CheckPictureLength(const std::string& text) const {
    const std::string written = StoredForm(text);
    const int max = GetEntryLength();
    if (static_cast<long long>(written.size()) <= max) return 0;
    // A value that the picture cannot read grows as the picture writes it: its form is
    // what is wrong (2026-12-16 for DD.MM.YYYY), not its length.
    if (!input_->IsValidText(text)) {
        PushText(TextNotInPictureForm, {Name, text, input_->GetText()});
        switch (input_->GetType()) {
            case TPicture::Date: return TDateValidator::ErrorTextId;
            case TPicture::Time: return TTimeValidator::ErrorTextId;
            default: return ErrorFormat;
        }
    }
    PushText(TextPictureTooLong, {Name, text, input_->GetText(), max});
    return ErrorLength;
}

int TVar::SetText(const std::string& text) {
    if (label_ && label_->IsEvaluating()) {
        // A picture shows the whole value in its own form; a plain text is cut.
        PreviewValue = HasPictureForm() ? text : text.substr(0, static_cast<size_t>(std::max(GetEntryLength(), 0)));
        return 0;
    }
    if (const int result = Validate(text)) return result;
    StoreText(text);
    return 0;
}

int TVar::SetComputedText(const std::string& text) {
    if (label_ && label_->IsEvaluating()) {
        PreviewValue = text;
        return 0;
    }
    if (const int result = CheckForm(text)) return result;
    StoreText(text);
    return 0;
}

void TVar::StoreText(const std::string& text) {
    if (text.empty()) {
        Value.clear();
    } else if (std::string parsed; input_->ParseInput(text, parsed) == TPicture::NotHandled) {
        Value = text;
    } else {
        Value = parsed;
    }
    startValue_ = Value;
}

int TVar::SetNumberText(const std::string& numberText) {
    const bool money = input_->GetType() == TPicture::Money;
    std::unique_ptr<TFPPicture> reader = money ? std::make_unique<TMoneyPicture>() : std::make_unique<TFPPicture>();
    reader->SetText("9.99");
    reader->Parse(numberText);
    std::string text;
    if (auto* number = dynamic_cast<TFPPicture*>(input_.get())) {
        number->SetFromNumber(text, reader->GetNumber());
    } else {
        TFPPicture().SetFromNumber(text, reader->GetNumber());
    }
    return SetComputedText(text);
}

long double TVar::GetNumber() {
    std::string text;
    GetPrintText(text);
    // The number is the value's: a prefix or suffix ("Lot 7: ") may hold digits too.
    if (!Prefix.empty() && text.starts_with(Prefix)) text.erase(0, Prefix.size());
    if (!Suffix.empty() && text.ends_with(Suffix)) text.erase(text.size() - Suffix.size());
    if (auto* number = dynamic_cast<TFPPicture*>(output_.get())) {
        number->Parse(text);
        return number->GetNumber();
    }
    TFPPicture reader;
    reader.Parse(text);
    return reader.GetNumber();
}

std::string TVar::Justify(const std::string& text) const {
    std::string out = text;
    StripSpaces(out);
    const size_t length = static_cast<size_t>(std::max(Length, 0));
    // A date, time or number is padded but never cut: its picture wrote all of it. A
    // function's output holds what its function writes.
    const bool whole = HasPictureForm() || output_->GetMaxTextLength() != TPicture::NotHandled || IsComputed();
    const size_t most = static_cast<size_t>(std::max(GetEntryLength(), 0));
    if (out.size() > most && !whole) out.resize(most);
    if (!blankPadding_ && PadCharacter == ' ') return out;
    const size_t d = length > out.size() ? length - out.size() : 0;
    const char pad = static_cast<char>(PadCharacter);
    switch (Justification) {
    case 1: out.append(d, pad); break;
    case 2: out.insert(0, d, pad); break;
    case 3:
        out.insert(0, d / 2, pad);
        out.append(d - d / 2, pad);
        break;
    default: break;
    }
    return out;
}

int TVar::EffectiveLineLength() const { return LineLength > 0 ? LineLength : Length; }

void TVar::WritePlaceholders(std::string& text) const {
    text.clear();
    if (!Multiline) {
        text.assign(static_cast<size_t>(std::max(Length, 0)), '?');
        return;
    }
    const int lineLength = EffectiveLineLength();
    if (lineLength <= 0) return;
    const int lines = (Length - 1) / (lineLength + 2) + 1;
    for (int line = 0; line < lines; ++line) {
        if (line > 0) {
            if (static_cast<int>(text.size()) + 2 > Length) break;
            text += "\r\n";
        }
        const int room = Length - static_cast<int>(text.size());
        text.append(static_cast<size_t>(std::clamp(room, 0, lineLength)), '?');
    }
}

void TVar::GetDisplayText(std::string& out, bool, bool showValue) {
    std::string text;
    bool haveText = false;
    if (label_) {
        for (TOperator* function : label_->GetFunctions()) {
            if (function->HasOutput(this)) {
                haveText = function->GetOutputSample(ID, text);
                break;
            }
        }
    }
    if (!haveText && !PreviewValue.empty() && (showValue || IsDataPreviewMode())) {
        text = Formatted(PreviewValue);
        if (Justification != 0) text = Justify(text);
        haveText = true;
    }
    if (!haveText && !showValue) {
        TPicture* picture = output_->GetType() == TPicture::Plain ? input_.get() : output_.get();
        if (picture->GetSampleText(text) == TPicture::NotHandled) {
            if (IsDataPreviewMode() && format_) {
                if (Multiline) {
                    format_->MakeSample(text, EffectiveLineLength(), nLines);
                } else {
                    format_->MakeSample(text, Length, 1);
                }
            } else {
                WritePlaceholders(text);
            }
        }
    }
    out = Prefix + text + Suffix;
    WrapLines(out);
}

int TVar::GetPrintText(std::string& out) {
    if (label_ && label_->IsEvaluating()) {
        GetDisplayText(out, true, false);
        return 0;
    }
    if (IsLabelStoringMode() && InputType != PrinterClock && functions_.empty()) {
        char placeholder[32];
        std::snprintf(placeholder, sizeof placeholder, "%c%c#003%03d", 27, 27, ID);
        out = placeholder;
        return 0;
    }
    const TFormat& format = format_ ? *format_ : FallbackFormat();
    if (HasMinValue && format.CompareValues(MinValue, Value, input_.get()) > 0) {
        PushText(TextBelowMinimum, {MinValue, Value});
        GetDisplayText(out, false, false);
        return ErrorLimits;
    }
    if (HasMaxValue && format.CompareValues(MaxValue, Value, input_.get()) < 0) {
        PushText(TextAboveMaximum, {MaxValue, Value});
        GetDisplayText(out, false, false);
        return ErrorLimits;
    }

    // Printing the next step: step a copy of the state, print it, put the state back.
    const bool nextStep = IncrementType == 3;
    const std::string keptValue = Value;
    const int keptCounter = stepCounter_;
    const bool keptChanged = changed_;
    if (nextStep) {
        input_->SaveState(TPicture::AsideSlot);
        IncrementType = 1;
        const int keptCount = Count;
        Count = 1;
        Increment(1, 1);
        Count = keptCount;
        IncrementType = 3;
    }

    std::string text;
    if (!Value.empty()) {
        text = Formatted(Value);
        if (Justification != 0) text = Justify(text);
    }
    out = text.empty() ? std::string() : Prefix + text + Suffix;
    WrapLines(out);

    if (nextStep) {
        Value = keptValue;
        stepCounter_ = keptCounter;
        changed_ = keptChanged;
        // The kept value's parts, with what its picture does not show.
        input_->RestoreState(TPicture::AsideSlot);
    }
    return 0;
}

int TVar::GetPrintTextWithoutBlankPadding(std::string& out) {
    struct WithoutBlanks {
        explicit WithoutBlanks(bool& padding) : padding_(padding) { padding_ = false; }
        ~WithoutBlanks() { padding_ = true; }
        WithoutBlanks(const WithoutBlanks&) = delete;
        WithoutBlanks& operator=(const WithoutBlanks&) = delete;
        bool& padding_;
    } withoutBlanks(blankPadding_);
    return GetPrintText(out);
}

void TVar::WrapLines(std::string& text) const {
    if (!Multiline || !(Wordwrap || BreakLines)) return;
    const int lineLength = EffectiveLineLength();
    if (lineLength <= 0) return;
    const size_t length = static_cast<size_t>(lineLength);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        if (end - pos <= length) {
            pos = end + 2;
            continue;
        }
        bool wrapped = false;
        if (Wordwrap) {
            for (size_t e = pos + length; e >= pos + 1; --e) {
                if (std::isspace(static_cast<unsigned char>(text[e]))) {
                    text.replace(e, 1, "\r\n");
                    pos = e + 2;
                    wrapped = true;
                    break;
                }
            }
        }
        if (!wrapped) {
            text.insert(pos + length, "\r\n");
            pos += length + 2;
        }
    }
    if (nLines <= 0) return;
    size_t cut = 0;
    for (int line = 0; line < nLines; ++line) {
        cut = text.find("\r\n", cut);
        if (cut == std::string::npos) return;
        cut += 2;
    }
    text.resize(cut);
}

bool TVar::IsEan128Data() const {
    if (!label_) return false;
    for (const TOperator* function : label_->GetFunctions()) {
        if (function->IsEan128CodedOutput(this)) return true;
    }
    return false;
}

// ---------------------------------------------------------------- counters

int TVar::Increment(int labels, int perLabel) {
    if (IncrementType == 0 || IncrementType == 3) return 0;
    if (!format_ || !format_->CanIncrement) return 0;
    stepCounter_ = Saturate(static_cast<long long>(stepCounter_) + labels);
    if (static_cast<long long>(stepCounter_) < static_cast<long long>(Count) * perLabel) return 0;
    stepCounter_ = 0;
    const bool wrapped = input_->Step(Value, Step, IncrementType) != 0 && StepCharacters();
    ApplyRollOver(wrapped);
    changed_ = true;
    return 0;
}

bool TVar::StepCharacters() {
    const TFormat& format = *format_;
    std::string value = Value;
    long long delta = IncrementType == 1 ? Step.StepInt : IncrementType == 2 ? -static_cast<long long>(Step.StepInt) : 0;
    bool alnum = FormatID == TFormat::FallbackId &&
                 std::all_of(value.begin(), value.end(), [](char c) { return IsDigit(c) || IsAsciiLetter(c); });
    const bool digitsOnly = std::all_of(value.begin(), value.end(), IsDigit);

    long long carry = 0;
    for (size_t i = value.size(); i-- > 0;) {
        const char c = value[i];
        const std::string* ring = alnum ? RingOf(c) : nullptr;
        if (!ring) alnum = false;
        if (ring) {
            long long place = 0;
            carry = FloorDiv(static_cast<long long>(ring->find(c)) + delta, static_cast<long long>(ring->size()), place);
            value[i] = (*ring)[static_cast<size_t>(place)];
        } else {
            int charCarry = 0;
            value[i] = static_cast<char>(format.StepChar(c, Saturate(delta), charCarry));
            carry = charCarry;
        }
        if (carry == 0) {
            // Counting down loses a leading zero: 10 gives 9, not 09.
            if (i == 0 && value.size() > 1 && IncrementType == 2 && value[0] == '0' && !FixedLength &&
                (FormatID == TFormat::DigitsId || (digitsOnly && alnum))) {
                value.erase(0, 1);
            }
            break;
        }
        delta = carry;
    }

    // A carry left at full length is dropped, and so is a borrow filled up to the length.
    bool wrapped = carry != 0 && static_cast<long long>(value.size()) >= Length;
    if (carry != 0 && !value.empty() && static_cast<long long>(value.size()) < Length) {
        const std::string* ring = alnum ? RingOf(value[0]) : nullptr;
        char grown;
        if (alnum) {
            if (!ring) {
                grown = '0';
            } else {
                const long long size = static_cast<long long>(ring->size());
                long long place = 0;
                if (carry > 0) {
                    // Digits start after '0' ('1' for a carry of 1), letters at the first.
                    FloorDiv(ring->front() == '0' ? carry : carry - 1, size, place);
                } else {
                    FloorDiv(size + carry, size, place);
                }
                grown = (*ring)[static_cast<size_t>(place)];
            }
        } else {
            int ignored = 0;
            grown = static_cast<char>(
                format.StepChar(static_cast<char>(format.GetOneChar()), Saturate(carry - 1), ignored));
        }
        value.insert(value.begin(), grown);
    }
    if (carry < 0 && static_cast<long long>(value.size()) < Length) {
        char fill;
        if (alnum) {
            const std::string* ring = value.empty() ? nullptr : RingOf(value[0]);
            fill = ring ? ring->back() : '9';
        } else {
            int ignored = 0;
            fill = static_cast<char>(format.StepChar(static_cast<char>(format.GetOneChar()), -2, ignored));
        }
        value.insert(0, static_cast<size_t>(Length) - value.size(), fill);
        wrapped = true;
    }
    Value = value;
    return wrapped;
}

void TVar::ApplyRollOver(bool wrapped) {
    if (!RollOver || (IncrementType != 1 && IncrementType != 2)) return;
    const bool up = IncrementType == 1;
    const std::string& limit = up ? MaxValue : MinValue;
    const auto compare = [&](const std::string& a, const std::string& b) {
        if (FormatID == TFormat::DigitsId) {
            const double x = platform::ParseDouble(a), y = platform::ParseDouble(b);
            return x == y ? 0 : (x > y ? 1 : -1);
        }
        return (format_ ? *format_ : FallbackFormat()).CompareValues(a, b, input_.get());
    };
    // An empty limit is no value to compare with: the counter's length is the limit.
    const bool passed = limit.empty() ? wrapped : (up ? compare(Value, limit) > 0 : compare(Value, limit) < 0);
    if (!passed) return;
    const std::string& restart = up ? MinValue : MaxValue;
    // Without either, the wrapped value (the first of the counter's length) stays.
    const std::string& next = !restart.empty() ? restart : startValue_;
    if (next.empty()) return;
    Value = next;
    ResetPictureCaches();
}

void TVar::ResetPictureCaches() {
    input_->ResetCache();
    output_->ResetCache();
}

// ---------------------------------------------------------------- lifetimes and runs

void TVar::SaveForNextPage() {
    TProductionInfo* production = label_ ? label_->GetProduction() : nullptr;
    if (!valueHistory_.empty() && production) SaveValue(production->GetLabelsPerPage());
}

int TVar::NextLifetime(int labels, int perLabel) {
    if (Lifetime == -1) return 0;
    lifetimeCounter_ = Saturate(static_cast<long long>(lifetimeCounter_) + labels);
    if (static_cast<long long>(lifetimeCounter_) < static_cast<long long>(perLabel) * Lifetime) return 0;
    lifetimeCounter_ = 0;
    stepCounter_ = 0;
    changed_ = true;
    if (InputType == FromOutside) {
        // No value follows one set from outside: the run ends with it.
        ErrorStack().SetSubject(this);
        return ErrorQueueEnded;
    }
    ResetPictureCaches();
    return 0;
}

int TVar::BeginRun(int runMode) {
    valueGiven_ = false;
    if (runMode == 4) return 0;
    if (InputType == RunModes13Only && runMode != 1 && runMode != 3) return ErrorRequired;
    lifetimeCounter_ = 0;
    stepCounter_ = 0;
    // A value set from outside stays for the run.
    if (InputType != FromOutside) Value.clear();
    if (InputType != FunctionResult && InputType != DatabaseField) changed_ = true;
    ResetPictureCaches();
    return 0;
}

int TVar::ResetSaved() { return 0; }

int TVar::SetValueFromCommand(const std::string& value, int step, int count) {
    const TFormat& format = format_ ? *format_ : FallbackFormat();
    if ((HasMinValue && format.CompareValues(MinValue, value, input_.get()) > 0) ||
        (HasMaxValue && format.CompareValues(MaxValue, value, input_.get()) < 0)) {
        return ErrorLimits;
    }
    if (const int result = CheckFixedLength(value)) return result;
    if (IsPromptKind() && value.empty()) {
        const auto* prompt = dynamic_cast<const TPromptVar*>(this);
        if (prompt && prompt->ValueRequired) return ErrorRequired;
    }
    // A date, time or number is measured as its picture writes it, so that a value in
    // the picture's own form is taken whole; any other value as it comes.
    if (HasPictureForm()) {
        if (const int result = CheckPictureLength(value)) return result;
    } else if (static_cast<long long>(value.size()) > GetEntryLength()) {
        PushText(TextValueTooLong, {GetEntryLength(), value});
        return ErrorLength;
    }
    if (InputType != FromOutside) {
        savedInputType_ = InputType;
        savedLifetime_ = Lifetime;
        InputType = FromOutside;
    }
    Lifetime = -1;
    if (const int result = SetText(value)) return result;
    if (step != KeepStep) {
        if (step == 0) {
            IncrementType = 0;
        } else {
            Step.StepInt = Saturate(step > 0 ? static_cast<long long>(step) : -static_cast<long long>(step));
            IncrementType = step > 0 ? 1 : 2;
            if (Count == 0) Count = 1;
        }
    }
    if (count > 0) Count = count;
    lifetimeCounter_ = 0;
    stepCounter_ = 0;
    SaveForNextPage();
    return 0;
}

void TVar::AllocHistory(int labels) {
    const size_t slotCount = static_cast<size_t>(std::max(labels, 0)) + 1;
    try {
        valueHistory_.assign(slotCount, std::string());
        counterHistory_.assign(slotCount, 0);
        input_->AllocHistory(labels);
        output_->AllocHistory(labels);
    } catch (const std::bad_alloc&) {
        throw TXOwl(TextOutOfMemory);
    }
}

void TVar::SaveValue(int index) {
    if (index < 0 || static_cast<size_t>(index) >= valueHistory_.size()) return;
    valueHistory_[index] = Value;
    counterHistory_[index] = stepCounter_;
    input_->SaveState(index);
    output_->SaveState(index);
}

void TVar::RestoreValue(int index) {
    if (index < 0 || static_cast<size_t>(index) >= valueHistory_.size()) return;
    Value = valueHistory_[index];
    stepCounter_ = counterHistory_[index];
    input_->RestoreState(index);
    output_->RestoreState(index);
}

// ---------------------------------------------------------------- use

bool TVar::IsUsed(bool any) const {
    if (UseCount > 0) return true;
    if (VarQuantity && label_) {
        const TProductionInfo* production = label_->GetProduction();
        if (label_->IsEvaluating() || (production && production->GetQuantityMode() == 2)) return true;
    }
    if (functions_.empty()) return false;
    if (any) return true;
    for (const TOperator* function : functions_) {
        if (function->DependsOnInputs() && function->IsUsed(false)) return true;
    }
    return false;
}

bool TVar::IsUnreferenced() const {
    if (!label_) return true;
    if (label_->IsVarShownByObject(ID)) return false;
    for (const TOperator* function : label_->GetFunctions()) {
        if (function->IsUsed(false) && function->HasInput(this)) return false;
    }
    return true;
}

TOperator* TVar::GetSourceFunction() const {
    if (!label_ || (InputType != FunctionResult && InputType != DatabaseField && InputType != FunctionOnly)) {
        return nullptr;
    }
    for (TOperator* function : label_->GetFunctions()) {
        if (function->HasOutput(this)) return function;
    }
    return nullptr;
}

namespace {

// The walks below follow variables through functions; a label file may close a
// loop, so each walk visits a variable or a function once.
bool DependsOnWalk(const TVar* var, const TVar* other, std::set<const TVar*>& seen) {
    if (!seen.insert(var).second) return false;
    const TOperator* source = var->GetSourceFunction();
    if (!source) return false;
    for (const TVar* input : source->Inputs) {
        if (input->ID == other->ID || DependsOnWalk(input, other, seen)) return true;
    }
    return false;
}

bool DownstreamWalk(const TVar* var, const TOperator* function, std::set<const TOperator*>& seen) {
    if (!seen.insert(function).second) return false;
    for (const TVar* output : function->Outputs) {
        if (output->ID == var->ID) return true;
        for (const TOperator* reader : output->GetFunctions()) {
            if (DownstreamWalk(var, reader, seen)) return true;
        }
    }
    return false;
}

}  // namespace

bool TVar::DependsOn(const TVar* other) const {
    std::set<const TVar*> seen;
    return other && DependsOnWalk(this, other, seen);
}

bool TVar::IsDownstreamOf(const TOperator* function) const {
    std::set<const TOperator*> seen;
    return function && DownstreamWalk(this, function, seen);
}

// ---------------------------------------------------------------- dialog, entry, properties

void TVar::FillPromptDefaults(TVarDialogXfer& xfer) {
    xfer.DefaultType = 0;
    xfer.DefaultValue.clear();
    xfer.Dynamic = false;
    xfer.Required = false;
    xfer.Prompt.clear();
    xfer.PromptTypeChoice = 1;  // prompt type 0
    xfer.Lifetime = 1;
}

void TVar::FillDialog(TVarDialogXfer& xfer) {
    xfer.Name = Name;
    xfer.Description = Description.substr(0, 255);
    xfer.LineLength = Multiline ? LineLength : Length;
    xfer.LineCount = Multiline ? nLines : 1;
    xfer.Multiline = Multiline;
    xfer.Wordwrap = Wordwrap;
    xfer.BreakLines = BreakLines;
    xfer.NoWrapping = !Wordwrap && !BreakLines;
    xfer.FixedLength = FixedLength;
    xfer.Quantity = VarQuantity;

    xfer.Kinds = {};
    xfer.KindLocked = InputType == DialogValue || InputType == FunctionResult || InputType == DatabaseField;
    if (xfer.KindLocked) {
        const int text = InputType == DialogValue ? 7527 : InputType == FunctionResult ? 7528 : 7529;
        xfer.Kinds.Add(LoadResString(text), InputType);
    } else {
        xfer.Kinds.Add(LoadResString(TextKindFirst), Prompted);
        xfer.Kinds.Add(LoadResString(TextKindFirst + 1), ComputerClock);
        if (label_ && label_->PrinterHasClock()) xfer.Kinds.Add(LoadResString(TextKindFirst + 2), PrinterClock);
        if (xfer.OfferKind4 == -1) xfer.Kinds.Add(LoadResString(TextKindFirst + 3), DialogValue);
    }
    xfer.Kinds.SelectValue(InputType);
    if (xfer.Kinds.Selected < 0) xfer.Kinds.Selected = 0;

    xfer.Formats = {};
    xfer.FormatList = label_ ? label_->GetFormats() : ApplicationFormats();
    for (size_t i = 0; i < xfer.FormatList.size(); ++i) {
        xfer.Formats.Add(xfer.FormatList[i]->Name, static_cast<int>(i));
        if (xfer.FormatList[i] == format_) xfer.Formats.Selected = static_cast<int>(i);
    }
    if (xfer.Formats.Selected < 0 && !xfer.FormatList.empty()) xfer.Formats.Selected = 0;

    xfer.Justification = {};
    for (int j = 0; j < 4; ++j) xfer.Justification.Add(LoadResString(TextJustificationFirst + j), j);
    xfer.Justification.SelectValue(Justification);
    xfer.PadCharacter = static_cast<char>(PadCharacter);
    xfer.HasMinValue = HasMinValue;
    xfer.MinValue = MinValue.substr(0, 255);
    xfer.HasMaxValue = HasMaxValue;
    xfer.MaxValue = MaxValue.substr(0, 255);
    xfer.Prefix = Prefix;
    xfer.Suffix = Suffix;

    const int noneOrDirection = IncrementType == 3 ? 0 : IncrementType;
    xfer.NumberDirection = noneOrDirection;
    xfer.NumberCount = Count;
    xfer.NumberStep = Step.StepInt;
    xfer.RollOver = RollOver;
    xfer.DateDirection = IncrementType;
    xfer.DateCount = Count;
    xfer.Days = Step.StepDay;
    xfer.Months = Step.StepMon;
    xfer.Years = Step.StepYear;
    xfer.TimeDirection = noneOrDirection;
    xfer.TimeCount = Count;
    xfer.Seconds = Step.StepSec;
    xfer.Minutes = Step.StepMin;
    xfer.Hours = Step.StepHour;

    xfer.PictureTypes = {};
    const TFormat& format = format_ ? *format_ : FallbackFormat();
    for (int type = TPicture::Plain; type <= TPicture::Binary; ++type) {
        if (format.AllowsPictureType(type)) xfer.PictureTypes.Add(LoadResString(TextPictureTypeFirst + type), type);
    }
    xfer.PictureTypes.SelectValue(input_->GetType());

    xfer.InputPictures = {};
    input_->FillPictureList(xfer.InputPictures.Items, false, label_, false);
    xfer.InputPictures.Text = input_->GetText();
    xfer.OutputPictures = {};
    output_->FillPictureList(xfer.OutputPictures.Items, InputType == PrinterClock, label_, true);
    xfer.OutputPictures.Text = output_->GetText();
    for (TComboData* list : {&xfer.InputPictures, &xfer.OutputPictures}) {
        const auto it = std::find(list->Items.begin(), list->Items.end(), list->Text);
        list->Selected = it == list->Items.end() ? -1 : static_cast<int>(it - list->Items.begin());
    }

    xfer.Placement = {};
    static const char* const placements[] = {"$1", "1$", "$ 1", "1 $"};
    for (int p = 0; p < 4; ++p) xfer.Placement.Add(placements[p], p);
    if (const auto* money = dynamic_cast<const TMoneyPicture*>(input_.get())) {
        xfer.CurrencySymbol = money->GetSymbol();
        xfer.Placement.SelectValue(money->GetPlacement());
    } else {
        xfer.CurrencySymbol.clear();
        xfer.Placement.Selected = 0;
    }
    xfer.Value = InputType == DialogValue ? Value : std::string();
    FillPromptDefaults(xfer);
}

int TVar::ReadDialog(TVarDialogXfer& xfer) {
    // A person's entry must fit the label file's 16-bit numbers (and bytes for the
    // time steps); the variable stays as it was when one does not.
    const long long computedLength = static_cast<long long>(xfer.LineCount) * (xfer.LineLength + 2) - 2;
    const int format = [&] {
        const int index = xfer.Formats.SelectedValue(-1);
        return index >= 0 && static_cast<size_t>(index) < xfer.FormatList.size() && xfer.FormatList[index]
                   ? xfer.FormatList[index]->ID
                   : 0;
    }();
    if (const int result = CheckDialogRanges(xfer, format, computedLength)) return result;

    Name = xfer.Name.substr(0, MaxNameLength);
    Description = xfer.Description.substr(0, 255);
    if (xfer.Multiline) {
        LineLength = xfer.LineLength;
        nLines = xfer.LineCount;
        Length = static_cast<int>(computedLength);
    } else {
        Length = LineLength = xfer.LineLength;
        nLines = 1;
    }
    Multiline = xfer.Multiline;
    Wordwrap = xfer.Wordwrap;
    BreakLines = xfer.BreakLines;
    FixedLength = xfer.FixedLength;
    VarQuantity = xfer.Quantity;
    Lifetime = -1;
    InputType = xfer.Kinds.SelectedValue(InputType);

    const int formatIndex = xfer.Formats.SelectedValue(-1);
    if (formatIndex >= 0 && static_cast<size_t>(formatIndex) < xfer.FormatList.size()) {
        SetFormat(xfer.FormatList[formatIndex]);
    }
    Justification = xfer.Justification.SelectedValue(Justification);
    PadCharacter = static_cast<unsigned char>(xfer.PadCharacter);
    HasMinValue = xfer.HasMinValue;
    MinValue = xfer.MinValue.substr(0, 255);
    HasMaxValue = xfer.HasMaxValue;
    MaxValue = xfer.MaxValue.substr(0, 255);
    Prefix = xfer.Prefix;
    Suffix = xfer.Suffix;

    ReadDialogStep(xfer, format);
    ReadDialogPictures(xfer);
    return 0;
}

// The entries that must fit the binary form; TextRange with the bounds on the error
// stack for the first that does not.
int TVar::CheckDialogRanges(const TVarDialogXfer& xfer, int format, long long computedLength) {
    struct Entry {
        long long value;
        int min, max;
    };
    std::vector<Entry> entries = {{xfer.LineLength, Int16Min, Int16Max}, {xfer.LineCount, Int16Min, Int16Max}};
    if (xfer.Multiline) entries.push_back({computedLength, Int16Min, Int16Max});
    if (format == TFormat::DateId) {
        entries.insert(entries.end(), {{xfer.DateCount, Int16Min, Int16Max},
                                       {xfer.Days, 0, Int16Max},
                                       {xfer.Months, 0, Int16Max},
                                       {xfer.Years, Int16Min, Int16Max}});
    } else if (format == TFormat::TimeId) {
        entries.insert(entries.end(), {{xfer.TimeCount, Int16Min, Int16Max},
                                       {xfer.Seconds, 0, 255},
                                       {xfer.Minutes, 0, 255},
                                       {xfer.Hours, 0, 255}});
    } else {
        entries.insert(entries.end(), {{xfer.NumberCount, Int16Min, Int16Max}, {xfer.NumberStep, Int16Min, Int16Max}});
    }
    for (const Entry& entry : entries) {
        if (entry.value < entry.min || entry.value > entry.max) {
            ErrorStack().SetMessage(FormatText(LoadResString(TextRange), {entry.min, entry.max}));
            return TextRange;
        }
    }
    return 0;
}

// The increment of the chosen format's page: date, time, or number and text.
void TVar::ReadDialogStep(const TVarDialogXfer& xfer, int format) {
    if (format == TFormat::DateId) {
        IncrementType = std::clamp(xfer.DateDirection, 0, 3);
        Count = xfer.DateCount;
        Step.StepKind = TVarStep::DateKind;
        Step.StepDay = xfer.Days;
        Step.StepMon = xfer.Months;
        Step.StepYear = xfer.Years;
        RollOver = false;
    } else if (format == TFormat::TimeId) {
        IncrementType = std::clamp(xfer.TimeDirection, 0, 2);
        Count = xfer.TimeCount;
        Step.StepKind = TVarStep::TimeKind;
        Step.StepSec = static_cast<uint8_t>(xfer.Seconds);
        Step.StepMin = static_cast<uint8_t>(xfer.Minutes);
        Step.StepHour = static_cast<uint8_t>(xfer.Hours);
        RollOver = false;
    } else {
        IncrementType = std::clamp(xfer.NumberDirection, 0, 2);
        Count = xfer.NumberCount;
        Step.StepKind = TVarStep::NumberOrText;
        Step.StepInt = xfer.NumberStep;
        RollOver = xfer.RollOver;
    }
}

// The pictures, made anew when the type changes, with the currency's symbol and place.
void TVar::ReadDialogPictures(const TVarDialogXfer& xfer) {
    const int type = xfer.PictureTypes.SelectedValue(input_->GetType());
    if (type != input_->GetType()) {
        input_ = TPicture::Create(type);
        output_ = TPicture::Create(type);
    }
    input_->SetText(xfer.InputPictures.Text);
    output_->SetText(xfer.OutputPictures.Text);
    input_->AutoFill = false;
    output_->AutoFill = false;
    for (TPicture* picture : {input_.get(), output_.get()}) {
        if (auto* money = dynamic_cast<TMoneyPicture*>(picture)) {
            money->SetSymbol(xfer.CurrencySymbol);
            money->SetPlacement(xfer.Placement.SelectedValue(0));
        }
    }
}

std::unique_ptr<TValidator> TVar::MakeEditValidator(TValidatorEdit* edit) const {
    if (auto validator = input_->MakeEditValidator()) return validator;
    if (!format_) {
        TCharSet all;
        all.AddRange(1, 255);
        return std::make_unique<TFilterValidator>(all);
    }
    if (nLines < 2 || Wordwrap || BreakLines) {
        const int lineLength = nLines <= 0 || LineLength <= 0 ? Length : LineLength;
        return format_->MakeVarValidator(edit, std::max(nLines, 1), lineLength, Wordwrap);
    }
    return format_->MakeFilterValidator(true, true);
}

std::string TVar::GetProperty(const std::string& name) const {
    const auto number = [](long long v) { return std::to_string(v); };
    if (name == "Name") return Name;
    if (name == "ID") return number(ID);
    if (name == "InputType") return number(InputType == FromOutside ? savedInputType_ : InputType);
    if (name == "Used") return Flag(IsUsed(false));
    if (name == "VarQuantity") return Flag(VarQuantity);
    if (name == "Description") return Description;
    if (name == "Prefix") return Prefix;
    if (name == "Suffix") return Suffix;
    if (name == "Length") return number(Length);
    if (name == "FixedLength") return Flag(FixedLength);
    if (name == "MultiLine") return Flag(Multiline);
    if (name == "LineCount") return number(nLines);
    if (name == "LineLength") return number(LineLength);
    if (name == "FormatID") return number(FormatID);
    if (name == "Justification") return number(Justification);
    if (name == "PadChar") return std::string(1, static_cast<char>(PadCharacter));
    if (name == "WordWrap") return Flag(Wordwrap);
    if (name == "BreakLines") return Flag(BreakLines);
    if (name == "MinValue") return MinValue;
    if (name == "MaxValue") return MaxValue;
    if (name == "HasMinValue") return Flag(HasMinValue);
    if (name == "HasMaxValue") return Flag(HasMaxValue);
    if (name == "InputPicture") return input_->GetText();
    if (name == "OutputPicture") return output_->GetText();
    if (name == "PictureType") return number(input_->GetType());
    return {};
}
