// Printing one label position through one of the suite's own printer drivers: every
// printable element of every object is offered to the driver as an element record,
// and the driver says whether the program draws it and in which band. Objects that
// print as pictures may go to the driver as one band bitmap first.
#include <algorithm>
#include <cstdint>

#include "TLabel.h"
#include "TObject.h"
#include "services/TDeskTop.h"
#include "driver_bitmap.h"
#include "platform/TDC.h"
#include "platform/gdi.h"
#include "variables/TFormat.h"
#include "variables/TVar.h"

namespace {

constexpr int SubCodeElement = 6095;
// The id and variable id of the picture band.
constexpr int PictureBandId = 990;
// The driver's answer: 0 the program does not draw the element, 1 draws it once in
// the band given, 2 draws it there and asks again.
constexpr int32_t AnswerAgain = 2;

#pragma pack(push, 1)
// The element record; the driver's interface version says how much of it it reads.
struct TElementRecord {
    int16_t Size = 0;
    int16_t ValueChanged = 0;
    int16_t ElementId = 0;
    int16_t VariableId = 0;
    int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // printer dots
    int16_t PrintKind = 0;
    int16_t ClockKind = 0;  // 2 a printer-clock date, 1 a printer-clock time
    uint32_t Color = 0;
    int16_t CounterStep = 0;
    int16_t CounterRepeat = 0;
    int16_t BandLeft = 0, BandTop = 0, BandRight = 0, BandBottom = 0;  // written back from version 3
    int16_t ClockOffsets[3] = {};
};
#pragma pack(pop)
static_assert(sizeof(TElementRecord) == 42, "the element record is 42 bytes");

int16_t Word(int64_t value) { return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// Raises the flag that makes the objects draw only what the printer does not print
// itself, and moves the print offset to a band, for as long as it lives.
class TPictureBandScope {
public:
    TPictureBandScope(TLabel& label, const TRect& band) : label_(label), saved_(label.GetPrintOffset()) {
        label.PictureBand = label.OwnDriverPage = true;
        label.SetPrintOffset(TPoint(saved_.x - band.left, saved_.y - band.top));
    }
    ~TPictureBandScope() {
        label_.SetPrintOffset(saved_);
        label_.PictureBand = label_.OwnDriverPage = false;
    }
    TPictureBandScope(const TPictureBandScope&) = delete;
    TPictureBandScope& operator=(const TPictureBandScope&) = delete;

private:
    TLabel& label_;
    TPoint saved_;
};

// Offers element records of one label position to the driver and draws in each band
// it gives until it is content.
class TElementSender {
public:
    TElementSender(TLabel& label, TDC& printerDC, int labelIndex)
        : label_(label),
          printerDC_(printerDC),
          visor_(label.GetVisor()),
          printer_(label.GetPrinterScale()),
          offset_(label.GetPrintOffset()),
          version_(visor_.GetDriverVersion()),
          plainIds_(visor_.GetCopiesInfo().PlainElementIds != 0),
          labelIndex_(labelIndex) {
        const TLabelSettings& s = label.Settings;
        area_ = printer_.LabelToDeviceRect(s.LabelOffsetX, s.LabelOffsetY, s.LabelOffsetX + s.PageSizeX,
                                           s.LabelOffsetY + s.PageSizeY);
    }

    // A record of the driver's size for the element `id`.
    TElementRecord NewRecord(int64_t id) const {
        TElementRecord record;
        record.Size = int16_t(version_ < 2 ? 18 : version_ < 3 ? 28 : 42);
        record.ElementId = int16_t(plainIds_ ? id : (int64_t(label_.GetLastObjectId()) + 1) * labelIndex_ + id);
        return record;
    }

    // The element's place in printer dots, within the label.
    void Place(TElementRecord& record, const TRect& labelRect) const {
        const TRect r = printer_.LabelToDeviceRect(labelRect.left, labelRect.top, labelRect.right, labelRect.bottom)
                            .OffsetBy(offset_.x, offset_.y);
        record.Left = Word(std::max(r.left, area_.left));
        record.Top = Word(std::max(r.top, area_.top));
        record.Right = Word(std::min(r.right, area_.right));
        record.Bottom = Word(std::min(r.bottom, area_.bottom));
    }

    template <class Draw>
    bool Offer(TElementRecord& record, Draw&& draw) {
        int32_t answer = 0;
        if (!Send(record, answer)) return false;
        while (answer != 0) {
            TRect band;
            if (!BandOf(record, band) || !draw(band) || !EndBand()) return false;
            if (answer != AnswerAgain) break;
            if (!Send(record, answer)) return false;
        }
        return true;
    }

private:
    bool Send(TElementRecord& record, int32_t& answer) {
        return visor_.DriverEscape(SubCodeElement, sizeof record, &record, &answer) >= 0;
    }
    // The band to draw in: the printer's next band before version 3, the one the
    // driver wrote into the record from then on.
    bool BandOf(const TElementRecord& record, TRect& band) {
        if (version_ < 3) return printerDC_.Escape(NEXTBAND, 0, nullptr, &band) >= 0;
        band = TRect(record.BandLeft, record.BandTop, record.BandRight,
                     record.BandTop == record.BandBottom ? record.Bottom : record.BandBottom);
        return true;
    }
    bool EndBand() {
        TRect ended;
        return version_ >= 3 || printerDC_.Escape(NEXTBAND, 0, nullptr, &ended) >= 0;
    }

    TLabel& label_;
    TDC& printerDC_;
    TSVisor& visor_;
    const TDeviceScale& printer_;
    const TPoint offset_;
    const int version_;
    const bool plainIds_;
    const int labelIndex_;
    TRect area_;
};

// On a driver that takes pictures as one band, the objects that print as pictures
// go first, painted together into band bitmaps.
bool SendPictureBand(TLabel& label, TElementSender& sender, TDC& printerDC, const TPrintKindEntry* kinds,
                     int entryCount) {
    const TPrintKindEntry* end = kinds + std::max(entryCount, 0);
    const TPrintKindEntry* pictures =
        std::find_if(kinds, end, [](const TPrintKindEntry& e) { return e.Kind == TObject::KindPicture; });
    const TRect pictureBounds = label.GetObjectsBounds(true);
    if (label.GetVisor().GetGraphicsCaps().Mode != 3 || pictures == end || !(pictures->Flags & 1) ||
        pictureBounds.IsEmpty())
        return true;
    TElementRecord record = sender.NewRecord(PictureBandId);
    record.ValueChanged = 1;
    record.VariableId = PictureBandId;
    sender.Place(record, pictureBounds);
    record.PrintKind = int16_t(TObject::KindPicture);
    record.Color = TColor::Black.GetValue();
    return sender.Offer(record, [&](const TRect& band) {
        QImage canvas = DriverCanvas(printerDC, band.Size());
        // Without memory for the bitmap the band is not sent.
        if (canvas.isNull()) return true;
        TPictureBandScope scope(label, band);
        {
            TDC memory(canvas);
            label.Paint(memory, TRect(0, 0, band.Width(), band.Height()));
        }
        return SendDriverBitmap(label.GetVisor(), canvas) >= 0;
    });
}

// Every element of an object that prints on this page, with its variable's counter
// and printer-clock settings for the driver.
bool SendObjectElements(TObject& object, TElementSender& sender, TDC& printerDC) {
    TElementRecord record = sender.NewRecord(object.ID);
    const TVar* var = object.Var;
    record.ValueChanged = var && object.ValueChanged ? 1 : 0;
    if (DeskTop().DownloadRunning && var && var->InputType != TVar::FunctionResult) record.VariableId = Word(var->ID);
    const bool clock = var && var->InputType == TVar::PrinterClock;
    const bool date = clock && var->FormatID == TFormat::DateId, time = clock && var->FormatID == TFormat::TimeId;
    const bool offsets = clock && var->IncrementType == 3;
    const TVarStep& step = var ? var->Step : TVarStep();
    const int64_t dateOffsets[3] = {step.StepDay, step.StepMon, step.StepYear};
    const int64_t timeOffsets[3] = {step.StepSec, step.StepMin, step.StepHour};
    for (int element = 0; element < object.GetElementCount(); ++element) {
        sender.Place(record, object.GetBoundingRect(element));
        record.PrintKind = int16_t(object.GetPrintKind());
        record.ClockKind = date ? 2 : time ? 1 : 0;
        record.Color = object.Color.GetValue();
        record.CounterStep = object.PrintFlag ? Word(object.PrintWords[TObject::PrintWordStep]) : 0;
        record.CounterRepeat = object.PrintFlag ? Word(object.PrintWords[TObject::PrintWordRepeat]) : 0;
        for (int i = 0; i < 3; ++i)
            record.ClockOffsets[i] = offsets && date   ? Word(dateOffsets[i])
                                     : offsets && time ? Word(timeOffsets[i])
                                                       : 0;
        const bool sent = sender.Offer(record, [&](const TRect& band) {
            object.MakePrinterElement(printerDC, band, element);
            return true;
        });
        if (!sent) return false;
    }
    return true;
}

}  // namespace

int TLabel::PrintPage(TDC& printerDC, const TPrintKindEntry* kinds, int entryCount, int labelIndex) {
    TElementSender sender(*this, printerDC, labelIndex);
    if (!SendPictureBand(*this, sender, printerDC, kinds, entryCount)) return -1;
    for (TObject* object : std::vector<TObject*>(GetZOrder())) {
        if (!object->IsPrintedOnPage(kinds, entryCount)) continue;
        if (!SendObjectElements(*object, sender, printerDC)) return -1;
    }
    return 0;
}
