// Variable values on the label outside a print run: the data preview, the
// propagation of a changed value through the functions that read it, values set by
// name, the questions the print and download paths ask, and format re-binding.
#include <algorithm>
#include <cctype>
#include <utility>

#include "TBarcode.h"
#include "TGraphics.h"
#include "TLabel.h"
#include "TLabelView.h"
#include "TObject.h"
#include "TText.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "printing/TBSModule.h"
#include "label_modes.h"
#include "variables/TFormat.h"
#include "variables/TOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TSeekOperator.h"
#include "variables/TVar.h"
#include "variables/levels.h"
#include "variables/modes.h"

namespace {

constexpr int ErrorNoSuchVariable = 1140;
constexpr int SelectionInflate = 6;
constexpr int OwnFormatFirst = 1000, OwnFormatLast = 1999;

// Download obstacles.
constexpr int DownloadFunction = 1198;
constexpr int DownloadVariableKind = 1199;
constexpr int DownloadLifetime = 1250;
constexpr int DownloadPrompts = 1251;
constexpr int DownloadPicture = 1253;
constexpr int DownloadText = 1254;
constexpr int DownloadMultiline = 1255;
constexpr int DownloadBarcode = 1256;
constexpr int DownloadStoredPicture = 1266;
constexpr uint8_t CopiesStoresPictures = 4;

// Upper case without blanks at either end, as variable names are matched.
std::string NameKey(const char* name) {
    std::string key = name ? name : "";
    const size_t first = key.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    key = key.substr(first, key.find_last_not_of(' ') - first + 1);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return key;
}

// What an object shows of the variable in the designer: its designer text, nothing for a
// variable without length.
std::string DesignerText(TVar& var) {
    std::string text;
    if (var.Length != 0) var.GetDisplayText(text, false, false);
    return text;
}

// One run of a function in the preview; a failure empties its outputs and the error
// detail is dropped, since the preview shows no messages.
void PreviewRun(TOperator& function) {
    if (function.BeginRun(1) != 0 || function.Evaluate() != 0)
        for (TVar* output : function.Outputs) output->SetText("");
    ErrorStack().Clear();
}

// Binds a variable or an object to its format again after the label's own formats
// changed: a stale own format falls back to format 0.
template <class Rebind>
void RebindFormat(int& formatId, TFormat* bound, const TLabel& label, Rebind rebind) {
    if (!bound || formatId > OwnFormatFirst - 1) {
        TFormat* format = label.FindFormat(formatId);
        if (!format && formatId > OwnFormatFirst - 1) {
            formatId = 0;
            format = label.FindFormat(0);
        }
        rebind(format);
    }
}

}  // namespace

void TLabel::EnterDataPreview() {
    evaluating_ = true;
    for (TVar* var : variables_) {
        std::string sample;
        if (var->InputType == TVar::Prompted) {
            const auto* prompt = dynamic_cast<const TPromptVar*>(var);
            if (prompt && prompt->DefaultType != TPromptVar::NoDefault) sample = prompt->DefaultValue;
        } else if (var->InputType == TVar::FromOutside) {
            sample = var->Value;
        }
        var->SetText(sample);
    }
    const int levels = ComputeFunctionLevels(variables_, functions_);
    for (int level = 1; level <= levels; ++level)
        for (TOperator* function : functions_)
            if (function->Level == level && function->IsUsed(false)) PreviewRun(*function);
    evaluating_ = false;
}

void TLabel::LeaveDataPreview() {
    for (TOperator* function : functions_) function->EndRun();
}

void TLabel::UpdateVariableValues(TOperator* changed, bool evaluate, bool check) {
    if (IsInDataPreview() && !IsDataPreviewMode())
        LeaveDataPreview();
    else if (!IsInDataPreview() && IsDataPreviewMode())
        EnterDataPreview();
    previewState_ = DeskTop().VariableViewMode;

    if (IsDataPreviewMode() && changed) {
        evaluating_ = true;
        if (evaluate) {
            changed->EndRun();
            PreviewRun(*changed);
        }
        evaluating_ = false;
        for (TVar* output : changed->Outputs)
            for (TOperator* reader : output->GetFunctions()) UpdateVariableValues(reader, true, true);
    }

    TBSModule* engine = GetBarcodeModule();
    if (engine) engine->StartPrinterCache(&Printer);
    const auto show = [&](TVar* var) {
        const std::string text = DesignerText(*var);
        evaluating_ = true;
        // A view's refresh of every variable leaves what an object was designed with.
        showVarIn(*var, text, changed == nullptr);
        evaluating_ = false;
    };
    if (changed) {
        for (TVar* output : changed->Outputs) show(output);
    } else {
        for (TVar* var : variables_) show(var);
    }
    if (engine) engine->EndPrinterCache(&Printer);
    if (check) checkStatuses();
}

void TLabel::ShowValuesIn(const std::vector<TObject*>& objects) {
    TBSModule* engine = GetBarcodeModule();
    if (engine) engine->StartPrinterCache(&Printer);
    for (TObject* object : objects) {
        if (!object->Var || HoldsOwnDesign(*object)) continue;
        // Without contents of its own it shows its variable, which a save leaves out again.
        if (const std::string* contents = object->GetContents(); window_ && contents && contents->empty())
            object->ContentsLeftOut = true;
        const std::string text = DesignerText(*object->Var);
        evaluating_ = true;
        ShowValueIn(*object, text);
        evaluating_ = false;
    }
    if (engine) engine->EndPrinterCache(&Printer);
}

void TLabel::ShowValuesAfterPrint() {
    if (!IsDataPreviewMode()) {
        checkStatuses();
        return;
    }
    // The print ran the functions for its own labels: the preview runs them anew.
    SetPreviewState(0);
    UpdateVariableValues(nullptr, true, true);
}

void TLabel::ShowVarInObjects(const TVar& var, const std::string& text) { showVarIn(var, text, false); }

void TLabel::showVarIn(const TVar& var, const std::string& text, bool keepDesigns) {
    for (TObject* object : objects_) {
        if (object->Var != &var || (keepDesigns && HoldsOwnDesign(*object))) continue;
        const TRect before = object->GetWindowRect();
        ShowValueIn(*object, text);
        if (window_) {
            window_->InvalidateRect(before.InflatedBy(SelectionInflate, SelectionInflate));
            window_->InvalidateRect(object->GetWindowRect().InflatedBy(SelectionInflate, SelectionInflate));
        }
    }
}

void TLabel::ShowValueIn(TObject& object, const std::string& text) {
    const std::string* contents = object.GetContents();
    if (IsDataPreviewMode()) {
        if (contents && !object.ContentsLeftOut && !object.KeptDesign) object.KeptDesign = *contents;
        object.SetValue(text, -1, -1);
        return;
    }
    const std::string design = object.KeptDesign ? *std::exchange(object.KeptDesign, std::nullopt) : std::string();
    object.SetValue(design.empty() ? text : design, -1, -1);
}

bool TLabel::HoldsOwnDesign(TObject& object) const {
    const std::string* contents = object.GetContents();
    return !IsDataPreviewMode() && !object.KeptDesign && !object.ContentsLeftOut && contents && !contents->empty();
}

int TLabel::SetVariableValue(const char* name, const char* value, int first, int second) {
    const std::string key = NameKey(name);
    for (TVar* var : variables_) {
        if (NameKey(var->Name.c_str()) != key) continue;
        const int result = var->SetValueFromCommand(value ? value : "", first, second);
        if (result != 0) ErrorStack().PushObject(var);
        return result;
    }
    return ErrorNoSuchVariable;
}

bool TLabel::AllPromptVarsOnLabel() {
    for (TVar* var : variables_) {
        const auto* prompt = dynamic_cast<const TPromptVar*>(var);
        if (!var->IsUsed(false) || var->InputType != TVar::Prompted || !prompt ||
            prompt->DefaultType == TPromptVar::FixedDefault)
            continue;
        const bool shown = std::any_of(objects_.begin(), objects_.end(), [var](const TObject* object) {
            return object->Kind == TObject::KindText && object->Var == var;
        });
        if (!shown) return false;
    }
    return true;
}

void TLabel::MarkModified() {
    if (window_) window_->MarkModified();
}

bool TLabel::IsPromptFree() {
    for (TVar* var : variables_) {
        const auto* prompt = dynamic_cast<const TPromptVar*>(var);
        if (prompt && var->IsUsed(false) && var->InputType == TVar::Prompted &&
            prompt->DefaultType != TPromptVar::FixedDefault && (prompt->PromptType == 1 || prompt->PromptType == 2))
            return false;
    }
    for (TOperator* function : functions_) {
        const auto* lookup = dynamic_cast<const TSeekOperator*>(function);
        if (!lookup || function->OperatorKind != TOperator::DatabaseLookup || !function->IsUsed(false)) continue;
        if ((function->Lifetime == 1 || function->Lifetime == 2) &&
            (lookup->SeekType == TSeekOperator::PickedRecords || function->GetScaledLifetime(1) > 0))
            return false;
    }
    return true;
}

void TLabel::UpdateFormats(const std::vector<TFormat*>& formats) {
    if (formats_.empty()) formats_ = ApplicationFormats();
    std::erase_if(formats_, [](TFormat* format) {
        if (format->ID < OwnFormatFirst || format->ID > OwnFormatLast) return false;
        delete format;
        return true;
    });
    formats_.insert(formats_.end(), formats.begin(), formats.end());

    for (TVar* var : variables_) {
        int id = var->FormatID;
        RebindFormat(id, var->GetFormat(), *this, [&](TFormat* format) {
            var->SetFormat(format);
            var->FormatID = format ? format->ID : id;
        });
    }
    for (TObject* object : objects_) {
        RebindFormat(object->FormatID, object->Format, *this, [&](TFormat* format) { object->Format = format; });
        TVar* var = object->Var;
        if (var && (var->InputType == TVar::ComputerClock || var->InputType == TVar::PrinterClock)) {
            std::string text;
            var->GetDisplayText(text, false, false);
            object->UpdateContents();
            // Shown as every value is shown: a design of its own stays its design.
            if (!HoldsOwnDesign(*object)) ShowValueIn(*object, text);
        }
    }
}

void TLabel::ClearPictureFileNames() {
    for (TObject* object : objects_) {
        auto* picture = dynamic_cast<TGraphics*>(object);
        if (picture && !object->Var && picture->GFormat != 2) picture->FileName.clear();
    }
}

int TLabel::CheckForDownload(bool checkPictures) {
    for (TOperator* function : functions_)
        if (function->IsUsed(false)) return DownloadFunction;
    for (TVar* var : variables_) {
        if (!var->IsUsed(false)) continue;
        if (var->InputType != TVar::Prompted && var->InputType != TVar::PrinterClock &&
            var->InputType != TVar::FunctionResult)
            return DownloadVariableKind;
        if (var->Multiline) return DownloadMultiline;
        if (var->GetLifetimeLabels(1) > 0) return DownloadLifetime;
    }
    if (!PlanPrinterPrompts()) return DownloadPrompts;
    const bool storesPictures = (Visor.GetCopiesInfo().Flags & CopiesStoresPictures) != 0;
    for (TObject* object : objects_) {
        if (checkPictures && !storesPictures && object->GetPrintKind() == TObject::KindPicture)
            return DownloadStoredPicture;
        if (!object->Var) continue;
        if (object->Kind == TObject::KindPicture) return DownloadPicture;
        if (const auto* text = dynamic_cast<const TText*>(object); text && !text->IsVordFont) return DownloadText;
        if (const auto* barcode = dynamic_cast<const TBarcode*>(object);
            barcode && (!barcode->BarcodeData.PrnDoIt || barcode->BarcodeData.ForceGraphicsPrint))
            return DownloadBarcode;
    }
    return 0;
}
