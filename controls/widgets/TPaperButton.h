#pragma once
// A category button of the tabbed property dialog: a tab with chamfered top
// corners and its caption. The tab extent is the stretch of the frame's top edge,
// relative to the frame's left edge, that stays open under the button when it is
// the selected one.
#include "platform/TButton.h"

class TPaperButton : public TButton {
    Q_OBJECT

public:
    TPaperButton(TWindow* parent, int id, const std::string& caption, int x, int y, int w, int h);

    void Select(bool selected);
    bool IsSelected() const { return selected_; }
    // A hidden button draws nothing and takes no clicks.
    void SetHidden(bool hidden);
    bool IsHidden() const { return hidden_; }
    void SetDisabled(bool disabled);
    bool IsDisabled() const { return disabled_; }
    void SetTab(int left, int right);
    int TabLeft() const { return tabLeft_; }
    int TabRight() const { return tabRight_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // An access key takes the focus to the tab as a click does: the dialog finds the
    // new category by the focus.
    bool event(QEvent* event) override;

private:
    bool selected_ = false;
    bool hidden_ = false;
    bool disabled_ = false;
    int tabLeft_ = 0;
    int tabRight_ = 0;
};
