// Printing one label position through one of the suite's own printer drivers: every
// printable element of every object is offered to the driver as an element record,
// and the driver says whether the program draws it and in which band. Objects that
// print as pictures may go to the driver as one band bitmap first.
#include <algorithm>
#include <cstdint>

#include "TLabel.h"
#include "TObject.h"
#include "app/services/TDeskTop.h"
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

}  // namespace

int TLabel::PrintPage(TDC& printerDC, const TPrintKindEntry* kinds, int entryCount, int labelIndex) {
    TSVisor& visor = GetVisor();
    const int version = visor.GetDriverVersion();
    const bool plainIds = visor.GetCopiesInfo().PlainElementIds != 0;
    const int16_t recordSize = version < 2 ? 18 : version < 3 ? 28 : 42;
    const TDeviceScale& printer = GetPrinterScale();
    const TPoint offset = GetPrintOffset();
    const TLabelSettings& s = Settings;
    const TRect area = printer.LabelToDeviceRect(s.LabelOffsetX, s.LabelOffsetY, s.LabelOffsetX + s.PageSizeX,
                                                 s.LabelOffsetY + s.PageSizeY);

    auto elementId = [&](int64_t id) {
        return int16_t(plainIds ? id : (int64_t(GetLastObjectId()) + 1) * labelIndex + id);
    };
    auto place = [&](TElementRecord& record, const TRect& labelRect) {
        const TRect r = printer.LabelToDeviceRect(labelRect.left, labelRect.top, labelRect.right, labelRect.bottom)
                            .OffsetBy(offset.x, offset.y);
        record.Left = Word(std::max(r.left, area.left));
        record.Top = Word(std::max(r.top, area.top));
        record.Right = Word(std::min(r.right, area.right));
        record.Bottom = Word(std::min(r.bottom, area.bottom));
    };
    auto send = [&](TElementRecord& record, int32_t& answer) {
        return visor.DriverEscape(SubCodeElement, sizeof record, &record, &answer) >= 0;
    };
    // The band to draw in: the printer's next band before version 3, the one the
    // driver wrote into the record from then on.
    auto bandOf = [&](const TElementRecord& record, TRect& band) {
        if (version < 3) return printerDC.Escape(NEXTBAND, 0, nullptr, &band) >= 0;
        band = TRect(record.BandLeft, record.BandTop, record.BandRight,
                     record.BandTop == record.BandBottom ? record.Bottom : record.BandBottom);
        return true;
    };
    auto endBand = [&] {
        TRect ended;
        return version >= 3 || printerDC.Escape(NEXTBAND, 0, nullptr, &ended) >= 0;
    };
    // Offers the record and draws in each band the driver gives until it is content.
    auto offer = [&](TElementRecord& record, auto&& draw) {
        int32_t answer = 0;
        if (!send(record, answer)) return false;
        while (answer != 0) {
            TRect band;
            if (!bandOf(record, band) || !draw(band) || !endBand()) return false;
            if (answer != AnswerAgain) break;
            if (!send(record, answer)) return false;
        }
        return true;
    };

    const TPrintKindEntry* pictures = std::find_if(kinds, kinds + std::max(entryCount, 0), [](const TPrintKindEntry& e) {
        return e.Kind == TObject::KindPicture;
    });
    const TRect pictureBounds = GetObjectsBounds(true);
    if (visor.GetGraphicsCaps().Mode == 3 && pictures != kinds + std::max(entryCount, 0) && (pictures->Flags & 1) &&
        !pictureBounds.IsEmpty()) {
        TElementRecord record;
        record.Size = recordSize;
        record.ValueChanged = 1;
        record.ElementId = elementId(PictureBandId);
        record.VariableId = PictureBandId;
        place(record, pictureBounds);
        record.PrintKind = int16_t(TObject::KindPicture);
        record.Color = TColor::Black.GetValue();
        const bool sent = offer(record, [&](const TRect& band) {
            QImage canvas = DriverCanvas(printerDC, band.Size());
            // Without memory for the bitmap the band is not sent.
            if (canvas.isNull()) return true;
            TPictureBandScope scope(*this, band);
            {
                TDC memory(canvas);
                Paint(memory, TRect(0, 0, band.Width(), band.Height()));
            }
            return SendDriverBitmap(visor, canvas) >= 0;
        });
        if (!sent) return -1;
    }

    for (TObject* object : std::vector<TObject*>(GetZOrder())) {
        if (!object->IsPrintedOnPage(kinds, entryCount)) continue;
        TElementRecord record;
        record.Size = recordSize;
        record.ValueChanged = object->Var && object->ValueChanged ? 1 : 0;
        record.ElementId = elementId(object->ID);
        const TVar* var = object->Var;
        if (DeskTop().DownloadRunning && var && var->InputType != TVar::FunctionResult) record.VariableId = Word(var->ID);
        const bool clock = var && var->InputType == TVar::PrinterClock;
        const bool date = clock && var->FormatID == TFormat::DateId, time = clock && var->FormatID == TFormat::TimeId;
        for (int element = 0; element < object->GetElementCount(); ++element) {
            place(record, object->GetBoundingRect(element));
            record.PrintKind = int16_t(object->GetPrintKind());
            record.ClockKind = date ? 2 : time ? 1 : 0;
            record.Color = object->Color.GetValue();
            record.CounterStep = object->PrintFlag ? Word(object->PrintWords[TObject::PrintWordStep]) : 0;
            record.CounterRepeat = object->PrintFlag ? Word(object->PrintWords[TObject::PrintWordRepeat]) : 0;
            const bool offsets = clock && var->IncrementType == 3;
            const TVarStep& step = var ? var->Step : TVarStep();
            const int64_t dateOffsets[3] = {step.StepDay, step.StepMon, step.StepYear};
            const int64_t timeOffsets[3] = {step.StepSec, step.StepMin, step.StepHour};
            for (int i = 0; i < 3; ++i)
                record.ClockOffsets[i] = offsets && date ? Word(dateOffsets[i]) : offsets && time ? Word(timeOffsets[i]) : 0;
            const bool sent = offer(record, [&](const TRect& band) {
                object->MakePrinterElement(printerDC, band, element);
                return true;
            });
            if (!sent) return -1;
        }
    }
    return 0;
}
