#pragma once
// A prompt row of the print dialog: an edit that lets Tab and Shift+Tab scroll the list
// of prompts when the focus would leave the visible rows while prompts lie beyond them.
#include "platform/TEdit.h"

class TProdEdit : public TEdit {
    Q_OBJECT

public:
    // A row placed at `rect` (pixels in the dialog).
    TProdEdit(TWindow* parent, int id, const QRect& rect);

    // The row's variable (an index into the dialog's list) and the list's last index.
    void SetIndex(int index, int last) {
        Index = index;
        Last = last;
    }
    void SetEdges(bool firstVisible, bool lastVisible) {
        FirstVisible = firstVisible;
        LastVisible = lastVisible;
    }

protected:
    bool event(QEvent* event) override;

private:
    // The command the dialog gets for Tab (or Shift+Tab); 0 when the dialog moves the focus itself.
    int TabCommand(bool back) const;

    int Index = 0;
    int Last = 0;
    bool FirstVisible = false;
    bool LastVisible = false;
};
