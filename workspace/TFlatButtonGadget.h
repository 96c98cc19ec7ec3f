#pragma once
// The button of every bar and of the toolbox: flat until the mouse is over it, raised
// while hot, sunken when pressed or latched down. Its image is the bitmap resource of
// its id with two cels side by side: the first shown while a command button is hot,
// the second otherwise. A button without a bitmap shows its tooltip text.
#include <QAbstractButton>
#include <QPixmap>

#include <vector>

class TFlatButtonGadget : public QAbstractButton {
    Q_OBJECT

public:
    enum TType { Command, Exclusive, NonExclusive, SemiExclusive, RepeatCmd };
    enum TState { Up, Down, Indeterminate };
    enum TBorderStyle { None, Plain, Raised, ButtonDn };
    enum TFaceState { FaceNormal, FaceDisabled, FaceIndeterminate, FaceDown };

    // How the button is drawn in its current state.
    struct TPaintPlan {
        TBorderStyle border = Plain;
        int cel = 1;
        TFaceState face = FaceNormal;
        bool drawPressed = false;
    };

    TFlatButtonGadget(int bitmapId, int commandId, TType type = Command, bool enabled = false, TState state = Up,
                      bool repeat = false, QWidget* parent = nullptr);

    int GetId() const { return CommandId; }
    TType GetButtonType() const { return Type; }
    TState GetButtonState() const { return State; }
    void SetButtonState(TState state);
    bool IsHot() const { return Hot; }
    bool IsPressed() const { return isDown(); }
    bool HasCels() const { return !Cels.empty(); }

    TPaintPlan PlanPaint() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override;

    void MouseEnter();
    void MouseLeave();
    void PaintBorder(QPainter& painter, TBorderStyle style) const;
    void BuildCelArray(const QPixmap& glyph);

private:
    void PaintFace(QPainter& painter, const TPaintPlan& plan) const;
    void Clicked();

    int CommandId;
    TType Type;
    TState State;
    bool Hot = false;
    std::vector<QPixmap> Cels;
};
