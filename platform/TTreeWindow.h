#pragma once
// The framework's tree view object: items with a text and a 32-bit parameter (the
// item's data, under Qt::UserRole).
#include "TControl.h"
#include "TWindow.h"

#include <QTreeWidget>

class TTreeWindow : public QTreeWidget, public TControl {
    Q_OBJECT

public:
    TTreeWindow(TWindow* parent, int id);
};
