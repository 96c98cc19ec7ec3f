#pragma once
// What every button of a bar shares: its command, type and state, hot tracking with
// the bar's hints, the release of the other exclusive buttons of its bar when it goes
// down, its command enabler, and the flat painter of borders and faces that the
// flat gadgets and the extended gadgets draw with.
#include <QAbstractButton>
#include <QPixmap>

class TCommandEnabler;

class TButtonGadget : public QAbstractButton {
    Q_OBJECT

public:
    enum TType { Command, Exclusive, NonExclusive, SemiExclusive, RepeatCmd };
    enum TState { Up, Down, Indeterminate };
    // Plain: a frame in the face colour that hides any border; Recessed: the thin
    // sunken edge; ButtonDn: the sunken button border.
    enum TBorderStyle { None, Plain, Raised, Recessed, ButtonDn };
    enum TFaceState { FaceNormal, FaceDisabled, FaceIndeterminate, FaceDown };
    // Room for the widest border on each side of the face.
    static constexpr int BorderWidth = 2;

    // How the button is drawn in its current state.
    struct TPaintPlan {
        TBorderStyle border = Plain;
        int cel = 1;
        TFaceState face = FaceNormal;
        bool drawPressed = false;
    };

    TButtonGadget(int commandId, TType type, bool enabled, TState state, bool repeat, QWidget* parent);

    int GetId() const { return CommandId; }
    TType GetButtonType() const { return Type; }
    TState GetButtonState() const { return State; }
    // Down on an exclusive button lets the other exclusive buttons of its bar up.
    void SetButtonState(TState state);
    bool IsHot() const { return Hot; }
    bool IsPressed() const { return isDown(); }

    // Asks the command's enabler: the bar first, then the main window's chain.
    virtual void CommandEnable();
    // A check state of an enabler as the button's state.
    void SetCheck(int check);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void nextCheckState() override;

    virtual void MouseEnter();
    virtual void MouseLeave();
    // Sends the command, latching the state as the type asks.
    virtual void Clicked();
    void RouteEnabler(TCommandEnabler& enabler);

    // The flat painter: `style` around `bounds`; `cel` (or, without one, `text`) in
    // `inner` in the face state, moved by (1, 1) when drawn pressed.
    void PaintBorder(QPainter& painter, TBorderStyle style, const QRect& bounds) const;
    void PaintFace(QPainter& painter, const QRect& inner, const QPixmap* cel, const QString& text, TFaceState face,
                   bool drawPressed) const;

    int CommandId;
    TType Type;
    TState State;
    bool Hot = false;
};
