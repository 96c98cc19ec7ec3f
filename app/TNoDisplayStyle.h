#pragma once
// The style of a run with no display. Nothing is ever drawn there, yet the MDI children
// ask the style for their title-bar pictures when they are made, and loading those
// would load Qt's image plugins into every unattended job: this style has none.
#include <QProxyStyle>

class TNoDisplayStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override;
};
