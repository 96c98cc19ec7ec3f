#pragma once
// An owner-drawn button whose face is a bitmap of a resource module, at its own size
// or fitted to the button, centred; framed, it has a raised border. A bitmap that
// cannot be loaded leaves the button without one: only the border is drawn.
#include "platform/TBtnBitmap.h"
#include "platform/TButton.h"

#include <memory>

class TModule;

class TBitmapButton : public TButton {
    Q_OBJECT

public:
    // For a template control; the file name is not used. `module` null: the dialog's.
    // `bitmapModule` null: the bitmap comes from `module`.
    TBitmapButton(TWindow* parent, const char* fileName, int id, int bitmapId, const TModule* module = nullptr,
                  const TModule* bitmapModule = nullptr);
    TBitmapButton(TWindow* parent, int id, int bitmapId, bool framed, bool fitted, int x, int y, int w, int h,
                  TModule* module, TModule* bitmapModule);

    // Replaces the bitmap and repaints.
    void SetBitmap(int bitmapId);
    bool HasBitmap() const { return bitmap_ != nullptr; }
    // The face bitmap; null when none could be loaded.
    const TBtnBitmap* GetBitmap() const { return bitmap_.get(); }
    bool IsFramed() const { return framed_; }
    bool IsFitted() const { return fitted_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadBitmap(int bitmapId);

    std::unique_ptr<TBtnBitmap> bitmap_;
    int bitmapId_ = 0;
    const TModule* module_;
    const TModule* bitmapModule_;
    bool framed_ = false;
    bool fitted_ = false;
};
