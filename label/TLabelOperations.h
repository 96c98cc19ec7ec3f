#pragma once
// Operations on a label that the label core calls and other parts of the label model
// provide: the label defaults file (read when a label is made), the values that
// variables give the objects (pushed again after an undo step; data preview left when
// a label goes), the printer's own formats and its clock. The designer registers its provider at start; without one a label
// keeps the defaults it was built with and its objects keep their values.
#include <string>
#include <vector>

#include "barcode/TBarcodeInputFormat.h"

class TLabel;
class TVar;

class TLabelOperations {
public:
    virtual ~TLabelOperations() = default;

    // Reads the section "LABEL DEFAULTS" of the label defaults file into a new label.
    virtual void ReadIniDefaults(TLabel& label) = 0;
    // Gives the objects bound to `var` (null: to any variable) their values again.
    virtual void UpdateVariableValues(TLabel& label, TVar* var, bool showErrors, bool relayout) = 0;
    // Turns the data preview of the label off.
    virtual void LeaveDataPreview(TLabel& label) = 0;
    // Makes the printer driver's formats the label's own formats (ids 1000 to 1999).
    virtual void UpdateFormats(TLabel& label, const std::vector<TBarcodeInputFormat>& formats) = 0;
    // The label's printer keeps a clock, and its date (1) or time (2) formats.
    virtual bool PrinterHasClock(const TLabel& label) = 0;
    virtual std::vector<std::string> GetPrinterClockFormats(const TLabel& label, int pictureType) = 0;
};

// The program's provider; null until one is registered.
void SetLabelOperations(TLabelOperations* operations);
TLabelOperations* GetLabelOperations();
