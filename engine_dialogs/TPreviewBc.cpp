#include "TPreviewBc.h"

#include "barcode/TBarServer.h"
#include "barcode/TBarcodeBase.h"
#include "barcode/device_units.h"

#include "platform/TBrush.h"
#include "platform/TDC.h"
#include "platform/codepage.h"
#include "platform/gdi.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmap>

TPreviewBc::TPreviewBc(TWindow* parent, int resourceId, const TDeviceScale* device)
    : TButton(parent, resourceId) {
    if (device) device_ = *device;
}

TPreviewBc::~TPreviewBc() = default;

void TPreviewBc::Rebuild(BarDialogXfer& xfer) {
    TBarServer* server = GetVordBarServer();
    if (!server) return;
    object_ = server->CreateFromXfer(xfer);
    refusal_.clear();
    if (object_) {
        if (std::string text = object_->UnmadeSettingText(); !text.empty()) {
            refusal_ = std::move(text);
            object_.reset();
        } else if (object_->SetSampleData() != 0) {
            object_.reset();
        }
    }
}

std::optional<TPreviewBc::TFit> TPreviewBc::FitSymbol(int wb, int hb, int W, int H, bool verMirror, bool horMirror) {
    if (wb == 0 || W == 0) return std::nullopt;
    TFit fit{0, 0, wb, hb};
    if (double(hb) / wb > double(H) / W) {
        fit.h = MulDiv(wb, H, W);
        fit.oy = (hb - fit.h) / 2;
    } else {
        fit.w = MulDiv(hb, W, H);
        fit.ox = (wb - fit.w) / 2;
    }
    if (verMirror) {
        fit.oy += fit.h;
        fit.h = -fit.h;
    }
    if (horMirror) {
        fit.ox += fit.w;
        fit.w = -fit.w;
    }
    return fit;
}

bool TPreviewBc::DrawSymbol(TDC& dc, int wb, int hb) {
    if (!enabled_ || !object_) return false;
    device_.Zoom = 100;
    object_->SetDevice(device_);
    const TSize symbol = object_->DrawnExtent();
    const std::optional<TFit> fit =
        FitSymbol(wb, hb, symbol.cx, symbol.cy, object_->IsVerMirror(), object_->IsHorMirror());
    if (!fit) return false;
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(TSize(symbol.cx + 1, symbol.cy + 1));
    dc.SetViewportExt(TSize(fit->w, fit->h));
    dc.SetViewportOrg(TPoint(fit->ox, fit->oy));
    object_->Paint(dc, device_);
    dc.RestoreDC(saved);
    return true;
}

TDC& TPreviewBc::Canvas() {
    if (!canvasDC_ || canvas_.size() != size()) {
        canvasDC_.reset();
        canvas_ = QImage(size(), QImage::Format_RGB32);
        canvasDC_ = std::make_unique<TDC>(canvas_);
    }
    return *canvasDC_;
}

void TPreviewBc::DrawRefusal() {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                     platform::AnsiToUnicode(refusal_));
}

void TPreviewBc::paintEvent(QPaintEvent* event) {
    TButton::paintEvent(event);
    if (!refusal_.empty()) {
        DrawRefusal();
        return;
    }
    if (!enabled_ || !object_ || width() <= 0 || height() <= 0) return;
    // The symbol is drawn on the face colour and only what it drew goes onto the
    // button, as drawing straight onto the button's own drawing would.
    const QColor face = palette().color(QPalette::Button);
    TDC& dc = Canvas();
    dc.FillRect(TRect(0, 0, width(), height()), TBrush(TColor(uint8_t(face.red()), uint8_t(face.green()),
                                                                uint8_t(face.blue()))));
    if (!DrawSymbol(dc, width(), height())) return;
    QPixmap drawn = QPixmap::fromImage(canvas_);
    drawn.setMask(QBitmap::fromImage(canvas_.createMaskFromColor(face.rgb(), Qt::MaskInColor)));
    QPainter(this).drawPixmap(0, 0, drawn);
}
