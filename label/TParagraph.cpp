/*
 * Lays out text that wraps inside a box, and can search for the largest font size that still fits.
 * UpdateForPrinter is the entry: it either runs BreakLines once at the current size or lets a
 * fitting method call BreakLines repeatedly as its test, with DoesNotFit as the answer. BreakLines
 * sets the box, the font, the line breaks and the measured block in that order, each step using
 * the one before. Paragraphs that share a size are then brought to the smallest size among them.
 * FindWord reads the finished lines to give each word its own printer element, text and rectangle.
 */
#include "TParagraph.h"

#include <algorithm>
#include <cstring>

#include "TLabel.h"
#include "TMeasureDC.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "controls/message_ids.h"
#include "printing/TSVisor.h"
#include "platform/TXOwl.h"
#include "platform/charset.h"
#include "variables/TVar.h"
#include "TFontCache.h"

namespace {

constexpr int TextParagraphName = 7619;
constexpr int TextDoesNotFit = 15025;
// The desktop's block of stored paragraph defaults.
constexpr size_t DefaultsParagraph = 6;
// A new paragraph's box: 20 x 5 mm.
constexpr int NewWidth = 2000;
constexpr int NewHeight = 500;

// Sharing fitted sizes lays other paragraphs out, which must not share in turn.
bool sharingSizes = false;

bool ValidIndex(const std::vector<int32_t>& values, int index) {
    return index >= 0 && index < int(values.size());
}

// The upper limit is applied last, so it wins over a larger minimum, and a maximum of zero or less
// means no limit. With minimum 500 and maximum 0, a size of 300 becomes 500.
int32_t Clamped(int32_t size, const TWAxisData& axis) {
    size = std::max(size, axis.MinSize);
    return axis.MaxSize > 0 ? std::min(size, axis.MaxSize) : size;
}

}  // namespace

TParagraph::TParagraph(TLabel* label, int32_t id)
    : TText(label, id), WidthSteps(true, label), HeightSteps(false, label) {
    initParagraph();
}

TParagraph::TParagraph(TLabel* label, int32_t id, int x, int y)
    : TText(label, id, x, y), WidthSteps(true, label), HeightSteps(false, label) {
    initParagraph();
}

void TParagraph::initParagraph() {
    Kind = KindParagraph;
    Style = 1;
    // Only the corner set by the base constructor is kept; the extent is replaced.
    Rect = TRect(Rect.left, Rect.top, Rect.left + NewWidth, Rect.top + NewHeight);
    Lines.assign(1, TTextLine());
    SetName(nullptr);
}

TParagraph::TParagraph(const TParagraph& other)
    : TText(other),
      BestFit(other.BestFit),
      MinSizeX(other.MinSizeX),
      MinSizeY(other.MinSizeY),
      MaxSizeX(other.MaxSizeX),
      MaxSizeY(other.MaxSizeY),
      UniqueSize(other.UniqueSize),
      DoesNotFit(other.DoesNotFit),
      RefitNeeded(other.RefitNeeded),
      WidthSteps(true, other.Label),
      HeightSteps(false, other.Label) {
    WidthSteps.Assign(other.WidthSteps);
    HeightSteps.Assign(other.HeightSteps);
    Lines = other.Lines;
    // A copy keeps the line breaks but not the measurements. Until it is laid out, FindWord sees
    // that the advances do not match the line's length and counts the glyphs as zero wide.
    for (TTextLine& line : Lines) {
        line.Width = 0;
        line.Advances.clear();
    }
}

TObject* TParagraph::Clone() const {
    return new TParagraph(*this);
}

int TParagraph::DescriptionTextId() const {
    return TextParagraphName;
}

void TParagraph::Resize(TPoint& delta) {
    // The base call goes to TObject, past TText, and a new box makes any earlier best fit
    // outdated.
    TObject::Resize(delta);
    NeedsLayout = true;
    RefitNeeded = true;
}

void TParagraph::UpdateContents() {
    ResizeData.KeepAspectAtCorners = false;
    if (!Label) {
        return;
    }
    TSVisor& visor = Label->GetVisor();
    TSVisor::TFontMatch match;
    // The match is made against the printer's fonts and can change the size axes, so the text must
    // be laid out again afterwards.
    visor.MatchPrinterFont(LogFont, ResizeData.AxisX, ResizeData.AxisY, match);
    TakeFontMatch(match);
    Format = Label->FindFormat(FormatID);
    RotateFlag = 7;
    NeedsLayout = true;
}

// ---- layout ----

void TParagraph::UpdateForPrinter(TMeasureDC& dc) {
    // Status 2 survives a layout; any other status is cleared here and decided again at the end.
    if (Status != 2) {
        Status = 0;
    }
    const TDeviceScale* scale = MeasureScale();
    if (!scale) {
        return;
    }
    // The search runs only after something that affects the fit has changed; otherwise one pass at
    // the current size is enough.
    if (BestFit && RefitNeeded) {
        if (ResizeData.AxisY.MultipleCount > 0) {
            FitFixedFont(dc, *scale);
        } else {
            FitScalableFont(dc, *scale);
        }
        // ShareSize calls this method on other paragraphs, and without the flag each of them would
        // start sharing again.
        if (UniqueSize && !sharingSizes) {
            ShareSize(dc, *scale);
        }
    } else {
        BreakLines(dc, *scale);
    }
    // Outside production, text bound to a variable is not marked as failing, since
    // IsUnsupportedByPrinter makes the same exception.
    if (DoesNotFit && Status != 2 && !(Var && Label && !Label->GetProduction())) {
        Status = 1;
        StatusText = LoadResString(TextDoesNotFit);
    }
}

void TParagraph::BreakLines(TMeasureDC& dc, const TDeviceScale& printer) {
    // The box has no size steps of its own; it keeps its size within the limits.
    TResizeData& r = ResizeData;
    const TAxisData freeX(true);
    const TAxisData freeY(false);
    r.SizeX.Recompute(freeX, r.AxisUnit, printer);
    r.SizeY.Recompute(freeY, r.AxisUnit, printer);
    WidthSteps.Recompute(r.AxisX, r.AxisUnit, printer);
    HeightSteps.Recompute(r.AxisY, r.AxisUnit, printer);
    const bool odd = r.AxesFollowRotation && GetQuarterTurns() % 2 == 1;
    // SizeX runs along the text, so a quarter turn takes it from the box's height. A turned box
    // 2000 wide and 500 high gives SizeX 500 and SizeY 2000, and the swap below restores the box's
    // own order.
    r.SizeX.Current = Clamped(odd ? GetHeight() : GetWidth(), r.SizeX);
    r.SizeY.Current = Clamped(odd ? GetWidth() : GetHeight(), r.SizeY);
    TSize size = r.GetCurrentSize();
    if (odd) {
        std::swap(size.cx, size.cy);
    }
    SetSizeAtAnchor(size);
    NeedsLayout = false;

    // The font size.
    const bool horizontal = IsHorizontal();
    const TDeviceScale& points = PointSizeScale();
    if (FontKind == 1) {
        const std::vector<int32_t> widths = r.AxisX.GetValues();
        const std::vector<int32_t> heights = r.AxisY.GetValues();
        const int w = WidthSteps.Current;
        const int h = HeightSteps.Current;
        // Passing this check also proves that neither table is empty, so heights[0] can be read
        // below.
        if (!ValidIndex(widths, w) || !ValidIndex(heights, h)) {
            throw TXOwl(TextFixedSizeOutOfRange);
        }
        // A negative height asks the font mapper for the character height without internal
        // leading, and a zero width lets it pick the width that belongs to that height.
        LogFont.lfHeight = -heights[size_t(h)];
        LogFont.lfWidth = r.KeepAspect || !IsVordFont ? 0 : widths[size_t(w)];
        // The leading grows with whole multiples of the smallest height, because the division
        // comes first. With a smallest height of 20 and a leading of 3, height 40 gives 6 and
        // height 30 still gives 3.
        const int leading = heights[0] != 0 ? heights[size_t(h)] / heights[0] * InternalLeading : 0;
        PtSizeY = RoundToWholePoints(
            points.LabelToDevice(printer.DeviceToLabel(heights[size_t(h)] - leading, !horizontal), false));
        PtSizeX = points.LabelToDevice(printer.DeviceToLabel(widths[size_t(w)], horizontal), true);
    } else {
        ChooseScalableSize(dc, printer, false);
    }

    // The cache entry, filled as in the main pass when new.
    bool made = false;
    TFCInfo& entry = FindFontEntry(dc.GetDeviceName(), printer, made);
    // Rotation counts quarter turns while the font wants tenths of a degree: 1 becomes 90, then
    // 900.
    const int angle = Rotation * 90;
    LogFont.lfEscapement = LogFont.lfOrientation = angle * 10;
    // The font must be selected before the cache entry is filled and before the line height is
    // measured, as both read from the device context.
    dc.SelectFont(LogFont);
    if (made) {
        FillFontEntry(dc, entry, FontKind, angle, true);
    }

    // The space in the box, along and across the text.
    int width = printer.LabelToDevice(GetWidth(), true);
    int height = printer.LabelToDevice(GetHeight(), false);
    // From here on, width means the room along the text and height the room across it, whatever
    // the rotation.
    if (!horizontal) {
        std::swap(width, height);
    }

    // Breaking.
    const int spacing = SpacingDots(printer);
    const int lineHeight = dc.GetTextExtent("AB").cy;
    // The breaker reports whether the lines fit; this is the result that both fitting searches
    // test.
    DoesNotFit = !BreakParagraphLines(Contents, entry, spacing, width, height, lineHeight,
                                      printer.LabelToDevice(SpacingY, false), Lines);

    // Measuring, aligned in the box.
    TMeasureParams params;
    params.Text = Contents;
    params.Angle = angle;
    params.FontKind = FontKind;
    params.Spacing = spacing;
    params.SpacingY = SpacingY;
    params.Style = Style;
    params.Horizontal = horizontal;
    params.RightToLeft = platform::IsRightToLeftCharSet(LogFont.lfCharSet);
    params.AlignWidth = width;
    const TTextBlock block = MeasureTextLines(dc, entry, LogFont, printer, params, Lines);
    BlockWidth = block.Width;
    BlockHeight = block.Height;
    LineHeight = block.LineHeight;
    // Its ink judges the lines' fit along them, as the page shows it: a glyph that
    // overhangs the box's side leaves it, a blank after a line's last glyph does not. The
    // ink's edges are rounded out to whole dots: within a dot of a side it is the box's.
    ForgetInk();
    if (!DoesNotFit && Label) {
        // The old ink was dropped just above, so the extent belongs to the new lines. With a width
        // of 400 dots, ink from -1 to 401 passes, while -2 or 402 makes the paragraph fail.
        const TRect ink = GetPrintedExtent();
        const int32_t origin = horizontal ? Rect.left : Rect.top;
        const int first = printer.LabelToDevice((horizontal ? ink.left : ink.top) - origin, horizontal);
        // The right and bottom edges lie one past the ink, hence the 1 taken off to reach the last
        // inked unit.
        const int end = printer.LabelToDevice((horizontal ? ink.right : ink.bottom) - 1 - origin, horizontal);
        if (!ink.IsEmpty() && (first < -1 || end > width + 1)) DoesNotFit = true;
    }
}

void TParagraph::FitFixedFont(TMeasureDC& dc, const TDeviceScale& printer) {
    const std::vector<int32_t> widths = ResizeData.AxisX.GetValues();
    const std::vector<int32_t> heights = ResizeData.AxisY.GetValues();
    const TDeviceScale& points = PointSizeScale();
    // Sizes are tried from the last table entry down and the first that fits stays. If none fits,
    // the loop ends on entry 0 with DoesNotFit still set.
    for (int i = int(heights.size()) - 1; i >= 0; --i) {
        // The width belonging to this height is scaled in percent: 20 at a factor of 150 asks for
        // 30, and the nearest width in the table is taken.
        const int target = ValidIndex(widths, i) ? int(int64_t(widths[size_t(i)]) * ScaleFactor / 100) : 0;
        const int w = NearestSizeIndex(widths, target);
        WidthSteps.Current = w;
        HeightSteps.Current = i;
        const TSize label = printer.DeviceToLabelSize(ValidIndex(widths, w) ? widths[size_t(w)] : 0,
                                                      heights[size_t(i)]);
        PtSizeX = points.LabelToDevice(label.cx, true);
        PtSizeY = points.LabelToDevice(label.cy, false);
        BreakLines(dc, printer);
        if (!DoesNotFit) {
            return;
        }
    }
}

void TParagraph::FitScalableFont(TMeasureDC& dc, const TDeviceScale& printer) {
    RefitNeeded = false;
    // Each candidate is really laid out, so the test leaves its breaks and measurements in the
    // object. The scale factor is requested only when a candidate differs from the current size.
    FitScalableSize(PtSizeY, MinSizeY, MaxSizeY, [&](int size) {
        if (size != PtSizeY) {
            PtSizeY = size;
            ApplyScaleFactor = true;
        }
        BreakLines(dc, printer);
        return !DoesNotFit;
    });
}

std::vector<TParagraph*> TParagraph::SizePartners() const {
    std::vector<TParagraph*> partners;
    if (!Label) {
        return partners;
    }
    for (TObject* object : Label->GetObjects()) {
        auto* other = dynamic_cast<TParagraph*>(object);
        // Partners must themselves use best fit and a shared size, and have the same typeface.
        // Objects are told apart by ID, not by address.
        if (other && other->ID != ID && other->UniqueSize && other->BestFit &&
            std::strncmp(other->LogFont.lfFaceName, LogFont.lfFaceName, sizeof LogFont.lfFaceName) == 0) {
            partners.push_back(other);
        }
    }
    return partners;
}

// Works in two rounds: smaller partners first get a chance to grow, then all take the smallest
// result. If this paragraph fits at 12 and its partners stand at 10 and 14, the first is refitted;
// if it reaches 11, the other two are laid out at 11.
void TParagraph::ShareSize(TMeasureDC& dc, const TDeviceScale& printer) {
    const std::vector<TParagraph*> partners = SizePartners();
    sharingSizes = true;
    for (TParagraph* partner : partners) {
        // A partner of equal or larger size needs no new search, since it can only be brought down
        // to this one.
        if (partner->PtSizeY < PtSizeY) {
            partner->RefitNeeded = true;
            // Invalidated before and after the layout, so that both the old and the new area are
            // repainted.
            partner->Invalidate();
            partner->UpdateForPrinter(dc);
            partner->Invalidate();
        }
    }
    // The flag can drop here because the rest calls BreakLines directly, which never shares sizes.
    sharingSizes = false;

    int32_t smallestX = PtSizeX;
    int32_t smallestY = PtSizeY;
    for (const TParagraph* partner : partners) {
        if (partner->PtSizeY < smallestY) {
            smallestX = partner->PtSizeX;
            smallestY = partner->PtSizeY;
        }
    }
    if (PtSizeY != smallestY) {
        PtSizeX = smallestX;
        PtSizeY = smallestY;
        // Must come before BreakLines, which for fixed fonts takes the size from the step indexes
        // and not from the point size.
        MatchFontSize(false);
        BreakLines(dc, printer);
    }
    for (TParagraph* partner : partners) {
        if (partner->PtSizeY != smallestY) {
            partner->Invalidate();
            partner->PtSizeX = smallestX;
            partner->PtSizeY = smallestY;
            partner->MatchFontSize(false);
            partner->BreakLines(dc, printer);
            partner->Invalidate();
        }
    }
}

void TParagraph::MatchFontSize(bool afterResize) {
    if (afterResize) {
        return;
    }
    const TDeviceScale* printer = MeasureScale();
    const std::vector<int32_t> widths = ResizeData.AxisX.GetValues();
    const std::vector<int32_t> heights = ResizeData.AxisY.GetValues();
    const TDeviceScale& points = PointSizeScale();
    if (!widths.empty() && printer) {
        const bool horizontal = IsHorizontal();
        // The point size is turned into printer dots across the text, less one dot, and the
        // nearest table height is chosen: 41 dots look for 40.
        const int target = printer->LabelToDevice(points.DeviceToLabel(PtSizeY, false), !horizontal) - 1;
        HeightSteps.Current = NearestSizeIndex(heights, target);
        const int widthTarget =
            ValidIndex(widths, HeightSteps.Current) ? int(int64_t(widths[size_t(HeightSteps.Current)]) * ScaleFactor / 100) : 0;
        WidthSteps.Current = NearestSizeIndex(widths, widthTarget);
        PtSizeX = points.LabelToDevice(printer->DeviceToLabel(widths[size_t(WidthSteps.Current)], horizontal), true);
        return;
    }
    const int32_t count = GetLineCount();
    // Without a size table the steps hold lengths, not indexes. The height is that of the whole
    // block: three lines of 400 with a spacing of 50 give 1200 + 100 = 1300.
    HeightSteps.Current = points.DeviceToLabel(PtSizeY, false) * count + (count - 1) * SpacingY;
    WidthSteps.Current = points.DeviceToLabel(PtSizeX, true);
}

// ---- record and values ----

void TParagraph::Write(TIO& io, bool defaultsOnly) {
    // The base record comes first and the fields follow in a fixed order that Read repeats; a
    // change to one must be made in the other.
    TText::Write(io, defaultsOnly);
    io.Write(BestFit);
    io.Write(Long32(MinSizeX));
    io.Write(Long32(MinSizeY));
    io.Write(Long32(MaxSizeX));
    io.Write(Long32(MaxSizeY));
    io.Write(UniqueSize);
}

void TParagraph::Read(TIO& io, bool defaultsOnly) {
    TText::Read(io, defaultsOnly);
    io.Read(BestFit);
    // Each limit is read through a Long32, the width Write uses, and then converted to the
    // member's own type.
    Long32 value = 0;
    io.Read(value);
    MinSizeX = value;
    io.Read(value);
    MinSizeY = value;
    io.Read(value);
    MaxSizeX = value;
    io.Read(value);
    MaxSizeY = value;
    io.Read(UniqueSize);
    // The record holds no state of the search, so the next layout must fit the size again.
    RefitNeeded = true;
}

bool TParagraph::IsUnsupportedByPrinter() {
    if (Var && Label && !Label->GetProduction()) {
        return false;
    }
    return DoesNotFit;
}

int TParagraph::SetValue(const std::string& value, int record, int slot) {
    if (BestFit) {
        // Set before the base call, so that any layout done for the new value searches for a size
        // instead of keeping the one fitted to the old value.
        RefitNeeded = true;
    }
    const int result = TText::SetValue(value, record, slot);
    // A print names a value that does not fit with every object that cannot print as
    // designed, and prints it as far as it fits where invalid elements are printed.
    if (Status == 1 && !(Label && Label->GetProduction())) {
        ErrorStack().PushNumber(TextDoesNotFit);
        return 0;
    }
    return result;
}

void TParagraph::RestoreValue() {
    if (BestFit) {
        RefitNeeded = true;
    }
    Contents = SavedContents;
    UpdateForPrinter();
    // Cleared after the layout, which may itself have set a status for text that does not fit.
    Status = 0;
    HasSavedLayout = false;
}

bool TParagraph::UsesAdvances(bool screen) const {
    // Printing needs separate glyph advances only when extra letter spacing is set.
    return screen || SpacingX != 0;
}

// ---- printer elements: one per word ----

bool TParagraph::IsPrinterElement() {
    return false;
}

std::string TParagraph::GetDownloadName() {
    return "DP.DOB";
}

HGLOBAL TParagraph::GetDefaultsBlock(bool create) {
    // Held by reference, so a block allocated here stays with the desktop for later callers. GHND
    // fills it with zeros; without create the result may be null.
    HGLOBAL& block = DeskTop().ObjectDefaults[DefaultsParagraph];
    if (!block && create) {
        block = GlobalAlloc(GHND, DefaultsBlockSize);
    }
    return block;
}

int TParagraph::GetElementCount() {
    // Words become separate elements only with a label, a Vord font and driver version 3 or later;
    // otherwise the whole paragraph is one element.
    if (!Label || !IsVordFont || Label->GetVisor().GetDriverVersion() < 3) {
        return 1;
    }
    int count = 0;
    for (const TTextLine& line : Lines) {
        if (line.Length > 0) {
            // A line with two spaces counts as three words, while empty lines add none.
            count += line.Spaces + 1;
        }
    }
    return count;
}

// Walks the lines with a running word count, adding up advances until the requested word is
// reached. The outputs describe a word only when the result is true; on failure lineIndex equals
// the number of lines.
bool TParagraph::FindWord(int element, size_t& lineIndex, int32_t& start, int32_t& length, int32_t& along) const {
    int seen = -1;
    for (lineIndex = 0; lineIndex < Lines.size(); ++lineIndex) {
        const TTextLine& line = Lines[lineIndex];
        if (line.Length <= 0) {
            continue;
        }
        const bool measured = line.Advances.size() == size_t(line.Length);
        // Style 0 stretches a line to the full width, except where it has no spaces or ends in a
        // hard break.
        const bool justified = Style == 0 && line.Spaces > 0 && !line.HardBreak;
        // A paragraph turns in quarters.
        int32_t remainder = (GetQuarterTurns() % 2 == 0 ? Rect.Width() : Rect.Height()) - line.Width;
        int gaps = line.Spaces;
        along = line.Offset;
        int32_t k = 0;
        const int32_t end = line.Length;
        for (int word = 0; word <= line.Spaces && k < end; ++word) {
            const int32_t first = k;
            int32_t extent = 0;
            while (k < end && !IsTextSpace(Contents[size_t(line.Start + k)])) {
                extent += measured ? line.Advances[size_t(k)] : 0;
                ++k;
            }
            // Tested before the word's extent is added, so along is still the word's start. A line
            // that begins with a blank yields an empty first word, which is counted too.
            if (++seen == element) {
                start = line.Start + first;
                length = k - first;
                return true;
            }
            along += extent;
            while (k < end && IsTextSpace(Contents[size_t(line.Start + k)])) {
                along += measured ? line.Advances[size_t(k)] : 0;
                ++k;
            }
            if (justified && gaps > 0) {
                // Dividing what is left by the gaps left loses no unit to rounding: 10 over 3 gaps
                // gives 3, 3 and 4.
                const int32_t share = remainder / gaps;
                along += share;
                remainder -= share;
                --gaps;
            }
        }
    }
    return false;
}

std::string TParagraph::ElementText(int element) const {
    size_t line = 0;
    int32_t start = 0;
    int32_t length = 0;
    int32_t along = 0;
    return FindWord(element, line, start, length, along) ? Contents.substr(size_t(start), size_t(length)) : std::string();
}

TRect TParagraph::GetBoundingRect() {
    return GetBoundingRect(0);
}

TRect TParagraph::GetBoundingRect(int element) {
    size_t index = 0;
    int32_t start = 0;
    int32_t length = 0;
    int32_t from = 0;
    // FindWord comes last in the condition, so past this point its outputs are set. In the other
    // cases the whole box is the answer.
    if (!Label || !IsVordFont || Label->GetVisor().GetDriverVersion() <= 2 || Rotation < 0 || Rotation > 3 ||
        !FindWord(element, index, start, length, from)) {
        return Rect;
    }
    const TTextLine& line = Lines[index];
    int32_t extent = 0;
    // On an unmeasured line the extent stays 0 and the rectangle has no length along the text.
    if (line.Advances.size() == size_t(line.Length)) {
        for (int32_t k = start - line.Start; k < start - line.Start + length; ++k) {
            extent += line.Advances[size_t(k)];
        }
    }
    const int32_t count = GetLineCount();
    // The spacing between lines is taken out before dividing: a block of 1300 with three lines and
    // a spacing of 50 gives 400 per line, and the line at index 2 starts at 900.
    const int32_t height = count > 0 ? (BlockHeight - (count - 1) * SpacingY) / count : 0;
    const int32_t band = int32_t(index) * (height + SpacingY);
    const int32_t to = from + extent;
    // from and to run along the text, band across it, each measured from the side where the turned
    // text starts. With Rotation 1 the text runs upwards: a bottom of 1000 with from 100 and to
    // 300 gives a top of 700 and a bottom of 900.
    switch (Rotation) {
    case 0:
        return TRect(Rect.left + from, Rect.top + band, Rect.left + to, Rect.top + band + height);
    case 1:
        return TRect(Rect.left + band, Rect.bottom - to, Rect.left + band + height, Rect.bottom - from);
    case 2:
        return TRect(Rect.right - to, Rect.bottom - band - height, Rect.right - from, Rect.bottom - band);
    default:
        return TRect(Rect.right - band - height, Rect.top + from, Rect.right - band, Rect.top + to);
    }
}
