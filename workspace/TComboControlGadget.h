#pragma once
// The gadget that holds a combo box in a bar: as wide as the combo box was made and
// 20 pixels high, so the bar keeps room for its selection field.
#include <QWidget>

class TODCombo;

class TComboControlGadget : public QWidget {
public:
    static constexpr int ExtraHeight = 20;

    // Takes `combo` over as its child.
    explicit TComboControlGadget(TODCombo& combo);

    TODCombo& GetCombo() const { return Combo; }
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TODCombo& Combo;
};
