#pragma once
// The label operations of the label model itself: the defaults file, the values of
// variables on the objects, the data preview and the printer's own formats. The
// printer's clock belongs to the printer binding, which completes this class.
#include "TLabelOperations.h"

class TLabelModelOperations : public TLabelOperations {
public:
    void ReadIniDefaults(TLabel& label) override;
    // Every variable's objects take its value; with a variable, the functions that
    // read it are then evaluated again.
    void UpdateVariableValues(TLabel& label, TVar* var, bool showErrors, bool relayout) override;
    void LeaveDataPreview(TLabel& label) override;
    // The records become formats of the label's own (their ids 1000 to 1999).
    void UpdateFormats(TLabel& label, const std::vector<TBarcodeInputFormat>& formats) override;
};
