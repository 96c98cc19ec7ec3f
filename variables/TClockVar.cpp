#include "variables/TClockVar.h"

#include "variables/TFormat.h"
#include "variables/TLabelContext.h"
#include "variables/TPicture.h"
#include "variables/TVarDialogXfer.h"
#include "variables/clock.h"

TClockVar::TClockVar(TLabelContext* label) : TVar(label), Date(ClockToday()), Time(ClockTime()) {}

TClockVar::TClockVar(const TVar& other) : TVar(other), Date(ClockToday()), Time(ClockTime()) {}

bool TClockVar::RefreshClock() {
    Date = ClockToday();
    Time = ClockTime();
    // A date reading is the day at midnight; a time reading carries today's date.
    const QDateTime reading(Date, FormatID == TFormat::TimeId ? Time : QTime(0, 0));
    GetInputPicture()->SetFromClock(Value, reading);
    return true;
}

int TClockVar::BeginRun(int runMode) {
    if (const int result = TVar::BeginRun(runMode)) return result;
    // A value set from outside stays what the job file gave.
    if (InputType == FromOutside) return 0;
    if (InputType == ComputerClock || runMode == 2 || runMode == 3) {
        RefreshClock();
    } else {
        Value = GetOutputPicture()->GetText();
    }
    return 0;
}

void TClockVar::GetDisplayText(std::string& out, bool, bool) {
    if (InputType != FromOutside) RefreshClock();
    if (InputType == PrinterClock) {
        out = GetOutputPicture()->GetText();
        return;
    }
    TLabelContext* label = GetLabel();
    const bool evaluating = label && label->IsEvaluating();
    if (evaluating) label->SetEvaluating(false);
    const int result = GetPrintText(out);
    if (evaluating) label->SetEvaluating(true);
    if (result != 0) out = Prefix + Value + Suffix;
}

int TClockVar::GetPrintText(std::string& out) {
    if (InputType == PrinterClock) {
        // The printer puts its own clock reading in place of the picture text.
        out = GetOutputPicture()->GetText();
        return 0;
    }
    return TVar::GetPrintText(out);
}

int TClockVar::ReadDialog(TVarDialogXfer& xfer) {
    if (const int result = TVar::ReadDialog(xfer)) return result;
    Value = xfer.Value;
    return 0;
}
