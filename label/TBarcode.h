#pragma once
// The barcode object (304): the data to encode and one barcode definition record.
// Everything about bars goes through the application's engine table: defaults when
// the object is made, encoding and sizing when the data, the size or the printer
// change, the check against the symbology's standard, resizing to allowed module
// sizes, painting, and the engine's part of the record.
#include "TObject.h"
#include "barcode/TBarcodeData.h"

#include <memory>

class TProfileIO;

class TBarcode : public TObject {
public:
    // The layout rectangle that means "no layout yet".
    static constexpr TRect NoLayout{-1, -1, -1, -1};

    TBarcode(TLabel* label, int32_t id);
    TBarcode(TLabel* label, int32_t id, int x, int y);
    TBarcode(const TBarcode& other);
    ~TBarcode() override;

    TObject* Clone() const override;
    // Narrows the bars to allowed module sizes after the label's size or printer changed;
    // the first time after a label template was read, lays the symbol out as the template
    // says, at the printer's resolution.
    void AdjustToLabel() override;
    void Draw(TDC& dc, const TRect& clip) override;
    void GetDescription(std::string& out) override;
    TRect GetBoundingRect() override;
    void Resize(TPoint& delta) override;
    void Rotate(const TRect& around) override;
    // Encodes Contents and takes the symbol's size. Throws TXOwl 1097, 1098, 1099, 1100
    // or 1110 when the engine refuses the data.
    void UpdateContents() override;
    void UpdateForPrinter() override;
    // A fixed barcode whose data the engine refused, with the engine's reason as its status text.
    bool IsUnsupportedByPrinter() override;
    void Read(TIO& io, bool defaultsOnly) override;
    void Write(TIO& io, bool defaultsOnly) override;
    TColor GetDrawColor() override;
    bool CheckForPrint(TVar* var, bool withValue) override;
    void SaveValue() override;
    void RestoreValue() override;
    int SetValue(const std::string& value, int record, int slot) override;
    void FillPlaceholders(int length) override;
    uint32_t GetPrintKind() override;
    int MakePrinterElement(TDC& printer, const TRect& deviceRect) override;
    bool IsPrinterElement() override;
    std::string GetDownloadName() override;
    HGLOBAL GetDefaultsBlock(bool create) override;

    std::string Contents;
    std::string SavedContents;
    TBarcodeData BarcodeData;
    TRect LastLayoutRect;
    bool PaddedValue = false;

private:
    struct TTemplateLayout;
    struct TRunLayout;
    // What a label template says of the symbol's size, kept until the label is bound to
    // its printer and the symbol has contents; null when there is nothing to lay out.
    std::unique_ptr<TTemplateLayout> PendingTemplate;
    // The text id of the engine's reason when it refused the data last encoded; 0 when it took it.
    int EngineRefusal = 0;
    // The symbol could not be made as small as the box a label template gives it; a
    // resize by hand gives it a size of its own.
    bool OutgrowsBox = false;
    // The size of the place the symbol stays within at every print, around its anchor
    // point: the box a template gives; none when empty (a label file's symbol grows
    // with its value, a template's given only its place, or one resized by hand).
    TSize PlaceSize;
    // Within a print run: the layout every value starts from.
    std::unique_ptr<TRunLayout> RunLayout;
    // The engine's words for the setting it refused, when a setting that never prints
    // was the reason; empty otherwise.
    std::string UnmadeSetting;

    void TakeEngineDefaults();
    // The allowed sizes for the symbol as encoded last, and the steps its size is at.
    void ChooseSizeSteps();
    // Fits the encoded symbol to a size in label units; nothing without contents or size.
    // False when it fits only with modules narrower than readable (and than it had), or
    // not at all.
    bool FitTo(TSize size);
    // A symbol that passes the box, or whose modules the fit made narrower than
    // `floorDots`, takes the widest module from there down to `floorDots` with which it
    // fits; none fitting, it keeps its modules, and false.
    bool NarrowToFit(TSize box, int floorDots);
    // Scales the symbol to modules of `dots` printer dots, across the bars too for a
    // square symbol, else across to the box.
    void TakeModule(int dots, TSize box, bool keepsRatio);
    // The symbol's narrowest module in printer dots, as the engine gives it; 0 when none.
    int ModuleDots();
    // The printer's resolution along the bars' width.
    int AlongResolution() const;
    // Both sides of the symbol within the size, up to a printer dot.
    bool FitsWithin(TSize box) const;
    // Within a print run, after a value is encoded: a symbol that passes its place is
    // fitted to it, and marked when it cannot be.
    void LayOutForPlace();
    // The pending template's layout: fitted to the box it gives (the symbol's own size
    // without one), then with the engine's settings it gives put back over the fit.
    void LayOutFromTemplate();
    // Keeps what the template read through `io` says of the size; `enginePart` stands at
    // the keys of the record's engine part.
    void KeepTemplateLayout(const TProfileIO& io, std::unique_ptr<TProfileIO> enginePart);
    // The keys of a new barcode of the template's symbology, from where the template's
    // record stands: what the keys the template leaves out read as. Null when the engine
    // makes no barcode of that type.
    std::unique_ptr<TProfileIO> SymbologyDefaults(const TProfileIO& file);
    // The contents as painted: with a padded preview, filled with '?' to the variable's length.
    std::string PaintedText() const;
    void ReadOldLayout(TIO& io);
    // The value of the printer-store form (the label-storing mode).
    std::string PrinterStoreContents(const std::string& value) const;
};
