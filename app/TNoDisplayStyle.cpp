#include "TNoDisplayStyle.h"

#include <QIcon>

QIcon TNoDisplayStyle::standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const { return {}; }
