#pragma once
// The print dialog of the menu's print and test run: the quantity, and the values of
// the label's prompted variables in a list of rows ordered by where the variables sit on
// the label. Template 6 gives the row geometry (static 300, edit 400) and room for the
// rows in group box 101; the rows scroll when more variables than rows are asked.
#include "controls/widgets/THelpDialog.h"

#include <string>
#include <vector>

class QScrollBar;
class TCheckBox;
class TLabel;
class TOperator;
class TPromptVar;
class TProdEdit;
class TNumEdit;
class TStatic;
class TVar;
struct TPrintRequest;

class APXProdDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int TemplateId = 6;
    static constexpr int ModePrint = 0, ModePreview = 1;
    // Controls of template 6.
    static constexpr int PromptGroupId = 101, QuantityTextId = 203, QuantityEditId = 204, ScrollBarId = 205,
                         KeepValuesId = 206, QuantityGroupId = 215, TemplateStaticId = 300, TemplateEditId = 400,
                         RowStaticBase = 301, RowEditBase = 401;
    // Commands the rows post.
    static constexpr int CmScrollDown = 31981, CmScrollUp = 31982, CmFocusSecond = 31983, CmFocusSecondToLast = 31984;
    // Texts.
    static constexpr int TextRequiredMissing = 1054, TextPreviewCaption = 7830, TextPreviewButton = 7865,
                         TextLabelsPerRecord = 7853, TextRecordsFollowQuantity = 7854;
    static constexpr int MaxQuantity = 9999;

    APXProdDialog(TWindow* parent, TLabel& label, TPrintRequest& request, int mode, bool* keepValues,
                  TResId resId = TemplateId, const TModule* module = nullptr);

    void SetupWindow() override;
    bool CanClose() override;
    // The values of the last print are shown whether the keep-values box is ticked or
    // not: that print did not come about, and what was typed for it is offered again.
    void OfferLastValues() { LastValuesOffered = true; }

    // The prompted variables in prompt order, their values, and the rows' state.
    const std::vector<TPromptVar*>& GetVariables() const { return Variables; }
    const std::vector<std::string>& GetValues() const { return Values; }
    int GetScrollPosition() const { return Position; }
    int GetVisibleRows() const { return Visible; }
    TProdEdit* GetRowEdit(int row) const;
    // The visible texts taken over, the rows filled again from `position`.
    void SyncRows(int position);

private:
    void RestoreOutsideValues();
    void OrderVariables();
    void InitialValues();
    void MakeRows();
    void FillRows();
    void TakeTexts();
    void ShrinkUnused();
    void ShowLookupMode();
    void ScrollDown();
    void ScrollUp();
    void FocusRow(int row);
    // A row brought into view (as the first visible row when it lies outside) and focused.
    void ShowRow(int index);
    void ApplyValues();
    void StoreQuantity(int quantity);

    TLabel& Label;
    TPrintRequest& Request;
    int Mode;
    bool* KeepValues;
    TOperator* Lookup = nullptr;
    // The run asks for the prompted values on the label: only the quantity is asked here.
    bool ValuesOnLabel = false;
    bool LastValuesOffered = false;
    // The variables a job had set, given back to their prompts.
    std::vector<TVar*> SetFromOutside;
    std::vector<TPromptVar*> Variables;
    std::vector<std::string> Values;
    int Position = 0;
    int Visible = 0;
    int RowHeight = 0;
    TNumEdit* Quantity;
    TStatic* QuantityText;
    TCheckBox* KeepBox;
    QScrollBar* Bar = nullptr;
    std::vector<TStatic*> RowStatics;
    std::vector<TProdEdit*> RowEdits;
};
