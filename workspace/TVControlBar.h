#pragma once
// The plain, fixed control bar at the top of the main frame that carries the speed
// buttons (window id 32041). It draws an etched frame around its gadgets.
#include "TGadgetWindow.h"

#include <QToolBar>

class TVControlBar : public QToolBar, public TGadgetWindow {
public:
    TVControlBar(QWidget* parent, Qt::Orientation direction, const QFont& font);

    // Appends a gadget after the last one; the bar takes it over.
    void Insert(QWidget* gadget);

protected:
    void paintEvent(QPaintEvent* event) override;
};
