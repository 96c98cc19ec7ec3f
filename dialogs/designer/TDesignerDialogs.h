#pragma once
// The dialogs the label model runs while a label is edited, as the designer shows them.
#include "label/TLabelDialogs.h"

class TStockFiles;

class TDesignerDialogs : public TLabelDialogs {
public:
    // The label set-up wizard over the expert pages.
    int SetupLabel(TLabel& label, const TDialogPages& expert, const TDialogPages& plain, int pageCount,
                   bool firstSetup, int captionId) override;
    // Where the set-up wizard loads stocks from; none: it loads none.
    void SetStockFiles(TStockFiles* stockFiles) { StockFiles = stockFiles; }
    // The text's property wizard with the variable source pages.
    int EditText(TLabel& label, TText& text, const TDialogPages& pages, bool withVariable) override;
    // The barcode's property wizard; `option` set opens it on the definition.
    int EditBarcode(TLabel& label, TBarcode& barcode, const TDialogPages& pages, bool withVariable,
                    unsigned char option) override;
    // The box's property wizard.
    int EditBox(TLabel& label, TRectangle& box, const TDialogPages& pages) override;
    // The picture open dialog with its preview.
    bool ChoosePicture(TLabel& label, TPictureChoice& choice) override;

private:
    TStockFiles* StockFiles = nullptr;
};
