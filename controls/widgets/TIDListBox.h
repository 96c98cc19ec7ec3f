#pragma once
// A list box that tells its dialog of the Insert and Delete keys: notification 100
// for Insert, 101 for Delete, with the list box's control id.
#include "platform/TListBox.h"

class TIDListBox : public TListBox {
    Q_OBJECT

public:
    static constexpr unsigned InsertCode = 100, DeleteCode = 101;

    using TListBox::TListBox;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
