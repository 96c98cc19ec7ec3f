#pragma once
// The frame of the tabbed property dialog's page area: a raised double frame whose
// top edge stays open under the selected category button.
#include "platform/TButton.h"

class TGroupShade : public TButton {
    Q_OBJECT

public:
    TGroupShade(TWindow* parent, int id);

    // The open stretch of the top edge, relative to the shade's left edge.
    void SetGap(int left, int right);
    int GapLeft() const { return gapLeft_; }
    int GapRight() const { return gapRight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int gapLeft_ = 0;
    int gapRight_ = 0;
};
