#include "T2DPharmacodeBarcode.h"

#include "BarDialogXfer.h"
#include "TBarServer.h"
#include "TBarcodeData.h"
#include "TPrinterDriver.h"
#include "device_units.h"
#include "linum3.h"
#include "matrix_common.h"
#include "symbology_block.h"

#include "controls/TIO.h"
#include "controls/TAxisData.h"
#include "platform/TComboBoxData.h"
#include "platform/TDC.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int TypeId = 37;
constexpr int BlockVersion = 2;
// The largest Data Matrix the pharmaceutical layout takes.
constexpr int MaxModules = 26;
// The engine's text of a size asked for beyond the symbol's largest.
constexpr int TextOversize = 1132;
// Module heights of a colour zone, and of the field inside it (its last 2 of 5).
constexpr int ZoneModules = 5;
constexpr int FieldModules = 2;
// Side marks start this many modules outside the matrix.
constexpr int MarkOffsetModules = 3;

#pragma pack(push, 1)
struct T2DPharmacodeBlock {
    int16_t Version;
    int16_t Mode;
    sDataMatrixData Record;  // DeviceWidth and DeviceHeight: the layout's size
    int16_t TopReserved;
    int16_t BottomReserved;
    uint8_t Fields[4];  // top-left, top-right, bottom-left, bottom-right
    uint8_t Spare1[4];
    uint32_t Colors[4];
    uint8_t Marks[4];  // left, top, right, bottom
    uint8_t Spare2[4];
    int16_t Frame;
};
#pragma pack(pop)
static_assert(sizeof(T2DPharmacodeBlock) == 23090);
static_assert(offsetof(T2DPharmacodeBlock, TopReserved) == 23052 && offsetof(T2DPharmacodeBlock, Colors) == 23064);
static_assert(offsetof(T2DPharmacodeBlock, Marks) == 23080 && offsetof(T2DPharmacodeBlock, Frame) == 23088);

// v + 0.5 truncated toward zero.
int Round(double v) { return static_cast<int>(v + 0.5); }

// Millimetres in dots at a resolution in dots per inch.
int Dots(int resolution, double millimetres) { return Round(resolution * millimetres / 25.4); }

// The value of the list nearest to v; the first of equally near ones.
int Snap(int v, const std::vector<int>& list) {
    int best = v, distance = -1;
    for (int item : list)
        if (distance < 0 || std::abs(item - v) < distance) {
            best = item;
            distance = std::abs(item - v);
        }
    return best;
}

// Fills and strokes given in the upright symbol's frame (x right, y down), turned as
// PaintBars turns the matrix rows, so that everything keeps its place on the symbol.
class TTurnedCanvas {
public:
    TTurnedCanvas(TDC& dc, int orientation, int width, int height)
        : dc_(dc), orientation_(orientation), w_(width), h_(height) {}

    void Fill(const TRect& r, TColor color) {
        if (r.IsEmpty()) return;
        dc_.FillRect(Turn(r), TBrush(color));
    }

    // A line one unit wide from one point to the other, both ends included, kept
    // inside the symbol.
    void Stroke(int x0, int y0, int x1, int y1, TColor color) {
        const int left = std::clamp(std::min(x0, x1), 0, w_ - 1), right = std::clamp(std::max(x0, x1), 0, w_ - 1);
        const int top = std::clamp(std::min(y0, y1), 0, h_ - 1), bottom = std::clamp(std::max(y0, y1), 0, h_ - 1);
        Fill(TRect(left, top, right + 1, bottom + 1), color);
    }

private:
    TRect Turn(const TRect& r) const {
        switch (orientation_) {
            case 1: return TRect(r.top, w_ - r.right, r.bottom, w_ - r.left);
            case 2: return TRect(w_ - r.right, h_ - r.bottom, w_ - r.left, h_ - r.top);
            case 3: return TRect(h_ - r.bottom, r.left, h_ - r.top, r.right);
            default: return r;
        }
    }

    TDC& dc_;
    int orientation_;
    int w_, h_;
};

}  // namespace

T2DPharmacodeBarcode::T2DPharmacodeBarcode() {
    typeId_ = TypeId;
    name_ = TypeName(typeId_);
    SetCommonFields();
}

T2DPharmacodeBarcode::T2DPharmacodeBarcode(const TBarcodeData& data) : TDataMatrixBarcode(data) {
    // A record never processed for a printer has no resolution; the marks then keep
    // the size they have at 300 dots per inch rather than shrinking to nothing.
    if (data.PrinterDpi > 0) resX_ = resY_ = data.PrinterDpi;
}

T2DPharmacodeBarcode::T2DPharmacodeBarcode(const BarDialogXfer& xfer) : TDataMatrixBarcode(xfer) {
    SetCommonFields();
    mode_ = xfer.PharmaSize;
    topReserved_ = xfer.TopZoneBox;
    bottomReserved_ = xfer.BottomZoneBox;
    frame_ = xfer.FrameBox;
    fields_[TopLeft] = xfer.FieldTopLeftBox;
    fields_[TopRight] = xfer.FieldTopRightBox;
    fields_[BottomLeft] = xfer.FieldBottomLeftBox;
    fields_[BottomRight] = xfer.FieldBottomRightBox;
    colors_[TopLeft] = xfer.Color1;
    colors_[TopRight] = xfer.Color2;
    colors_[BottomLeft] = xfer.Color3;
    colors_[BottomRight] = xfer.Color4;
    marks_[Left] = xfer.MarksLeftBox;
    marks_[Top] = xfer.MarksTopBox;
    marks_[Right] = xfer.MarksRightBox;
    marks_[Bottom] = xfer.MarksBottomBox;
}

void T2DPharmacodeBarcode::SetCommonFields() {
    multiLine_ = false;
    fixedLength_ = false;
    dataLength_ = 88;
    handleMask_ = 85;  // the four corner handles
    rotateMask_ = 7;
}

void T2DPharmacodeBarcode::RefreshResolution() {
    if (TPrinterDriver* driver = CachedDriver()) resX_ = resY_ = driver->GetResolution();
}

bool T2DPharmacodeBarcode::ZonePresent(bool top) const {
    return top ? fields_[TopLeft] || fields_[TopRight] || topReserved_
               : fields_[BottomLeft] || fields_[BottomRight] || bottomReserved_;
}

int T2DPharmacodeBarcode::MarkMargin(int resolution) const { return Dots(resolution, frame_ ? 9.5 : 7.5); }

int T2DPharmacodeBarcode::Validate(const char* text, int length) {
    int rows = 0, columns = 0;
    if (const int code = TrialEncode(text, length, rows, columns)) return code;
    if (rows <= MaxModules && columns <= MaxModules) return BS_OK;
    // A size asked for beyond the largest symbol, else more data than that symbol holds.
    return UnmadeSetting() ? BS_BAD_DATA : BS_BAD_LENGTH;
}

int T2DPharmacodeBarcode::UnmadeSetting() const {
    if (const int text = TDataMatrixBarcode::UnmadeSetting()) return text;
    return record_->RequestedRows > MaxModules || record_->RequestedColumns > MaxModules ? TextOversize : 0;
}

// Sizes

TSize T2DPharmacodeBarcode::LayoutSize(bool withMillimetres) {
    // Summed in 64 bits: a damaged record's module sizes may be anything, and the size
    // stops at the int range instead of overflowing it.
    const int64_t mw = record_->ModuleWidth, mh = record_->ModuleHeight;
    int64_t W = record_->Columns * mw, V = record_->Rows * mh;
    for (bool top : {true, false})
        if (ZonePresent(top)) V += ZoneModules * mh;
    if (frame_) {
        V += 2 * mh;
        W += 4 * mw;
    }
    RefreshResolution();
    for (TSide side : {Left, Right})
        if (marks_[side]) W += 3 * mw + (withMillimetres ? MarkMargin(resX_) : 0) - (frame_ ? 2 * mw : 0);
    RefreshResolution();
    for (TSide side : {Top, Bottom})
        if (marks_[side]) V += 3 * mh + (withMillimetres ? MarkMargin(resY_) : 0) - (frame_ ? mh : 0);
    return TSize(SaturatedCoordinate(W), SaturatedCoordinate(V));
}

void T2DPharmacodeBarcode::SetDevice(TDeviceScale&) {
    const TSize size = LayoutSize(true);
    width_ = size.cx;
    height_ = size.cy;
}

int T2DPharmacodeBarcode::Scale(TDeviceScale& device, TSize& size) {
    // The record is packed: its fields are worked on through copies.
    const int mw = record_->ModuleWidth, mh = record_->ModuleHeight;
    // The width in modules; the millimetres come off the target instead. Summed in 64
    // bits, as in LayoutSize.
    int64_t W = record_->Columns * int64_t(mw) + (frame_ ? 4 * int64_t(mw) : 0);
    int64_t target = size.cx;
    RefreshResolution();
    for (TSide side : {Left, Right})
        if (marks_[side]) {
            W += 3 * int64_t(mw);
            target += (frame_ ? 2 * int64_t(mw) : 0) - MarkMargin(resX_);
        }
    const int width = std::max(1, MulDiv(SaturatedCoordinate(target), mw, SaturatedCoordinate(W)));
    // Square modules on paper, whatever the two resolutions.
    const int height = std::max(1, resX_ ? SaturatedCoordinate(int64_t(width) * resY_ / resX_) : width);
    std::vector<int> widths, heights;
    if (TPrinterDriver* driver = CachedDriver()) {
        TComboBoxData list;
        driver->FillModuleWidths(typeId_, list, mw, 2, false);
        for (uint32_t item : list.GetItemDatas()) widths.push_back(int(item));
        driver->FillModuleHeights(typeId_, list, mh, false);
        for (uint32_t item : list.GetItemDatas()) heights.push_back(int(item));
    } else {
        widths = heights = ModuleSteps(1, 12, 15);
    }
    record_->ModuleWidth = Snap(width, widths);
    record_->ModuleHeight = Snap(height, heights);
    SetDevice(device);
    return 0;
}

void T2DPharmacodeBarcode::GetModuleChoices(TAxisData& x, TAxisData& y, TDeviceScale&, TPrinterDriver* driver) {
    std::vector<int> widths, heights;
    if (driver) {
        widths = DriverModuleSteps(*driver, false);
        heights = DriverModuleSteps(*driver, true);
    } else {
        for (int v = 1; v <= 100; ++v) widths.push_back(v);
        heights = widths;
    }
    // The sizes for modules of one dot: the modules, and apart the millimetre part.
    const int mw = record_->ModuleWidth, mh = record_->ModuleHeight;
    record_->ModuleWidth = record_->ModuleHeight = 1;
    const TSize modules = LayoutSize(false), whole = LayoutSize(true);
    record_->ModuleWidth = mw;
    record_->ModuleHeight = mh;
    SetAxis(x, widths, modules.cx);
    SetAxis(y, heights, modules.cy);
    x.FixedLead = whole.cx - modules.cx;
    y.FixedLead = whole.cy - modules.cy;
}

// Painting

int T2DPharmacodeBarcode::Paint(TDC& dc, TDeviceScale&) {
    if (!HasMatrix()) return -1;
    const TMarkLayout at = MarkLayout();
    PaintColourFields(dc, at);
    PaintSideMarks(dc, at);
    if (frame_) PaintFrame(dc, at);
    PaintModules(dc, TPoint(at.left, at.top));
    return 0;
}

T2DPharmacodeBarcode::TMarkLayout T2DPharmacodeBarcode::MarkLayout() const {
    TMarkLayout at;
    at.mw = record_->ModuleWidth;
    at.mh = record_->ModuleHeight;
    at.width = record_->Columns * at.mw;
    at.height = record_->Rows * at.mh;
    // A length along the symbol's x lies on the device's y when the symbol is turned a quarter.
    const bool turned = orientation_ % 2 != 0;
    at.resAlongX = turned ? resY_ : resX_;
    const int resAlongY = turned ? resX_ : resY_;
    at.topZone = ZonePresent(true);
    at.bottomZone = ZonePresent(false);
    at.left = marks_[Left] ? 3 * at.mw + MarkMargin(at.resAlongX) : frame_ ? 2 * at.mw : 0;
    at.top = (marks_[Top] ? 3 * at.mh + MarkMargin(resAlongY) : frame_ ? at.mh : 0) +
             (at.topZone ? ZoneModules * at.mh : 0);
    return at;
}

// The fields lie in the last two module rows of each zone, away from the matrix.
void T2DPharmacodeBarcode::PaintColourFields(TDC& dc, const TMarkLayout& at) {
    TTurnedCanvas canvas(dc, orientation_, width_, height_);
    const int ML = at.left, w = at.width, half = w / 2, mh = at.mh;
    const auto fields = [&](int top, TCorner leftField, TCorner rightField) {
        if (fields_[leftField]) canvas.Fill(TRect(ML, top, ML + half, top + FieldModules * mh), colors_[leftField]);
        if (fields_[rightField]) canvas.Fill(TRect(ML + half, top, ML + w, top + FieldModules * mh), colors_[rightField]);
    };
    if (!topReserved_) fields(at.top - ZoneModules * mh, TopLeft, TopRight);
    if (!bottomReserved_) fields(at.top + at.height + (ZoneModules - FieldModules) * mh, BottomLeft, BottomRight);
}

// Each marked side: a bar o thick, a gap f, a bar o, a gap f - o, a bar 2 o, outward.
void T2DPharmacodeBarcode::PaintSideMarks(TDC& dc, const TMarkLayout& at) {
    TTurnedCanvas canvas(dc, orientation_, width_, height_);
    const int ML = at.left, MT = at.top, w = at.width, H = at.height;
    const int o = Dots(at.resAlongX, 0.5), f = Dots(at.resAlongX, 1.0);
    const int offsets[3][2] = {{0, o}, {o + f, 2 * o + f}, {o + 2 * f, 3 * o + 2 * f}};
    const int dx = MarkOffsetModules * at.mw, dy = MarkOffsetModules * at.mh;
    for (const auto& bar : offsets) {
        if (marks_[Left]) canvas.Fill(TRect(ML - dx - bar[1], MT, ML - dx - bar[0], MT + H), barColor_);
        if (marks_[Right]) canvas.Fill(TRect(ML + w + dx + bar[0], MT, ML + w + dx + bar[1], MT + H), barColor_);
        if (marks_[Top]) canvas.Fill(TRect(ML, MT - dy - bar[1], ML + w, MT - dy - bar[0]), barColor_);
        if (marks_[Bottom]) canvas.Fill(TRect(ML, MT + H + dy + bar[0], ML + w, MT + H + dy + bar[1]), barColor_);
    }
}

// Corner marks one module long.
void T2DPharmacodeBarcode::PaintFrame(TDC& dc, const TMarkLayout& at) {
    TTurnedCanvas canvas(dc, orientation_, width_, height_);
    const int ML = at.left, MT = at.top, w = at.width, H = at.height, mw = at.mw, mh = at.mh;
    const auto corner = [&](int x, int y, int dx, int dy) {
        canvas.Stroke(x, y, x + dx * mw, y, barColor_);
        canvas.Stroke(x, y, x, y + dy * mh, barColor_);
    };
    // The symbol area's corners, strokes pointing into it.
    const int xL = ML - 2 * mw, xR = ML + w + 2 * mw;
    const int yT = MT - mh * (at.topZone ? 6 : 1), yB = MT + H + mh * (at.bottomZone ? 6 : 1);
    corner(xL, yT, 1, 1);
    corner(xR, yT, -1, 1);
    corner(xL, yB, 1, -1);
    corner(xR, yB, -1, -1);
    // Each marked side's zone: its outer corners point in; on the symbol's side the
    // stroke across the side points into the zone, the one along it away from it.
    if (marks_[Left]) {
        corner(0, MT, 1, 1);
        corner(0, MT + H, 1, -1);
        corner(xL, MT, -1, -1);
        corner(xL, MT + H, -1, 1);
    }
    if (marks_[Right]) {
        corner(width_, MT, -1, 1);
        corner(width_, MT + H, -1, -1);
        corner(xR, MT, 1, -1);
        corner(xR, MT + H, 1, 1);
    }
    if (marks_[Top]) {
        const int y = MT - mh;
        corner(ML, 0, 1, 1);
        corner(ML + w, 0, -1, 1);
        corner(ML, y, -1, -1);
        corner(ML + w, y, 1, -1);
    }
    if (marks_[Bottom]) {
        const int y = MT + H + mh;
        corner(ML, height_, 1, -1);
        corner(ML + w, height_, -1, -1);
        corner(ML, y, -1, 1);
        corner(ML + w, y, 1, 1);
    }
}

// The dialog

int T2DPharmacodeBarcode::ToXfer(BarDialogXfer& xfer, int unit, int dpiX, int dpiY) {
    xfer.PharmaSize = mode_;
    xfer.TopZoneBox = topReserved_;
    xfer.BottomZoneBox = bottomReserved_;
    xfer.FrameBox = frame_;
    xfer.FieldTopLeftBox = fields_[TopLeft];
    xfer.FieldTopRightBox = fields_[TopRight];
    xfer.FieldBottomLeftBox = fields_[BottomLeft];
    xfer.FieldBottomRightBox = fields_[BottomRight];
    xfer.MarksLeftBox = marks_[Left];
    xfer.MarksTopBox = marks_[Top];
    xfer.MarksRightBox = marks_[Right];
    xfer.MarksBottomBox = marks_[Bottom];
    xfer.Color1 = colors_[TopLeft];
    xfer.Color2 = colors_[TopRight];
    xfer.Color3 = colors_[BottomLeft];
    xfer.Color4 = colors_[BottomRight];
    return TDataMatrixBarcode::ToXfer(xfer, unit, dpiX, dpiY);
}

// The record's blocks

int T2DPharmacodeBarcode::WriteData(TBarcodeData& data) {
    auto block = std::make_unique<T2DPharmacodeBlock>();
    std::memset(block.get(), 0, sizeof(T2DPharmacodeBlock));
    block->Version = BlockVersion;
    block->Mode = int16_t(mode_);
    block->Record = *record_;
    block->Record.DeviceWidth = int16_t(width_);
    block->Record.DeviceHeight = int16_t(height_);
    block->TopReserved = topReserved_;
    block->BottomReserved = bottomReserved_;
    for (int i = 0; i < 4; ++i) {
        block->Fields[i] = fields_[i];
        block->Colors[i] = colors_[i].GetValue();
        block->Marks[i] = marks_[i];
    }
    block->Frame = frame_;
    return WriteSymbologyBlock(data, *block);
}

void T2DPharmacodeBarcode::ReadData(TBarcodeData& data) {
    auto block = std::make_unique<T2DPharmacodeBlock>();
    if (!FetchBlock(data.SymbologyBlock, *block)) return;
    *record_ = block->Record;
    record_->Orientation = data.Orientation;
    mode_ = block->Mode;
    topReserved_ = block->TopReserved != 0;
    bottomReserved_ = block->BottomReserved != 0;
    for (int i = 0; i < 4; ++i) {
        fields_[i] = block->Fields[i] != 0;
        colors_[i] = TColor(block->Colors[i]);
        marks_[i] = block->Marks[i] != 0;
    }
    frame_ = block->Frame != 0;
    const TSize size = LayoutSize(true);
    width_ = size.cx;
    height_ = size.cy;
}

int T2DPharmacodeBarcode::WriteExtraData(TBarcodeData& data) {
    const int length = std::clamp(int(record_->DataLength), 0, int(sizeof record_->Data) - 1);
    TNativeLayout block(67, TypeId, size_t(length));
    PutNativeSettings(block);
    block.Int16(26, topReserved_);
    block.Int16(28, bottomReserved_);
    for (int i = 0; i < 4; ++i) {
        block.Int16(30 + 2 * size_t(i), fields_[i]);
        block.Int32(38 + 4 * size_t(i), int(colors_[i].GetValue()));
        block.Int16(54 + 2 * size_t(i), marks_[i]);
    }
    block.Int16(62, frame_);
    block.Int16(64, length);
    block.Bytes(66, record_->Data, size_t(length));
    return WriteNativeBlock(data, block);
}

// The stream part

int T2DPharmacodeBarcode::Save(TIO& io, TBarcodeData& data) {
    auto block = std::make_unique<T2DPharmacodeBlock>();
    if (!FetchBlock(data.SymbologyBlock, *block)) return BS_ENCODING_FAILED;
    io.Write(BlockVersion);
    io.Write(short(block->Mode));
    io.Write(1);
    SaveSettings(io, block->Record);
    io.Write(short(block->TopReserved));
    io.Write(short(block->BottomReserved));
    const uint8_t zeros[4] = {};
    io.Write(static_cast<const void*>(block->Fields), 4);
    io.Write(static_cast<const void*>(zeros), 4);
    for (uint32_t color : block->Colors) {
        const uint8_t bytes[4] = {uint8_t(color), uint8_t(color >> 8), uint8_t(color >> 16), uint8_t(color >> 24)};
        io.Write(static_cast<const void*>(bytes), 4);
    }
    io.Write(static_cast<const void*>(block->Marks), 4);
    io.Write(static_cast<const void*>(zeros), 4);
    io.Write(short(block->Frame));
    return BS_OK;
}

int T2DPharmacodeBarcode::Load(TIO& io, TBarcodeData& data) {
    auto block = std::make_unique<T2DPharmacodeBlock>();
    std::memset(block.get(), 0, sizeof(T2DPharmacodeBlock));
    int version = 0, unused = 0;
    short value = 0;
    io.Read(version);
    io.Read(value);
    block->Mode = value;
    io.Read(unused);
    LoadSettings(io, data, block->Record);
    io.Read(value);
    block->TopReserved = value;
    io.Read(value);
    block->BottomReserved = value;
    uint8_t spare[4];
    io.Read(static_cast<void*>(block->Fields), 4);
    io.Read(static_cast<void*>(spare), 4);
    for (uint32_t& color : block->Colors) {
        uint8_t bytes[4];
        io.Read(static_cast<void*>(bytes), 4);
        color = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    }
    io.Read(static_cast<void*>(block->Marks), 4);
    io.Read(static_cast<void*>(spare), 4);
    block->Version = BlockVersion;
    if (version > 1) {
        io.Read(value);
        block->Frame = value;
    }
    return ReplaceSymbologyBlock(data, StoreBlock(*block));
}
