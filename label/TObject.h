#pragma once
// The root of everything placed on a label: identity, type code, position and size,
// colour, rotation, anchoring, size constraints, the link to a variable and a
// character format, page, lock and name; the common head of every object record in a
// label file; and the geometry the editor uses (hit tests, moves, resizes with
// proportional and stepped sizes, quarter turns about a centre). Each object belongs
// to one TLabel, which owns it.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TResizeData.h"
#include "controls/TUnit.h"
#include "platform/TColor.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/global_memory.h"

class QMimeData;
class TDC;
class TFormat;
struct TPrintKindEntry;
class TIO;
class TLabel;
class TVar;

// One entry of the table of print kinds that own-driver page printing passes.
struct TPrintKindEntry {
    uint32_t Kind = 0;
    unsigned Flags = 0;  // 1: objects with a variable are printed, 2: objects without one
};

class TObject {
public:
    // Type codes.
    static constexpr uint32_t KindBase = 300, KindText = 301, KindBox = 302, KindPicture = 303, KindBarcode = 304,
                              KindLine = 305, KindInverse = 306, KindOle = 307, KindPrinterPicture = 308,
                              KindParagraph = 309;
    // The kinds of object a label holds; 308 is only the print kind of a picture.
    static constexpr std::array<uint32_t, 8> Kinds = {KindText, KindBox,     KindPicture, KindBarcode,
                                                      KindLine, KindInverse, KindOle,     KindParagraph};
    // Size of a class's block of stored defaults.
    static constexpr size_t DefaultsBlockSize = 512;
    // Words the print run keeps per object (never stored).
    static constexpr int PrintWordCount = 7;
    // The print words own-driver page printing sends while PrintFlag says the printer
    // counts: the signed counter step and the labels each value lasts.
    static constexpr int PrintWordStep = 0, PrintWordRepeat = 1;

    TObject(TLabel* label, int32_t id);
    TObject(TLabel* label, int32_t id, int x, int y, int width, int height);
    TObject(const TObject& other);
    TObject& operator=(const TObject&) = delete;

    // Virtual operations, in their slot order.
    virtual ~TObject();
    virtual TObject* Clone() const;
    // The name, or with null the default name of the kind; the first candidate that no
    // object of the label has: the name, then name1, name2, ...; without a name the
    // kind's base text followed by 1, 2, ...
    virtual void SetName(const char* name);
    virtual void SetupUnits();
    virtual void ConvertUnits(int unit);
    virtual void SetUnitResolution();
    virtual void ChangeResolution();
    // Takes the unit values of `stored`, the same object before an edit that kept its
    // place and size: the units it was stored with stay.
    virtual void KeepUnits(const TObject& stored);
    virtual void AdjustToLabel();
    virtual void Invalidate();
    // The screen feedback: the drag frame, the variable-name tag. Subclasses draw their
    // content first and then call it.
    virtual void Draw(TDC& dc, const TRect& clip);
    virtual void DrawHandles(TDC& dc, const TRect& clip);
    virtual void GetDescription(std::string& out);
    virtual bool HitTestEdges(const TRect& rect);
    virtual void Select(bool select);
    virtual int GetElementCount();
    virtual TRect GetBoundingRect();
    // Where the object prints now: its ink, as it is laid out for what it shows. What a
    // symbol needs clear around its bars is the symbol's own (TBarcode::WithQuietZone).
    virtual TRect GetPrintedExtent();
    // Where the object was designed: where it prints as a save writes it, whatever value
    // it shows now. Empty where its design prints nothing.
    virtual TRect GetDesignedExtent();
    virtual bool HitTest(const TPoint& point);
    virtual bool CanMove(const TPoint& delta);
    virtual void Move(const TPoint& delta);
    // Resizes from StartRect by `delta` at ActiveHandle; the delta is cleared.
    virtual void Resize(TPoint& delta);
    virtual void SnapToSizeSteps();
    // A quarter turn (toward TargetRotation) about the centre of `around`.
    virtual void Rotate(const TRect& around);
    virtual bool IsHorizontal();
    virtual void UpdateContents();
    virtual void UpdateForPrinter();
    // The common head of the object record. Throws the stream's TXOwl.
    virtual void Read(TIO& io, bool defaultsOnly);
    virtual void Write(TIO& io, bool defaultsOnly);
    virtual TColor GetDrawColor();
    virtual bool IsUnsupportedByPrinter();
    virtual bool CheckForPrint(TVar* var, bool withValue);
    virtual void SaveValue();
    virtual void RestoreValue();
    // 1 taken, 0 refused (details on the error stack).
    virtual int SetValue(const std::string& value, int record, int slot);
    virtual void FillPlaceholders(int length);
    // The text the object shows and a save writes, for the kinds that show a value.
    virtual std::string* GetContents();
    virtual uint32_t GetPrintKind();
    virtual int MakePrinterElement(TDC& printer, const TRect& deviceRect);
    // Element `element` (0 to GetElementCount - 1) of own-driver page printing: its
    // rectangle in label units, and its drawing or record in `band` (printer dots).
    // The base has one element: GetBoundingRect() and MakePrinterElement(printer, band).
    virtual TRect GetBoundingRect(int element);
    virtual int MakePrinterElement(TDC& printer, const TRect& band, int element);
    // Adds the object's own forms to the data a copy puts on the clipboard.
    virtual void CopyToClipboard(QMimeData& data);
    virtual bool IsPrinterElement();
    virtual std::string GetDownloadName();
    // The class's 512-byte block of stored defaults; with `create` a zero-filled one
    // when none was loaded. The base keeps none.
    virtual HGLOBAL GetDefaultsBlock(bool create);
    // Takes the stored defaults (the record's defaults form) when the class has a block.
    virtual void ApplyDefaults();

    // Equal ids are the same object; the smaller area orders first, then the smaller id.
    bool operator==(const TObject& other) const { return ID == other.ID; }
    bool operator<(const TObject& other) const;

    int32_t GetLeft() const { return Rect.left; }
    int32_t GetTop() const { return Rect.top; }
    int32_t GetWidth() const { return Rect.Width(); }
    int32_t GetHeight() const { return Rect.Height(); }
    const TRect& GetRect() const { return Rect; }
    bool IsSelected() const { return SelectState == 1; }
    int GetQuarterTurns() const;
    // `code` turned clockwise once per quarter turn (with AxesFollowRotation).
    int HandleToAnchor(int code) const;
    // nAnchorPoint turned counter-clockwise once per quarter turn (with AxesFollowRotation).
    int GetEffectiveAnchor() const;
    TPoint GetAnchorPosition() const;
    void PlaceAtAnchor(TPoint position, TSize size);
    // The rectangle PlaceAtAnchor would give the object.
    TRect AnchoredRect(TPoint position, TSize size) const;
    void SetSizeAtAnchor(TSize size);
    // Whether own-driver page printing sends the object: the first entry of `table` with
    // the object's print kind decides (flag 1: objects with a variable, 2: without).
    bool IsPrintedOnPage(const TPrintKindEntry* table, int count);
    void AllocRecordValues(int records);
    // Draws the object into a bitmap of the printer's resolution and sends it to the own
    // driver (sub-code 6116); nothing when the record cannot be made.
    void SendAsBitmap(TDC& printer, const TRect& deviceRect);
    void BeginTracking();
    // The object's rectangle in window pixels of the screen (current scale, scroll offset).
    TRect GetWindowRect() const;
    // The name SetName gives: `name` when not taken, else the first free candidate
    // numbered from `firstNumber` (a caller naming many objects keeps its own count).
    static std::string ChooseName(const char* name, uint32_t kind,
                                  const std::function<bool(const std::string&)>& taken, int firstNumber = 1);
    // The text id of the default name's base for a kind; 0 outside 301 to 309.
    static int DefaultNameTextId(uint32_t kind);

    int32_t ID;
    std::string Name;
    bool bCustomName = false;
    uint32_t Kind = KindBase;
    int32_t Status = 0;  // 0 normal, 1 the printer cannot print it as designed, 2 not printed
    std::string StatusText;
    TRect Rect{10, 10, 110, 110};
    TUnit UX, UY, UW, UH;
    TColor Color = TColor::Black;
    int32_t SelectState = 0;  // 0 idle, 1 selected, 2 moved, 3 resized, 4 edited in place
    TResizeData ResizeData;   // the size constraints (the record's `Resize`)
    uint8_t HandleMask = 255;
    int32_t ActiveHandle = 0;
    uint8_t RotateFlag = 7;  // bit 0 a quarter turn, 1 a half, 2 three quarters; 255 degrees
    int32_t Rotation = 0;
    int32_t TargetRotation = 0;
    bool KeepSize = false;
    TRect StartRect;
    TRect TrackRect;
    bool LockedPosition = false;
    int32_t nAnchorPoint = 0;
    bool HeadExtensionMissing = false;
    int32_t AnchorElementID = -1;
    TVar* Var = nullptr;     // not owned
    TVar* AuxVar = nullptr;  // not owned
    int32_t VarID = 0;
    // Opened without contents of its own, a bound object shows its variable: a save writes
    // none, and its design is the place it was given.
    bool ContentsLeftOut = false;
    // While Variable Values shows a value in a bound object, the contents it was designed
    // with; Variable Names shows them again, so no view changes what a save writes.
    std::optional<std::string> KeptDesign;
    TFormat* Format = nullptr;  // not owned
    int32_t FormatID = 0;
    bool ValueChanged = true;
    std::vector<std::string> RecordValues;
    std::vector<int32_t> RecordNumbers;
    bool NeedsLayout = true;
    bool UnitsStale = true;
    int32_t ZOrder = -1;
    int32_t nPage = 1;
    LOGFONT TagFont;
    TLabel* Label;
    bool PrintFlag = false;
    int32_t PrintWords[PrintWordCount] = {};

protected:
    // Whether a printer-clock variable (input type 3) may print on the object; only a
    // text object with its printer-clock flag set accepts one.
    virtual bool AcceptsPrinterClock() const { return false; }
    // The status suffix of a description: " / " text 7576 ": " reason, or " / " text 7577.
    void AppendStatus(std::string& out) const;
    // The label's printer resolution along one axis (0 without a label).
    int PrinterResolution(bool xAxis) const;

private:
    void initDefaults();
    void drawVariableTag(TDC& dc, const TRect& window);
};
