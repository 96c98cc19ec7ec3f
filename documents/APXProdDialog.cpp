#include "APXProdDialog.h"

#include "TPrintRequest.h"
#include "TProdEdit.h"
#include "TProduction.h"

#include "services/messages.h"
#include "controls/widgets/TExNumEdit.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "variables/TOperator.h"
#include "variables/TPromptVar.h"
#include "variables/TValidator.h"

#include "platform/TCheckBox.h"
#include "platform/TStatic.h"
#include "platform/TValidator.h"
#include "platform/codepage.h"
#include "platform/message_service.h"

#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

// The rows check what is typed with the validator of the variable's format.
class FormatFilter : public platform::TValidator {
public:
    explicit FormatFilter(std::unique_ptr<::TValidator> own) : own_(std::move(own)) {}
    bool IsValidInput(const std::string& text) const override {
        std::string typed = text;
        return own_->IsValidInput(typed, false);
    }
    std::string RefusalText(const std::string& text) const override { return own_->RefusalText(text); }
    bool IsValid(const char*) const override { return true; }

private:
    std::unique_ptr<::TValidator> own_;
};

// Where a variable is shown: the first object showing it, else the top-most (then
// left-most) object showing an output of the first function reading it.
std::optional<TPoint> positionOf(TLabel& label, const TVar* var) {
    for (TObject* object : label.GetObjects())
        if (object->Var == var) return TPoint(object->Rect.left, object->Rect.top);
    for (TOperator* function : label.GetFunctions()) {
        if (std::find(function->Inputs.begin(), function->Inputs.end(), var) == function->Inputs.end()) continue;
        std::optional<TPoint> best;
        for (TObject* object : label.GetObjects()) {
            if (!object->Var ||
                std::find(function->Outputs.begin(), function->Outputs.end(), object->Var) == function->Outputs.end())
                continue;
            const TPoint at(object->Rect.left, object->Rect.top);
            if (!best || at.y < best->y || (at.y == best->y && at.x < best->x)) best = at;
        }
        return best;
    }
    return std::nullopt;
}

}  // namespace

APXProdDialog::APXProdDialog(TWindow* parent, TLabel& label, TPrintRequest& request, int mode, bool* keepValues,
                             TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module), Label(label), Request(request), Mode(mode), KeepValues(keepValues),
      Quantity(new TExNumEdit(this, QuantityEditId, 0, 1, MaxQuantity, 1, 0, 6, 0)),
      QuantityText(new TStatic(this, QuantityTextId)), KeepBox(new TCheckBox(this, KeepValuesId)) {
    for (TOperator* function : Label.GetFunctions())
        if (function->OperatorKind == TOperator::DatabaseLookup && function->IsUsed(false)) {
            Lookup = function;
            break;
        }
    OnCommand(CmScrollDown, [this] { ScrollDown(); });
    OnCommand(CmScrollUp, [this] { ScrollUp(); });
    OnCommand(CmFocusSecond, [this] { FocusRow(1); });
    OnCommand(CmFocusSecondToLast, [this] { FocusRow(Visible - 2); });
}

TProdEdit* APXProdDialog::GetRowEdit(int row) const {
    return row >= 0 && row < static_cast<int>(RowEdits.size()) ? RowEdits[static_cast<size_t>(row)] : nullptr;
}

void APXProdDialog::SetupWindow() {
    // The rows are made after the template's own controls have been checked.
    THelpDialog::SetupWindow();
    Quantity->SetText(std::to_string(std::max(1, Label.Settings.DefaultQuantity)));
    RestoreOutsideValues();
    ValuesOnLabel = TProduction::TakesValuesOnLabel(Label);
    if (!ValuesOnLabel) OrderVariables();
    InitialValues();
    MakeRows();
    FillRows();
    ShrinkUnused();
    KeepBox->SetCheck(KeepValues && *KeepValues ? 1 : 0);
    ShowLookupMode();
    if (Mode == ModePreview) {
        setWindowTitle(platform::AnsiToUnicode(LoadResString(TextPreviewCaption)));
        if (auto* print = qobject_cast<QPushButton*>(GetControl(platform::IDOK)))
            print->setText(platform::AnsiToUnicode(LoadResString(TextPreviewButton)));
    }
    if (!RowEdits.empty()) FocusControl(RowEdits.front());
}

void APXProdDialog::RestoreOutsideValues() {
    for (TVar* var : Label.GetVariables()) {
        if (var->InputType != TVar::FromOutside) continue;
        var->InputType = var->GetSavedInputType();
        var->SetLifetime(var->GetSavedLifetime());
        SetFromOutside.push_back(var);
    }
}

void APXProdDialog::OrderVariables() {
    struct Placed {
        TPromptVar* var;
        std::optional<TPoint> at;
    };
    std::vector<Placed> placed;
    for (TVar* var : Label.GetVariables()) {
        auto* prompted = dynamic_cast<TPromptVar*>(var);
        if (!prompted || var->InputType != TVar::Prompted || prompted->DefaultType == TPromptVar::FixedDefault)
            continue;
        placed.push_back({prompted, positionOf(Label, var)});
    }
    // Smallest y first, then smallest x; a variable shown nowhere comes last.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        const TPoint pa = a.at.value_or(TPoint(INT_MAX, INT_MAX)), pb = b.at.value_or(TPoint(INT_MAX, INT_MAX));
        return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
    });
    int order = 1;
    for (const Placed& entry : placed) {
        entry.var->PromptOrder = order++;
        Variables.push_back(entry.var);
    }
}

// A value a job set shows as it stands. The values of the last print (which this
// dialog set as a job does) show while the keep-values box is ticked, or when they are
// offered again; otherwise a variable starts from its offered default, or empty.
void APXProdDialog::InitialValues() {
    const bool keep = (KeepValues && *KeepValues) || LastValuesOffered;
    for (TPromptVar* var : Variables) {
        const bool fromJob = std::find(SetFromOutside.begin(), SetFromOutside.end(), var) != SetFromOutside.end() &&
                             var->Value != var->SavedValue;
        if (fromJob)
            Values.push_back(var->Value);
        else if (keep && !var->SavedValue.empty())
            Values.push_back(var->SavedValue);
        else
            Values.push_back(var->DefaultType == TPromptVar::OfferedDefault ? var->DefaultValue : std::string());
    }
}

void APXProdDialog::MakeRows() {
    QWidget* group = GetControl(PromptGroupId);
    QWidget* textTemplate = GetControl(TemplateStaticId);
    QWidget* editTemplate = GetControl(TemplateEditId);
    Bar = qobject_cast<QScrollBar*>(GetControl(ScrollBarId));
    if (!group || !textTemplate || !editTemplate) return;
    textTemplate->hide();
    editTemplate->hide();
    const int n = static_cast<int>(Variables.size());
    const int distance = editTemplate->y() - group->y();
    RowHeight = std::max(1, editTemplate->height() * 12 / 10);
    Visible = std::max(1, (group->height() - 2 * distance) / RowHeight);
    if (Visible < n) {
        if (Bar) {
            Bar->setRange(0, n - Visible);
            Bar->setPageStep(1);
            Bar->setValue(0);
            connect(Bar, &QScrollBar::valueChanged, this, [this](int value) {
                if (value != Position) SyncRows(value);
            });
        }
    } else {
        if (Bar) Bar->hide();
        Visible = n;
    }
    for (int i = 0; i < Visible; ++i) {
        const int shift = i * RowHeight;
        auto* text = new TStatic(this, RowStaticBase + i, "", textTemplate->x(), textTemplate->y() + shift,
                                 textTemplate->width(), textTemplate->height());
        text->setFont(textTemplate->font());
        text->show();
        auto* edit = new TProdEdit(this, RowEditBase + i, editTemplate->geometry().translated(0, shift));
        edit->setFont(editTemplate->font());
        edit->show();
        RowStatics.push_back(text);
        RowEdits.push_back(edit);
    }
    // The rows are made after the buttons, but are typed into right after the quantity.
    std::vector<QWidget*> order{Quantity};
    order.insert(order.end(), RowEdits.begin(), RowEdits.end());
    for (int id : {int(KeepValuesId), platform::IDOK, platform::IDCANCEL, IDHELP})
        if (QWidget* control = GetControl(id)) order.push_back(control);
    for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void APXProdDialog::FillRows() {
    const int last = static_cast<int>(Variables.size()) - 1;
    for (int i = 0; i < Visible; ++i) {
        const size_t index = static_cast<size_t>(Position + i);
        TPromptVar* var = Variables[index];
        TProdEdit* edit = RowEdits[static_cast<size_t>(i)];
        edit->setMaxLength(std::max(1, var->GetEntryLength()));
        edit->SetValidator(var->GetFormat() ? new FormatFilter(var->MakeEditValidator(nullptr)) : nullptr);
        edit->SetText(Values[index]);
        edit->SetIndex(Position + i, last);
        edit->SetEdges(i == 0, i == Visible - 1);
        RowStatics[static_cast<size_t>(i)]->SetText(var->Prompt);
    }
}

void APXProdDialog::TakeTexts() {
    for (int i = 0; i < Visible; ++i)
        Values[static_cast<size_t>(Position + i)] = RowEdits[static_cast<size_t>(i)]->GetText();
}

void APXProdDialog::SyncRows(int position) {
    TakeTexts();
    Position = std::clamp(position, 0, std::max(0, static_cast<int>(Variables.size()) - Visible));
    if (Bar && Bar->value() != Position) {
        const QSignalBlocker quiet(Bar);
        Bar->setValue(Position);
    }
    FillRows();
}

void APXProdDialog::ShrinkUnused() {
    QWidget* group = GetControl(PromptGroupId);
    QWidget* editTemplate = GetControl(TemplateEditId);
    if (!group || !editTemplate) return;
    const int distance = editTemplate->y() - group->y();
    const int unused = group->height() - (distance * 3 / 2 + Visible * RowHeight);
    if (Variables.empty()) {
        group->hide();
        KeepBox->hide();
        if (Bar) Bar->hide();
    }
    if (unused <= 0) return;
    const int groupBottom = group->y() + group->height();
    group->resize(group->width(), group->height() - unused);
    if (Bar) Bar->resize(Bar->width(), std::max(0, Bar->height() - unused));
    for (QWidget* control : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (control->y() >= groupBottom) control->move(control->x(), control->y() - unused);
    // It stays centred.
    resize(width(), height() - unused);
    move(x(), y() + unused / 2);
}

void APXProdDialog::ShowLookupMode() {
    if (!Lookup) return;
    if (Lookup->BasedOnQuantity) {
        Quantity->hide();
        QuantityText->SetText(LoadResString(TextRecordsFollowQuantity));
        if (QWidget* group = GetControl(QuantityGroupId))
            QuantityText->resize(group->x() + group->width() - QuantityText->x() - QuantityText->height() / 2,
                                 QuantityText->height());
    } else {
        QuantityText->SetText(LoadResString(TextLabelsPerRecord));
    }
}

void APXProdDialog::ScrollDown() {
    if (Position + Visible < static_cast<int>(Variables.size())) SyncRows(Position + 1);
    FocusRow(Visible - 1);
}

void APXProdDialog::ScrollUp() {
    if (Position > 0) SyncRows(Position - 1);
    FocusRow(0);
}

void APXProdDialog::FocusRow(int row) {
    if (TProdEdit* edit = GetRowEdit(row)) FocusControl(edit);
}

void APXProdDialog::ShowRow(int index) {
    if (index < Position || index >= Position + Visible) SyncRows(index);
    FocusRow(index - Position);
}

bool APXProdDialog::CanClose() {
    if (!Quantity->isHidden() && !Quantity->CanClose()) return false;
    TakeTexts();
    for (size_t i = 0; i < Variables.size(); ++i) {
        TPromptVar* var = Variables[i];
        const std::string& value = Values[i];
        int error = 0;
        if (!value.empty() || !var->ValueRequired)
            error = var->SetText(value);
        else
            error = TextRequiredMissing;
        if (error == 0) continue;
        ShowRow(static_cast<int>(i));
        ShowMessageById(this, error);
        return false;
    }
    ApplyValues();
    StoreQuantity(std::clamp(std::atoi(Quantity->GetText().c_str()), 1, MaxQuantity));
    if (KeepValues) *KeepValues = KeepBox->GetCheck() != 0;
    return true;
}

void APXProdDialog::ApplyValues() {
    for (size_t i = 0; i < Variables.size(); ++i) {
        TPromptVar* var = Variables[i];
        Label.SetVariableValue(var->Name.c_str(), Values[i].c_str(), TVar::KeepStep, TVar::KeepStep);
        var->SavedValue = Values[i];
    }
}

void APXProdDialog::StoreQuantity(int quantity) {
    Request.StartPosition = 0;
    Request.PrintToFile = false;
    Request.ValuesOnLabel = ValuesOnLabel;
    if (!Lookup) {
        Request.Mode = TPrintRequest::ModeCount;
    } else if (!Lookup->BasedOnQuantity) {
        Request.Mode = TPrintRequest::ModeUnlimited;
        Lookup->Lifetime = quantity;
    } else {
        Request.Mode = TPrintRequest::ModeVariable;
    }
    Request.Quantity = quantity;
    Label.Settings.DefaultQuantity = quantity;
}
