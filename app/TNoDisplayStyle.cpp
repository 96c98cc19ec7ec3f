#include "TNoDisplayStyle.h"

#include <QIcon>

TNoDisplayStyle::TNoDisplayStyle() : QProxyStyle(QStringLiteral("Windows")) {}

QIcon TNoDisplayStyle::standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const { return {}; }
