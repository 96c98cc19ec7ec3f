#pragma once
// An embedded object on a label (307): where a part of the label's document sits, under
// which name, with the common object fields. Objects and parts are bound by name after
// loading and whenever parts come or go; copies share the part through a counted holder.
// OLE objects cannot be turned; a step of the undo ring holds its copies and so the part.
#include "TObject.h"

class TOcPart;
class TvordPart;

class TOleObject : public TObject {
public:
    TOleObject(TLabel* label, int32_t id);
    TOleObject(const TOleObject& other);
    ~TOleObject() override;

    TObject* Clone() const override;
    void Draw(TDC& dc, const TRect& clip) override;
    void DrawHandles(TDC& dc, const TRect& clip) override;
    void GetDescription(std::string& out) override;
    void Select(bool select) override;
    void Move(const TPoint& delta) override;
    void Resize(TPoint& delta) override;
    void UpdateContents() override;
    void UpdateForPrinter() override;
    void Read(TIO& io, bool defaultsOnly) override;
    void Write(TIO& io, bool defaultsOnly) override;
    int MakePrinterElement(TDC& printer, const TRect& deviceRect) override;

    // Attaches the object to a part (TXOwl 10009 for none), letting go of the one it held.
    void SetPart(TOcPart* part);
    TOcPart* GetPart() const;
    // Takes the part's rectangle, re-sorting the object in its label.
    void UpdateRectFromPart();
    // Gives the part the object's position and size.
    void UpdatePartRect();

    // Part coordinates are label units divided by 10.
    static int32_t ToPart(int32_t labelUnits) { return int32_t(int64_t(labelUnits) * 100 / 1000); }
    static int32_t FromPart(int32_t partUnits) { return int32_t(int64_t(partUnits) * 1000 / 100); }

    bool Bound = false;
    std::string PartName;
    TvordPart* Holder = nullptr;
    bool Lost = false;

private:
    void ReleaseHolder();
};
