#include "TGraphics.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "TLabel.h"
#include "TXGraphLoad.h"
#include "picture_file.h"
#include "services/TDeskTop.h"
#include "services/TVordError.h"
#include "services/messages.h"
#include "services/utilities.h"
#include "controls/TIO.h"
#include "controls/message_ids.h"
#include "printing/TSVisor.h"
#include "platform/TDC.h"
#include "platform/TPlaceableWMF.h"
#include "platform/paths.h"
#include "stream_forms.h"
#include "variables/TVar.h"

namespace {

constexpr int TextUnknownFormat = 1013, TextEmptyClipboard = 1014, TextCannotLoad = 1064;
constexpr int TextPicture = 7613, TextPrinterPicture = 7828;
constexpr int TextNotInPrinter = 15017, TextNotListed = 15022, TextNoTurn = 15028, TextNoStoredPictures = 15029;
// The height of the screen's note on a picture not loaded.
constexpr int ReasonTextPixels = 12;
constexpr int SubCodeStoredPicture = 6114;
constexpr size_t DefaultsPicture = 4;
constexpr int FileNameBuffer = 512;
// Embedded pictures are read in parts of this size, so that a count larger than the
// data fails at the data's end instead of asking for that much memory first.
constexpr size_t EmbeddedChunk = 1 << 20;
constexpr uint32_t MaxEmbedded = 256u << 20;
// Default sizes of metafiles that give none.
constexpr TSize PlainMetaFileSize(500, 500);
constexpr TSize KeptMetaFileSize(100, 100);

#pragma pack(push, 1)
struct TStoredPictureRecord {
    int16_t Size = 16;
    int16_t Number = 0;
    int16_t Extra = 0;
    int16_t Rotation = 0;
    int16_t HMirror = 0;
    int16_t VMirror = 0;
    int16_t FactorX = 1;
    int16_t FactorY = 1;
};
#pragma pack(pop)
static_assert(sizeof(TStoredPictureRecord) == 16);

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool Has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Image types are offered under their MIME names; a metafile is no bitmap.
bool IsBitmapType(const QString& format) {
    return format.startsWith(QLatin1String("image/")) && format != QLatin1String(TGraphics::MetaFileMimeType);
}

// Qt's own image where the data has one (as the clipboard and drops from other programs
// give it), else the first image type whose bytes decode.
QImage BitmapOf(const QMimeData& data) {
    if (data.hasImage()) return qvariant_cast<QImage>(data.imageData());
    for (const QString& format : data.formats()) {
        if (!IsBitmapType(format)) continue;
        if (QImage image = QImage::fromData(data.data(format)); !image.isNull()) return image;
    }
    return {};
}

bool IsAccessible(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::vector<uint8_t> ReadEmbedded(TIO& io) {
    ULong32 count;
    io.Read(count);
    if (count > MaxEmbedded) throw TXOwl(10003, "embedded picture of " + std::to_string(count.value) + " bytes");
    std::vector<uint8_t> bytes;
    for (size_t done = 0; done < count;) {
        const size_t part = std::min<size_t>(EmbeddedChunk, count - done);
        bytes.resize(done + part);
        io.Read(static_cast<void*>(bytes.data() + done), Long32(int32_t(part)));
        done += part;
    }
    return bytes;
}

void WriteEmbedded(TIO& io, const std::vector<uint8_t>* bytes) {
    const uint32_t count = bytes ? uint32_t(bytes->size()) : 0;
    io.Write(ULong32(count));
    if (count) io.Write(static_cast<const void*>(bytes->data()), Long32(int32_t(count)));
}

}  // namespace

TGraphics::TGraphics(TLabel* label, int32_t id) : TObject(label, id) {
    Kind = KindPicture;
    RotateFlag = 0;
    SetName(nullptr);
}

TGraphics::TGraphics(TLabel* label, int32_t id, int x, int y, const std::string& fileName)
    : TObject(label, id, x, y, 0, 0) {
    Kind = KindPicture;
    RotateFlag = 0;
    SetName(nullptr);
    FileName = fileName;
    try {
        LoadPicture(false);
    } catch (const TXOwl&) {
        FileName.clear();
        GFormat = 0;
        Dib.reset();
        MetaFile.reset();
    }
}

TGraphics::TGraphics(TLabel* label, int32_t id, int x, int y, const QMimeData& clipboard, int wantedFormat)
    : TObject(label, id, x, y, 0, 0) {
    Kind = KindPicture;
    RotateFlag = 0;
    SetName(nullptr);
    const QByteArray meta = clipboard.data(MetaFileMimeType);
    if ((wantedFormat == AnyFormat || wantedFormat == MetaFileFormat) && !meta.isEmpty()) {
        MetaFile = TMetaFile::FromBytes(std::span(reinterpret_cast<const uint8_t*>(meta.constData()), size_t(meta.size())));
    }
    if (MetaFile) {
        GFormat = 2;
        MetaFileSize = MetaFile->GetPlaySize() == TSize() ? KeptMetaFileSize : MetaFile->GetPlaySize();
        OrigSizeX = MetaFileSize.cx;
        OrigSizeY = MetaFileSize.cy;
    } else if (wantedFormat == AnyFormat || wantedFormat == BitmapFormat) {
        if (const QImage image = BitmapOf(clipboard); !image.isNull()) Dib = TDib::FromImage(image);
    }
    if (!MetaFile && !Dib) throw TXOwl(TextEmptyClipboard);
    if (Dib) {
        GFormat = 1;
        OrigSizeX = Dib->Width();
        OrigSizeY = Dib->Height();
        RotateFlag = 255;
    }
    const TSize size = OrigSizeInLabelUnits();
    Rect = TRect(Rect.TopLeft(), size);
}

TGraphics::TGraphics(const TGraphics& other)
    : TObject(other),
      FileName(other.FileName),
      GFormat(other.GFormat),
      Dib(other.Dib),
      MetaFile(other.MetaFile),
      MetaFileSize(other.MetaFileSize),
      OrigSizeX(other.OrigSizeX),
      OrigSizeY(other.OrigSizeY),
      HMirror(other.HMirror),
      VMirror(other.VMirror),
      GRM(other.GRM),
      MemoryCard(other.MemoryCard),
      PrinterGraphic(other.PrinterGraphic),
      DriverRotates(other.DriverRotates),
      DriverMirrors(other.DriverMirrors),
      NotLoaded(other.NotLoaded) {
    if (other.TransformedDib) NeedsLayout = true;
}

TObject* TGraphics::Clone() const { return new TGraphics(*this); }

TSize TGraphics::OrigSizeInLabelUnits() const {
    if (!Label) return TSize(OrigSizeX, OrigSizeY);
    return Label->GetPrinterScale().DeviceToLabelSize(OrigSizeX, OrigSizeY);
}

std::string TGraphics::GetDownloadName() { return "DG.DOB"; }

HGLOBAL TGraphics::GetDefaultsBlock(bool create) {
    HGLOBAL& block = DeskTop().ObjectDefaults[DefaultsPicture];
    if (!block && create) block = GlobalAlloc(GHND, DefaultsBlockSize);
    return block;
}

uint32_t TGraphics::GetPrintKind() { return MemoryCard ? KindPrinterPicture : KindPicture; }

void TGraphics::FillPlaceholders(int) {}

void TGraphics::GetDescription(std::string& out) {
    out += LoadResString(MemoryCard ? TextPrinterPicture : TextPicture);
    if (!Var) out += ": " + FileName;
    TObject::GetDescription(out);
}

void TGraphics::AdjustToLabel() {
    TObject::AdjustToLabel();
    // A metafile read before its printer was bound counts its size in that printer's dots,
    // whether it fills a box or stands at its own size: a turn plays it at that size.
    if (GFormat == 2 && MetaFile) {
        TakeMetaFileSizes();
        NeedsLayout = true;
    }
    if (!SizeFromPicture) return;
    SizeFromPicture = false;
    // Its own size as it prints: turned, a wide picture stands upright. A metafile's turn
    // counts quarters until its layout takes it in degrees.
    const int degrees = RotateFlag != 255 && Rotation >= 0 && Rotation <= 3 ? Rotation * 90 : Rotation;
    if (Rect.Width() == 0 || Rect.Height() == 0)
        Rect = TRect(Rect.TopLeft(), FitRotatedSize(NaturalSize, Rect, OrigSizeInLabelUnits(), degrees));
}

void TGraphics::Rotate(const TRect& around) {
    TObject::Rotate(around);
    NeedsLayout = true;
}

bool TGraphics::CheckForPrint(TVar* var, bool withValue) {
    if (!TObject::CheckForPrint(var, withValue)) return false;
    return !(var && var->StrictChecking && var->Multiline);
}

void TGraphics::SaveValue() {
    StartRect = Rect;
    SavedFileName = FileName;
}

void TGraphics::RestoreValue() {
    FileName = SavedFileName;
    try {
        LoadPicture(false);
    } catch (const TXOwl&) {
        // The design picture came from this name before the run; a file gone since stays unshown.
    }
    Rect = StartRect;
    NeedsLayout = true;
}

// Loading.

void TGraphics::LoadSystemBitmap(const char* name) {
    Dib = dibRead(platform::JoinPath(DeskTop().SystemDir, name).c_str(), 0);
}

void TGraphics::FallBackToDownload() {
    GFormat = 1;
    LoadSystemBitmap("download.bmp");
    if (!Dib) throw TXGraphLoad(TextCannotLoad, FileName);
    TakeBitmapSizes();
}

void TGraphics::TakeBitmapSizes() {
    if (MemoryCard) {
        if (Has(FileName, "?")) {
            OrigSizeX = Dib ? Dib->Width() : 0;
            OrigSizeY = Dib ? Dib->Height() : 0;
        } else {
            OrigSizeX = PrinterGraphic.StepX;
            OrigSizeY = PrinterGraphic.StepY;
        }
    } else {
        OrigSizeX = Dib ? Dib->Width() : 0;
        OrigSizeY = Dib ? Dib->Height() : 0;
        RotateFlag = 255;
    }
}

void TGraphics::LoadMetaFile(const std::string& path) {
    if (!TMetaFile::IsMetaFileFile(path.c_str())) throw TXOwl(TextOutOfMemory, "no metafile in " + path);
    TSize size;
    if (auto plain = TMetaFile::ReadFile(path.c_str())) {
        size = plain->GetPlaySize() == TSize() ? PlainMetaFileSize : plain->GetPlaySize();
        MetaFile = std::move(plain);
    } else {
        TPlaceableWMF placeable(path.c_str());
        if (!placeable.HasMetaFile()) throw TXOwl(TextUnknownFormat, "metafile " + path + " does not play");
        size = placeable.GetSize();
        MetaFile = placeable.Release();
        FileName = path;
    }
    if (size.cx == 0 && size.cy == 0) size = KeptMetaFileSize;
    MetaFileSize = size;
    TakeMetaFileSizes();
    if (!MemoryCard) RotateFlag = 0;
}

void TGraphics::TakeMetaFileSizes() {
    if (Label) {
        // The size counts thousandths of an inch.
        const TDeviceScale& printer = Label->GetPrinterScale();
        OrigSizeX = printer.LabelToDevice(int(std::lround(MetaFileSize.cx * 2.54)), true);
        OrigSizeY = printer.LabelToDevice(int(std::lround(MetaFileSize.cy * 2.54)), false);
    } else {
        OrigSizeX = MetaFileSize.cx;
        OrigSizeY = MetaFileSize.cy;
    }
}

int TGraphics::FileFormat(const std::string& fileName) {
    const std::string name = Upper(fileName);
    if (Has(name, ".BMP") || Has(name, ".PCX") || Has(name, ".PUT") || Has(name, ".GIF") || Has(name, ".JPG") ||
        Has(name, ".JPEG"))
        return 1;
    return Has(name, ".WMF") ? 2 : 0;
}

bool TGraphics::OffersBitmap(const QMimeData& data) {
    return data.hasImage() || std::ranges::any_of(data.formats(), IsBitmapType);
}

std::string TGraphics::OfferedFile(const QMimeData& data) {
    if (data.hasFormat(MetaFileMimeType) || OffersBitmap(data)) return {};
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile()) continue;
        std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
        if (FileFormat(path) != 0) return path;
    }
    return {};
}

void TGraphics::LoadPicture(bool reading) {
    ink_.reset();
    try {
        bool unrecognised = false;
        if (Has(FileName, "?")) {
            GFormat = 1;
        } else if (const int format = FileFormat(FileName); format != 0) {
            GFormat = format;
        } else if (Label && !Label->GetProduction() && Var) {
            GFormat = 1;
            unrecognised = true;
        } else {
            GFormat = 0;
            throw TXOwl(TextUnknownFormat, "unknown picture type " + FileName);
        }
        Dib.reset();
        TransformedDib.reset();
        MetaFile.reset();
        const std::string documentPath = Label ? Label->GetDocumentPath() : std::string();
        if (GFormat == 2) {
            const std::string path = LocateFile(FileName, documentPath, "graphics", DeskTop().GraphicsDir);
            if (!IsAccessible(path)) throw TXGraphLoad(TextCannotLoad, FileName);
            LoadMetaFile(path);
        } else if (unrecognised || Has(FileName, "?")) {
            LoadSystemBitmap("unknown.bmp");
            if (!Dib) throw TXGraphLoad(TextCannotLoad, FileName);
            TakeBitmapSizes();
        } else {
            const std::string path = LocateFile(FileName, documentPath, "graphics", DeskTop().GraphicsDir);
            if (IsAccessible(path)) Dib = dibRead(path.c_str(), 0);
            if (!Dib) {
                // A picture held by the printer shows a stand-in; its own name stays.
                if (!MemoryCard) throw TXGraphLoad(TextCannotLoad, FileName);
                FallBackToDownload();
            } else {
                FileName = path;
                TakeBitmapSizes();
            }
        }
        if (!reading) SetSizeAtAnchor(OrigSizeInLabelUnits());
        NotLoaded = false;
    } catch (const TXOwl& failure) {
        if (MemoryCard) {
            FallBackToDownload();
            if (!reading) SetSizeAtAnchor(OrigSizeInLabelUnits());
            return;
        }
        if (reading) throw TXGraphLoad(TextCannotLoad, FileName);
        throw TXOwl(TextCannotLoad, "picture " + FileName + " (" + failure.what() + ")");
    }
}

TSize TGraphics::FitRotatedSize(int mode, const TRect& rect, TSize size, int angle) {
    angle = ((angle % 360) + 360) % 360;
    // The turn within the quarter, in radians with pi taken as 3.1415.
    const double a = (angle % 90) * 3.1415 / 180.0;
    double w = size.cx * std::cos(a) + size.cy * std::sin(a);
    double h = size.cx * std::sin(a) + size.cy * std::cos(a);
    if ((angle / 90) % 2 == 1) std::swap(w, h);
    switch (mode) {
    case NaturalSize: return TSize(int32_t(w), int32_t(h));
    case FitKeepingProportions: {
        if (w <= 0 || h <= 0) return TSize();
        double height = rect.Width() * h / w;
        double width = rect.Width();
        if (height > rect.Height()) {
            height = rect.Height();
            width = rect.Height() * w / h;
        }
        return TSize(int32_t(width), int32_t(height));
    }
    case FillRectangle: return rect.Size();
    default: return TSize();
    }
}

// Layout.

void TGraphics::UpdateContents() {
    TResizeData& r = ResizeData;
    r.AxisUnit = 2;
    const uint8_t oldFlag = RotateFlag;
    if (!MemoryCard || Var) {
        r.AxisX.Assign(TAxisData(true));
        r.AxisY.Assign(TAxisData(false));
        const TSize orig = OrigSizeInLabelUnits();
        if (r.SizeX.StepCount()) r.SizeX.Current = orig.cx;
        if (r.SizeY.StepCount()) r.SizeY.Current = orig.cy;
        RotateFlag = MemoryCard ? 7 : 255;
        HandleMask = 255;
        r.AxisX.StepUnit = r.AxisY.StepUnit = 5;
        r.AxesFollowRotation = r.KeepAspectAtCorners = true;
    } else {
        TInternalFontRecord record;
        if (!Label || !Label->GetVisor().FindPrinterFormat(FileName, record)) {
            ErrorStack().SetMessage(FormatText(LoadResString(TextNotListed), {FileName}));
            Status = 3;
            return;
        }
        PrinterGraphic = record;
        r.AxisX.StepUnit = record.StepX;
        r.AxisY.StepUnit = record.StepY;
        int rotate = RotateFlag, rotationCaps = 0, mirrorCaps = 0;
        if (Label->GetVisor().SetAxisFormats(r.AxisX, r.AxisY, rotate, rotationCaps, mirrorCaps)) {
            RotateFlag = uint8_t(rotate);
            DriverRotates = rotationCaps != 0;
            DriverMirrors = mirrorCaps != 0;
        }
        r.AxesFollowRotation = true;
        r.KeepAspectAtCorners = false;
        if (!r.SizeX.StepCount()) r.SizeX.Current = 0;
        if (!r.SizeY.StepCount()) r.SizeY.Current = 0;
    }
    if (RotateFlag == oldFlag) return;
    if (RotateFlag == 255 && Rotation >= 0 && Rotation <= 3) {
        Rotation *= 90;
    } else if (oldFlag == 255) {
        const uint8_t flag = RotateFlag;
        RotateFlag = 255;
        Rotation = GetQuarterTurns();
        RotateFlag = flag;
    }
    TargetRotation = RotateFlag == 255 ? GetQuarterTurns() : Rotation;
}

void TGraphics::UpdateForPrinter() {
    TResizeData& r = ResizeData;
    if (Label) {
        r.SizeX.Recompute(r.AxisX, r.AxisUnit, Label->GetPrinterScale());
        r.SizeY.Recompute(r.AxisY, r.AxisUnit, Label->GetPrinterScale());
    }
    const bool odd = Rotation % 2 != 0;
    auto chooseStep = [](TWAxisData& axis, const TAxisData& raw, int32_t extent) {
        if (raw.MultipleCount <= 0 || axis.StepCount() == 0) {
            axis.Current = extent;
            return;
        }
        int i = 0;
        while (i < axis.StepCount() - 1 && axis.Steps[size_t(i)] < extent) ++i;
        if (i > 0 && int64_t(extent) - axis.Steps[size_t(i - 1)] < int64_t(axis.Steps[size_t(i)]) - extent) --i;
        axis.Current = i;
    };
    chooseStep(r.SizeX, r.AxisX, odd ? GetHeight() : GetWidth());
    chooseStep(r.SizeY, r.AxisY, odd ? GetWidth() : GetHeight());
    NeedsLayout = false;
    TransformedDib.reset();
    if (!Dib && GFormat == 2 && Rotation != 0) {
        // A metafile turns as a bitmap does: played upright at its own size, then turned.
        if (const std::unique_ptr<TDib> played = PlayedMetaFile())
            TransformedDib = dibRotate(*played, -Rotation, 0, TColor::White);
        if (TransformedDib) TransformedSize = TSize(TransformedDib->Width(), TransformedDib->Height());
        return;
    }
    if (!Dib) return;
    if (!HMirror && !VMirror && Rotation == 0) return;
    std::unique_ptr<TDib> mirrored;
    if (HMirror || VMirror) mirrored = dibMirror(*Dib, (VMirror ? 2 : 0) + (HMirror ? 1 : 0));
    if (Rotation > 0) {
        const int degrees = MemoryCard ? -90 * Rotation : -Rotation;
        TransformedDib = dibRotate(mirrored ? *mirrored : *Dib, degrees, 0, TColor::White);
    } else {
        TransformedDib = std::move(mirrored);
    }
    if (TransformedDib) TransformedSize = TSize(TransformedDib->Width(), TransformedDib->Height());
}

std::unique_ptr<TDib> TGraphics::PlayedMetaFile() const {
    if (!MetaFile || OrigSizeX <= 0 || OrigSizeY <= 0 || !Label) return nullptr;
    QImage image(OrigSizeX, OrigSizeY, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(Qt::white);
    // At the printer's resolution, the resolution its natural size counts.
    const TDeviceScale& printer = Label->GetPrinterScale();
    image.setDotsPerMeterX(int(std::lround(printer.ResolutionX / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(printer.ResolutionY / 0.0254)));
    {
        TDC dc(image);
        MetaFile->Play(dc, TRect(0, 0, OrigSizeX, OrigSizeY), MetaFileSize);
    }
    return TDib::FromImage(image);
}

// Drawing.

void TGraphics::DrawPicture(TDC& dc, const TRect& area, int mode) {
    if (IsBitmap() || TransformedDib) {
        const TDib* dib = TransformedDib ? TransformedDib.get() : Dib.get();
        const uint32_t rop = mode == 1 ? SRCINVERT : mode == 2 ? SRCCOPY : SRCAND;
        if (dib)
            dc.StretchBlt(area.left, area.top, area.Width(), area.Height(), dib->GetImage(), 0, 0, dib->Width(),
                          dib->Height(), rop);
        if (mode == 1) dc.PatBlt(area.left, area.top, area.Width(), area.Height(), DSTINVERT);
    } else if (GFormat == 2 && MetaFile) {
        const int rop = dc.SetROP2(R2_COPYPEN);
        MetaFile->Play(dc, area, MetaFileSize);
        dc.SetROP2(rop);
    }
}

void TGraphics::Draw(TDC& dc, const TRect& clip) {
    if (!Label) return;
    if ((FileName.empty() && Var) || (Label->OwnDriverPage && MemoryCard)) return;
    if (NeedsLayout && (Dib || MetaFile)) UpdateForPrinter();
    const int mode = Label->GetVisor().GetGraphicsCaps().Mode;
    const bool onScreen = !Label->IsPrinterScale();
    TRect area = Rect;
    TRect pictureRect = Rect;
    if (Var && onScreen) {
        if (OrigSizeX == 0 && OrigSizeY == 0) {
            const TSize dots = Label->GetPrinterScale().LabelToDeviceSize(GetWidth(), GetHeight());
            OrigSizeX = dots.cx;
            OrigSizeY = dots.cy;
        }
        const TRect old = Rect;
        SetSizeAtAnchor(FitRotatedSize(GRM, Rect, OrigSizeInLabelUnits(), Rotation));
        pictureRect = Rect;
        area = Rect & old;
        Rect = old;
    }
    const TPoint offset = Label->GetScrollOffset();
    auto device = [&](const TRect& r) {
        return Label->GetCurrentScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom).OffsetBy(-offset.x, -offset.y);
    };
    if (SelectState < 2 && !area.IsEmpty()) {
        const int saved = dc.SaveDC();
        dc.IntersectClipRect(device(area));
        DrawPicture(dc, device(pictureRect), mode);
        dc.RestoreDC(saved);
    }
    if (onScreen) {
        auto frame = [&](TColor colour) {
            const int rop = mode == 1 ? dc.SetROP2(R2_COPYPEN) : dc.GetROP2();
            dc.SelectObject(TPen(colour));
            dc.SelectObject(TBrush::Null());
            dc.Rectangle(device(Rect));
            dc.RestorePen();
            dc.RestoreBrush();
            dc.SetROP2(rop);
        };
        if (Var && !Label->GetProduction()) frame(TColor(128, 255, 255));
        if (MemoryCard) frame(TColor(128, 128, 255));
        if (Status == 1) frame(TColor(255, 128, 128));
        if (NotLoaded && !Var) DrawNotLoadedReason(dc, device(Rect));
    }
    TObject::Draw(dc, clip);
}

TRect TGraphics::GetPrintedExtent() {
    if (!Label) return Rect;
    if (!ink_ || !ink_->Holds(*this))
        ink_ = TInk{FileName, Rect, Rotation, HMirror, VMirror, GRM, Label->InkOf(*this)};
    return ink_->Ink;
}

std::string TGraphics::NotLoadedReason() const {
    return PictureNotLoadedText(FileName, Label ? Label->GetDocumentPath() : std::string());
}

// The place shows what prints there: nothing, and why. A place of no size still shows it.
void TGraphics::DrawNotLoadedReason(TDC& dc, const TRect& place) {
    LOGFONT font = TagFont;
    font.lfHeight = ReasonTextPixels;
    const int saved = dc.SaveDC();
    if (!place.IsEmpty()) dc.IntersectClipRect(place);
    dc.SelectObject(TFont(font));
    const int mode = dc.SetBkMode(TRANSPARENT);
    const TColor colour = dc.SetTextColor(TColor(192, 0, 0));
    dc.TextOut(place.left + 2, place.top + 1, NotLoadedReason());
    dc.SetTextColor(colour);
    dc.SetBkMode(mode);
    dc.RestoreFont();
    dc.RestoreDC(saved);
}

// The record.

void TGraphics::Read(TIO& io, bool defaultsOnly) {
    TObject::Read(io, defaultsOnly);
    const int v = Label ? Label->GetVersion() : TLabel::CurrentVersion;
    if (!defaultsOnly) {
        char name[FileNameBuffer];
        io.Read(name, FileNameBuffer);
        FileName = name;
        int format = 0, x = 0, y = 0;
        io.Read(format);
        io.Read(x);
        io.Read(y);
        GFormat = format;
        OrigSizeX = x;
        OrigSizeY = y;
        if (Var) {
            if (FileName.empty()) FileName = "?????";
            if (!Has(FileName, "?")) FileName += "?";
        }
    }
    if (ReadsField(io, v > 8)) io.Read(VMirror);
    if (ReadsField(io, v > 8)) io.Read(HMirror);
    if (ReadsField(io, v > 12)) {
        int grm = 0;
        io.Read(grm);
        GRM = grm;
    }
    MemoryCard = false;
    if (ReadsField(io, v > 24)) {
        io.Read(MemoryCard);
        if (MemoryCard) {
            short size = 0;
            io.Read(size);
            // The record's own size counts its size field; it never exceeds the record.
            if (size < 2 || size_t(size) > sizeof PrinterGraphic)
                throw TXOwl(10003, "printer picture record of " + std::to_string(size) + " bytes");
            PrinterGraphic = TInternalFontRecord{};
            PrinterGraphic.Size = size;
            io.Read(reinterpret_cast<uint8_t*>(&PrinterGraphic) + sizeof(int16_t), int(size) - 2);
            io.Read(DriverRotates);
            io.Read(DriverMirrors);
            RotateFlag = 7;
        }
    }
    if (defaultsOnly) return;
    SizeFromPicture = IsProfileStream(io) && (Rect.Width() == 0 || Rect.Height() == 0);
    if (!FileName.empty()) {
        LoadPicture(true);
        return;
    }
    Dib.reset();
    MetaFile.reset();
    if (IsBitmap()) {
        const std::vector<uint8_t> bytes = ReadEmbedded(io);
        if (!bytes.empty()) {
            Dib = TDib::FromPacked(bytes);
            if (!Dib) throw TXOwl(10003, "embedded bitmap does not hold the picture its header describes");
        }
    } else if (GFormat == 2) {
        const std::vector<uint8_t> bytes = ReadEmbedded(io);
        if (!bytes.empty()) {
            MetaFile = TMetaFile::FromBytes(bytes);
            if (!MetaFile) throw TXOwl(10003, "embedded metafile is not a whole metafile");
            MetaFileSize = MetaFile->GetPlaySize() == TSize() ? KeptMetaFileSize : MetaFile->GetPlaySize();
        }
    }
}

void TGraphics::Write(TIO& io, bool defaultsOnly) { WriteRecord(io, defaultsOnly, true); }

void TGraphics::WriteWithoutPicture(TIO& io) { WriteRecord(io, false, false); }

bool TGraphics::SamePicture(const TGraphics& other) const {
    // A picture from a file is its name, which the record holds.
    if (!FileName.empty() || !other.FileName.empty()) return true;
    const auto same = [](const auto& one, const auto& another, const auto& bytes) {
        return one == another || (one && another && bytes(*one) == bytes(*another));
    };
    return same(Dib, other.Dib, [](const TDib& dib) -> const auto& { return dib.GetPacked(); }) &&
           same(MetaFile, other.MetaFile, [](const TMetaFile& file) -> const auto& { return file.GetBits(); });
}

void TGraphics::WriteRecord(TIO& io, bool defaultsOnly, bool withPicture) {
    TObject::Write(io, defaultsOnly);
    if (!defaultsOnly) {
        // The name goes through a 512-byte buffer.
        io.Write(FileName.substr(0, FileNameBuffer - 1).c_str());
        io.Write(static_cast<int>(GFormat));
        io.Write(static_cast<int>(OrigSizeX));
        io.Write(static_cast<int>(OrigSizeY));
    }
    io.Write(VMirror);
    io.Write(HMirror);
    io.Write(static_cast<int>(GRM));
    io.Write(MemoryCard);
    if (MemoryCard) {
        const int16_t size = std::clamp(int16_t(PrinterGraphic.Size), int16_t(2), int16_t(sizeof PrinterGraphic));
        io.Write(static_cast<short>(size));
        io.Write(reinterpret_cast<const uint8_t*>(&PrinterGraphic) + sizeof(int16_t), int(size) - 2);
        io.Write(DriverRotates);
        io.Write(DriverMirrors);
    }
    if (defaultsOnly || !FileName.empty() || !withPicture) return;
    if (IsBitmap()) WriteEmbedded(io, Dib ? &Dib->GetPacked() : nullptr);
    if (GFormat == 2) WriteEmbedded(io, MetaFile ? &MetaFile->GetBits() : nullptr);
}

// Values during a print run.

TSize TGraphics::ChooseFactors(const TRect& against) const {
    const bool odd = GetQuarterTurns() % 2 == 1;
    const TInternalFonts tables = Label ? Label->GetVisor().GetInternalFonts() : TInternalFonts();
    TSize step(PrinterGraphic.StepX, PrinterGraphic.StepY);
    if (odd) step = TSize(step.cy, step.cx);
    if (Label) step = Label->GetPrinterScale().DeviceToLabelSize(step.cx, step.cy);
    auto index = [](const int16_t* factors, int count, int64_t stepSize, int64_t extent) {
        count = std::clamp(count, 0, int(TInternalFonts::MaxFactors));
        int i = 0;
        while (i + 1 < count && factors[i + 1] * stepSize < extent) ++i;
        return i;
    };
    int ix = index(tables.XFactors, tables.XCount, step.cx, against.Width());
    int iy = index(tables.YFactors, tables.YCount, step.cy, against.Height());
    if (GRM == FitKeepingProportions) ix = iy = std::min(ix, iy);
    const int fx = tables.XCount > 0 ? tables.XFactors[ix] : 1, fy = tables.YCount > 0 ? tables.YFactors[iy] : 1;
    return TSize(fx, fy);
}

int TGraphics::SetValue(const std::string& value, int record, int slot) {
    const std::string v = Trimmed(value);
    const bool cached = record >= 0 && slot >= 0 && size_t(slot) < RecordValues.size() &&
                        size_t(slot) < RecordNumbers.size() && Label && Label->GetProduction();
    if (cached) {
        if (RecordNumbers[size_t(slot)] == record) {
            if (v != RecordValues[size_t(slot)])
                RecordValues[size_t(slot)] = v;
            else if (v == FileName)
                return 1;
        } else {
            RecordNumbers[size_t(slot)] = record;
            const std::string previous = RecordValues[size_t(slot)];
            RecordValues[size_t(slot)] = v;
            if (v == previous && v == FileName) return 1;
        }
    }
    ValueChanged = true;
    const std::string old = FileName;
    FileName = v;
    if (v.empty()) {
        NeedsLayout = true;
        return 1;
    }
    const bool evaluating = Label && Label->IsEvaluating();
    try {
        TInternalFontRecord listed;
        const bool known = !MemoryCard || (Label && Label->GetVisor().FindPrinterFormat(FileName, listed));
        if (!known) {
            if (evaluating) {
                FileName = "???";
                LoadPicture(true);
                FileName = old;
                NeedsLayout = true;
                return 1;
            }
            ErrorStack().SetMessage(FormatText(LoadResString(TextNotInPrinter), {v}));
            FileName = old;
            return 0;
        }
        if (MemoryCard) PrinterGraphic = listed;
        if (Has(v, "?")) {
            if (evaluating) LoadPicture(true);
            NeedsLayout = true;
            return 1;
        }
        LoadPicture(evaluating);
        if (MemoryCard && (GRM == NaturalSize || evaluating)) {
            NeedsLayout = true;
            return 1;
        }
        TSize size;
        if (MemoryCard && Var) {
            const TSize factors = ChooseFactors(StartRect);
            TSize step(PrinterGraphic.StepX, PrinterGraphic.StepY);
            if (GetQuarterTurns() % 2 == 1) step = TSize(step.cy, step.cx);
            step = Label->GetPrinterScale().DeviceToLabelSize(step.cx, step.cy);
            size = TSize(factors.cx * step.cx, factors.cy * step.cy);
        } else if (MemoryCard) {
            TWAxisData& x = ResizeData.SizeX;
            TWAxisData& y = ResizeData.SizeY;
            auto index = [](const TWAxisData& axis, int32_t extent) {
                int i = 0;
                while (i + 1 < axis.StepCount() && axis.Steps[size_t(i + 1)] < extent) ++i;
                return i;
            };
            int ix = index(x, StartRect.Width()), iy = index(y, StartRect.Height());
            if (GRM == FitKeepingProportions) ix = iy = std::min(ix, iy);
            x.Current = ix;
            y.Current = iy;
            size = TSize(x.StepCount() ? x.Steps[size_t(ix)] : GetWidth(), y.StepCount() ? y.Steps[size_t(iy)] : GetHeight());
        } else {
            if (evaluating) StartRect = Rect;
            size = FitRotatedSize(evaluating ? FillRectangle : GRM, StartRect, OrigSizeInLabelUnits(), Rotation);
        }
        SetSizeAtAnchor(size);
        NeedsLayout = true;
        return 1;
    } catch (const TXOwl&) {
        if ((Label && Label->GetProduction()) || !Var) {
            ErrorStack().SetMessage(PictureNotLoadedText(v, Label ? Label->GetDocumentPath() : std::string()));
            FileName = old;
            return 0;
        }
        FileName = "???";
        try {
            LoadPicture(true);
        } catch (const TXOwl&) {
            // Without the stand-in picture the object simply shows nothing.
        }
        FileName = old;
        NeedsLayout = true;
        return 1;
    } catch (...) {
        // Anything else (memory running out) takes no value: the old name comes back
        // and the caller hears of it, so that no label goes out without its picture.
        FileName = old;
        NeedsLayout = true;
        ErrorStack().SetMessage(PictureNotLoadedText(v, Label ? Label->GetDocumentPath() : std::string()));
        return 0;
    }
}

// Own drivers and the clipboard.

bool TGraphics::IsUnsupportedByPrinter() {
    if (NotLoaded && !Var) {
        StatusText = NotLoadedReason();
        return true;
    }
    if (!MemoryCard || !Label) return false;
    const TInternalFonts tables = Label->GetVisor().GetInternalFonts();
    if (tables.Present && (tables.Rotations & (1 << std::clamp(GetQuarterTurns(), 0, 3)))) return false;
    Status = 1;
    StatusText = LoadResString(tables.Present ? TextNoTurn : TextNoStoredPictures);
    return true;
}

int TGraphics::MakePrinterElement(TDC& printer, const TRect& deviceRect) {
    if (!Label || (FileName.empty() && Var)) return 0;
    TSVisor& visor = Label->GetVisor();
    if (!MemoryCard) {
        if (visor.GetDriverVersion() > 2)
            SendAsBitmap(printer, deviceRect);
        else
            Draw(printer, deviceRect);
        return 0;
    }
    TStoredPictureRecord record;
    record.Number = PrinterGraphic.Number;
    record.Extra = PrinterGraphic.Extra;
    record.Rotation = int16_t(Rotation);
    record.HMirror = HMirror;
    record.VMirror = VMirror;
    if (Var) {
        const TSize factors = ChooseFactors(StartRect);
        record.FactorX = int16_t(factors.cx);
        record.FactorY = int16_t(factors.cy);
    } else {
        const std::vector<int32_t> xs = ResizeData.AxisX.GetValues(), ys = ResizeData.AxisY.GetValues();
        const int ix = ResizeData.SizeX.Current, iy = ResizeData.SizeY.Current;
        record.FactorX = int16_t(ix >= 0 && size_t(ix) < xs.size() ? xs[size_t(ix)] : 1);
        record.FactorY = int16_t(iy >= 0 && size_t(iy) < ys.size() ? ys[size_t(iy)] : 1);
    }
    int32_t answer = 0;
    visor.DriverEscape(SubCodeStoredPicture, sizeof record, &record, &answer);
    return 0;
}

void TGraphics::CopyToClipboard(QMimeData& data) {
    if (IsBitmap()) {
        const TDib* dib = TransformedDib ? TransformedDib.get() : Dib.get();
        if (dib) data.setImageData(dib->GetImage());
    } else if (GFormat == 2 && MetaFile) {
        const std::vector<uint8_t>& bits = MetaFile->GetBits();
        data.setData(MetaFileMimeType, QByteArray(reinterpret_cast<const char*>(bits.data()), qsizetype(bits.size())));
    }
}
