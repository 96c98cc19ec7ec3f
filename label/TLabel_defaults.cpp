// The label defaults file (VORD.INI, section "LABEL DEFAULTS"), the preview picture
// of a label and the preview block that carries it in label and stock files.
#include <QImage>

#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "TLabel.h"
#include "TObject.h"
#include "services/TDeskTop.h"
#include "controls/TIO.h"
#include "platform/TDC.h"
#include "platform/TDib.h"
#include "platform/profile.h"
#include "variables/modes.h"

namespace {

constexpr char DefaultsFile[] = "VORD.INI";
constexpr char DefaultsSection[] = "LABEL DEFAULTS";
constexpr int DefaultsBuffer = 255;
constexpr int32_t DefaultLabelWidth = 10000, DefaultLabelHeight = 6000;
constexpr int PreviewSize = 100;
constexpr int DropChunk = 16384;

// The 16 colours of a preview, in index order.
constexpr std::array<QRgb, 16> PreviewPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

int32_t ReadLength(const char* key) {
    char buffer[DefaultsBuffer];
    GetPrivateProfileString(DefaultsSection, key, "0", buffer, DefaultsBuffer, DefaultsFile);
    return int32_t(std::strtol(buffer, nullptr, 10));
}

int NearestPaletteIndex(QRgb colour) {
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < int(PreviewPalette.size()); ++i) {
        const int dr = qRed(colour) - qRed(PreviewPalette[size_t(i)]);
        const int dg = qGreen(colour) - qGreen(PreviewPalette[size_t(i)]);
        const int db = qBlue(colour) - qBlue(PreviewPalette[size_t(i)]);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// The packed 4-bit DIB of a picture: header, the 16 colours, the rows bottom up.
std::vector<uint8_t> PackPreview(const QImage& image) {
    const int width = image.width(), height = image.height();
    const int stride = (width * 4 + 31) / 32 * 4;
    std::vector<uint8_t> out;
    PutLE(out, 40, 4);
    PutLE(out, uint32_t(width), 4);
    PutLE(out, uint32_t(height), 4);
    PutLE(out, 1, 2);
    PutLE(out, 4, 2);
    PutLE(out, 0, 4);
    PutLE(out, uint32_t(stride * height), 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    PutLE(out, 16, 4);
    PutLE(out, 0, 4);
    for (QRgb colour : PreviewPalette) {
        out.push_back(uint8_t(qBlue(colour)));
        out.push_back(uint8_t(qGreen(colour)));
        out.push_back(uint8_t(qRed(colour)));
        out.push_back(0);
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int x = 0; x < width; ++x) {
            const int index = NearestPaletteIndex(image.pixel(x, y));
            row[size_t(x / 2)] |= uint8_t(x % 2 ? index : index << 4);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Puts the application's data preview back, with the objects' values, however the
// preview ends.
class PreviewOnScope {
public:
    PreviewOnScope(TLabel& label, bool withValues) : label_(label) {
        if (!withValues) return;
        if (!IsDataPreviewMode()) {
            saved_ = DeskTop().VariableViewMode;
            restore_ = true;
            DeskTop().VariableViewMode = DataPreviewViewMode;
        }
        label_.UpdateVariableValues(nullptr, false, false);
    }
    ~PreviewOnScope() {
        if (!restore_) return;
        DeskTop().VariableViewMode = saved_;
        label_.UpdateVariableValues(nullptr, false, false);
    }
    PreviewOnScope(const PreviewOnScope&) = delete;
    PreviewOnScope& operator=(const PreviewOnScope&) = delete;

private:
    TLabel& label_;
    bool restore_ = false;
    int saved_ = 0;
};

// The label's scale, view origin and drawing flags, put back however the painting ends.
class PreviewScaleScope {
public:
    explicit PreviewScaleScope(TLabel& label)
        : label_(label), scale_(label.GetScreenScale()), origin_(label.GetViewOrigin()),
          export_(label.DrawingForExport) {}
    ~PreviewScaleScope() {
        label_.GetScreenScale() = scale_;
        label_.SetViewOrigin(origin_);
        label_.DrawingForExport = export_;
        label_.UsePrinterScale(false);
    }
    PreviewScaleScope(const PreviewScaleScope&) = delete;
    PreviewScaleScope& operator=(const PreviewScaleScope&) = delete;

private:
    TLabel& label_;
    TDeviceScale scale_;
    TPoint origin_;
    bool export_;
};

}  // namespace

void TLabel::ReadIniDefaults() {
    Settings.LabelSizeX = ReadLength("Width");
    if (Settings.LabelSizeX == 0) Settings.LabelSizeX = DefaultLabelWidth;
    Settings.LabelSizeY = ReadLength("Height");
    if (Settings.LabelSizeY == 0) Settings.LabelSizeY = DefaultLabelHeight;
    Settings.LabelOffsetX = ReadLength("X Offset");
    Settings.LabelOffsetY = ReadLength("Y Offset");
    Settings.GapX = ReadLength("X Gap");
    Settings.GapY = ReadLength("Y Gap");
    Settings.WEBX = GetPrivateProfileInt(DefaultsSection, "X Web", 1, DefaultsFile);
    Settings.WEBY = GetPrivateProfileInt(DefaultsSection, "Y Web", 1, DefaultsFile);
}

std::unique_ptr<TDib> TLabel::MakePreview(int width, int height, bool withValues) {
    if (width <= 0 || height <= 0) return nullptr;
    PreviewOnScope preview(*this, withValues);

    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    image.fill(Qt::black);

    const TSize area = stock_ ? TSize(Settings.PageSizeX, Settings.PageSizeY)
                              : TSize(Settings.LabelSizeX, Settings.LabelSizeY);
    const double rx = double(area.cx) / width, ry = double(area.cy) / height;
    TRect picture(0, 0, width, height);
    if (rx > ry) {
        const int pictureHeight = rx > 0 ? int(area.cy / rx) : height;
        picture.top = (height - pictureHeight) / 2;
        picture.bottom = picture.top + pictureHeight;
    } else {
        const int pictureWidth = ry > 0 ? int(area.cx / ry) : width;
        picture.left = (width - pictureWidth) / 2;
        picture.right = picture.left + pictureWidth;
    }

    {
        PreviewScaleScope restore(*this);
        TDeviceScale& scale = GetScreenScale();
        scale.ScaleX = scale.ScaleY = 1.0;
        int zoom = area.cx > 0 ? int(int64_t(width) * 10000 / area.cx) : 1;
        if (area.cy > 0) zoom = std::min(zoom, int(int64_t(height) * 10000 / area.cy));
        scale.Zoom = zoom;
        SetViewOrigin(picture.TopLeft());
        // Drawn as a copy for export: no name tags, no page frames.
        DrawingForExport = true;
        TDC dc(image);
        Paint(dc, TRect(0, 0, width, height));
    }
    return TDib::FromPacked(PackPreview(image));
}

bool TLabel::WritePreview(TIO& io) {
    std::unique_ptr<TDib> dib = DeskTop().SavePreview ? MakePreview(PreviewSize, PreviewSize, false) : nullptr;
    if (!dib) {
        io.Write(ULong32(0));
        return true;
    }
    const std::vector<uint8_t>& bytes = dib->GetPacked();
    io.Write(ULong32(uint32_t(bytes.size())));
    io.Write(static_cast<const void*>(bytes.data()), Long32(int32_t(bytes.size())));
    return true;
}

bool TLabel::ReadPreview(TIO& io) {
    ULong32 size;
    io.Read(size);
    // Dropped piece by piece: a damaged count costs a short read, never a huge buffer.
    std::array<char, DropChunk> chunk;
    for (uint32_t left = size; left > 0;) {
        const uint32_t n = std::min<uint32_t>(left, DropChunk);
        io.Read(static_cast<void*>(chunk.data()), int(n));
        left -= n;
    }
    return true;
}
