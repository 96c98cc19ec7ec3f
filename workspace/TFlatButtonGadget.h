#pragma once
// The button of every bar and of the toolbox: flat until the mouse is over it, raised
// while hot, sunken when pressed or latched down. Its image is the bitmap resource of
// its id with two cels side by side: the first shown while a command button is hot,
// the second otherwise. A button without a bitmap shows its tooltip text.
#include "TButtonGadget.h"

#include <vector>

class TFlatButtonGadget : public TButtonGadget {
    Q_OBJECT

public:
    TFlatButtonGadget(int bitmapId, int commandId, TType type = Command, bool enabled = false, TState state = Up,
                      bool repeat = false, QWidget* parent = nullptr);

    bool HasCels() const { return !Cels.empty(); }

    TPaintPlan PlanPaint() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

    void BuildCelArray(const QPixmap& glyph);

private:
    std::vector<QPixmap> Cels;
};
