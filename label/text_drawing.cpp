#include "text_drawing.h"

#include <QImage>
#include <cmath>
#include <cstdlib>

#include "controls/TDeviceScale.h"
#include "platform/TDC.h"
#include "platform/TFont.h"

namespace {

constexpr double kMetresPerInch = 0.0254;
// The largest bitmap a text is drawn through, in dots: a whole page at 600 dpi fits,
// a box from damaged data does not.
constexpr int64_t kMaxBitmapDots = int64_t{64} * 1024 * 1024;

// Where the lines go: the device context, and how a point in label units becomes
// one of its dots.
struct TTarget {
    TDC& Dc;
    bool InBitmap;   // a bitmap of the box's size: points relative to the box's corner
    TRect Clip;      // current dots of the target
};

TPoint ToTarget(const TTextDrawing& d, const TTarget& target, TPoint point) {
    const TDeviceScale& scale = *d.Scale;
    if (target.InBitmap) {
        const TSize size = scale.LabelToDeviceSize(point.x - d.Box.left, point.y - d.Box.top);
        return TPoint(size.cx, size.cy);
    }
    const TPoint device = scale.LabelToDevicePoint(point.x, point.y);
    return TPoint(device.x - d.ScrollOffset.x, device.y - d.ScrollOffset.y);
}

// The distances of the characters from the running sum of their advances, so that
// rounding never drifts along the line.
std::vector<int> DeviceAdvances(const TTextDrawing& d, const std::vector<int32_t>& advances) {
    std::vector<int> dx(advances.size(), 0);
    int32_t sum = 0;
    int placed = 0;
    for (size_t k = 0; k < advances.size(); ++k) {
        sum += advances[k];
        const int end = d.Scale->LabelToDevice(sum, d.Horizontal);
        dx[k] = end - placed;
        placed = end;
    }
    return dx;
}

void DrawLines(const TTextDrawing& d, const TTarget& target, bool mirrored) {
    TDC& dc = target.Dc;
    const std::vector<TTextLine>& lines = *d.Lines;
    const int32_t count = int32_t(lines.size());
    const int escapement = d.Font.lfEscapement;
    dc.SetTextColor(d.Color);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_BOTTOM | (d.RightToLeft ? TA_RTLREADING : 0));
    dc.SetTextMirrored(mirrored);
    // Without the bitmap it asks for, inverse text is a black box with the glyphs in
    // white on it.
    const bool inverseBox = d.Inverse && d.ViaBitmap && !target.InBitmap;
    if (inverseBox) {
        dc.FillRect(target.Clip, TBrush(TColor::Black));
    }

    const int32_t lineHeight = count > 0 ? (d.BlockHeight - (count - 1) * d.SpacingY) / count : 0;
    const TLineStart start = FirstLineStart(escapement, lineHeight, lineHeight + d.SpacingY, d.Box, d.BlockWidth);
    double x = start.X;
    double y = start.Y;
    for (const TTextLine& line : lines) {
        TPoint reference{int32_t(x), int32_t(y)};
        x += start.StepX;
        y += start.StepY;
        if (line.Length <= 0) {
            continue;
        }
        const TPoint shift = OffsetAlongText(escapement, line.Offset);
        reference = ToTarget(d, target, reference.OffsetBy(shift.x, shift.y));
        if (mirrored) {
            reference.x = target.Clip.left + target.Clip.right - reference.x;
        }
        const std::string_view text = d.Text.substr(size_t(line.Start), size_t(line.Length));

        // Advances of another text (a value laid out before) are not used.
        const bool measured = line.Advances.size() == text.size();
        std::vector<int> dx;
        const bool justified = d.Justify && line.Spaces > 0 && !line.HardBreak;
        if (justified && measured) {
            dx = DeviceAdvances(d, JustifyAdvances(text, line.Advances, d.JustifyExtent - line.Width, line.Spaces));
        } else if (d.UseAdvances && measured) {
            dx = DeviceAdvances(d, line.Advances);
        }

        unsigned options = 0;
        if (d.Inverse) {
            options = ETO_CLIPPED;
            if (inverseBox) {
                dc.SetTextColor(TColor::White);
            } else {
                dc.SetBkColor(TColor::Black);
                dc.SetTextColor(target.InBitmap ? d.InverseBitmapColor : d.InverseColor);
                dc.SetBkMode(OPAQUE);
                options |= target.InBitmap ? 0 : ETO_OPAQUE;
            }
        }
        dc.ExtTextOut(reference.x, reference.y, options, &target.Clip, text, dx.empty() ? nullptr : dx.data());
        if (d.Inverse && !inverseBox) {
            dc.SetTextColor(d.Color);
            dc.SetBkMode(TRANSPARENT);
        }
    }
}

// Puts the bitmap the lines were drawn into on the device (the screen's way).
void PutBitmap(TDC& dc, const TTextDrawing& d, QImage& bitmap, const TRect& box) {
    const int mode = d.BlitMode;
    const int width = box.Width();
    const int height = box.Height();
    if (!d.ForPrinter && (dc.GetDeviceCaps(RASTERCAPS) & RC_STRETCHBLT)) {
        uint32_t rop = mode == 2 ? SRCCOPY : SRCAND;
        if (d.ParagraphBlit) {
            rop = mode == 1 ? SRCINVERT : rop;
        } else if (d.LabelColor != TColor::White) {
            // The bitmap's white stands for the label's colour.
            const QRgb label = qRgb(d.LabelColor.Red(), d.LabelColor.Green(), d.LabelColor.Blue());
            for (int row = 0; row < bitmap.height(); ++row) {
                auto* pixels = reinterpret_cast<QRgb*>(bitmap.scanLine(row));
                for (int column = 0; column < bitmap.width(); ++column) {
                    if ((pixels[column] & 0xFFFFFF) == 0xFFFFFF) {
                        pixels[column] = label;
                    }
                }
            }
        }
        if (d.Mirror) {
            dc.StretchBlt(box.right, box.top, -width, height, bitmap, 0, 0, width, height, rop);
        } else {
            dc.StretchBlt(box.left, box.top, width, height, bitmap, 0, 0, width, height, rop);
        }
        return;
    }
    const QImage source = d.Mirror ? bitmap.mirrored(true, false) : bitmap;
    const uint32_t rop = mode == 1 ? SRCINVERT : mode == 2 ? SRCCOPY : SRCAND;
    dc.StretchBlt(box.left, box.top, width, height, source, 0, 0, width, height, rop);
    if (mode == 1) {
        dc.PatBlt(box.left, box.top, width, height, DSTINVERT);
    }
}

}  // namespace

void DrawTextBlock(TDC& dc, const TTextDrawing& d) {
    if (!d.Lines || !d.Scale) {
        return;
    }
    const int saved = dc.SaveDC();
    const TRect box = d.Scale->LabelToDeviceRect(d.Box.left, d.Box.top, d.Box.right, d.Box.bottom)
                          .OffsetBy(-d.ScrollOffset.x, -d.ScrollOffset.y);

    // A font that the screen cannot make as small as asked is drawn as a line.
    dc.SelectObject(TFont(d.ScreenFont));
    TEXTMETRIC metrics;
    dc.GetTextMetrics(metrics);
    const int asked = std::abs(d.Font.lfHeight);
    if (d.Screen && asked < metrics.tmHeight - metrics.tmInternalLeading) {
        dc.SelectObject(TFont(d.Font));
        dc.GetTextMetrics(metrics);
    }
    if (d.Screen && asked < metrics.tmHeight - metrics.tmInternalLeading) {
        const int middle = box.top + box.Height() / 2;
        dc.MoveTo(box.left, middle);
        dc.LineTo(box.right, middle);
        dc.RestoreDC(saved);
        return;
    }

    // Pages take the bitmap too, at the device's resolution: the device context puts
    // it on as it emulates every raster operation there, so a page prints what the
    // view shows. Boxes too large for a bitmap take the vector form.
    QImage bitmap;
    if (d.ViaBitmap && int64_t(box.Width()) * box.Height() <= kMaxBitmapDots) {
        bitmap = QImage(std::max(1, box.Width()), std::max(1, box.Height()), QImage::Format_RGB32);
    }
    if (bitmap.isNull()) {
        DrawLines(d, TTarget{dc, false, box}, d.Mirror);
        dc.RestoreDC(saved);
        return;
    }

    bitmap.setDotsPerMeterX(int(std::lround(dc.GetDeviceCaps(LOGPIXELSX) / kMetresPerInch)));
    bitmap.setDotsPerMeterY(int(std::lround(dc.GetDeviceCaps(LOGPIXELSY) / kMetresPerInch)));
    bitmap.fill(Qt::white);
    {
        TDC memory(bitmap);
        memory.SelectObject(dc.GetFont());
        DrawLines(d, TTarget{memory, true, TRect(0, 0, bitmap.width(), bitmap.height())}, false);
    }
    PutBitmap(dc, d, bitmap, box);
    dc.RestoreDC(saved);
}
