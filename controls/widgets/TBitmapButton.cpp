#include "TBitmapButton.h"

#include "picture_fit.h"

#include "platform/TModule.h"
#include "platform/TUIBorder.h"
#include "platform/window_ids.h"
#include "platform/window_styles.h"

#include <QPainter>

TBitmapButton::TBitmapButton(TWindow* parent, const char*, int id, int bitmapId, const TModule* module,
                             const TModule* bitmapModule)
    : TButton(parent, id), module_(module), bitmapModule_(bitmapModule) {
    LoadBitmap(bitmapId);
}

TBitmapButton::TBitmapButton(TWindow* parent, int id, int bitmapId, bool framed, bool fitted, int x, int y, int w,
                             int h, TModule* module, TModule* bitmapModule)
    : TButton(parent, id, "", x, y, w, h), module_(module), bitmapModule_(bitmapModule), framed_(framed),
      fitted_(fitted) {
    platform::SetWindowStyle(this, platform::GetWindowStyle(this) | platform::BS_OWNERDRAW);
    LoadBitmap(bitmapId);
}

void TBitmapButton::LoadBitmap(int bitmapId) {
    bitmap_.reset();
    bitmapId_ = bitmapId;
    const TModule* module = bitmapModule_ ? bitmapModule_ : module_ ? module_ : TModule::GetWindowModule(this);
    if (module) bitmap_ = TBtnBitmap::Load(*module, bitmapId);
}

void TBitmapButton::SetBitmap(int bitmapId) {
    LoadBitmap(bitmapId);
    update();
}

void TBitmapButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(rect(), face);
    if (framed_) TUIBorder(rect(), TUIBorder::ButtonUp).Paint(painter, palette());
    if (!bitmap_) return;
    const QSize picture(bitmap_->Width(), bitmap_->Height());
    const QRect target = fitted_ ? FittedRect(picture, size()) : CentredRect(picture, size());
    if (target.isEmpty()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, bitmap_->Face(face));
}
