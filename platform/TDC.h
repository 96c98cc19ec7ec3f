#pragma once
// The device context every drawing goes through: pens, brushes, fonts, text,
// shapes, bitmaps, raster operations and mapping modes, as the drawing code of a
// label expects them, over QPainter.
//
// Targets: an image (the screen, previews, memory bitmaps, PNG files), through
// TPrintDC a PDF file or a system printer, and ink: a context that draws nothing and
// keeps where the ink of its drawings would lie. Raster operations act on the pixels of
// an image. A PDF or printer page cannot be read back, so there the context keeps
// the page's drawing and emulates a raster operation by rendering the affected area
// into an image at the device's resolution, applying the operation there and
// placing that image; text and lines drawn in the ordinary way stay vector.
//
// Coordinates are logical units mapped to device dots as the mapping mode says:
// device = (logical - window origin) * viewport extent / window extent + viewport
// origin. Negative extents mirror shapes and bitmaps; text stays readable and only
// its reference point is mirrored.
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "TBrush.h"
#include "TColor.h"
#include "TFont.h"
#include "TPen.h"
#include "gdi.h"
#include "geometry.h"

class TDC {
public:
    enum class TTarget { Image, Pdf, Printer, Ink };

    // Draws into `image`, which must outlive the context. An image in another format
    // than 32-bit RGB is converted first. Its dots per metre give the resolution.
    explicit TDC(QImage& image);
    // Draws nothing at `dpiX` by `dpiY` dots per inch, on a surface without edges: it
    // keeps where the dots of what is drawn would lie (TakeInk). Glyphs count by their
    // outlines, a placed image by its dots that are not white, anything else by the
    // area it covers; whitening a block, or turning the dots there, adds none.
    TDC(int dpiX, int dpiY);
    virtual ~TDC();
    TDC(const TDC&) = delete;
    TDC& operator=(const TDC&) = delete;

    TTarget GetTarget() const { return target_; }
    // The image drawn into; null on a PDF or printer target.
    const QImage* GetImage() const { return image_; }
    // Of an ink context: the device dots drawn since the last call; empty when none.
    QRect TakeInk() { return std::exchange(ink_, QRect()); }

    // State: objects, colours, modes, mapping, clipping and current position.
    int SaveDC();                   // the new save level, from 1
    bool RestoreDC(int saved = -1);  // a level from SaveDC, or -n for the n-th latest

    TPen SelectObject(const TPen& pen);  // each returns the object it replaces
    TBrush SelectObject(const TBrush& brush);
    TFont SelectObject(const TFont& font);
    void SelectStockObject(int index);
    void RestorePen();  // back to the context's original objects
    void RestoreBrush();
    void RestoreFont();
    void RestoreObjects();
    const TPen& GetPen() const { return state_.Pen; }
    const TBrush& GetBrush() const { return state_.Brush; }
    const TFont& GetFont() const { return state_.Font; }

    TColor SetTextColor(TColor color);  // each setter returns the old value
    TColor GetTextColor() const { return state_.TextColor; }
    TColor SetBkColor(TColor color);
    TColor GetBkColor() const { return state_.BkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return state_.BkMode; }
    int SetROP2(int mode);
    int GetROP2() const { return state_.Rop2; }
    unsigned SetTextAlign(unsigned flags);
    unsigned GetTextAlign() const { return state_.TextAlign; }
    int SetTextCharacterExtra(int extra);  // logical units added after every character
    int GetTextCharacterExtra() const { return state_.CharExtra; }
    // Text drawn mirrored left to right about its reference point; for mirrored text
    // on pages, where a mirrored copy of a bitmap would lose the vector outlines.
    bool SetTextMirrored(bool mirrored);
    bool IsTextMirrored() const { return state_.TextMirrored; }

    // Mapping. In MM_TEXT the extents are fixed at 1:1; origins apply in every mode.
    int SetMapMode(int mode);
    int GetMapMode() const { return state_.MapMode; }
    TSize SetWindowExt(const TSize& extent);
    TSize SetViewportExt(const TSize& extent);
    TPoint SetWindowOrg(const TPoint& origin);
    TPoint SetViewportOrg(const TPoint& origin);
    TPoint OffsetWindowOrg(int dx, int dy);
    TPoint OffsetViewportOrg(int dx, int dy);
    TSize GetWindowExt() const { return state_.WindowExt; }
    TSize GetViewportExt() const { return state_.ViewportExt; }
    TPoint GetWindowOrg() const { return state_.WindowOrg; }
    TPoint GetViewportOrg() const { return state_.ViewportOrg; }
    void LPtoDP(TPoint* points, int count) const;
    void DPtoLP(TPoint* points, int count) const;

    // Clipping; the clip is kept in device dots, as the mapping was when it was set.
    int IntersectClipRect(const TRect& rect);   // logical units
    int SelectClipRgn(const TRect* deviceRect);  // null removes the clip
    int GetClipBox(TRect& rect) const;           // logical units; NULLREGION when empty

    // Lines and shapes. A rectangle covers left..right-1 and top..bottom-1 with a
    // one-dot pen; with the null pen its interior ends one dot earlier.
    TPoint MoveTo(int x, int y);  // returns the old position
    bool LineTo(int x, int y);    // the end point itself is not drawn
    TPoint GetCurrentPosition() const { return state_.Position; }
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const TRect& rect) { return Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    bool RoundRect(const TRect& rect, const TSize& corner);
    bool Ellipse(const TRect& rect);
    bool Polygon(const TPoint* points, int count);
    bool Polyline(const TPoint* points, int count);
    bool FillRect(const TRect& rect, const TBrush& brush);  // with the brush alone, no mix mode
    // Many rectangles with one brush as one shape: the same dots as FillRect on each,
    // one drawing operation (a symbol's bars or modules).
    bool FillRects(const std::vector<TRect>& rects, const TBrush& brush);
    bool InvertRect(const TRect& rect);

    // Block transfers with the raster operations SRCCOPY, SRCPAINT, SRCAND, SRCINVERT,
    // SRCERASE, NOTSRCCOPY, NOTSRCERASE, MERGEPAINT, PATCOPY, PATINVERT, DSTINVERT,
    // BLACKNESS and WHITENESS. A destination or source extent of opposite sign mirrors.
    bool PatBlt(int x, int y, int width, int height, uint32_t rop);
    bool BitBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, const TDC& source, int sx, int sy, int sWidth, int sHeight,
                    uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sWidth,
                    int sHeight, uint32_t rop);

    // Text in the code page of the font's character set, at the reference point the
    // text alignment names, turned by the font's escapement. `dx` holds one advance per
    // character in logical units; without it the font's own advances are used
    // (no kerning). ETO_OPAQUE fills `rect` with the background colour first,
    // ETO_CLIPPED clips the text to it.
    bool TextOut(int x, int y, std::string_view text);
    // Short texts of the current font, alignment and colours, each at its own reference
    // point as TextOut places it (a symbol's digits), drawn as one run of glyphs.
    struct TTextPiece {
        int X;
        int Y;
        std::string_view Text;
    };
    bool PolyTextOut(const std::vector<TTextPiece>& pieces);
    bool ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text,
                    const int* dx = nullptr);
    TSize GetTextExtent(std::string_view text) const;
    // The extent of the text, and in `partials` (one per character) the extent from
    // the text's start to the end of each character.
    TSize GetTextExtentExPoint(std::string_view text, int* partials) const;
    bool GetTextMetrics(TEXTMETRIC& metrics) const;
    bool GetCharWidth(unsigned first, unsigned last, int* widths) const;
    bool GetCharABCWidths(unsigned first, unsigned last, ABC* widths) const;

    int GetDeviceCaps(int index) const;

    // Printer escapes. NEXTBAND writes the next band of the page to draw in (a TRect
    // in device dots) to `output`: these devices take a page at once, so they give
    // the whole printable area, then an empty band that ends the page, and so over.
    // Any other escape is not supported: 0.
    virtual int Escape(int escape, int inputSize, const void* input, void* output);

protected:
    // What a device reports: its resolution, the paper and the printable area on it
    // in device dots. Drawing coordinates start at the printable area's corner.
    struct TDeviceInfo {
        int DpiX = 96;
        int DpiY = 96;
        QSize Paper;
        QRect Printable;
    };

    TDC(TTarget target, const TDeviceInfo& info);
    void SetDeviceInfo(const TDeviceInfo& info) { info_ = info; }

    // A PDF or printer context paints pages through these. The first start begins
    // painting on the device, later ones turn to a new page.
    bool StartPagePainting(QPagedPaintDevice& device);
    // Begins painting on a device of one page, drawn as a PDF page is.
    bool StartPainting(QPaintDevice& device);
    // A new page with the drawing of the page just drawn, for a further copy.
    bool CopyPage(QPagedPaintDevice& device);
    bool EndPainting();
    bool IsPainting() const { return painter_.isActive(); }

private:
    struct TState {
        TPen Pen;
        TBrush Brush;
        TFont Font = TFont::Stock();
        TColor TextColor{0, 0, 0};
        TColor BkColor{255, 255, 255};
        int BkMode = OPAQUE;
        int Rop2 = R2_COPYPEN;
        unsigned TextAlign = TA_LEFT | TA_TOP;
        int CharExtra = 0;
        bool TextMirrored = false;
        int MapMode = MM_TEXT;
        TPoint WindowOrg;
        TPoint ViewportOrg;
        TSize WindowExt{1, 1};
        TSize ViewportExt{1, 1};
        std::optional<QRect> Clip;
        TPoint Position;
    };

    // One drawing on a vector page, kept so that raster operations and copies can
    // render the page again.
    struct TRecorded {
        QRect Bounds;
        std::optional<QRect> Clip;
        std::function<void(QPainter&)> Paint;
    };

    struct TRealizedFont;
    struct TTextRun;

    double ScaleX() const;
    double ScaleY() const;
    QPointF ToDevice(int x, int y) const;
    QPoint ToDevicePoint(int x, int y) const;
    QRect ToDeviceRect(int left, int top, int right, int bottom, bool* mirroredX = nullptr,
                       bool* mirroredY = nullptr) const;
    int PenWidth() const;

    TRealizedFont Realize() const;
    // Where each character starts along the baseline, in device dots, and the end.
    std::vector<double> Positions(const TRealizedFont& font, const QString& text, const int* dx) const;
    // The glyphs of a text placed as ExtTextOut places them; moves the current position
    // when the alignment says so.
    TTextRun LayOutText(const TRealizedFont& font, int x, int y, std::string_view text, const int* dx);
    // The pieces as one run in the frame of the first, each placed as LayOutText places it.
    TTextRun LayOutPieces(const TRealizedFont& font, const std::vector<TTextPiece>& pieces);
    bool DrawText(const TRealizedFont& font, const TTextRun& text, const std::optional<QRect>& fillBox,
                  const std::optional<QRect>& clipBox);
    // Where the run's glyphs and lines put ink, in device dots, cut to `clipBox`.
    static QRect GlyphInk(const TRealizedFont& font, const TTextRun& text, const std::optional<QRect>& clipBox);

    // Draws with `mode`; `bounds` (device dots) holds everything `paint` touches.
    bool Draw(const QRect& bounds, QPainter::CompositionMode mode, std::function<void(QPainter&)> paint);
    void Emulate(const QRect& bounds, QPainter::CompositionMode mode, const std::function<void(QPainter&)>& paint);
    void Run(QPainter& painter, const std::optional<QRect>& clip, QPainter::CompositionMode mode,
             const std::function<void(QPainter&)>& paint) const;
    void PaintOnPage(const std::optional<QRect>& clip, const std::function<void(QPainter&)>& paint);
    bool DrawShape(const QPainterPath& outline, const QRect& bounds);
    bool Blit(int x, int y, int width, int height, const QImage* source, QPoint s0, QPoint s1, uint32_t rop);
    QRect Surface() const;

    // The font last realised, with what it was realised for.
    struct TFontCache;

    TTarget target_;
    TDeviceInfo info_;
    std::unique_ptr<TFontCache> fontCache_;
    QImage* image_ = nullptr;
    QPainter painter_;
    TState state_;
    std::vector<TState> saved_;
    std::vector<TRecorded> page_;
    std::optional<QRect> pageClip_;  // the clip the page's painter holds
    bool bandGiven_ = false;
    QRect ink_;  // an ink context's drawings so far
};
