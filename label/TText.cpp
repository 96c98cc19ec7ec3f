#include "TText.h"

#include <QMimeData>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "TDCMeasure.h"
#include "TLabel.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "contents_mask.h"
#include "controls/TIO.h"
#include "services/TRegProfile.h"
#include "controls/message_ids.h"
#include "printing/TSVisor.h"
#include "platform/TDC.h"
#include "platform/TFontMetrics.h"
#include "platform/TXOwl.h"
#include "platform/charset.h"
#include "stream_forms.h"
#include "text_drawing.h"
#include "variables/TFormat.h"
#include "variables/TVar.h"
#include "TFontCache.h"

namespace {

constexpr int TextTextName = 7611;
constexpr int TextValueRefused = 15018;
// Own-driver sub-code of a text element.
constexpr int SubCodeTextElement = 6115;
// The desktop's block of stored text defaults.
constexpr size_t DefaultsText = 3;
constexpr int ReservedTextBytes = 60;
// The resolution of a template's printer dots when it leaves PrnResX or PrnResY out: the
// built-in PDF printer's, and that of a CUPS queue that names none.
constexpr int TemplateDotsPerInch = 300;

const TDeviceScale& kPoints = PointSizeScale();

bool ValidIndex(const std::vector<int32_t>& values, int index) {
    return index >= 0 && index < int(values.size());
}

TColor Complement(TColor color) {
    return TColor(~color.Rgb() & 0xFFFFFFu);
}

// The measures of a device context of the printer's resolution, owned with it, for a
// label whose printer has no device context open: the font files give the same
// measures at the same resolution.
class TResolutionMeasure : public TMeasureDC {
public:
    TResolutionMeasure(const TDeviceScale& printer, std::string device) : image_(1, 1, QImage::Format_RGB32) {
        image_.setDotsPerMeterX(int(printer.ResolutionX / 0.0254 + 0.5));
        image_.setDotsPerMeterY(int(printer.ResolutionY / 0.0254 + 0.5));
        dc_ = std::make_unique<TDC>(image_);
        measure_ = std::make_unique<TDCMeasure>(*dc_, std::move(device));
    }
    std::string GetDeviceName() const override { return measure_->GetDeviceName(); }
    void SelectFont(const LOGFONT& font) override { measure_->SelectFont(font); }
    bool GetTextMetrics(TEXTMETRIC& metrics) const override { return measure_->GetTextMetrics(metrics); }
    bool GetCharABCWidths(unsigned first, unsigned last, ABC* widths) const override {
        return measure_->GetCharABCWidths(first, last, widths);
    }
    bool GetCharWidth(unsigned first, unsigned last, int* widths) const override {
        return measure_->GetCharWidth(first, last, widths);
    }
    TSize GetTextExtent(std::string_view text) const override { return measure_->GetTextExtent(text); }
    TSize GetTextExtentExPoint(std::string_view text, int* partials) const override {
        return measure_->GetTextExtentExPoint(text, partials);
    }

private:
    QImage image_;
    std::unique_ptr<TDC> dc_;
    std::unique_ptr<TDCMeasure> measure_;
};

// The character set of the keyboard's locale, from the default code-page bits of its
// font signature, which the setting "Keyboard Code Pages" holds (Latin 1 unless set).
int KeyboardCharSet() {
    TRegProfile desktop("DESKTOP", true, true, false);
    switch (desktop.GetInt("Keyboard Code Pages", 1) & 0xFF) {
    case 1:
        return 0;
    case 2:
        return 238;
    case 4:
        return 204;
    case 8:
        return 161;
    case 16:
        return 162;
    case 32:
        return 177;
    case 64:
        return 178;
    case 128:
        return 186;
    default:
        return 1;
    }
}

}  // namespace

TText::TText(TLabel* label, int32_t id) : TObject(label, id) {
    initText();
}

TText::TText(TLabel* label, int32_t id, int x, int y) : TObject(label, id, x, y, 100, 100) {
    initText();
}

void TText::initText() {
    Kind = KindText;
    LogFont.lfHeight = -10;
    if (const TDeviceScale* printer = MeasureScale()) {
        LogFont.lfHeight = -HeightInPrinterDots(*printer);
    }
    LogFont.lfWeight = FW_NORMAL;
    LogFont.lfCharSet = DEFAULT_CHARSET;
    LogFont.lfOutPrecision = OUT_TT_PRECIS;
    LogFont.lfClipPrecision = 32;
    LogFont.lfQuality = DRAFT_QUALITY;
    LogFont.lfPitchAndFamily = VARIABLE_PITCH;
    std::strcpy(LogFont.lfFaceName, "Arial");
    ScaleFactorStale = true;
    SetName(nullptr);
}

TText::TText(const TText& other)
    : TObject(other),
      Contents(other.Contents),
      LogFont(other.LogFont),
      SpacingX(other.SpacingX),
      SpacingY(other.SpacingY),
      PtSizeX(other.PtSizeX),
      PtSizeY(other.PtSizeY),
      IsVordFont(other.IsVordFont),
      Style(other.Style),
      ScaleFactor(other.ScaleFactor),
      bInverse(other.bInverse),
      bMirror(other.bMirror),
      ContentsMask(other.ContentsMask),
      MaskCharacter(other.MaskCharacter),
      SavedContents(other.SavedContents),
      FontKind(other.FontKind),
      DriverPrintsFont(other.DriverPrintsFont),
      InternalLeading(other.InternalLeading),
      SpacingMin(other.SpacingMin),
      SpacingMax(other.SpacingMax),
      ScaleSpacing(other.ScaleSpacing),
      ScaleFactorStale(other.ScaleFactorStale),
      ApplyScaleFactor(other.ApplyScaleFactor),
      ResizedByHandle(other.ResizedByHandle),
      BeingPrompted(other.BeingPrompted),
      BlockWidth(other.BlockWidth),
      BlockHeight(other.BlockHeight),
      SavedBlockWidth(other.SavedBlockWidth),
      SavedBlockHeight(other.SavedBlockHeight),
      Lines(other.Lines),
      LineHeight(other.LineHeight) {
    std::memcpy(ScreenFaceName, other.ScreenFaceName, sizeof ScreenFaceName);
    for (TTextLine& line : Lines) {
        line.Width = 0;
        line.Advances.clear();
    }
    NeedsLayout = true;
    RebuildLines();
}

TText::~TText() = default;

TObject* TText::Clone() const {
    return new TText(*this);
}

// ---- lines and measures ----

void TText::RebuildLines() {
    DisplayText = ApplyContentsMask(Contents, ContentsMask, MaskCharacter);
    std::vector<TTextLine> fresh = CutTextLines(LineSource());
    for (size_t i = 0; i < fresh.size() && i < Lines.size(); ++i) {
        fresh[i].Width = Lines[i].Width;
        fresh[i].Offset = Lines[i].Offset;
        fresh[i].DeviceWidth = Lines[i].DeviceWidth;
        fresh[i].Advances = std::move(Lines[i].Advances);
    }
    Lines = std::move(fresh);
}

const TDeviceScale* TText::MeasureScale() const {
    if (!Label) {
        return nullptr;
    }
    const TDeviceScale& printer = Label->GetPrinterScale();
    return printer.ResolutionX > 0 && printer.ResolutionY > 0 ? &printer : nullptr;
}

int TText::HeightInPrinterDots(const TDeviceScale& printer) const {
    return printer.LabelToDevice(kPoints.DeviceToLabel(PtSizeY, false), false);
}

int TText::WidthInPrinterDots(const TDeviceScale& printer) const {
    return printer.LabelToDevice(kPoints.DeviceToLabel(PtSizeX, true), true);
}

int TText::NaturalWidth(TMeasureDC& dc, const TDeviceScale& printer) {
    LOGFONT font = LogFont;
    font.lfHeight = -HeightInPrinterDots(printer);
    font.lfWidth = 0;
    font.lfEscapement = font.lfOrientation = 0;
    dc.SelectFont(font);
    TEXTMETRIC metrics;
    dc.GetTextMetrics(metrics);
    return kPoints.LabelToDevice(printer.DeviceToLabel(metrics.tmAveCharWidth, true), true);
}

int TText::SpacingDots(const TDeviceScale& printer) const {
    int s = std::clamp(printer.LabelToDevice(SpacingX, true), SpacingMin, std::max(SpacingMin, SpacingMax));
    const std::vector<int32_t> widths = ResizeData.AxisX.GetValues();
    if (ScaleSpacing && IsVordFont && ValidIndex(widths, ResizeData.SizeX.Current) && widths[0] != 0) {
        s = widths[size_t(ResizeData.SizeX.Current)] / widths[0] * s;
    }
    return s;
}

TFCInfo& TText::FindFontEntry(const std::string& device, const TDeviceScale& printer, bool& made) {
    TFontCache& cache = GetFontCache();
    const int resolution[2] = {printer.ResolutionX, printer.ResolutionY};
    const int sizes[2] = {PtSizeX, PtSizeY};
    const bool bold = LogFont.lfWeight >= 401;
    const bool italic = LogFont.lfItalic != 0;
    made = false;
    if (TFCInfo* entry = cache.Find(device.c_str(), resolution, LogFont.lfFaceName, sizes, LogFont.lfCharSet, bold,
                                    italic)) {
        return *entry;
    }
    auto entry = std::make_unique<TFCInfo>(device.c_str());
    entry->SetFaceName(std::string(LogFont.lfFaceName, strnlen(LogFont.lfFaceName, sizeof LogFont.lfFaceName)).c_str());
    entry->SizeX = PtSizeX;
    entry->SizeY = PtSizeY;
    entry->ResolutionX = printer.ResolutionX;
    entry->ResolutionY = printer.ResolutionY;
    entry->CharSet = LogFont.lfCharSet;
    entry->Bold = uint8_t(bold);
    entry->Italic = uint8_t(italic);
    TFCInfo& added = *entry;
    cache.Add(std::move(entry));
    made = true;
    return added;
}

// ---- layout ----

bool TText::KeepsLayoutWhilePrinting() const {
    // A layout that was never made cannot stay.
    if (!Label || NeedsLayout || !(Label->IsPrinterScale() || Label->GetProduction())) {
        return false;
    }
    if (!Var) {
        return true;
    }
    // An inverse or mirrored value is drawn through a bitmap of the box: a box kept from
    // a shorter design value would cut it. A value of more than one line stands its lines
    // at the line height of its own layout, never at a share of the design's block; so
    // does a value of one line where the design shown had several (a join's values shown
    // in the designer), whose block would give that one line the height of all of them.
    const bool relayout = Var->Multiline || GetLineCount() > 1 || BlockHeight != LineHeight || BeingPrompted ||
                          Label->GetVisor().IsDriverPresent() || SpacingX != 0 || Rotation != 0 ||
                          GetEffectiveAnchor() != 0 || bInverse || bMirror;
    return !relayout;
}

TRect TText::GetPrintedExtent() {
    if (!Label) return Rect;
    // Where its lines are drawn: a value printed from a box kept from the design reaches
    // as far as its own glyphs, the design text the box was kept for prints nowhere.
    if (!ink_ || ink_->Text != LineSource() || ink_->Box != Rect)
        ink_ = TInk{LineSource(), Rect, Label->InkOf(*this)};
    return ink_->Ink;
}

TRect TText::GetDesignedExtent() {
    // Its file gave it no contents: what it shows of its variable is no design.
    if (ContentsLeftOut && Var) return {};
    return GetPrintedExtent();
}

void TText::UpdateForPrinter() {
    const TDeviceScale* printer = MeasureScale();
    if (!printer) {
        if (Status != 2) {
            Status = 0;
        }
        RebuildLines();
        return;
    }
    std::unique_ptr<TMeasureDC> temporary;
    TDC* dc = Label->GetPrinterDC();
    const std::string device = Label->GetPrinter().GetSetup().GetDeviceName();
    if (dc) {
        temporary = std::make_unique<TDCMeasure>(*dc, device);
    } else {
        temporary = std::make_unique<TResolutionMeasure>(*printer, device);
    }
    UpdateForPrinter(*temporary);
}

void TText::UpdateForPrinter(TMeasureDC& dc) {
    // The font or the box may have changed since the ink was found.
    ink_.reset();
    if (Status != 2) {
        Status = 0;
    }
    RebuildLines();
    const TDeviceScale* scale = MeasureScale();
    if (!scale) {
        return;
    }
    const TDeviceScale& printer = *scale;
    // A print keeps the box and the font, but the lines are measured for the text they
    // show: lines kept from another text (the design, a value the designer showed last)
    // would place the first character by that text's overhang, so that what printed
    // would depend on what the label showed before.
    const bool keepsBox = KeepsLayoutWhilePrinting();
    if (!keepsBox && FontKind == 1) {
        const std::vector<int32_t> widths = ResizeData.AxisX.GetValues();
        const std::vector<int32_t> heights = ResizeData.AxisY.GetValues();
        const int w = ResizeData.SizeX.Current;
        const int h = ResizeData.SizeY.Current;
        if (!ValidIndex(widths, w) || !ValidIndex(heights, h)) {
            throw TXOwl(TextFixedSizeOutOfRange);
        }
        LogFont.lfHeight = -heights[size_t(h)];
        LogFont.lfWidth = ResizeData.KeepAspect || !IsVordFont ? 0 : widths[size_t(w)];
        ScaleFactor = 100;
    } else if (!keepsBox) {
        ChooseScalableSize(dc, printer, true);
    }

    bool made = false;
    TFCInfo& entry = FindFontEntry(dc.GetDeviceName(), printer, made);
    // Degrees or quarter turns as the rotation mode says; a paragraph turns in quarters
    // whatever its font.
    const int angle = RotateFlag == 255 ? Rotation : Rotation * 90;
    TMeasureParams params;
    params.Text = DisplayText;
    params.Angle = angle;
    params.FontKind = FontKind;
    params.Spacing = SpacingDots(printer);
    params.SpacingY = SpacingY;
    params.Style = Style;
    params.TwoPasses = printer.ResolutionX == printer.ResolutionY;
    params.Horizontal = IsHorizontal();
    params.NewEntry = made;
    params.RightToLeft = platform::IsRightToLeftCharSet(LogFont.lfCharSet);
    const TTextBlock block = MeasureTextLines(dc, entry, LogFont, printer, params, Lines);
    if (keepsBox) {
        return;
    }
    BlockWidth = block.Width;
    BlockHeight = block.Height;
    LineHeight = block.LineHeight;
    LogFont.lfEscapement = LogFont.lfOrientation = angle * 10;

    const TSize size = TextBoxSize(angle, BlockWidth, BlockHeight);
    if (HeadExtensionMissing) {
        HeadExtensionMissing = false;
        Rect = TRect(Rect.TopLeft(), size);
    }
    SetSizeAtAnchor(size);
    SetSizeSteps(size);
    NeedsLayout = false;
}

void TText::ChooseScalableSize(TMeasureDC& dc, const TDeviceScale& printer, bool followHandle) {
    int minWidth = 1;
    int minHeight = 1;
    if (IsVordFont) {
        minWidth = kPoints.DeviceToLabel(ResizeData.AxisX.StepUnit, true);
        minHeight = kPoints.DeviceToLabel(ResizeData.AxisY.StepUnit, false);
    }
    int natural = NaturalWidth(dc, printer);
    if (IsVordFont && PtSizeX == 0) {
        PtSizeX = natural;
    }
    const bool dragged = followHandle && ResizedByHandle;
    if (dragged) {
        const int32_t height = PtSizeY;
        ScaleToDraggedBox(dc, printer, natural);
        if (PtSizeY != height) {
            natural = NaturalWidth(dc, printer);
        }
        ScaleFactorStale = true;
        ResizedByHandle = false;
    }
    if (PtSizeY < minHeight) {
        PtSizeY = minHeight;
        natural = NaturalWidth(dc, printer);
    }
    if (followHandle && ScaleFactorStale) {
        ScaleFactor = PtSizeX != 0 && natural > 0 ? std::max(1, PtSizeX * 100 / natural) : 100;
        ScaleFactorStale = false;
        // A file keeps a dragged width as its scale of the natural width, and reads it back
        // so: the label holds it so, and prints as its file will.
        ApplyScaleFactor = dragged;
    }
    if (ApplyScaleFactor) {
        PtSizeX = ScaleFactor != 100 || IsVordFont ? std::max(1, int(natural * ScaleFactor * 0.01)) : 0;
        ApplyScaleFactor = false;
    }
    if (PtSizeX != 0 && PtSizeX < minWidth) {
        PtSizeX = minWidth;
    }
    LogFont.lfHeight = -HeightInPrinterDots(printer);
    LogFont.lfWidth = PtSizeX != 0 ? WidthInPrinterDots(printer) : 0;
}

void TText::ScaleToDraggedBox(TMeasureDC& dc, const TDeviceScale& printer, int naturalWidth) {
    int q = Rotation;
    if (RotateFlag == 255) {
        q = Rotation >= 46 && Rotation <= 135 ? 1 : Rotation >= 136 && Rotation <= 225 ? 2
            : Rotation >= 226 && Rotation <= 315                                    ? 3
                                                                                    : 0;
    }
    const bool odd = q % 2 != 0;
    const auto along = [odd](const TRect& r) { return int64_t(odd ? r.Height() : r.Width()); };
    const auto across = [odd](const TRect& r) { return int64_t(odd ? r.Width() : r.Height()); };
    const int h = ActiveHandle;
    const bool alongSide = odd ? (h == 1 || h == 7) : (h == 3 || h == 5);
    if (h % 2 == 0) {
        if (along(StartRect) != 0) {
            PtSizeY = std::max(10, RoundToWholePoints(PtSizeY * along(Rect) / along(StartRect)));
        }
        if (PtSizeX != 0 && across(StartRect) != 0) {
            PtSizeX = int32_t(PtSizeX * across(Rect) / across(StartRect));
        }
    } else if (alongSide) {
        if (PtSizeX == 0) {
            LogFont.lfWidth = printer.LabelToDevice(kPoints.DeviceToLabel(naturalWidth, true), true);
            PtSizeX = kPoints.LabelToDevice(printer.DeviceToLabel(LogFont.lfWidth, true), true);
        }
        if (along(StartRect) != 0) {
            PtSizeX = int32_t(PtSizeX * along(Rect) / along(StartRect));
        }
    } else {
        if (PtSizeX == 0) {
            LOGFONT font = LogFont;
            font.lfHeight = -HeightInPrinterDots(printer);
            font.lfWidth = 0;
            dc.SelectFont(font);
            TEXTMETRIC metrics;
            dc.GetTextMetrics(metrics);
            LogFont.lfWidth = metrics.tmAveCharWidth;
            PtSizeX = kPoints.LabelToDevice(printer.DeviceToLabel(LogFont.lfWidth, true), true);
        }
        if (across(StartRect) != 0) {
            PtSizeY = std::max<int32_t>(10, int32_t(PtSizeY * across(Rect) / across(StartRect)));
        }
    }
    if (PtSizeX < 0) {
        PtSizeX = 1;
    }
}

void TText::SetSizeSteps(TSize box) {
    TWAxisData& sizeX = ResizeData.SizeX;
    TWAxisData& sizeY = ResizeData.SizeY;
    const bool odd = Rotation % 2 != 0;
    if (FontKind == 1) {
        const std::vector<int32_t> widths = ResizeData.AxisX.GetValues();
        const std::vector<int32_t> heights = ResizeData.AxisY.GetValues();
        // Each step list follows the box: the step in use is the box, the others scale.
        const auto fill = [](TWAxisData& axis, int32_t extent, const std::vector<int32_t>& ratios) {
            const int current = axis.Current;
            if (!ValidIndex(axis.Steps, current) || !ValidIndex(ratios, current) || ratios[size_t(current)] == 0) {
                return;
            }
            for (int k = 0; k < axis.StepCount() && k < int(ratios.size()); ++k) {
                axis.Steps[size_t(k)] =
                    k == current ? extent
                                 : int32_t(extent * double(ratios[size_t(k)]) / ratios[size_t(current)] + 0.5);
            }
        };
        fill(sizeX, odd ? box.cy : box.cx, odd ? heights : widths);
        fill(sizeY, odd ? box.cx : box.cy, odd ? widths : heights);
    } else if (RotateFlag != 255) {
        sizeX.Current = odd ? box.cy : box.cx;
        sizeY.Current = odd ? box.cx : box.cy;
    } else {
        sizeX.Current = box.cx;
        sizeY.Current = box.cy;
    }
}

// ---- font matching and sizes ----

void TText::TakeFontMatch(const TSVisor::TFontMatch& match) {
    IsVordFont = match.IsVordFont;
    FontKind = match.FontKind;
    FormatID = match.FormatId != 0 ? match.FormatId : FormatID;
    SpacingMin = match.SpacingMin;
    SpacingMax = match.SpacingMax;
    ScaleSpacing = match.ScaleSpacing;
    std::memcpy(ScreenFaceName, match.ScreenFace, sizeof ScreenFaceName);
    ScreenFaceName[sizeof ScreenFaceName - 1] = '\0';
    InternalLeading = match.InternalLeading;
    DriverPrintsFont = match.DriverPrintsFont;

    const TDeviceScale& printer = Label->GetPrinterScale();
    const int spacing = printer.LabelToDevice(SpacingX, true);
    if (spacing < SpacingMin) {
        SpacingX = printer.DeviceToLabel(SpacingMin, true);
    } else if (spacing > SpacingMax) {
        SpacingX = printer.DeviceToLabel(SpacingMax, true);
    }
}

void TText::UpdateContents() {
    if (!Label) {
        return;
    }
    TSVisor& visor = Label->GetVisor();
    TSVisor::TFontMatch match;
    visor.MatchPrinterFont(LogFont, ResizeData.AxisX, ResizeData.AxisY, match);
    ResizeData.KeepAspect = match.KeepAspect;
    TakeFontMatch(match);
    if (IsVordFont) {
        LogFont.lfUnderline = 0;
    }
    const int capabilities = visor.GetTextCaps().Flags;
    if (FontKind != 3) {
        if (!(capabilities & 8)) {
            bInverse = false;
        }
        if (!(capabilities & 0x100)) {
            bMirror = false;
        }
    }
    Format = Label->FindFormat(FormatID);

    const bool degrees = RotateFlag == 255;
    RotateFlag = FontKind == 3 ? 255 : FontKind == 2 ? 7 : (capabilities & 0x200) ? 0 : 7;
    HandleMask = FontKind != 3 && ResizeData.KeepAspect ? 85 : 255;
    if (degrees && RotateFlag != 255) {
        const int angle = ((Rotation % 360) + 360) % 360;
        Rotation = angle <= 44 ? 0 : angle <= 134 ? 1 : angle <= 224 ? 2 : angle <= 314 ? 3 : 0;
        TargetRotation = Rotation;
    } else if (!degrees && RotateFlag == 255) {
        Rotation = (((Rotation % 4) + 4) % 4) * 90;
    }
    NeedsLayout = true;
    ResizeData.SizeX.Recompute(ResizeData.AxisX, 2, Label->GetPrinterScale());
    ResizeData.SizeY.Recompute(ResizeData.AxisY, 2, Label->GetPrinterScale());
}

void TText::MatchFontSize(bool afterResize) {
    const TDeviceScale* scale = MeasureScale();
    const std::vector<int32_t> widths = ResizeData.AxisX.GetValues();
    const std::vector<int32_t> heights = ResizeData.AxisY.GetValues();
    TWAxisData& sizeX = ResizeData.SizeX;
    TWAxisData& sizeY = ResizeData.SizeY;
    if (afterResize) {
        if (!ResizedByHandle || widths.empty() || !scale) {
            return;
        }
        if (ValidIndex(heights, sizeY.Current)) {
            PtSizeY = RoundToWholePoints(
                kPoints.LabelToDevice(scale->DeviceToLabel(heights[size_t(sizeY.Current)], false), false));
        }
        if (ValidIndex(widths, sizeX.Current)) {
            PtSizeX = kPoints.LabelToDevice(scale->DeviceToLabel(widths[size_t(sizeX.Current)], true), true);
        }
        ResizedByHandle = false;
        return;
    }
    if (!widths.empty() && scale) {
        const int target = HeightInPrinterDots(*scale) - 1;
        sizeY.Current = NearestSizeIndex(heights, target);
        if (PtSizeX != 0) {
            sizeX.Current = NearestSizeIndex(widths, WidthInPrinterDots(*scale) - 1);
            PtSizeX = kPoints.LabelToDevice(scale->DeviceToLabel(widths[size_t(sizeX.Current)], true), true);
        } else {
            int i = std::min(sizeY.Current, int(widths.size()) - 1);
            if (i > 0 && std::abs(int64_t(target) - widths[size_t(i - 1)]) <
                             std::abs(int64_t(widths[size_t(i)]) - target)) {
                --i;
            }
            sizeX.Current = std::max(i, 0);
        }
        return;
    }
    const int32_t count = GetLineCount();
    sizeY.Current = kPoints.DeviceToLabel(PtSizeY, false) * count + (count - 1) * SpacingY;
    sizeX.Current = kPoints.DeviceToLabel(PtSizeX, true);
}

// ---- editing ----

int TText::DescriptionTextId() const {
    return TextTextName;
}

void TText::GetDescription(std::string& out) {
    out += LoadResString(DescriptionTextId()) + ": ";
    out += std::string(LogFont.lfFaceName, strnlen(LogFont.lfFaceName, sizeof LogFont.lfFaceName));
    out += FormatText(" %dPt", {(PtSizeY + 5) / 10});
    TObject::GetDescription(out);
}

bool TText::HitTest(const TPoint& point) {
    if (SelectState != 4 && !BeingPrompted) {
        return TObject::HitTest(point);
    }
    TRect area = Rect;
    if (HasSavedLayout) {
        area = TRect(std::min(Rect.left, StartRect.left), std::min(Rect.top, StartRect.top),
                     std::max(Rect.right, StartRect.right), std::max(Rect.bottom, StartRect.bottom));
    }
    return area.Contains(point);
}

void TText::Resize(TPoint& delta) {
    TObject::Resize(delta);
    ResizedByHandle = true;
    MatchFontSize(true);
    NeedsLayout = true;
}

void TText::Rotate(const TRect& around) {
    TObject::Rotate(around);
    if (const TDeviceScale* printer = MeasureScale(); printer && printer->ResolutionX != printer->ResolutionY) {
        UpdateForPrinter();
        return;
    }
    // The layout measured both ways stays; the font record takes the turn, as a layout
    // would write it, so that the label stores the turn it shows.
    const int angle = RotateFlag == 255 ? Rotation : Rotation * 90;
    LogFont.lfEscapement = LogFont.lfOrientation = angle * 10;
}

// ---- record ----

void TText::Write(TIO& io, bool defaultsOnly) {
    TObject::Write(io, defaultsOnly);
    if (!defaultsOnly && ContentsLeftOut && Var) {
        WriteContentsLeftOut(io);
    } else if (!defaultsOnly) {
        if (Contents.size() > size_t(MaxTextContents)) {
            Contents.resize(size_t(MaxTextContents));
        }
        io.Write(Contents.c_str());
    }
    for (int32_t value : {LogFont.lfHeight, LogFont.lfWidth, LogFont.lfEscapement, LogFont.lfOrientation,
                          LogFont.lfWeight}) {
        io.Write(static_cast<int>(value));
    }
    for (uint8_t value : {LogFont.lfItalic, LogFont.lfUnderline, LogFont.lfStrikeOut, LogFont.lfCharSet,
                          LogFont.lfOutPrecision, LogFont.lfClipPrecision, LogFont.lfQuality,
                          LogFont.lfPitchAndFamily}) {
        io.Write(static_cast<unsigned char>(value));
    }
    const bool profile = Label ? Label->IsProfileFormat() : IsProfileStream(io);
    if (profile && !defaultsOnly) {
        io.Write(std::string(LogFont.lfFaceName, strnlen(LogFont.lfFaceName, sizeof LogFont.lfFaceName)).c_str());
    } else {
        io.Write(static_cast<const void*>(LogFont.lfFaceName), int(sizeof LogFont.lfFaceName));
    }
    io.Write(Long32(SpacingX));
    io.Write(Long32(SpacingY));
    io.Write(static_cast<int>(PtSizeX));
    io.Write(static_cast<int>(PtSizeY));
    io.Write(IsVordFont);
    io.Write(static_cast<int>(Style));
    if ((Label ? Label->GetVersion() : TLabel::CurrentVersion) > 26) {
        io.Write(static_cast<int>(ScaleFactor));
    }
    WriteSubStream(io, 6, [&] {
        try {
            io.Write(bInverse);
            io.Write(bMirror);
            const uint8_t reserved[ReservedTextBytes] = {};
            io.Write(static_cast<const void*>(reserved), ReservedTextBytes);
        } catch (const TXOwl&) {
            // An older target without the sub-stream: the record ends before it.
        }
    });
    WriteSubStream(io, 10, [&] {
        try {
            io.Write(ContentsMask);
            io.Write(MaskCharacter);
        } catch (const TXOwl&) {
            // As above.
        }
    });
}

void TText::Read(TIO& io, bool defaultsOnly) {
    TObject::Read(io, defaultsOnly);
    const int version = Label ? Label->GetVersion() : TLabel::CurrentVersion;
    if (!defaultsOnly) {
        char buffer[MaxTextContents + 1] = {};
        io.Read(buffer, int(sizeof buffer));
        Contents = buffer;
    }
    int value = 0;
    for (int32_t* field : {&LogFont.lfHeight, &LogFont.lfWidth, &LogFont.lfEscapement, &LogFont.lfOrientation,
                           &LogFont.lfWeight}) {
        io.Read(value);
        *field = value;
    }
    LogFont.lfOrientation = LogFont.lfEscapement;
    for (uint8_t* field : {&LogFont.lfItalic, &LogFont.lfUnderline, &LogFont.lfStrikeOut, &LogFont.lfCharSet,
                           &LogFont.lfOutPrecision, &LogFont.lfClipPrecision, &LogFont.lfQuality,
                           &LogFont.lfPitchAndFamily}) {
        unsigned char byte = 0;
        io.Read(byte);
        *field = byte;
    }
    std::memset(LogFont.lfFaceName, 0, sizeof LogFont.lfFaceName);
    const bool profile = Label ? Label->IsProfileFormat() : IsProfileStream(io);
    if (profile && !defaultsOnly) {
        io.Read(LogFont.lfFaceName, int(sizeof LogFont.lfFaceName));
    } else {
        io.Read(static_cast<void*>(LogFont.lfFaceName), int(sizeof LogFont.lfFaceName));
        LogFont.lfFaceName[sizeof LogFont.lfFaceName - 1] = '\0';
    }
    Long32 spacing = 0;
    io.Read(spacing);
    // Files rely on it: a loaded text has no letter spacing, whatever the record holds.
    SpacingX = 0;
    io.Read(spacing);
    SpacingY = spacing;
    io.Read(value);
    PtSizeX = value;
    const bool widthLeftOut = LeftOut(io);
    io.Read(value);
    PtSizeY = value;
    if (!defaultsOnly) TakeSizeLeftOut(widthLeftOut, LeftOut(io));
    io.Read(IsVordFont);
    io.Read(value);
    Style = value;
    if (HeadExtensionMissing) {
        if (Style == 3 || Style == 2) {
            nAnchorPoint = Style == 3 ? 2 : 1;
            UnitsStale = true;
        }
        if (Contents.find("\r\n") == std::string::npos && Kind != KindParagraph) {
            Style = 0;
        }
    }
    if (version < 25 && !IsVordFont) {
        PtSizeX = 0;
    }
    const bool scaled = ReadsField(io, version > 26);
    if (scaled) io.Read(value);
    // A template that leaves the scale out reads 0, a width no text has: such a text keeps
    // its own width, as it always printed.
    if (scaled && value > 0) {
        ScaleFactor = value;
        ScaleFactorStale = false;
        ApplyScaleFactor = !defaultsOnly;
    } else {
        ScaleFactorStale = true;
    }
    ReadSubStream(io, 6, [&] {
        io.Read(bInverse);
        io.Read(bMirror);
        uint8_t reserved[ReservedTextBytes];
        io.Read(static_cast<void*>(reserved), ReservedTextBytes);
    }, [&] {
        bInverse = false;
        bMirror = false;
    });
    ReadSubStream(io, 10, [&] {
        io.Read(ContentsMask);
        // No mask has the character 0 as its placeholder.
        ReadKeepingClassValue(io, "MaskCharacter", MaskCharacter);
    }, [&] {
        ContentsMask.clear();
        MaskCharacter = '*';
    });
    NeedsLayout = true;
    RebuildLines();
}

// A template that gives the font's height or width in printer dots and leaves out the
// size in points prints at the size it gives: dots of the resolutions it states, or of
// TemplateDotsPerInch for one it leaves out, whichever printer the label is bound to later.
void TText::TakeSizeLeftOut(bool widthLeftOut, bool heightLeftOut) {
    if (!Label) return;
    TDeviceScale printer = Label->GetPrinterScale();
    // The record is packed: its members are set by value, never bound to a reference.
    if (printer.ResolutionX <= 0) {
        printer.ResolutionX = TemplateDotsPerInch;
        printer.ScaleX = TemplateDotsPerInch / 25.4;
    }
    if (printer.ResolutionY <= 0) {
        printer.ResolutionY = TemplateDotsPerInch;
        printer.ScaleY = TemplateDotsPerInch / 25.4;
    }
    // A cell height (positive) is taken as the character height, as near as the record says.
    const auto dots = [](int32_t value) { return value < -INT32_MAX ? INT32_MAX : std::abs(value); };
    if (heightLeftOut && LogFont.lfHeight != 0)
        PtSizeY = kPoints.LabelToDevice(printer.DeviceToLabel(dots(LogFont.lfHeight), false), false);
    if (widthLeftOut && LogFont.lfWidth != 0)
        PtSizeX = kPoints.LabelToDevice(printer.DeviceToLabel(dots(LogFont.lfWidth), true), true);
}

// ---- values ----

int TText::SetValue(const std::string& value, int record, int slot) {
    const bool arrays = record >= 0 && slot >= 0 && size_t(slot) < RecordValues.size() &&
                        size_t(slot) < RecordNumbers.size() && Label && Label->GetProduction();
    if (arrays) {
        if (RecordNumbers[size_t(slot)] != record) {
            RecordNumbers[size_t(slot)] = record;
            ValueChanged = value != RecordValues[size_t(slot)];
            RecordValues[size_t(slot)] = value;
            if (!ValueChanged && value == Contents) {
                return 1;
            }
        } else if (value != RecordValues[size_t(slot)]) {
            RecordValues[size_t(slot)] = value;
        } else if (value == Contents) {
            return 1;
        }
    } else {
        ValueChanged = true;
    }
    // The value is a shown or printed text (prefix, output form, suffix), which the
    // input picture does not describe: only its characters are checked, as the
    // print run's own check does.
    if (!(DeskTop().DownloadRunning && Var) && Format && !Format->IsTextAllowed(value, nullptr)) {
        ErrorStack().PushString(FormatText(LoadResString(TextValueRefused), {Format->Name, value}));
        return 0;
    }
    Contents = value;
    UpdateForPrinter();
    return 1;
}

void TText::FillPlaceholders(int length) {
    char fill = '?';
    if (Format) {
        fill = 0;
        for (char candidate : {'?', 'X', '9', 'x'}) {
            if (Format->IsTextAllowed(std::string(1, candidate), nullptr)) {
                fill = candidate;
                break;
            }
        }
        if (!fill) {
            fill = char(Format->GetOneChar());
        }
    }
    Contents.assign(size_t(std::max(length, 0)), fill);
}

void TText::SaveValue() {
    SavedContents = Contents;
    StartRect = Rect;
    SavedBlockWidth = BlockWidth;
    SavedBlockHeight = BlockHeight;
    SavedLines = Lines;
    HasSavedLayout = true;
}

void TText::RestoreValue() {
    Contents = SavedContents;
    if (GetLineCount() < 2) {
        Rect = StartRect;
        BlockWidth = SavedBlockWidth;
        BlockHeight = SavedBlockHeight;
        RebuildLines();
        for (size_t i = 0; i < Lines.size() && i < SavedLines.size(); ++i) {
            Lines[i].Length = SavedLines[i].Length;
            Lines[i].Width = SavedLines[i].Width;
            Lines[i].Offset = SavedLines[i].Offset;
            Lines[i].Advances = SavedLines[i].Advances;
        }
    } else {
        UpdateForPrinter();
    }
    HasSavedLayout = false;
}

// ---- drawing ----

LOGFONT TText::DeviceFont(const TDeviceScale& scale, bool screen) const {
    LOGFONT font = LogFont;
    if (FontKind == 1) {
        font.lfEscapement = font.lfOrientation = Rotation * 900;
        const std::vector<int32_t> widths = ResizeData.AxisX.GetValues();
        const std::vector<int32_t> heights = ResizeData.AxisY.GetValues();
        const int w = ResizeData.SizeX.Current;
        const int h = ResizeData.SizeY.Current;
        if (!ValidIndex(widths, w) || !ValidIndex(heights, h)) {
            return font;
        }
        font.lfHeight = -heights[size_t(h)];
        font.lfWidth = ResizeData.KeepAspect ? 0 : widths[size_t(w)];
        if (screen && Label) {
            // Printer dots to label units to screen dots.
            const TDeviceScale& printer = Label->GetPrinterScale();
            const auto onScreen = [&](int dots, bool x) { return scale.LabelToDevice(printer.DeviceToLabel(dots, x), x); };
            const int ratio = heights[0] != 0 ? heights[size_t(h)] / heights[0] : 1;
            font.lfHeight = onScreen(font.lfHeight, false) - 1 + onScreen(InternalLeading, false) * ratio;
            if (font.lfWidth != 0) {
                font.lfWidth = onScreen(font.lfWidth, true) - 1;
            }
        }
        return font;
    }
    font.lfEscapement = font.lfOrientation = RotateFlag == 255 ? Rotation * 10 : Rotation * 900;
    font.lfHeight = -scale.LabelToDevice(kPoints.DeviceToLabel(PtSizeY, false), false);
    font.lfWidth = PtSizeX != 0 ? scale.LabelToDevice(kPoints.DeviceToLabel(PtSizeX, true), true) : 0;
    // A size under one printer dot is none on the printer, which prints the font's own
    // width and its default height: the screen shows what prints, not a sliver.
    if (const TDeviceScale* printer = screen ? MeasureScale() : nullptr) {
        if (HeightInPrinterDots(*printer) == 0)
            font.lfHeight = -scale.LabelToDevice(kPoints.DeviceToLabel(DefaultFontPoints * 10, false), false);
        if (WidthInPrinterDots(*printer) == 0) font.lfWidth = 0;
    }
    return font;
}

bool TText::UsesAdvances(bool screen) const {
    return (screen && (!Label->GetProduction() || BeingPrompted || !Var)) || SpacingX != 0;
}

void TText::DrawText(TDC& dc, bool paragraph) {
    const bool screen = !Label->IsPrinterScale();
    const TDeviceScale& scale = Label->GetCurrentScale();
    // The object keeps its font as stored: a drawing on the screen is no change to the label.
    const LOGFONT deviceFont = DeviceFont(scale, screen);
    LOGFONT screenFont = deviceFont;
    if (screen) {
        screenFont.lfOutPrecision = OUT_TT_PRECIS;
        screenFont.lfQuality = DRAFT_QUALITY;
        if (ScreenFaceName[0]) {
            std::memcpy(screenFont.lfFaceName, ScreenFaceName, sizeof screenFont.lfFaceName);
        }
    }
    const TColor color = GetDrawColor();
    TTextDrawing d;
    d.Text = LineSource();
    d.Lines = &Lines;
    d.BlockWidth = BlockWidth;
    d.BlockHeight = BlockHeight;
    d.SpacingY = SpacingY;
    d.Box = Rect;
    d.Font = deviceFont;
    d.ScreenFont = screenFont;
    d.Scale = &scale;
    d.ScrollOffset = Label->GetScrollOffset();
    d.Screen = screen;
    d.UseAdvances = UsesAdvances(screen);
    d.Horizontal = IsHorizontal();
    d.Justify = paragraph && Style == 0;
    d.JustifyExtent = d.Horizontal ? Rect.Width() : Rect.Height();
    d.Color = color;
    d.Inverse = bInverse;
    d.Mirror = bMirror;
    d.ViaBitmap = bMirror || (bInverse && (GetLineCount() > 1 || Var));
    d.InverseColor = !paragraph && screen && Status == 1 ? TColor(255, 0, 0) : Complement(color);
    d.InverseBitmapColor = paragraph ? Complement(color) : TColor::White;
    d.BlitMode = Label->GetVisor().GetGraphicsCaps().Mode;
    d.ForPrinter = Label->IsPrinterScale();
    d.ParagraphBlit = paragraph;
    d.LabelColor = DeskTop().Label;
    d.RightToLeft = platform::IsRightToLeftCharSet(deviceFont.lfCharSet);
    DrawTextBlock(dc, d);
}

void TText::Draw(TDC& dc, const TRect& clip) {
    if (!Label) {
        return;
    }
    if (Label->OwnDriverPage && IsVordFont) {
        return;
    }
    if (SelectState == 0 || SelectState == 1 || SelectState == 4) {
        DrawText(dc, Kind == KindParagraph);
        // The frame of an edit or a prompt is the screen's, in its dots: no page shows it.
        if ((SelectState == 4 || BeingPrompted) && !Label->IsPrinterScale()) {
            TRect frame = Rect;
            if (HasSavedLayout) {
                frame = TRect(std::min(Rect.left, StartRect.left), std::min(Rect.top, StartRect.top),
                              std::max(Rect.right, StartRect.right), std::max(Rect.bottom, StartRect.bottom));
            }
            const TPoint offset = Label->GetScrollOffset();
            const TRect window = Label->GetScreenScale()
                                     .LabelToDeviceRect(frame.left, frame.top, frame.right, frame.bottom)
                                     .OffsetBy(-offset.x, -offset.y);
            const int saved = dc.SaveDC();
            dc.SelectStockObject(NULL_BRUSH);
            dc.SelectStockObject(BLACK_PEN);
            dc.Rectangle(window.InflatedBy(1, 1));
            if (SelectState == 4) {
                dc.Rectangle(window.InflatedBy(2, 2));
            }
            dc.RestoreDC(saved);
        }
    }
    TObject::Draw(dc, clip);
}

// ---- clipboard, defaults and printer elements ----

void TText::CopyToClipboard(QMimeData& data) {
    data.setText(platform::CharSetToUnicode(Contents, LogFont.lfCharSet));
}

HGLOBAL TText::GetDefaultsBlock(bool create) {
    HGLOBAL& block = DeskTop().ObjectDefaults[DefaultsText];
    if (!block && create) {
        block = GlobalAlloc(GHND, DefaultsBlockSize);
    }
    return block;
}

void TText::ApplyDefaults() {
    TObject::ApplyDefaults();
    if (LogFont.lfCharSet == DEFAULT_CHARSET) {
        LogFont.lfCharSet = uint8_t(KeyboardCharSet());
    }
}

std::string TText::GetDownloadName() {
    return "DT.DOB";
}

uint32_t TText::GetPrintKind() {
    return IsVordFont ? KindText : KindPicture;
}

bool TText::IsPrinterElement() {
    if (!Label) {
        return false;
    }
    const TSVisor& visor = Label->GetVisor();
    return visor.IsDriverPresent() && IsVordFont && DriverPrintsFont && ContentsMask.empty() &&
           visor.GetTextCaps().DriverText != 0;
}

int TText::GetElementCount() {
    if (!Label || !IsVordFont || Label->GetVisor().GetDriverVersion() < 3 || (DeskTop().DownloadRunning && Var)) {
        return 1;
    }
    return int(std::count_if(Lines.begin(), Lines.end(), [](const TTextLine& line) { return line.Length > 0; }));
}

TRect TText::GetBoundingRect() {
    return GetBoundingRect(0);
}

TRect TText::GetBoundingRect(int element) {
    if (!Label || !IsVordFont || Label->GetVisor().GetDriverVersion() <= 2 || Rotation < 0 || Rotation > 3) {
        return Rect;
    }
    const int32_t count = GetLineCount();
    const int32_t height = count > 0 ? (BlockHeight - (count - 1) * SpacingY) / count : 0;
    const int32_t pitch = height + SpacingY;
    int32_t band = 0;  // distance of the line's band from the start edge, across
    int seen = -1;
    for (const TTextLine& line : Lines) {
        if (line.Length > 0 && ++seen == element) {
            const int32_t from = line.Offset;
            const int32_t to = line.Offset + line.Width;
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
        band += pitch;
    }
    return Rect;
}

std::string TText::ElementText(int element) const {
    if (DeskTop().DownloadRunning && Var) {
        return Contents;
    }
    int seen = -1;
    for (const TTextLine& line : Lines) {
        if (line.Length > 0 && ++seen == element) {
            return DisplayText.substr(size_t(line.Start), size_t(line.Length));
        }
    }
    return {};
}

int TText::ElementFlags() const {
    return (bInverse ? 8 : 0) | (bMirror ? 0x100 : 0);
}

int TText::MakePrinterElement(TDC& printer, const TRect& deviceRect) {
    if (Label && Label->GetVisor().GetDriverVersion() > 2 && !IsVordFont) {
        SendAsBitmap(printer, deviceRect);
        return 0;
    }
    return MakePrinterElement(printer, deviceRect, 0);
}

int TText::MakePrinterElement(TDC& printer, const TRect&, int element) {
    if (!Label) {
        return 0;
    }
    TSVisor& visor = Label->GetVisor();
    const int version = visor.GetDriverVersion();
    if (version <= 2) {
        Draw(printer, Rect);
        return 0;
    }
    const TDeviceScale& scale = Label->GetCurrentScale();
    if (!IsVordFont) {
        SendAsBitmap(printer, scale.LabelToDeviceRect(Rect.left, Rect.top, Rect.right, Rect.bottom));
        return 0;
    }
    std::string text = ElementText(element);
    text.resize(std::min(text.size(), size_t(INT16_MAX)));

    if (FontKind == 1) {
        const std::vector<int32_t> widths = ResizeData.AxisX.GetValues();
        const std::vector<int32_t> heights = ResizeData.AxisY.GetValues();
        if (ValidIndex(heights, FixedHeightIndex())) {
            LogFont.lfHeight = -heights[size_t(FixedHeightIndex())];
        }
        LogFont.lfWidth = ResizeData.KeepAspect || !ValidIndex(widths, FixedWidthIndex())
                              ? 0
                              : widths[size_t(FixedWidthIndex())];
    } else {
        LogFont.lfHeight = -scale.LabelToDevice(kPoints.DeviceToLabel(PtSizeY, false), false);
        LogFont.lfWidth = PtSizeX != 0 ? scale.LabelToDevice(kPoints.DeviceToLabel(PtSizeX, true), true) : 0;
    }

    // The element record: 16-bit little-endian words, then the text.
    const bool wide = version >= 5;
    const size_t header = wide ? 46 : 30;
    std::vector<uint8_t> record(header + text.size(), 0);
    const auto word = [&record](size_t index, int value) {
        record[index * 2] = uint8_t(value & 0xFF);
        record[index * 2 + 1] = uint8_t((value >> 8) & 0xFF);
    };
    const size_t faceLength = wide ? 32 : 16;
    std::memcpy(record.data() + 2, LogFont.lfFaceName, std::min(faceLength, sizeof LogFont.lfFaceName));
    if (wide) {
        word(0, 47);
        word(17, LogFont.lfWidth);
        word(18, LogFont.lfHeight);
        word(19, Label->GetPrinterScale().LabelToDevice(SpacingX, true));
        word(20, Rotation);
        word(21, ElementFlags());
        word(22, int(text.size()));
    } else {
        word(0, 31);
        word(9, LogFont.lfWidth);
        word(10, LogFont.lfHeight);
        word(11, 0);
        word(12, Rotation);
        word(13, 0);
        word(14, int(text.size()));
    }
    std::memcpy(record.data() + header, text.data(), text.size());
    int32_t answer = 0;
    visor.DriverEscape(SubCodeTextElement, int(record.size()), record.data(), &answer);
    return 0;
}
