// Checking a label's objects against the label area and the printer, and the plan of
// the counters that an own printer driver steps itself.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

#include "TBarcode.h"
#include "TLabel.h"
#include "TLabelView.h"
#include "TObject.h"
#include "TPreviewOffScope.h"
#include "TRectangle.h"
#include "TText.h"
#include "platform/TDC.h"
#include "services/messages.h"
#include "printing/print_plan.h"
#include "variables/TVar.h"

namespace {

constexpr int TextOutsideLabel = 7575;
// A repaint takes in the selection handles around the object.
constexpr int RepaintMargin = 6;

// The unit values were made for another position when they differ from it by more
// than five per cent.
bool UnitsOutOfStep(const TUnit& unit, int32_t position) {
    const double ratio = double(unit.GetIntValue()) / position;
    return ratio < 0.95 || ratio > 1.05;
}

// Units a template leaves out, or a file stored without them, read as 0: they were made for
// no position. The dialog that shows them works them out; the check leaves the object as
// it was stored.
bool UnitsNeverMade(const TObject& object) {
    return object.UX.value == 0 && object.UY.value == 0 && object.UW.value == 0 && object.UH.value == 0;
}

// Whether `other` prints on the page of `object`, where the two can meet.
bool CanMeet(const TObject& object, const TObject& other) {
    return &other != &object && other.Status != 2 && other.nPage == object.nPage && !other.GetRect().IsEmpty();
}

// A box holds what lies inside its lines: a frame around a symbol's bars is no overlap
// while its lines leave the quiet zone clear, or stand in it no further than they stood
// in `byDesign`, the zone of the symbol's place.
bool Frames(const TObject& box, const TBarcode& symbol, const TRect& byDesign) {
    if (box.Kind != TObject::KindBox) return false;
    const TRect inside = static_cast<const TRectangle&>(box).InnerOutline();
    const TRect bars = symbol.GetRect(), zone = symbol.WithQuietZone(bars);
    return TLabel::TestRect(inside, bars, false) && zone.left >= std::min(inside.left, byDesign.left) &&
           zone.top >= std::min(inside.top, byDesign.top) && zone.right <= std::max(inside.right, byDesign.right) &&
           zone.bottom <= std::max(inside.bottom, byDesign.bottom);
}

}  // namespace

TRect TLabel::InkOf(TObject& object) {
    const int dpiX = printerScale_.ResolutionX;
    const int dpiY = printerScale_.ResolutionY;
    // One context for every object: it keeps the fonts it realised.
    if (!inkDc_ || inkDc_->GetDeviceCaps(LOGPIXELSX) != dpiX || inkDc_->GetDeviceCaps(LOGPIXELSY) != dpiY)
        inkDc_ = std::make_unique<TDC>(dpiX, dpiY);
    const TRect from = object.GetRect();
    // Drawn as a print draws it: unselected, whatever the designer shows of it (its
    // handles, an edit in place).
    const int state = std::exchange(object.SelectState, 0);
    const int saved = inkDc_->SaveDC();
    try {
        paintAtPrinterScale(*inkDc_, from, [&] { object.Draw(*inkDc_, from); });
    } catch (...) {
        inkDc_->RestoreDC(saved);
        object.SelectState = state;
        throw;
    }
    inkDc_->RestoreDC(saved);
    object.SelectState = state;
    // From the dot the object's corner was drawn at.
    const QRect dots = inkDc_->TakeInk().translated(-printOffset_.x, -printOffset_.y);
    if (dots.isEmpty()) return {};
    // Whole dots: the far edges round outwards.
    const auto along = [this](int length, bool horizontal) { return printerScale_.DeviceToLabel(length, horizontal); };
    return TRect(from.left + along(dots.left(), true), from.top + along(dots.top(), false),
                 from.left + along(dots.right() + 1, true) + 1, from.top + along(dots.bottom() + 1, false) + 1);
}

void TLabel::KeepDesignedOverlaps() {
    // Of the objects as a save writes them, whatever values they show: a fresh read of the
    // file takes the same.
    const TPreviewOffScope asSaved(*this);
    designedPlaces_.clear();
    for (TObject* object : objects_) designedPlaces_[object->ID] = object->GetDesignedExtent();
    designedOverlapsKept_ = true;
}

TRect TLabel::GetDesignedExtent(TObject& object) const {
    const auto kept = designedPlaces_.find(object.ID);
    return kept != designedPlaces_.end() ? kept->second : object.GetDesignedExtent();
}

const TObject* TLabel::FindOverlapped(TObject& object) {
    // Only a symbol suffers from what lies over it, and only a symbol's bars cover what
    // another object shows.
    const bool symbolFirst = object.Kind == TObject::KindBarcode;
    const auto mayMeet = [&](const TObject* other) {
        return CanMeet(object, *other) && (symbolFirst || other->Kind == TObject::KindBarcode);
    };
    if (std::none_of(objects_.begin(), objects_.end(), mayMeet)) return nullptr;
    const TRect now = object.GetPrintedExtent(), place = GetDesignedExtent(object);
    // Within its design it reaches nothing it did not reach there; a neighbour that grew
    // into it answers for that itself.
    if (now.IsEmpty() || TestRect(place, now, false)) return nullptr;
    const auto dotOf = [](int resolution) { return resolution > 0 ? (2540 + resolution - 1) / resolution : 0; };
    const TSize dot(dotOf(printerScale_.ResolutionX), dotOf(printerScale_.ResolutionY));
    for (TObject* other : objects_) {
        if (!mayMeet(other)) continue;
        TObject& symbol = symbolFirst ? object : *other;
        TObject& neighbour = symbolFirst ? *other : object;
        const TRect there = other->GetPrintedExtent();
        // A symbol is read only with its quiet zone clear: a line there covers it too. Two
        // symbols may share the blank of their zones (a symbol's rectangle may hold the zone
        // it draws itself), so between symbols only where both print counts.
        const auto& code = static_cast<const TBarcode&>(symbol);
        const bool zoneCounts = neighbour.Kind != TObject::KindBarcode;
        const auto zoneOf = [&](const TRect& bars) { return zoneCounts ? code.WithQuietZone(bars) : bars; };
        const TRect covered = zoneOf(symbolFirst ? now : there) & (symbolFirst ? there : now);
        if (covered.IsEmpty()) continue;
        const TRect neighbourDesign = GetDesignedExtent(neighbour);
        TRect symbolDesign = GetDesignedExtent(symbol);
        // Designed with nothing to lay out, a symbol has only its place: that fixes the edge
        // its bars start from, and across them it stands as it prints now.
        if (symbolDesign.Width() <= 0 && symbolDesign.Height() <= 0) {
            const TRect bars = symbol.GetRect();
            const TPoint at = symbolDesign.TopLeft();
            symbolDesign = symbol.GetQuarterTurns() % 2 == 0 ? TRect(at.x, bars.top, at.x, bars.bottom)
                                                             : TRect(bars.left, at.y, bars.right, at.y);
        }
        // The zone of the symbol's design, a printer dot wider: a symbol is made of whole
        // dots, its place of label units.
        const TRect zoneByDesign = zoneCounts ? zoneOf(symbolDesign).InflatedBy(dot.cx, dot.cy) : symbolDesign;
        if (Frames(neighbour, code, zoneByDesign)) continue;
        // A background around the symbol's design holds it wherever it lies within.
        if (neighbour.Kind != TObject::KindBox && TestRect(neighbourDesign, symbolDesign, false) &&
            TestRect(neighbourDesign, symbol.GetRect(), false))
            continue;
        // Beyond the area the two share by design.
        if (!TestRect(zoneByDesign & neighbourDesign, covered, false)) return other;
    }
    return nullptr;
}

bool TLabel::LeavesLabel(TObject& object) const {
    const TRect printed = object.GetPrintedExtent();
    return !printed.IsEmpty() && !TestRect(TRect(0, 0, Settings.LabelSizeX, Settings.LabelSizeY), printed, false);
}

void TLabel::CheckObjects() {
    checkStatuses();
    // The design changed: its overlaps are taken from it anew, never from a print's values.
    if (designedOverlapsKept_ && !production_) KeepDesignedOverlaps();
}

void TLabel::checkStatuses() {
    const TRect area(0, 0, Settings.LabelSizeX, Settings.LabelSizeY);
    const std::string outside = LoadResString(TextOutsideLabel);
    for (TObject* object : objects_) {
        // Laid out first, so that the units follow the place and size the layout gives.
        if (object->NeedsLayout) object->UpdateForPrinter();
        if (object->GetLeft() != 0 && object->GetTop() != 0 && !UnitsNeverMade(*object) &&
            (UnitsOutOfStep(object->UX, object->GetLeft()) || UnitsOutOfStep(object->UY, object->GetTop())))
            object->SetupUnits();
        if (object->Status == 2) continue;

        const int32_t before = object->Status;
        bool changed;
        if (object->IsUnsupportedByPrinter()) {
            // The object has given its own reason.
            object->Status = 1;
            changed = before != 1;
        } else if (TestRect(area, object->GetDesignedExtent(), false)) {
            object->Status = 0;
            object->StatusText.clear();
            changed = before != 0;
        } else {
            object->Status = 1;
            object->StatusText = outside;
            changed = before != 1;
        }
        if (changed && window_) window_->InvalidateRect(object->GetWindowRect().InflatedBy(RepaintMargin, RepaintMargin));
    }
    PlanPrinterPrompts();
    MissingVariableValues = false;
}

bool TLabel::PlanPrinterPrompts() {
    TPrintPlan plan;
    plan.LabelsAcross = Settings.WEBX;
    plan.LabelsDown = Settings.WEBY;

    std::unordered_map<const TVar*, int> index;
    for (TVar* var : variables_) {
        index.emplace(var, int(plan.Variables.size()));
        if (var->VarQuantity && plan.QuantityVariable < 0) plan.QuantityVariable = int(plan.Variables.size());
        TPlanVariable& planned = plan.Variables.emplace_back();
        planned.InputType = var->InputType;
        planned.IncrementType = var->IncrementType;
        planned.StepKind = var->Step.StepKind;
        planned.StepInt = var->Step.StepInt;
        planned.RepeatCount = var->Count;
        planned.FormatId = var->FormatID;
        planned.Length = var->GetPrintLength();
        planned.FixedLength = var->FixedLength;
        planned.Justification = var->Justification;
        planned.Prefix = var->Prefix;
        planned.Suffix = var->Suffix;
    }
    auto positionOf = [&index](const TVar* var) {
        const auto found = index.find(var);
        return found == index.end() ? -1 : found->second;
    };
    for (TObject* object : objects_) {
        TPlanObject& planned = plan.Objects.emplace_back();
        planned.Variable = positionOf(object->Var);
        planned.PrinterElement = object->IsPrinterElement();
    }
    for (const TOperator* function : functions_) {
        TPlanFunction& planned = plan.Functions.emplace_back();
        planned.Used = function->IsUsed(false);
        planned.BasedOnQuantity = function->BasedOnQuantity;
        for (const TVar* input : function->Inputs) planned.Inputs.push_back(positionOf(input));
        for (const TVar* output : function->Outputs) planned.Outputs.push_back(positionOf(output));
    }

    const bool planned = Visor.PlanPrinterPrompts(plan);
    for (size_t i = 0; i < variables_.size(); ++i) variables_[i]->SetPrinterStepping(plan.Variables[i].PrinterCounter);
    return planned;
}
