#pragma once
// The barcode dialog's preview: a disabled button on which the symbol being defined
// is drawn with a sample content of its symbology, fitted into the button with its
// proportions kept and mirrored as it will print. The dialog rebuilds it from the
// transfer record after every change and repaints it.
#include "controls/TDeviceScale.h"

#include "platform/TButton.h"

#include <QImage>

#include <memory>
#include <optional>
#include <string>

class TBarcodeBase;
class TDC;
struct BarDialogXfer;

class TPreviewBc : public TButton {
    Q_OBJECT

public:
    // `device`: the printer the symbol is defined for; copied.
    TPreviewBc(TWindow* parent, int resourceId, const TDeviceScale* device);
    ~TPreviewBc() override;

    // The preview switch; the caller repaints.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsPreviewEnabled() const { return enabled_; }

    // A new object from the record with its symbology's sample content; none when the
    // type has no class, a setting is never printed (the refusal then says which and
    // why) or the sample cannot be encoded. With the engine not initialised nothing
    // changes.
    void Rebuild(BarDialogXfer& xfer);
    const TBarcodeBase* GetPreviewObject() const { return object_.get(); }
    // Why the record's settings cannot be printed, shown in place of the symbol whether
    // or not the preview is on; empty when they can.
    const std::string& GetRefusal() const { return refusal_; }

    // Where a symbol of W x H device units goes in a button of wb x hb pixels: the
    // viewport's origin and extent, negative along a mirrored axis. Nothing when the
    // button or the symbol has no width.
    struct TFit {
        int ox, oy, w, h;
        bool operator==(const TFit&) const = default;
    };
    static std::optional<TFit> FitSymbol(int wb, int hb, int W, int H, bool verMirror, bool horMirror);

    // Draws the preview object over a button of wb x hb pixels; false when nothing was drawn.
    bool DrawSymbol(TDC& dc, int wb, int hb);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The context the symbol is drawn on, kept while the button keeps its size, so that
    // a rebuild realises no font again.
    TDC& Canvas();

    // The refusal written across the button.
    void DrawRefusal();

    bool enabled_ = false;
    std::string refusal_;
    std::unique_ptr<TBarcodeBase> object_;
    TDeviceScale device_;
    QImage canvas_;
    std::unique_ptr<TDC> canvasDC_;
};
