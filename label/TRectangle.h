#pragma once
// Boxes (302, a rectangular frame), lines (305, a filled bar whose longer side gives
// its direction) and inverse areas (306, a rectangle whose dots are inverted on the
// screen and which the suite's own drivers print natively): one class, the kind
// telling them apart. Their sizes are limited by the printer driver's records.
#include <array>

#include "TObject.h"

class TRectangle : public TObject {
public:
    // A box, for the file reader, which takes the kind from the record.
    TRectangle(TLabel* label, int32_t id);
    // A line when `line`, else an inverse area when `inverse`, else a box.
    TRectangle(TLabel* label, int32_t id, int x, int y, int width, int height, bool line, bool inverse);
    TRectangle(const TRectangle& other);

    TObject* Clone() const override;
    void SetupUnits() override;
    void ConvertUnits(int unit) override;
    void SetUnitResolution() override;
    void ChangeResolution() override;
    void KeepUnits(const TObject& stored) override;
    void Draw(TDC& dc, const TRect& clip) override;
    void GetDescription(std::string& out) override;
    // A box is hit on its frame only (3 screen dots of slack); lines and inverse areas anywhere.
    bool HitTestEdges(const TRect& rect) override;
    // Lines turn while dragged at their end; boxes keep room for their frame.
    void Resize(TPoint& delta) override;
    void Rotate(const TRect& around) override;
    void UpdateContents() override;
    void UpdateForPrinter() override;
    void Read(TIO& io, bool defaultsOnly) override;
    void Write(TIO& io, bool defaultsOnly) override;
    bool IsUnsupportedByPrinter() override;
    int MakePrinterElement(TDC& printer, const TRect& deviceRect) override;
    std::string GetDownloadName() override;
    HGLOBAL GetDefaultsBlock(bool create) override;

    bool IsLine() const { return Kind == KindLine; }
    bool IsInverse() const { return Kind == KindInverse; }
    bool IsBox() const { return !IsLine() && !IsInverse(); }
    // The inside of a box, within its lines.
    TRect InnerOutline() const;

    int32_t Thickness_X = 0;  // label units: the height of the top and bottom edges of a box
    int32_t Thickness_Y = 0;  // label units: the width of the left and right edges
    TUnit UThickness_X, UThickness_Y;
    TRect FlipStartRect;
    bool Flipped = false;

private:
    // A line whose shape and rotation disagree turns a quarter.
    void MatchLineDirection();
    // How far the handle a turned line is dragged by lies from the one its drag began at.
    TPoint HandleJump() const;
    // A rectangle in label units on the device the label draws on, in its pixels.
    TRect ToDevice(const TRect& rect) const;
    // The box's left, right, top and bottom edges, each widened inwards by the slack.
    std::array<TRect, 4> Edges(int64_t slackX, int64_t slackY) const;
};
