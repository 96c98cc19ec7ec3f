#pragma once
// The style of a run with no display. Nothing is ever drawn there, yet the widgets ask
// their style for measures and the MDI children for their title-bar pictures when they
// are made: this style is the plainest Qt has, and has no pictures, whose loading would
// bring Qt's image plugins into every unattended job. Its title bars take a fixed height:
// measuring one would load the desktop's font, which no label needs, into every job.
#include <QProxyStyle>

class TNoDisplayStyle : public QProxyStyle {
public:
    TNoDisplayStyle();
    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};
