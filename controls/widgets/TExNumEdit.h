#pragma once
// A number edit stepped by a fixed amount with its up and down arrows (or the Up
// and Down keys). Every scroll message tells the dialog with notification 0x0602,
// so that one click, which sends a line step and then the end of the scroll, tells
// it twice.
#include "TNumEdit.h"

class QToolButton;

class TExNumEdit : public TNumEdit {
    Q_OBJECT

public:
    static constexpr unsigned SB_LINEUP = 0, SB_LINEDOWN = 1, SB_ENDSCROLL = 8;
    static constexpr unsigned StepNotification = 0x0602;

    TExNumEdit(TWindow* parent, int id, int kind, double min, double max, double step, int decimals,
               unsigned textLength, int errorId, const TModule* module = nullptr);

    // A scroll message of the arrows: a line up adds the step, a line down takes it
    // away, unless the validator refuses the result.
    void EvVScroll(unsigned scrollCode, unsigned thumbPos, QWidget* control);

    double GetStep() const { return Step; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    double Step;

private:
    void Scroll(unsigned lineCode);

    QToolButton* up_;
    QToolButton* down_;
};
