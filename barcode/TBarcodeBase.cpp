/*
 * Supplies the behaviour shared by the symbology classes: the common settings, their passage
 * between stored record, property dialog and object, and the painting of bars and text. Settings
 * enter through a constructor and leave through ToBarcodeData or ToXfer, which run fixed steps and
 * call hooks that a symbology can replace. The sizes in width_ and height_ are device dots of the
 * unturned symbol and come from SetDevice, so they must be current before measuring or painting.
 * Painting takes unturned coordinates too, and orientation_, in quarter turns, is applied as
 * rectangles and text positions are made. A driver cached in the server changes text alignment,
 * module steps and native printing.
 */
#include "TBarcodeBase.h"

#include "BarDialogXfer.h"
#include "TBarServer.h"
#include "TBarcodeData.h"
#include "TBarcodeLimits.h"
#include "TPrinterDriver.h"
#include "device_units.h"
#include "engine_results.h"
#include "language_texts.h"
#include "linum3.h"
#include "pattern_bits.h"
#include "symbology_table.h"

#include "controls/TAxisData.h"
#include "controls/TDeviceScale.h"
#include "platform/TDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

namespace {

// Copies a string into a fixed field, cut so that its terminating zero fits.
template <size_t N>
void CopyField(char (&field)[N], const std::string& text) {
    // An 8-byte field takes at most 7 characters; a longer text is cut without notice.
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}


// The same dots in fewer rectangles: rectangles of equal width stacked edge to edge
// (a matrix symbol's runs repeated row after row, a guard bar and its extension)
// become one, and then those of equal height side by side.
std::vector<TRect> MergeStacked(std::vector<TRect> rects) {
    // Sorting by the key puts rectangles that can join next to each other, so comparing each one
    // with the last kept is enough. The three functions give the sort order, the test for a shared
    // edge and the joining.
    const auto mergeAlong = [&rects](auto key, auto touches, auto join) {
        const auto before = [&key](const TRect& a, const TRect& b) { return key(a) < key(b); };
        // A linear symbol's bars mostly come in order already.
        if (!std::is_sorted(rects.begin(), rects.end(), before)) std::sort(rects.begin(), rects.end(), before);
        // Joined in place: every symbol is painted once per label, and a copy per pass
        // costs more than the merging.
        size_t kept = 0;
        // The write position kept never passes the rectangle being read, so writing into the same
        // vector cannot overwrite one still to come.
        for (const TRect& rect : rects) {
            if (kept > 0 && touches(rects[kept - 1], rect)) {
                join(rects[kept - 1], rect);
            } else {
                rects[kept++] = rect;
            }
        }
        rects.resize(kept);
    };
    // Columns first: (0,0,2,3) and (0,3,2,6), as left, top, right, bottom, become (0,0,2,6).
    mergeAlong([](const TRect& r) { return std::tuple(r.left, r.right, r.top); },
               [](const TRect& a, const TRect& b) { return a.left == b.left && a.right == b.right && a.bottom == b.top; },
               [](TRect& a, const TRect& b) { a.bottom = b.bottom; });
    // The second pass works on the taller rectangles of the first: (0,0,2,6) and (2,0,4,6) become
    // (0,0,4,6).
    mergeAlong([](const TRect& r) { return std::tuple(r.top, r.bottom, r.left); },
               [](const TRect& a, const TRect& b) { return a.top == b.top && a.bottom == b.bottom && a.right == b.left; },
               [](TRect& a, const TRect& b) { a.right = b.right; });
    return rects;
}

}  // namespace

TBarcodeBase::TBarcodeBase() : name_(TypeName(0)), font_(std::make_unique<LOGFONT>(DefaultBarcodeFont())) {}

// Takes the common fields only. What belongs to one symbology is read by its own constructor or by
// ReadData, which the factory calls afterwards.
TBarcodeBase::TBarcodeBase(const TBarcodeData& data)
    : typeId_(data.BarID),
      name_(data.GetBarcodeName()),
      orientation_(data.Orientation),
      humanPos_(static_cast<uint8_t>(data.nHumanPos)),
      humanAlign_(data.HumanAlign),
      multiLine_(data.IsMultiline),
      fixedLength_(data.IsFixedLenght),
      dataLength_(data.nDataLen),
      handleMask_(data.HandleMask),
      rotateMask_(data.RotateFlag),
      font_(std::make_unique<LOGFONT>(data.Font)),
      autoScale_(data.AutoScale),
      variable_(data.IsVariable),
      barColor_(data.GetBarColor()),
      graphicsForced_(data.ForceGraphicsPrint),
      quietZone_(data.QuietZone),
      descenderBars_(data.DescenderBars),
      quietZoneSizeX_(data.QuietZoneSizeX),
      quietZoneSizeY_(data.QuietZoneSizeY),
      verMirror_(data.VerMirror),
      horMirror_(data.HorMirror),
      customCD_(data.CustomCD),
      customCDName_(data.GetCustomCDName()),
      prnDoIt_(data.PrnDoIt),
      contentsMask_(data.GetContentsMask()),
      maskCharacter_(data.MaskCharacter) {}

// The dialog's text arrays are measured with strnlen, so a full array without a terminating zero
// is not read past its end. The 65536 bit of the selected list item is the one TypeListToXfer sets
// for types the driver prints.
TBarcodeBase::TBarcodeBase(const BarDialogXfer& xfer)
    : typeId_(xfer.TypeId),
      name_(xfer.TypeList.GetSelection()),
      orientation_(xfer.Orientation),
      humanPos_(static_cast<uint8_t>(xfer.TextPos)),
      fixedLength_(true),
      font_(std::make_unique<LOGFONT>(xfer.Font)),
      autoScale_(xfer.AutoFontScale),
      graphicsForced_(xfer.AsGraphics),
      quietZone_(xfer.QuietZones),
      descenderBars_(xfer.BearerBars),
      verMirror_(xfer.MirrorVertical),
      horMirror_(xfer.MirrorHorizontal),
      customCDName_(xfer.CustomCDText, strnlen(xfer.CustomCDText, sizeof xfer.CustomCDText)),
      prnDoIt_(xfer.TypeList.GetItemData(xfer.TypeList.GetSelIndex()) & 65536),
      contentsMask_(xfer.MaskText, strnlen(xfer.MaskText, sizeof xfer.MaskText)),
      maskCharacter_(xfer.MaskChar[0]) {
    // A ticked box with no name beside it counts as no custom check digit.
    customCD_ = xfer.CustomCDBox && !customCDName_.empty();
}

TBarcodeBase::~TBarcodeBase() = default;

int TBarcodeBase::Load(TIO&, TBarcodeData&) { return BS_OK; }
int TBarcodeBase::Save(TIO&, TBarcodeData&) { return BS_OK; }

void TBarcodeBase::SetDevice(TDeviceScale&) {
    width_ = 0;
    height_ = 0;
}

// The size is swapped for quarter turns 1 and 3, because width_ and height_ describe the unturned
// symbol: 200 by 100 on the label at orientation 1 is returned as 100 by 200.
TSize TBarcodeBase::GetSize(TDeviceScale& device) {
    RefreshHumanAlign();
    TSize size(device.DeviceToLabel(width_, true), device.DeviceToLabel(height_, false));
    if (orientation_ % 2) std::swap(size.cx, size.cy);
    return size;
}

// The order matters: AsGraphics has to be settled before ValueListsToXfer, which passes it to the
// driver to choose the lists.
int TBarcodeBase::ToXfer(BarDialogXfer& xfer, int unit, int, int) {
    TPrinterDriver* driver = CachedDriver();
    UnitToXfer(xfer, unit);
    TypeListToXfer(xfer, driver);
    OrientationToXfer(xfer);
    TextToXfer(xfer);
    // Only an own driver can print a barcode other than as graphics.
    xfer.AsGraphics = (driver && driver->IsOwnDriver()) ? graphicsForced_ : 1;
    ValueListsToXfer(xfer, driver);
    OptionsToXfer(xfer);
    return 0;
}

void TBarcodeBase::UnitToXfer(BarDialogXfer& xfer, int unit) {
    xfer.DialogUnit = unit;
    // Unit 2, dots, and any unknown unit end in text 1112.
    const int unitText = unit == 0 ? 1111 : unit == 1 ? 1113 : unit == 3 ? 1110 : 1112;
    CopyField(xfer.UnitText, EngineText(unitText));
    CopyField(xfer.MilsText, "????");
}

void TBarcodeBase::TypeListToXfer(BarDialogXfer& xfer, TPrinterDriver* driver) {
    xfer.TypeList.Clear();
    for (int id : SymbologyDisplayOrder) {
        // The display order may name types without a class; they are left out because choosing one
        // could not produce an object.
        if (!TBarServer::IsKnownType(id)) continue;
        std::string name;
        if (TBarServer* server = GetVordBarServer()) server->GetBarcodeName(id, name);
        else name = TypeName(id);
        // The type number stays in the low 16 bits and bit 16 marks a type the driver prints: type
        // 11 becomes 65547 with the mark and 11 without it.
        const uint32_t item = static_cast<uint32_t>(id) + (driver && driver->PrintsType(id) ? 65536u : 0u);
        xfer.TypeList.AddStringItem(name, item, id == typeId_);
    }
    xfer.TypeId = typeId_;
}

void TBarcodeBase::OrientationToXfer(BarDialogXfer& xfer) {
    xfer.Turn0 = orientation_ == 0;
    xfer.Turn90 = orientation_ == 1;
    xfer.Turn180 = orientation_ == 2;
    // Any orientation above 2 shows as 270 degrees, so for values from 0 up exactly one of the
    // four buttons is set.
    xfer.Turn270 = orientation_ > 2;
    // The base has no rows, columns or truncation; zeroing them keeps values of a previously shown
    // symbology from staying in the struct.
    xfer.Rows = 0;
    xfer.Columns = 0;
    xfer.Truncated = 0;
}

void TBarcodeBase::TextToXfer(BarDialogXfer& xfer) {
    if (font_) xfer.Font = *font_;
    xfer.TextNone = humanPos_ == 0;
    xfer.TextAbove = humanPos_ == 2;
    // A position other than 0 and 2 counts as below, so one of the three buttons is set whatever
    // the record holds.
    xfer.TextBelow = humanPos_ != 0 && humanPos_ != 2;
    xfer.AutoFontScale = autoScale_;
}

void TBarcodeBase::ValueListsToXfer(BarDialogXfer& xfer, TPrinterDriver* driver) {
    // With no cached driver, one built on a null printer fills the lists, so the dialog's lists
    // take the same path in both cases.
    const TPrinterDriver plain(nullptr);
    (driver ? *driver : plain).FillDialogLists(typeId_, xfer, xfer.AsGraphics);
}

void TBarcodeBase::OptionsToXfer(BarDialogXfer& xfer) {
    xfer.BearerBars = descenderBars_;
    xfer.QuietZones = quietZone_;
    xfer.MirrorVertical = verMirror_;
    xfer.MirrorHorizontal = horMirror_;
    xfer.CustomCDBox = customCD_;
    CopyField(xfer.CustomCDText, customCDName_);
    CopyField(xfer.MaskText, contentsMask_);
    xfer.MaskChar[0] = maskCharacter_;
    xfer.MaskChar[1] = '\0';
}

// The base has no block of its own to write, so it leaves the record without one.
int TBarcodeBase::WriteData(TBarcodeData& data) {
    data.FreeSymbologyBlock();
    return 0;
}

void TBarcodeBase::ReadData(TBarcodeData&) {}

int TBarcodeBase::WriteExtraData(TBarcodeData& data) {
    data.FreeNativeBlock();
    return 0;
}

int TBarcodeBase::Validate(const char*, int) { return BS_OK; }

int TBarcodeBase::SetData(const char* text, int length) {
    // A negative length is taken as empty; without the clamp the cast to size_t would turn it into
    // a huge count.
    dataText_.assign(text, static_cast<size_t>(std::max(length, 0)));
    return BS_OK;
}

int TBarcodeBase::SetSampleData() { return BS_OK; }
int TBarcodeBase::SetRawData(const char*, int) { return BS_OK; }
TBarcodeBase* TBarcodeBase::GetBarcode() { return this; }

void TBarcodeBase::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver*) {
    x.StepUnit = 100;
    y.StepUnit = 100;
    x.SetValues(nullptr, 0);
    y.SetValues(nullptr, 0);
}

int TBarcodeBase::Paint(TDC&, TDeviceScale&) { return 0; }
int TBarcodeBase::Scale(TDeviceScale&, TSize&) { return 0; }

int TBarcodeBase::MakeHumanText(const char* text, int length) {
    const std::string_view source(text, static_cast<size_t>(std::max(length, 0)));
    // The mask is left out when the printer makes the symbol itself, that is, prnDoIt_ set and
    // graphics not forced. PrintingToRecord uses the same condition for MaskApplies, and the two
    // must agree.
    if (!AllowsContentsMask() || (prnDoIt_ && !graphicsForced_) || contentsMask_.empty()) {
        humanText_.assign(source);
        return 0;
    }
    // Each text character takes the next placeholder; the mask's other characters
    // stand between them. Placeholders left over vanish.
    humanText_.clear();
    // With mask "##-##" and mask character '#', "1234" gives "12-34" and "123" gives "12-3". When
    // the mask runs out the remaining characters follow unmasked, so "12345" gives "12-345".
    size_t m = 0;
    for (char c : source) {
        while (m < contentsMask_.size() && contentsMask_[m] != maskCharacter_) humanText_ += contentsMask_[m++];
        if (m < contentsMask_.size()) ++m;
        humanText_ += c;
    }
    // Fixed characters after the last text character are still added: "1" in the same mask gives
    // "1-".
    for (; m < contentsMask_.size(); ++m)
        if (contentsMask_[m] != maskCharacter_) humanText_ += contentsMask_[m];
    return 0;
}

// Returns bits: 1 for too small, 2 for too large, and 3 when one side is too small and the other
// too large. A limit of 0 is not checked, and an undefined slot passes everything. SetDevice runs
// first because the comparison needs the size on this device.
int TBarcodeBase::CheckStandard(TDeviceScale& device, TBarcodeLimits& limits) {
    if (!limits.Defined) return 0;
    SetDevice(device);
    const int w = device.DeviceToLabel(width_, true);
    const int h = device.DeviceToLabel(height_, false);
    int result = 0;
    if ((limits.MinX && w < limits.MinX) || (limits.MinY && h < limits.MinY)) result |= 1;
    if ((limits.MaxX && w > limits.MaxX) || (limits.MaxY && h > limits.MaxY)) result |= 2;
    return result;
}

int TBarcodeBase::GetFormatId() { return 1; }
bool TBarcodeBase::CanPrintNatively() { return false; }
void TBarcodeBase::GetProperty(std::string& out, const std::string& name) {
    // Clearing first makes an empty string the answer for an unknown name as well as for a
    // property without a value.
    out.clear();
    if (name == ModuleWidthProperty) {
        if (const int dots = ModuleDots(); dots > 0) out = std::to_string(dots);
        return;
    }
    if (name == QuietZoneProperty) {
        if (const TSize zone = QuietZoneDots(); zone.cx > 0 || zone.cy > 0)
            out = std::to_string(zone.cx) + " " + std::to_string(zone.cy);
        return;
    }
    if (name != UnmadeSettingProperty) return;
    out = UnmadeSettingText();
}

int TBarcodeBase::UnmadeSetting() const { return 0; }

// Text number 0 means there is nothing to report and gives an empty string, without asking for a
// text.
std::string TBarcodeBase::UnmadeSettingText() const {
    const int text = UnmadeSetting();
    return text ? EngineText(text) : std::string();
}
int TBarcodeBase::ModuleDots() const { return 0; }
// A width is asked for only when quietZone_ is off: ten modules, so a symbology with 3-dot modules
// gives 30 by 0, which GetProperty writes as "30 0".
TSize TBarcodeBase::QuietZoneDots() const { return quietZone_ ? TSize() : TSize(10 * ModuleDots(), 0); }
bool TBarcodeBase::AllowsContentsMask() { return true; }

// The one cached driver is fetched once and handed to both steps that depend on it, so they judge
// by the same printer.
void TBarcodeBase::ToBarcodeData(TBarcodeData& data) {
    TPrinterDriver* driver = CachedDriver();
    TypeToRecord(data);
    OptionsToRecord(data);
    PrintingToRecord(data, driver);
    if (font_) data.Font = *font_;
    data.SetBarColor(barColor_);
    BlocksToRecord(data, driver);
}

void TBarcodeBase::TypeToRecord(TBarcodeData& data) {
    data.Version = TBarcodeData::CurrentVersion;
    data.BarID = typeId_;
    data.SetBarcodeName(name_);
    data.Orientation = static_cast<uint8_t>(orientation_);
    data.HandleMask = handleMask_;
    data.RotateFlag = rotateMask_;
    data.IsMultiline = multiLine_;
    data.IsFixedLenght = fixedLength_;
    data.nDataLen = dataLength_;
    data.nHumanPos = humanPos_;
    data.AutoScale = autoScale_;
}

void TBarcodeBase::OptionsToRecord(TBarcodeData& data) {
    data.FormatId = GetFormatId();
    data.PrnDoIt = prnDoIt_;
    data.ForceGraphicsPrint = graphicsForced_;
    data.QuietZone = quietZone_;
    data.DescenderBars = descenderBars_;
    data.QuietZoneSizeX = quietZoneSizeX_;
    data.QuietZoneSizeY = quietZoneSizeY_;
    data.VerMirror = verMirror_;
    data.HorMirror = horMirror_;
    data.CustomCD = customCD_;
    data.SetCustomCDName(customCDName_);
}

void TBarcodeBase::PrintingToRecord(TBarcodeData& data, TPrinterDriver* driver) {
    // With no driver cached, the symbology's own ability decides alone; with one, the driver has
    // to support the type under the current graphics setting as well.
    data.PrintsNatively = CanPrintNatively() && (!driver || driver->CapsNative(typeId_, graphicsForced_));
    data.HasCheckDigit = 0;
    data.CheckDigitComputed = 0;
    data.HumanAlign = humanAlign_;
    data.SetContentsMask(contentsMask_);
    data.MaskCharacter = maskCharacter_;
    data.MaskApplies = AllowsContentsMask() && (!prnDoIt_ || graphicsForced_);
}

// The old symbology block is released before the WriteData hook fills the record. The native block
// is replaced only when a driver is cached; otherwise the record keeps the one it had.
void TBarcodeBase::BlocksToRecord(TBarcodeData& data, TPrinterDriver* driver) {
    data.FreeSymbologyBlock();
    WriteData(data);
    if (driver) {
        data.FreeNativeBlock();
        WriteExtraData(data);
    }
}

// The reverse of GetSize: label units become dots, and the sides are swapped for odd quarter turns
// because Scale works on the unturned symbol.
int TBarcodeBase::Resize(TDeviceScale& device, const TSize& labelSize) {
    TSize size(device.LabelToDevice(labelSize.cx, true), device.LabelToDevice(labelSize.cy, false));
    if (orientation_ % 2) std::swap(size.cx, size.cy);
    return Scale(device, size);
}

int TBarcodeBase::PaintBars(TDC& dc, const uint8_t* pattern, int moduleCount, const TPoint& origin, int barHeight,
                            int moduleWidth, bool msbFirst) {
    std::vector<TRect> rects;
    rects.reserve(size_t(std::max(moduleCount, 0) + 1) / 2);  // a bar at most every other module
    AddBars(rects, pattern, moduleCount, origin, barHeight, moduleWidth, msbFirst);
    return PaintRects(dc, std::move(rects));
}

// Turns the origin into device coordinates, then walks the pattern and adds one rectangle for each
// run of set modules. At orientation 1 with width 100, origin (10, 5) becomes (5, 90) and reading
// goes upwards.
void TBarcodeBase::AddBars(std::vector<TRect>& rects, const uint8_t* pattern, int moduleCount, const TPoint& origin,
                           int barHeight, int moduleWidth, bool msbFirst) const {
    const int W = width_, H = height_;
    int u = origin.x, v = origin.y;
    switch (orientation_) {
        case 1: u = origin.y, v = W - origin.x; break;
        case 2: u = W - origin.x, v = H - origin.y; break;
        case 3: u = H - origin.y, v = origin.x; break;
        default: break;
    }
    // Moves (u, v) along the symbol's direction of reading.
    const auto advance = [&](int length) {
        switch (orientation_) {
            case 1: v -= length; break;
            case 2: u -= length; break;
            case 3: v += length; break;
            default: u += length; break;
        }
    };
    // Pattern 1101 with 2-dot modules: a run of 2 gives a bar from 0 to 4, the space moves on to
    // 6, and the last module gives a bar from 6 to 8. The loop's own step accounts for the space
    // just passed.
    for (int i = 0; i < moduleCount; ++i) {
        int run = 0;
        while (i + run < moduleCount && TestPatternBit(pattern, i + run, msbFirst)) ++run;
        const int L = run * moduleWidth;
        if (L > 0) {
            // Where reading runs towards smaller coordinates, the far end is given first, so left
            // stays below right and top below bottom. MergeStacked relies on this when it compares
            // edges.
            switch (orientation_) {
                case 1: rects.emplace_back(u, v - L, u + barHeight, v); break;
                case 2: rects.emplace_back(u - L, v - barHeight, u, v); break;
                case 3: rects.emplace_back(u - barHeight, v, u, v + L); break;
                default: rects.emplace_back(u, v, u + L, v + barHeight); break;
            }
            advance(L);
        }
        i += run;
        if (i < moduleCount) advance(moduleWidth);
    }
}

// Taking the whole list at once lets bars from several AddBars calls be merged and filled in a
// single device call. Their order does not matter, since merging sorts them.
int TBarcodeBase::PaintRects(TDC& dc, std::vector<TRect> rects) {
    dc.FillRects(MergeStacked(std::move(rects)), TBrush(barColor_));
    return 0;
}

int TBarcodeBase::PaintHumanText(TDC& dc, const char* text, int length, const TPoint& origin) {
    if (length <= 0) return 0;
    return PaintHumanTexts(dc, {{std::string(text, static_cast<size_t>(length)), origin}});
}

// Draws all pieces with one font selection and one device call, then puts the font, alignment and
// background mode back for the caller. Without a font nothing is drawn.
int TBarcodeBase::PaintHumanTexts(TDC& dc, const std::vector<THumanText>& texts) {
    if (!font_ || texts.empty()) return 0;
    const TFont oldFont = dc.SelectObject(TFont(*font_));
    const unsigned horizontal = humanAlign_ == 1 ? TA_LEFT : humanAlign_ == 2 ? TA_RIGHT : TA_CENTER;
    // The point given is an anchor whose meaning follows the alignment, so it has to be computed
    // for the same humanAlign_, as HumanTextX does. A vertical mirror anchors the text by its
    // bottom edge.
    const unsigned oldAlign = dc.SetTextAlign(horizontal | (verMirror_ ? TA_BOTTOM : TA_TOP));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const int W = width_, H = height_;
    std::vector<TDC::TTextPiece> pieces;
    pieces.reserve(texts.size());
    for (const THumanText& text : texts) {
        const TPoint& origin = text.Origin;
        TPoint at = origin;
        // The same turn as in AddBars, which keeps the text in place beside the bars. The slant of
        // the characters comes from the font, set in FitTextFont.
        switch (orientation_) {
            case 1: at = TPoint(origin.y, W - origin.x); break;
            case 2: at = TPoint(W - origin.x, H - origin.y); break;
            case 3: at = TPoint(H - origin.y, origin.x); break;
            default: break;
        }
        pieces.push_back({at.x, at.y, text.Text});
    }
    dc.PolyTextOut(pieces);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SelectObject(oldFont);
    return 0;
}

// Refreshes the alignment first so that the anchor and the later drawing agree. With a quiet zone
// of 20 and 95 modules of 2 dots, it returns 20 for left, 210 for right and 115 for centre.
int TBarcodeBase::HumanTextX(int modules, int moduleWidth) {
    RefreshHumanAlign();
    const int bars = modules * moduleWidth;
    switch (humanAlign_) {
        case 1: return quietZoneSizeX_;
        case 2: return quietZoneSizeX_ + bars;
        default: return quietZoneSizeX_ + bars / 2;
    }
}

// The stored height keeps its sign, since a negative lfHeight means character height, while the
// result is positive: -24 scaled by 3 to 2 becomes -36 and returns 36.
int TBarcodeBase::ScaleFont(int numerator, int denominator) {
    if (!font_) return 0;
    if (numerator != denominator) font_->lfHeight = MulDiv(font_->lfHeight, numerator, denominator);
    return std::abs(font_->lfHeight);
}

const LOGFONT* TBarcodeBase::GetFont() const { return font_.get(); }

std::string TBarcodeBase::TypeName(int typeId) {
    std::string name;
    if (TBarServer* server = GetVordBarServer()) {
        server->GetBarcodeName(typeId, name);
        return name;
    }
    const int id = SymbologyNameId(typeId);
    const char* own = id ? EngineOwnText(id) : nullptr;
    return own ? own : "Unknown barcode";
}

// Null covers both no server and no driver cached. The server owns the driver, so the pointer is
// for immediate use and not for keeping.
TPrinterDriver* TBarcodeBase::CachedDriver() {
    TBarServer* server = GetVordBarServer();
    return server ? server->GetPrinterDriver() : nullptr;
}

// The font is copied, so the caller's struct may go away. Null removes the font, and with it the
// painted text.
void TBarcodeBase::SetFont(const LOGFONT* font) {
    font_ = font ? std::make_unique<LOGFONT>(*font) : nullptr;
}

int TBarcodeBase::FontHeight() const { return font_ ? std::abs(font_->lfHeight) : 0; }

int TBarcodeBase::HeightToDevice(TDeviceScale& device, int hundredths) {
    return device.LabelToDevice(hundredths, false);
}

int TBarcodeBase::HeightToLabel(TDeviceScale& device, int dots) { return device.DeviceToLabel(dots, false); }

int TBarcodeBase::FitToSize(TDeviceScale& device, const TSize& size, int& barHeight, int& moduleWidth) {
    // The height difference in 0.01 mm, truncated.
    if (device.ScaleY != 0 && device.Zoom != 0)
        barHeight += static_cast<int>((size.cy - height_) * 100.0 / device.ScaleY * 100.0 / device.Zoom);
    // Scales the module by the old width_, so it must come before SetDevice: a symbol 190 dots
    // wide with 2-dot modules asked to fill 285 gets 3-dot modules. The result is never below one
    // dot.
    moduleWidth = std::max(1, MulDiv(size.cx, moduleWidth, width_));
    // The bars keep a minimum height of ten modules when text is shown and ten dots otherwise. It
    // uses the new module width, so it has to follow the line above.
    barHeight = std::max(barHeight, HeightToLabel(device, humanPos_ != 0 ? 10 * moduleWidth : 10));
    // Both references already hold their new values here, so an override that sizes the symbol
    // from the same variables sees them.
    SetDevice(device);
    return 0;
}

// The height comes in 0.01 mm: 1270 gives 1.27 cm, 0.5 inch or 12.7 mm, and 150 dots at 300 dpi.
// For dots, an odd quarter turn lays the bar height along x, hence the horizontal resolution.
double TBarcodeBase::HeightInUnit(int hundredths, int unit, int dpiX, int dpiY) const {
    switch (unit) {
        case 0: return hundredths * 0.001;
        case 1: return hundredths / 2540.0;
        case 3: return hundredths * 0.01;
        default: return hundredths * double(orientation_ % 2 ? dpiX : dpiY) / 2540.0;
    }
}

// Without a driver the alignment read from the record stays as it is.
void TBarcodeBase::RefreshHumanAlign() {
    if (TPrinterDriver* driver = CachedDriver()) humanAlign_ = driver->GetHumanAlign(typeId_, graphicsForced_);
}

// The old content is dropped in either case. True means that the text was stored as given because
// it is already encoded; on false dataText_ is left empty.
bool TBarcodeBase::KeepsPreEncoded(const char* text, int length) {
    dataText_.clear();
    if (!preEncoded_) return false;
    dataText_.assign(text, static_cast<size_t>(std::max(length, 0)));
    return true;
}

// With automatic scaling, 3-dot modules give a height of -24. The escapement counts tenths of a
// degree anticlockwise, so each quarter turn adds 900, matching AddBars, where orientation 1 reads
// upwards.
void TBarcodeBase::FitTextFont(int moduleWidth) {
    if (!font_) return;
    if (autoScale_) font_->lfHeight = -8 * moduleWidth;  // a character height of eight modules
    font_->lfEscapement = orientation_ * 900;
}

// Content that is not variable counts as known without a check; variable content has to be
// non-empty and pass the symbology's Validate.
bool TBarcodeBase::KnownValue(const std::string& content) {
    return !variable_ || (!content.empty() && Validate(content.data(), static_cast<int>(content.size())) == BS_OK);
}

// An empty text passes, so a caller that needs at least one digit has to test the length itself.
bool TBarcodeBase::AllDigits(const char* text, int length) {
    for (int i = 0; i < length; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Spreads n characters over n + 1 equal gaps: 4 characters over 95 modules fall at 19, 38, 57 and
// 76, which with 2-dot modules and offset 10 gives 48, 86, 124 and 162. Each position is rounded
// to a whole module, but the running sum is not, so rounding errors do not add up.
void TBarcodeBase::SpreadTextPositions(std::vector<int16_t>& textX, int modules, int moduleWidth, int offset) {
    const double d = double(modules) / double(textX.size() + 1);
    double x = 0;
    for (int16_t& position : textX) {
        x += d;
        position = static_cast<int16_t>(static_cast<int>(std::floor(x + 0.5)) * moduleWidth + offset);
    }
}

int TBarcodeBase::PaintBarsAndText(TDC& dc, const std::vector<uint8_t>& pattern, int modules, int moduleWidth,
                                   const TPoint& bars, int barHeight, int textCount, int textLineY,
                                   const std::vector<int16_t>* positions) {
    if (modules <= 0 || pattern.empty()) return 0;
    const TColor oldText = dc.SetTextColor(barColor_);
    PaintBars(dc, pattern.data(), modules, bars, barHeight, moduleWidth, true);
    if ((humanPos_ == 1 || humanPos_ == 2) && font_) {
        // The count asked for is capped by the text there is, so the reads from humanText_ below
        // stay inside it.
        const int count = std::min(textCount, static_cast<int>(humanText_.size()));
        if (positions) {
            // HumanTextX does this refresh on the other path; here the positions are ready-made,
            // so it has to be done before drawing.
            RefreshHumanAlign();
            std::vector<THumanText> characters;
            for (size_t i = 0; i < size_t(std::max(count, 0)) && i < positions->size(); ++i)
                characters.push_back({std::string(1, humanText_[i]), TPoint((*positions)[i], textLineY)});
            PaintHumanTexts(dc, characters);
        } else {
            PaintHumanText(dc, humanText_.data(), count, TPoint(HumanTextX(modules, moduleWidth), textLineY));
        }
    }
    dc.SetTextColor(oldText);
    return 0;
}

// The ratio index matters for widths alone; heights ignore it.
std::vector<int> TBarcodeBase::DriverModuleSteps(const TPrinterDriver& driver, bool heights, int ratioIndex) const {
    return heights ? driver.ModuleHeightSteps(typeId_, graphicsForced_).Values
                   : driver.ModuleWidthSteps(typeId_, ratioIndex, graphicsForced_).Values;
}

// A driver's own steps take precedence. Without one the list runs from 1 to ownLast dots, and is
// empty when ownLast is below 1.
std::vector<int> TBarcodeBase::ModuleWidthChoices(TPrinterDriver* driver, int ratioIndex, int ownLast) const {
    if (driver) return DriverModuleSteps(*driver, false, ratioIndex);
    std::vector<int> steps;
    for (int w = 1; w <= ownLast; ++w) steps.push_back(w);
    return steps;
}

// With no driver cached, the header is sized as for driver version 1.
int TBarcodeBase::CachedNativeHeaderSize() {
    TPrinterDriver* driver = CachedDriver();
    return NativeHeaderSize(driver ? driver->GetDriverVersion() : 1);
}

// The symbology passes in what it measured itself, and the settings common to all types are added
// from this object.
TNativeFields TBarcodeBase::NativeFieldsOf(int headerSize, int printerType, int barHeight, int narrow, int wide,
                                           int moduleWidth) const {
    TNativeFields fields;
    fields.HeaderSize = headerSize;
    fields.PrinterType = printerType;
    fields.BarHeight = barHeight;
    fields.Narrow = narrow;
    fields.Wide = wide;
    fields.ModuleWidth = moduleWidth;
    fields.Orientation = orientation_;
    fields.HumanPos = humanPos_;
    fields.VerMirror = verMirror_;
    fields.HorMirror = horMirror_;
    return fields;
}
