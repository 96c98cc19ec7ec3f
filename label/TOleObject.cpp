/*
 * Places a document part on a label as an ordinary label object. The object reaches its part
 * through a reference-counted holder that its copies share, and it stores only the part's name in
 * its record. Geometry flows both ways: an object without a size takes the part's rectangle when
 * first drawn, while moving or resizing the object writes its rectangle back to the part. Those
 * conversions divide or multiply by ten.
 */
#include "TOleObject.h"

#include "TLabel.h"
#include "TOcPart.h"
#include "TvordPart.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "platform/TDC.h"
#include "platform/TXOwl.h"

namespace {

constexpr int TextOleObject = 7617;
constexpr int TextNoPart = 10009;
constexpr int PartNameBuffer = 256;

}  // namespace

TOleObject::TOleObject(TLabel* label, int32_t id) : TObject(label, id) {
    Kind = KindOle;
    SetName(nullptr);
}

TOleObject::TOleObject(const TOleObject& other) : TObject(other), PartName(other.PartName), Holder(other.Holder) {
    // Each copy counts as one more user of the holder, matched by the release in its destructor.
    if (Holder) ++Holder->RefCount;
}

TOleObject::~TOleObject() { ReleaseHolder(); }

void TOleObject::ReleaseHolder() {
    if (Holder && --Holder->RefCount == 0) delete Holder;
    Holder = nullptr;
}

TObject* TOleObject::Clone() const { return new TOleObject(*this); }

void TOleObject::SetPart(TOcPart* part) {
    if (!part) throw TXOwl(TextNoPart, "no part to attach");
    ReleaseHolder();
    Holder = new TvordPart(part);
    Holder->RefCount = 1;
    PartName = part->GetName();
}

TOcPart* TOleObject::GetPart() const { return Holder ? Holder->Part.get() : nullptr; }

void TOleObject::UpdateRectFromPart() {
    TOcPart* part = GetPart();
    if (!part) return;
    // The object leaves the label before its rectangle changes and is added again afterwards, so
    // the label never holds it under an outdated position.
    if (Label) Label->RemoveObject(this, false);
    const TRect r = part->GetRect();
    Rect = TRect(FromPart(r.left), FromPart(r.top), FromPart(r.right), FromPart(r.bottom));
    if (Label) Label->AddObject(this, false);
}

void TOleObject::UpdatePartRect() {
    TOcPart* part = GetPart();
    if (!part) return;
    // The conversion truncates: 2545 label units become 254 part units, which convert back to
    // 2540.
    part->SetPos(TPoint(ToPart(Rect.left), ToPart(Rect.top)));
    part->SetSize(TSize(ToPart(Rect.Width()), ToPart(Rect.Height())));
}

void TOleObject::Select(bool select) {
    if (TOcPart* part = GetPart()) {
        part->Select(select);
        if (!select) part->Deactivate();
    }
    TObject::Select(select);
}

void TOleObject::Move(const TPoint& delta) {
    TObject::Move(delta);
    if (TOcPart* part = GetPart()) part->SetPos(TPoint(ToPart(Rect.left), ToPart(Rect.top)));
}

void TOleObject::Resize(TPoint& delta) {
    TObject::Resize(delta);
    UpdatePartRect();
}

void TOleObject::UpdateContents() { RotateFlag = 0; }

void TOleObject::UpdateForPrinter() {
    // With no size yet there is nothing to lay out; Draw gets the size from the part first.
    if (GetWidth() == 0 && GetHeight() == 0) return;
    TObject::UpdateForPrinter();
}

void TOleObject::GetDescription(std::string& out) {
    out += LoadResString(TextOleObject);
    AppendStatus(out);
}

void TOleObject::DrawHandles(TDC& dc, const TRect& clip) { TObject::DrawHandles(dc, clip); }

void TOleObject::Draw(TDC& dc, const TRect& clip) {
    if (!Label) return;
    TOcPart* part = GetPart();
    if (GetWidth() == 0 && GetHeight() == 0) {
        if (part && part->IsActive()) return;
        UpdateRectFromPart();
        // Reached with an empty rectangle when there is no part or the part has no extent; the
        // object is then marked lost and not drawn.
        if (Rect.Width() <= 0 || Rect.Height() <= 0) {
            Lost = true;
            return;
        }
    }
    // At higher selection states the part's picture is left out, but the base class still draws.
    if (part && SelectState <= 1) {
        const TRect device = Label->GetCurrentScale().LabelToDeviceRect(Rect.left, Rect.top, Rect.right, Rect.bottom);
        const TPoint offset = Label->GetScrollOffset();
        part->Draw(dc, device.OffsetBy(-offset.x, -offset.y));
    }
    TObject::Draw(dc, clip);
}

void TOleObject::Read(TIO& io, bool defaultsOnly) {
    TObject::Read(io, defaultsOnly);
    char name[PartNameBuffer];
    io.Read(name, PartNameBuffer);
    PartName = name;
}

void TOleObject::Write(TIO& io, bool defaultsOnly) {
    TObject::Write(io, defaultsOnly);
    // Cut to 255 characters so that the name and its terminating zero fit the buffer Read uses.
    io.Write(PartName.substr(0, PartNameBuffer - 1).c_str());
}

int TOleObject::MakePrinterElement(TDC& printer, const TRect& deviceRect) {
    if (!Label) return 0;
    if (Label->GetVisor().GetDriverVersion() > 2)
        SendAsBitmap(printer, deviceRect);
    else
        Draw(printer, Rect);
    return 0;
}
