#include "colour_choice.h"

#include "barcode/BarDialogXfer.h"

#include "platform/modal_dialogs.h"

#include <QColorDialog>

#include <array>

namespace {

constexpr int kCustomColours = 16;

QColor ToQColor(TColor colour) { return QColor(colour.Red(), colour.Green(), colour.Blue()); }

}  // namespace

TColor ChooseColour(TWindow* dialog, const BarDialogXfer& record, TColor colour) {
    // Qt's custom colours are the whole process's: the other choosers' are kept.
    std::array<QColor, kCustomColours> kept;
    for (int i = 0; i < kCustomColours; ++i) kept[size_t(i)] = QColorDialog::customColor(i);
    const TColor fields[] = {record.Color1, record.Color2, record.Color3, record.Color4};
    for (int i = 0; i < kCustomColours; ++i) QColorDialog::setCustomColor(i, i < 4 ? ToQColor(fields[i]) : Qt::black);

    QColorDialog chooser(ToQColor(colour), dialog);
    chooser.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = platform::ExecModal(chooser) == QDialog::Accepted;
    for (int i = 0; i < kCustomColours; ++i) QColorDialog::setCustomColor(i, kept[size_t(i)]);
    if (!chosen) return colour;
    const QColor picked = chooser.selectedColor();
    return TColor(uint8_t(picked.red()), uint8_t(picked.green()), uint8_t(picked.blue()));
}
