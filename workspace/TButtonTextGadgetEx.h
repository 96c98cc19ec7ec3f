#pragma once
// An extended button with a caption beside or instead of its glyph. An empty caption
// is taken from the command's string, after its line feed; a glyph that does not load
// leaves the caption alone.
#include "TButtonGadgetEx.h"

#include <string>

class TButtonTextGadgetEx : public TButtonGadgetEx {
    Q_OBJECT

public:
    enum TDisplayType { GlyphOnly = 0, TextOnly = 1, GlyphAndText = 2 };

    TButtonTextGadgetEx(const std::string& text, int displayType, int glyphId, int commandId, TType type = Command,
                        bool enabled = true, TState state = Up, QWidget* parent = nullptr);

    const std::string& GetText() const { return Text; }
    int GetDisplayType() const { return DisplayType; }
    int GetGlyphId() const { return GlyphId; }

    QSize sizeHint() const override;

protected:
    void Paint(QPainter& painter, const QRect& bounds) override;
    virtual void PaintText(QPainter& painter, const QRect& bounds);
    virtual void LoadTextFromResource();

    std::string Text;
    int DisplayType;
};
