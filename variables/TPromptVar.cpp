#include "variables/TPromptVar.h"

#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "controls/message_ids.h"
#include "variables/TLabelContext.h"
#include "variables/TVarDialogXfer.h"
#include "variables/modes.h"

#include <algorithm>

TPromptVar::TPromptVar(TLabelContext* label) : TVar(label) { InputType = Prompted; }

TPromptVar::TPromptVar(TLabelContext* label, int id) : TVar(label, id) {}

TPromptVar::TPromptVar(const TVar& other) : TVar(other) {
    InputType = Prompted;
    if (const auto* prompt = dynamic_cast<const TPromptVar*>(&other)) {
        Prompt = prompt->Prompt;
        PromptType = prompt->PromptType;
        DefaultValue = prompt->DefaultValue;
        DefaultType = prompt->DefaultType;
        DynamicValue = prompt->DynamicValue;
        ValueRequired = prompt->ValueRequired;
    }
}

bool TPromptVar::Read(TIO& io) {
    if (!TVar::Read(io)) return false;
    io.Read(Prompt);
    io.Read(PromptType);
    io.Read(DefaultValue);
    io.Read(DefaultType);
    io.Read(DynamicValue);
    const int version = GetLabel() ? GetLabel()->GetVersion() : CurrentVersion;
    if (ReadsField(io, version >= 17)) io.Read(ValueRequired);
    // A prompted variable never keeps a label count from the file.
    if (Lifetime > 0) Lifetime = -1;
    return true;
}

bool TPromptVar::Write(TIO& io) {
    if (!TVar::Write(io)) return false;
    io.Write(Prompt);
    io.Write(PromptType);
    io.Write(DefaultValue);
    io.Write(DefaultType);
    io.Write(DynamicValue);
    const int version = GetLabel() ? GetLabel()->GetVersion() : CurrentVersion;
    if (version >= 17) io.Write(ValueRequired);
    return true;
}

std::string TPromptVar::Decorated(const std::string& value) const {
    std::string out = Prefix + Formatted(value) + Suffix;
    WrapLines(out);
    return out;
}

void TPromptVar::GetDisplayText(std::string& out, bool showFixed, bool showValue) {
    const bool showing = showValue || IsDataPreviewMode();
    if (DefaultType == FixedDefault && showFixed) {
        out = Decorated(DefaultValue);
    } else if (showing && DefaultType != NoDefault && InputType != FromOutside) {
        out = Decorated(DefaultValue);
    } else if (Value.empty() || !showing) {
        TVar::GetDisplayText(out, showFixed, showValue);
    } else {
        out = Decorated(Value);
    }
}

int TPromptVar::BeginRun(int runMode) {
    if (const int result = TVar::BeginRun(runMode)) return result;
    if (InputType == FromOutside) {
        SetValueGiven(true);
        return 0;
    }
    if ((runMode == 1 || runMode == 3) && !ValueRequired) {
        Value.clear();
        SetValueGiven(true);
    }
    if (DefaultType == NoDefault) return 0;
    if (const int result = SetText(DefaultValue)) return result;
    if (DefaultType == FixedDefault) SetValueGiven(true);
    return 0;
}

int TPromptVar::ResetSaved() {
    if (DefaultType == OfferedDefault || DefaultType == FixedDefault) SavedValue.clear();
    return 0;
}

int TPromptVar::NextLifetime(int labels, int perLabel) {
    const int result = TVar::NextLifetime(labels, perLabel);
    // A fixed value comes back after each lifetime; one that fails keeps the old value. A
    // value given from outside holds for its own lifetime instead.
    if (result == 0 && InputType != FromOutside && DefaultType == FixedDefault && !DynamicValue &&
        GetLifetimeCounter() == 0 && Lifetime != -1) {
        SetText(DefaultValue);
    }
    return result;
}

void TPromptVar::FillDialog(TVarDialogXfer& xfer) {
    TVar::FillDialog(xfer);
    xfer.DefaultType = DefaultType;
    xfer.DefaultValue = DefaultValue.substr(0, 255);
    xfer.Dynamic = DynamicValue;
    xfer.Required = ValueRequired;
    xfer.Prompt = Prompt.substr(0, 255);
    const auto* order = std::find(std::begin(TVarDialogXfer::PromptTypeOrder), std::end(TVarDialogXfer::PromptTypeOrder),
                                  PromptType);
    xfer.PromptTypeChoice =
        order == std::end(TVarDialogXfer::PromptTypeOrder) ? 1 : static_cast<int>(order - TVarDialogXfer::PromptTypeOrder);
    xfer.Lifetime = Lifetime;
}

int TPromptVar::ReadDialog(TVarDialogXfer& xfer) {
    if (xfer.Lifetime < -32768 || xfer.Lifetime > 32767) {
        ErrorStack().SetMessage(FormatText(LoadResString(TextRange), {-32768, 32767}));
        return TextRange;
    }
    if (const int result = TVar::ReadDialog(xfer)) return result;
    DefaultType = std::clamp(xfer.DefaultType, 0, 2);
    DefaultValue = xfer.DefaultValue.substr(0, 255);
    DynamicValue = xfer.Dynamic;
    ValueRequired = xfer.Required;
    Prompt = xfer.Prompt.substr(0, 255);
    PromptType = TVarDialogXfer::PromptTypeOrder[std::clamp(xfer.PromptTypeChoice, 0, 2)];
    SetLifetimeFollowingQuantity(PromptType == 2);
    Lifetime = PromptType == 1 ? xfer.Lifetime : -1;
    return 0;
}

std::string TPromptVar::GetProperty(const std::string& name) const {
    const auto flag = [](bool value) { return std::string(value ? "TRUE" : "FALSE"); };
    if (name == "Prompt") return Prompt;
    if (name == "PromptType") return std::to_string(PromptType);
    if (name == "DefValue") return DefaultValue;
    if (name == "DefType") return std::to_string(DefaultType);
    if (name == "IsDynamic") return flag(DynamicValue);
    if (name == "IsRequired") return flag(ValueRequired);
    return TVar::GetProperty(name);
}
