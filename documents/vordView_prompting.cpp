// On-label prompting: the values of a print run's prompted variables typed straight
// into their text objects on the label (mouse mode 19), one variable after the other.
#include "vordView.h"

#include "TProduction.h"

#include "services/TVordError.h"
#include "services/messages.h"
#include "label/TInPlaceEditor.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "variables/TOperator.h"
#include "variables/TPromptVar.h"

#include "platform/message_service.h"

namespace {

TPromptVar* asPrompted(TVar* var) {
    auto* prompted = dynamic_cast<TPromptVar*>(var);
    return prompted && var->IsUsed(false) && var->InputType == TVar::Prompted ? prompted : nullptr;
}

}  // namespace

void vordView::BeginLabelPrompting(TProduction& run) {
    TLabel* label = Label();
    if (!label) {
        PromptResult = TLabelPrompting::EndedByEscape;
        return;
    }
    ZoomToLabel();
    PromptResult = TLabelPrompting::Prompting;
    SetMode(ModePrompting);
    setFocus(Qt::OtherFocusReason);
    PromptVariables.clear();
    PromptRun = &run;

    for (TVar* var : label->GetVariables()) {
        TPromptVar* prompted = asPrompted(var);
        if (!prompted || !run.IsDueForEntry(*var) || var->IsChangedElsewhere()) continue;
        if (prompted->DefaultType == TPromptVar::NoDefault) {
            var->SetValueGiven(false);
        } else {
            if (prompted->DefaultType == TPromptVar::OfferedDefault) var->SetValueGiven(true);
            std::string start;
            if (!prompted->DynamicValue || var->GetPrintText(start) != 0) start = prompted->DefaultValue;
            var->SetText(start);
        }
        if (prompted->DefaultType != TPromptVar::FixedDefault)
            PromptVariables.push_back(var);
        else
            ShowPrintedValue(var);
    }
    for (TVar* var : PromptVariables)
        if (TText* text = ShowPrintedValue(var)) text->BeingPrompted = true;

    PromptCursor = 0;
    EndPromptEditor();
    // With nobody at the screen, or no editor to type with, the values are taken as they stand.
    if (platform::IsUnattended() || !EditorFactory()) {
        EndPrompting(TLabelPrompting::AllConfirmed);
        return;
    }
    EditCurrentPrompt();
}

// Unlike the design editor's end, the view stays in mode 19.
void vordView::EndPromptEditor() {
    TLabel* label = Label();
    if (!label || !label->GetInPlaceEditor()) return;
    if (TObject* object = label->GetInPlaceEditor()->GetObject()) InvalidateObject(object);
    label->SetInPlaceEditor(nullptr);
}

TText* vordView::ShowPrintedValue(TVar* var) {
    TText* text = FindPromptObject(var);
    if (!text) return nullptr;
    std::string shown;
    var->GetPrintText(shown);
    text->SetValue(shown, -1, -1);
    InvalidateObject(text);
    return text;
}

int vordView::GetPromptResult() const { return PromptResult; }

void vordView::EditCurrentPrompt() {
    TLabel* label = Label();
    if (!label || PromptVariables.empty()) return;
    if (PromptCursor >= PromptVariables.size()) PromptCursor = 0;
    TVar* var = PromptVariables[PromptCursor];
    if (TText* text = FindPromptObject(var); text && EditorFactory()) {
        if (std::unique_ptr<TInPlaceEditor> editor = EditorFactory()(*label, *text, 1, false)) {
            label->SetInPlaceEditor(std::move(editor));
            text->SetValue(var->Value, -1, -1);
            TInPlaceEditor* started = label->GetInPlaceEditor();
            started->RefreshLines();
            started->ShowCursor();
            InvalidateObject(text);
        }
    }
    label->UpdateStatus(true);
}

bool vordView::AcceptPromptValue(TObject& edited) {
    TLabel* label = Label();
    TVar* var = edited.Var;
    auto* text = dynamic_cast<TText*>(&edited);
    if (!label || !var || !text) return true;
    std::string value = text->Contents;
    auto* prompted = dynamic_cast<TPromptVar*>(var);
    if (!value.empty()) {
        if (const int error = var->Validate(value)) {
            ErrorStack().SetSubject(var);
            ShowMessageById(this, error);
            return false;
        }
    }
    if (!value.empty() || (prompted && !prompted->ValueRequired)) {
        var->SetValueGiven(true);
        if (const int error = var->SetText(value)) {
            ErrorStack().SetSubject(var);
            ShowMessageById(this, error);
            return false;
        }
        std::string shown;
        var->GetPrintText(shown);
        for (TObject* object : label->GetObjects()) {
            if (object == &edited || object->Var != var) continue;
            InvalidateObject(object);
            const bool taken = object->SetValue(shown, -1, -1) != 0;
            InvalidateObject(object);
            if (!taken) {
                ShowMessageById(this, TProduction::ErrorValueRefused);
                return false;
            }
        }
    }
    return true;
}

bool vordView::CheckPromptsComplete() {
    TLabel* label = Label();
    if (!label) return true;
    for (TVar* var : label->GetVariables()) {
        const TPromptVar* prompted = asPrompted(var);
        if (prompted && !var->IsValueGiven() && prompted->ValueRequired) {
            ShowMessageById(this, TextPromptMissing);
            return false;
        }
    }
    for (TOperator* function : label->GetFunctions()) function->Evaluated = false;
    return true;
}

bool vordView::EvaluateTypedValues() {
    if (!PromptRun) return true;
    const int result = PromptRun->EvaluateTypedValues();
    if (result == 0) return true;
    // The function's own message follows as the detail.
    if (result > 0) ErrorStack().PushNumber(result);
    ShowMessageById(this, TextTypedValuesFail);
    return false;
}

TText* vordView::FindPromptObject(TVar* var) const {
    TLabel* label = Label();
    if (!label) return nullptr;
    TText* found = nullptr;
    for (TObject* object : label->GetObjects()) {
        auto* text = dynamic_cast<TText*>(object);
        if (!text || object->Kind != TObject::KindText || object->Var != var) continue;
        // The largest font wins; among equal sizes the first in the label's order.
        if (!found || text->PtSizeY > found->PtSizeY) found = text;
    }
    return found;
}

void vordView::ClearPromptMarks() {
    if (TLabel* label = Label())
        for (TObject* object : label->GetObjects())
            if (auto* text = dynamic_cast<TText*>(object)) text->BeingPrompted = false;
    SetStatusText(std::string());
}

void vordView::EndPrompting(int result) {
    EndPromptEditor();
    PromptVariables.clear();
    PromptRun = nullptr;
    PromptCursor = 0;
    PromptResult = result;
    ClearPromptMarks();
    RestoreMouseMode();
    Invalidate();
}

bool vordView::AcceptCurrentPrompt() {
    TLabel* label = Label();
    TInPlaceEditor* editor = label ? label->GetInPlaceEditor() : nullptr;
    TObject* object = editor ? editor->GetObject() : nullptr;
    return !object || AcceptPromptValue(*object);
}

void vordView::PromptKey(int result) {
    switch (result) {
        case PromptEscape: EndPrompting(TLabelPrompting::EndedByEscape); return;
        case PromptCtrlEnd: EndPrompting(TLabelPrompting::EndedByCtrlEnd); return;
        case PromptConfirm:
            if (!AcceptCurrentPrompt()) return;
            EndPromptEditor();
            if (CheckPromptsComplete()) {
                if (EvaluateTypedValues()) {
                    EndPrompting(TLabelPrompting::AllConfirmed);
                    return;
                }
                EditCurrentPrompt();
                return;
            }
            // Editing goes on at the first entry still missing.
            for (size_t i = 0; i < PromptVariables.size(); ++i) {
                const auto* prompted = dynamic_cast<const TPromptVar*>(PromptVariables[i]);
                if (prompted && !prompted->IsValueGiven() && prompted->ValueRequired) {
                    PromptCursor = i;
                    break;
                }
            }
            EditCurrentPrompt();
            return;
        case PromptNext:
        case PromptPrevious:
            if (!AcceptCurrentPrompt()) return;
            EndPromptEditor();
            if (result == PromptNext)
                ++PromptCursor;
            else
                PromptCursor = (PromptCursor == 0 ? PromptVariables.size() : PromptCursor) - 1;
            EditCurrentPrompt();
            return;
        default: return;
    }
}

void vordView::PromptClick(const TPoint& at) {
    TLabel* label = Label();
    if (!label) return;
    TObject* object = label->ObjectAt(at);
    if (!object || object->Kind != TObject::KindText || !asPrompted(object->Var)) return;
    for (size_t i = 0; i < PromptVariables.size(); ++i) {
        if (FindPromptObject(PromptVariables[i]) != object) continue;
        if (!AcceptCurrentPrompt()) return;
        EndPromptEditor();
        PromptCursor = i;
        EditCurrentPrompt();
        if (TInPlaceEditor* editor = label->GetInPlaceEditor())
            editor->SetCaretFromPoint(label->GetScreenScale().DeviceToLabelPoint(at.x, at.y));
        return;
    }
}
