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
    std::string* GetContents() override { return &Contents; }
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

    // The box a label template gives it, around its anchor point; else where its own
    // contents print, laid out from its place.
    TRect GetDesignedExtent() override;
    // `bars`, where the symbol's bars lie, with the quiet zone it needs beyond what it
    // draws: what must stay clear for it to be read.
    TRect WithQuietZone(const TRect& bars) const;
private:
    // Its contents are only what it shows of its variable, its file having given none.
    bool ShowsOnlyItsVariable() const;

    struct TTemplateLayout;
    struct TBox;
    struct TRunLayout;
    // How a symbol lies in the box a template gives it.
    enum class TBoxFit { Within, WithinOnlyNarrowed, Passing };
    // What a label template says of the symbol's size, kept until the label is bound to
    // its printer; null when there is nothing to lay out.
    std::unique_ptr<TTemplateLayout> PendingTemplate;
    // The box every value is fitted to; null for a label file's symbol, a template's given
    // only its place, or one resized by hand, which print with their own modules.
    std::unique_ptr<TBox> Box;
    // A template gave the symbol only its place: a save in the text form writes a place again.
    bool GivenAsPlace = false;
    // The quiet zone the symbol as laid out last needs beyond what it draws, printer
    // dots: before and after its row of bars, and above and below them.
    TSize QuietZoneDots;
    // The text id of the engine's reason when it refused the data last encoded; 0 when it took it.
    int EngineRefusal = 0;
    // How the value last laid out lies in the box.
    TBoxFit BoxFit = TBoxFit::Within;
    // Within a print run: the symbol as designed, which every value is laid out from.
    std::unique_ptr<TRunLayout> RunLayout;
    // The engine's words for the setting it refused, when a setting that never prints
    // was the reason; empty otherwise.
    std::string UnmadeSetting;

    void TakeEngineDefaults();
    // The allowed sizes for the symbol as encoded last, and the steps its size is at.
    void ChooseSizeSteps();
    // Fits the encoded symbol to a size in label units, narrowing its modules no further
    // than to a readable one or to `ownModule` (printer dots) when that is narrower, unless
    // nothing else fits; Within when there is nothing to fit.
    TBoxFit FitTo(TSize size, int ownModule);
    // A symbol that passes the box, or whose modules the fit made narrower than
    // `floorDots`, takes the widest module from there down to `floorDots` with which it
    // fits; none fitting, the widest with which it fits narrower, else the one with which
    // it fits along its bars.
    TBoxFit NarrowToFit(TSize box, int floorDots);
    // Scales the symbol to modules of `dots` printer dots: across the bars too for a
    // square symbol, else its bars as high as the box lets them.
    void TakeModule(int dots, TSize box, bool keepsRatio);
    // The symbol's narrowest module in printer dots, as the engine gives it; 0 when none.
    int ModuleDots();
    // The quiet zone of the symbol as encoded last, as the engine gives it.
    TSize EngineQuietZone();
    // The printer's resolution along the bars' width.
    int AlongResolution() const;
    // Both sides of the symbol within the size, up to a printer dot.
    bool FitsWithin(TSize box) const;
    // The readable module narrowing stops at, in printer dots: 0.25 mm, or `ownModule`
    // when that is narrower.
    int FloorDots(int ownModule) const;
    // The label is bound to its printer for the first time since the template was read:
    // the symbol takes the place and the box the template gives.
    void TakeTemplatePlace();
    // Fits the contents to the box, then puts the engine's settings the template gives
    // back over the fit.
    void LayOutInBox();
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
