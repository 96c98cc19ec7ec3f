/*
 * Runs one step of a test run in an event loop of its own and tells the caller what was chosen, by
 * the dialog result and by Request.SimulationState. SetupWindow places the frame, fills in the
 * label range and starts the timer when automatic stepping is on. A button or the timer ends the
 * step through EndWith, a cancel goes through CmCancel. AutoStep and Corner point at values of the
 * caller, which is how both carry over to the dialog of the next step.
 */
#include "TSimulateDialog.h"

#include "TPrintRequest.h"
#include "TProduction.h"

#include "services/messages.h"

#include "platform/TInputHold.h"
#include "platform/TStatic.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/window_frame.h"

#include <QEventLoop>
#include <QPushButton>
#include <QTimerEvent>

#include <algorithm>
#include <cstdio>

namespace {

QPushButton* buttonOf(TDialog& dialog, int id) { return qobject_cast<QPushButton*>(dialog.GetControl(id)); }

}  // namespace

TSimulateDialog::TSimulateDialog(TWindow* parent, int lastLabel, int count, TPrintRequest& request, bool* autoStep,
                                 TPoint* corner, int runMode, TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module), LastLabel(lastLabel), Count(count), Request(request),
      AutoStep(autoStep), Corner(corner), RunMode(runMode), Shown(new TStatic(this, ShownId)),
      QuantityText(new TStatic(this, QuantityTextId)), Quantity(new TStatic(this, QuantityId)) {
    Centre = false;
    // CmCancel writes no state, so this value stays when the step is cancelled.
    Request.SimulationState = TPrintRequest::SimulationShown;
    OnCommand(AutoId, [this] { CmToggleAuto(); });
    OnCommand(NextId, [this] { EndWith(NextId, TPrintRequest::SimulationStepping); });
    OnCommand(RestartId, [this] { EndWith(RestartId, TPrintRequest::SimulationRestart); });
    OnCommand(PrintId, [this] { EndWith(PrintId, TPrintRequest::SimulationPrint); });
}

int TSimulateDialog::Execute() {
    // The dialog takes its input and the label's view is looked over; all other input of
    // the program goes nowhere, and the label's window and the program do not close.
    const platform::TInputHold held(this, parentWidget());
    return THelpDialog::Execute();
}

int TSimulateDialog::RunShown() {
    // The hold taken in Execute keeps other input back; a modal window would also block the
    // label's view, which must still scroll.
    setWindowModality(Qt::NonModal);
    show();
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // A dialog that closed during show() sent `finished` before the connection was made, and the
    // loop would then never quit.
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    return result();
}

void TSimulateDialog::SetupWindow() {
    THelpDialog::SetupWindow();
    if (Corner) {
        // The frame's corner goes where the last step's was, its title bar included.
        const QPoint corner(Corner->x, Corner->y);
        platform::PlaceWindowFrame(*this, [this, corner](const QMargins& margins) {
            // With the corner at (800, 600) and a frame of 300 x 200, the top left is (500, 400).
            const QSize frame = size().grownBy(margins);
            return QRect(corner - QPoint(frame.width(), frame.height()), frame);
        });
    }

    char text[40];
    // Label 12 with a count of 4 reads "9 - 12"; label 2 with the same count starts at 1, not at
    // -1.
    if (Count < 2)
        std::snprintf(text, sizeof text, "%d", LastLabel);
    else
        std::snprintf(text, sizeof text, "%d - %d", std::max(1, LastLabel - Count + 1), LastLabel);
    Shown->SetText(text);

    if (Request.Mode != TPrintRequest::ModeCount) {
        Quantity->hide();
        QuantityText->hide();
    } else {
        Quantity->SetText(std::to_string(Request.Quantity));
        if (LastLabel == Request.Quantity && RunMode != TProduction::ModeSimulation) {
            if (QPushButton* cancel = buttonOf(*this, platform::IDCANCEL))
                cancel->setText(platform::AnsiToUnicode(LoadResString(TextClose)));
            if (QWidget* next = GetControl(NextId)) next->hide();
            if (QWidget* automatic = GetControl(AutoId)) automatic->hide();
        }
    }

    QPushButton* automatic = buttonOf(*this, AutoId);
    AutoCaption = automatic ? platform::UnicodeToAnsi(automatic->text()) : std::string();
    std::string alternative;
    // Without the string, the button keeps its own caption in both states.
    AltCaption = LoadResString(nullptr, TextStopAuto, alternative) > 0 ? alternative : AutoCaption;
    if (AutoStep && *AutoStep) {
        StartTimer();
        if (automatic && !automatic->isHidden()) FocusControl(automatic);
    }
}

void TSimulateDialog::StartTimer() {
    Timer.start(AutoStepMs, this);
    if (QPushButton* automatic = buttonOf(*this, AutoId)) automatic->setText(platform::AnsiToUnicode(AltCaption));
}

void TSimulateDialog::CmToggleAuto() {
    if (!AutoStep) return;
    *AutoStep = !*AutoStep;
    if (*AutoStep) {
        StartTimer();
    } else {
        Timer.stop();
        if (QPushButton* automatic = buttonOf(*this, AutoId)) automatic->setText(platform::AnsiToUnicode(AutoCaption));
    }
}

void TSimulateDialog::timerEvent(QTimerEvent* event) {
    if (event->timerId() != Timer.timerId()) {
        THelpDialog::timerEvent(event);
        return;
    }
    // A QBasicTimer repeats, but one tick must end one step only.
    Timer.stop();
    EndWith(NextId, TPrintRequest::SimulationStepping);
}

void TSimulateDialog::CmCancel() {
    StoreCorner();
    Timer.stop();
    THelpDialog::CmCancel();
}

void TSimulateDialog::StoreCorner() {
    if (!Corner) return;
    // Position plus size, since QRect::right() is one pixel less: SetupWindow subtracts the same
    // size again, so the dialog does not creep from step to step.
    const QRect frame = frameGeometry();
    *Corner = TPoint(frame.x() + frame.width(), frame.y() + frame.height());
}

void TSimulateDialog::EndWith(int result, int state) {
    StoreCorner();
    Timer.stop();
    Request.SimulationState = state;
    Destroy(result);
}
