#pragma once
// The step dialog of a test run: which labels the view shows now, the quantity, and the
// choices to step on (by hand or every 2 seconds), restart the test run, print for real
// or stop. It sits with its right and bottom edge where the last one of the run was.
#include "controls/widgets/THelpDialog.h"

#include "platform/geometry.h"

#include <QBasicTimer>

#include <string>

class QPushButton;
class TStatic;
struct TPrintRequest;

class TSimulateDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int TemplateId = 17;
    // Controls and results of template 17.
    static constexpr int AutoId = 101, NextId = 102, ShownId = 201, QuantityId = 202, QuantityTextId = 203,
                         RestartId = 204, PrintId = 205;
    static constexpr int TextClose = 7848, TextStopAuto = 7829;
    static constexpr int AutoStepMs = 2000;

    // `autoStep` and `corner` (the dialog's right and bottom edge, screen pixels) live
    // with the run and are kept between the steps.
    TSimulateDialog(TWindow* parent, int lastLabel, int count, TPrintRequest& request, bool* autoStep, TPoint* corner,
                    int runMode, TResId resId = TemplateId, const TModule* module = nullptr);

    // Runs the step: while it is up the label's view (the dialog's parent) still takes
    // the wheel, Ctrl+wheel and its scroll bars, so that the whole sheet can be looked
    // over; every other input of the program is held back as a modal dialog holds it
    // (no edit, no close of the label or the program, no other print or command).
    int Execute() override;
    void SetupWindow() override;
    void CmToggleAuto();
    bool IsAutoStepping() const { return Timer.isActive(); }

protected:
    void timerEvent(QTimerEvent* event) override;
    void CmCancel() override;
    int RunShown() override;

private:
    // Every way out first notes where the dialog stands.
    void StoreCorner();
    void EndWith(int result, int state);
    void StartTimer();

    int LastLabel;
    int Count;
    TPrintRequest& Request;
    bool* AutoStep;
    TPoint* Corner;
    int RunMode;
    QBasicTimer Timer;
    std::string AutoCaption;
    std::string AltCaption;
    TStatic* Shown;
    TStatic* QuantityText;
    TStatic* Quantity;
};
