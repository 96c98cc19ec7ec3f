/*
 * Adds a caption to the flat button: finds its text, makes room for it and draws it over the
 * finished face. The constructor settles DisplayType and Text; sizeHint, Paint and PaintText then
 * branch on DisplayType and have to agree on the space they use. A text-only button skips the base
 * class's Paint, so PaintText fills the background itself.
 */
#include "TButtonTextGadgetEx.h"

#include "services/messages.h"
#include "platform/codepage.h"

#include <QPainter>

#include <algorithm>

namespace {

// Room around a measured caption.
constexpr int kTextExtraWidth = 4, kTextExtraHeight = 2;
// Command strings are read up to this length.
constexpr size_t kMaxStringLength = 255;

}  // namespace

TButtonTextGadgetEx::TButtonTextGadgetEx(const std::string& text, int displayType, int glyphId, int commandId,
                                         TType type, bool enabled, TState state, QWidget* parent)
    : TButtonGadgetEx(glyphId, commandId, type, enabled, state, parent), Text(text), DisplayType(displayType) {
    // The base constructor has already zeroed the id of a bitmap that did not load, so even a
    // GlyphOnly request becomes TextOnly.
    if (GlyphId == 0) DisplayType = TextOnly;
    if (Text.empty()) LoadTextFromResource();
}

void TButtonTextGadgetEx::LoadTextFromResource() {
    std::string text = LoadResString(CommandId);
    if (text.size() > kMaxStringLength) text.resize(kMaxStringLength);
    // "Open a file\nOpen\tCtrl+O" gives "Open". Without a line feed Text stays as it was, and the
    // bell character ends the caption only if there is no tab.
    const size_t feed = text.find('\n');
    if (feed == std::string::npos) return;
    text.erase(0, feed + 1);
    size_t cut = text.find('\t');
    if (cut == std::string::npos) cut = text.find('\a');
    if (cut != std::string::npos) text.erase(cut);
    Text = text;
}

QSize TButtonTextGadgetEx::sizeHint() const {
    const QSize glyph = TButtonGadgetEx::sizeHint();
    if (DisplayType == GlyphOnly) return glyph;
    const QFontMetrics metrics(font());
    const QSize text(metrics.horizontalAdvance(platform::AnsiToUnicode(Text)) + kTextExtraWidth,
                     metrics.height() + kTextExtraHeight);
    if (DisplayType == TextOnly) return text + QSize(2 * BorderWidth, 2 * BorderWidth);
    // The glyph's size already includes the border. A 16 by 16 glyph gives 20 by 20, a caption 30
    // wide and 13 high gives 34 by 15, and together they ask for 54 by 20.
    return QSize(glyph.width() + text.width(), std::max(glyph.height(), text.height()));
}

void TButtonTextGadgetEx::Paint(QPainter& painter, const QRect& bounds) {
    if (DisplayType == TextOnly) {
        UpdateBorderStyle();
        PaintBorder(painter, bounds);
    } else {
        TButtonGadgetEx::Paint(painter, bounds);
    }
    PaintText(painter, bounds);
}

void TButtonTextGadgetEx::PaintText(QPainter& painter, const QRect& bounds) {
    if (DisplayType == GlyphOnly) return;
    QRect r = InnerRect(bounds).adjusted(1, 0, 0, 0);
    // With a 16 pixel glyph the caption starts at column 19: 2 for the border, 1 of space and 16
    // for the glyph.
    if (DisplayType == GlyphAndText) r.setLeft(r.left() + Glyph.width());
    const QPalette& colors = palette();
    if (DisplayType == TextOnly) {
        painter.fillRect(r, colors.color(QPalette::Button));
        if (State == Down) painter.fillRect(r, QBrush(colors.color(QPalette::Light), Qt::Dense4Pattern));
    }
    // Moved after the fills, so the background stays put and just the text shifts.
    if (isDown() || State == Down) r.translate(1, 1);
    const QString text = platform::AnsiToUnicode(Text);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    if (!isEnabled()) {
        // The light copy goes first, one pixel down and right, so that the disabled text drawn
        // over it looks engraved.
        painter.setPen(colors.color(QPalette::Light));
        painter.drawText(r.translated(1, 1), flags, text);
    }
    painter.setPen(colors.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(r, flags, text);
}
