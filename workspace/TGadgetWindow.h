#pragma once
// What a gadget asks of the bar it sits in: the bar's hint mode and the command
// whose hint the main window shows.
class QWidget;

class TGadgetWindow {
public:
    enum THintMode { PressHints = 0, NoHints = 1, EnterHints = 2 };

    virtual ~TGadgetWindow() = default;

    int GetHintMode() const { return HintMode; }
    void SetHintMode(int mode) { HintMode = mode; }
    // Shows the hint of command `id` through the main window that holds `bar`; -1: none.
    void SetHintCommand(QWidget* bar, int id);

    // The gadget window that holds `gadget`, or null.
    static TGadgetWindow* Of(QWidget* gadget);

private:
    int HintMode = PressHints;
};
