#include "TNoDisplayStyle.h"

#include <QIcon>

TNoDisplayStyle::TNoDisplayStyle() : QProxyStyle(QStringLiteral("Windows")) {}

QIcon TNoDisplayStyle::standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const { return {}; }

int TNoDisplayStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    constexpr int kTitleBarHeight = 18;
    if (metric == PM_TitleBarHeight) return kTitleBarHeight;
    return QProxyStyle::pixelMetric(metric, option, widget);
}
