#include "TLabelModelOperations.h"

#include <cstring>

#include "TLabel.h"
#include "variables/TFormat.h"
#include "variables/TOperator.h"
#include "variables/TVar.h"

void TLabelModelOperations::ReadIniDefaults(TLabel& label) { label.ReadIniDefaults(); }

void TLabelModelOperations::UpdateVariableValues(TLabel& label, TVar* var, bool showErrors, bool relayout) {
    label.UpdateVariableValues(nullptr, showErrors, relayout);
    if (var)
        for (TOperator* reader : var->GetFunctions()) label.UpdateVariableValues(reader, true, relayout);
}

void TLabelModelOperations::LeaveDataPreview(TLabel& label) { label.LeaveDataPreview(); }

void TLabelModelOperations::UpdateFormats(TLabel& label, const std::vector<TBarcodeInputFormat>& formats) {
    std::vector<TFormat*> own;
    for (const TBarcodeInputFormat& record : formats) {
        uint8_t bytes[TFormat::RecordSize];
        static_assert(sizeof(TBarcodeInputFormat) == TFormat::RecordSize, "the 52-byte format record");
        std::memcpy(bytes, &record, sizeof bytes);
        own.push_back(new TFormat(bytes));
    }
    label.UpdateFormats(own);
}
