#pragma once
// What the format bars ask of the main frame: whether it has its MDI client and which
// view the active child window shows. The shell's frame answers.
class QWidget;

class TControlBarFrame {
public:
    virtual ~TControlBarFrame() = default;

    virtual bool HasClient() const = 0;
    virtual bool HasActiveChild() const = 0;
    // The window inside the active child (a label view or another), null without one.
    virtual QWidget* GetActiveView() const = 0;
};
