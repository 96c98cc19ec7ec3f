#pragma once
// The small button in the corner between a label window's rulers: it shows the unit
// the rulers count in ("cm", "in", "dot", "mm"). It is made disabled; once its window
// enables it, a click on it asks that window for the next unit. A mouse wheel over it
// goes on to the label view.
#include <QPushButton>

class TUnitButton : public QPushButton {
public:
    static constexpr int UnitCount = 4;

    TUnitButton(QWidget* parent, int id, const QString& text, int x, int y, int w, int h);

    // -1 steps to the next unit.
    void SetUnit(int unit);
    int GetUnit() const { return Unit; }
    // The window the wheel goes to: the label view.
    void SetWheelTarget(QWidget* target) { WheelTarget = target; }

protected:
    bool event(QEvent* event) override;

private:
    int Unit = 0;
    QWidget* WheelTarget = nullptr;
};
