#pragma once
// The description of one field of a fixed-width text table: its name (at most 15
// characters, unique with case counting), its width and its first column.
#include "controls/widgets/THelpDialog.h"

#include <cstdint>

class TEdit;
class TExNumEdit;
class TFieldArray;

struct TFldDescData {
    char Name[16] = {};
    int32_t Width = 0;
    int32_t Offset = 0;
    // Every field of the table, for the test of duplicate names; owned by the caller.
    const TFieldArray* Fields = nullptr;
    bool NameFixed = false;
    // Separated values: a column does not apply.
    bool NoOffset = false;
};

class TFldDescDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int TemplateId = 29;
    static constexpr int NameId = 101, WidthId = 102, OffsetId = 103;
    static constexpr int NoNameMessage = 1177, DuplicateNameMessage = 1178;

    TFldDescDialog(TWindow* parent, TFldDescData& data, TResId resId = TemplateId, const TModule* module = nullptr);

    void SetupWindow() override;
    // The name must be given and free; width and offset must lie in their ranges.
    bool CanClose() override;

private:
    TFldDescData& data_;
    TEdit* name_;
    TExNumEdit* width_;
    TExNumEdit* offset_;
    std::string openingName_;
};
