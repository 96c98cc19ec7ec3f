#include "dialog_units.h"

#include <QFontMetrics>

namespace platform {
namespace {

// x * numerator / denominator, rounded half away from zero.
int mulDiv(int x, int numerator, int denominator) {
    const long long product = static_cast<long long>(x) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

QSize DialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average over the 52 letters, rounded, as the dialog manager measures it.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return QSize((letters / 26 + 1) / 2, metrics.height());
}

QRect MapDialogRect(const QRect& dialogUnits, const QSize& baseUnits) {
    const int left = mulDiv(dialogUnits.left(), baseUnits.width(), 4);
    const int top = mulDiv(dialogUnits.top(), baseUnits.height(), 8);
    const int width = mulDiv(dialogUnits.width(), baseUnits.width(), 4);
    const int height = mulDiv(dialogUnits.height(), baseUnits.height(), 8);
    return QRect(left, top, width, height);
}

}  // namespace platform
