#pragma once
// A variable that shows today's date or the current time: read from the computer's
// clock (kind 2), or filled in by the printer from its own clock (kind 3). The
// format decides which: the time for the format with id 7, the date otherwise.
#include "variables/TVar.h"

#include <QDate>
#include <QTime>

class TClockVar : public TVar {
public:
    explicit TClockVar(TLabelContext* label);
    // The definition of `other`, its kind kept.
    explicit TClockVar(const TVar& other);
    TClockVar(const TClockVar& other) : TClockVar(static_cast<const TVar&>(other)) {}

    void GetDisplayText(std::string& out, bool showFixed, bool showValue) override;
    int BeginRun(int runMode) override;
    int GetPrintText(std::string& out) override;
    int ReadDialog(TVarDialogXfer& xfer) override;

    // Reads the clock and writes the reading into Value in the input picture's form.
    bool RefreshClock();

    QDate Date;
    QTime Time;
};
