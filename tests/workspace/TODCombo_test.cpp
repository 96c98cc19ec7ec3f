// The bars' owner-drawn combo boxes: the font type's icon before each face, the text
// after the icon column for every entry, the highlight behind the text only, and a
// mouse wheel that never changes the selection.
#include "workspace/TODComboGadget.h"

#include "workspace/TComboControlGadget.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QWheelEvent>

namespace {

// Font types as they stand in an item's value, from bit 16 up; the low byte is left for the
// character set, as in kTrueType | 204 below.
constexpr uint32_t kTrueType = 4u << 16, kDevice = 2u << 16, kRaster = 1u << 16;

// Paints one entry through the combo's own delegate, so no list has to be open. The image starts
// black, so a place the delegate leaves unpainted shows up as black.
QImage drawEntry(TODCombo& combo, int index, bool selected) {
    QImage image(120, 18, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.palette = combo.palette();
    option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    combo.itemDelegate()->paint(&painter, option, combo.model()->index(index, 0));
    return image;
}

// The bottom and right of a QRect still belong to it, hence <= in both loops. The colour has to
// match exactly, alpha included.
bool anyPixelIn(const QImage& image, QRect area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour) return true;
    return false;
}

TEST(ODCombo, EntriesShowTheirFontTypeAndTheHighlightStaysBehindTheText) {
    TODComboGadget combo(nullptr, 303, 10, 10, 188, 160, TODCombo::FontNames, 0x102, 0);
    // The style bits passed in, 0x102, are kept and the combo adds the others.
    EXPECT_EQ(combo.GetStyle(), 0x50210362u);
    for (const char* name : {"Outline", "Device", "Raster"}) combo.AddString(name);
    // The list sorts itself.
    EXPECT_EQ(combo.GetString(0), "Device");
    // Item data goes in by sorted index, after the last string is added: Device is 0, Outline 1
    // and Raster 2. Set earlier, an index could mean another entry.
    combo.SetItemData(0, kDevice);
    combo.SetItemData(1, kTrueType | 204);
    combo.SetItemData(2, kRaster);
    EXPECT_EQ(TODCombo::CelOfItemValue(kDevice), 0);
    // With both bits set the TrueType icon wins over the device one; -1 stands for no icon.
    EXPECT_EQ(TODCombo::CelOfItemValue(kTrueType | kDevice), 1);
    EXPECT_EQ(TODCombo::CelOfItemValue(kRaster), -1);

    const QRgb base = combo.palette().color(QPalette::Base).rgb();
    const QRgb highlight = combo.palette().color(QPalette::Highlight).rgb();
    const QRect iconColumn(1, 0, TODCombo::CelSize - 1, 17);
    const QImage raster = drawEntry(combo, 2, false);
    EXPECT_FALSE(anyPixelIn(raster, iconColumn, qRgb(0, 0, 0))) << "a raster font has no icon";
    EXPECT_TRUE(anyPixelIn(raster, QRect(TODCombo::CelSize + 4, 0, 40, 17), combo.palette().color(QPalette::Text).rgb()))
        << "its text starts after the icon column";
    const QImage outline = drawEntry(combo, 1, true);
    EXPECT_FALSE(anyPixelIn(outline, iconColumn, highlight)) << "the icon column keeps the window colour";
    EXPECT_TRUE(anyPixelIn(outline, QRect(TODCombo::CelSize + 4, 0, 20, 17), highlight));
    EXPECT_EQ(outline.pixel(outline.width() - 2, 9), base) << "no highlight after the text";
}

TEST(ODCombo, TheWheelDoesNotChangeTheSelection) {
    // The gadget takes the combo box over.
    auto* owned = new TODComboGadget(nullptr, 304, 10, 10, 60, 160, TODCombo::Sizes, 2, 0);
    // The gadget owns the combo from here on, so the test does not delete it, and the reference is
    // good while the gadget lives.
    TComboControlGadget gadget(*owned);
    TODCombo& combo = *owned;
    // The height of 160 passed to the combo does not count for the bar, which gets 60 by 20.
    EXPECT_EQ(gadget.sizeHint(), QSize(60, 20));
    for (const char* size : {"8", "9", "10"}) combo.AddString(size);
    combo.SetSelIndex(1);
    gadget.show();
    // One notch each way: index 1 has a neighbour on both sides, so a wheel that did select would
    // show in either direction.
    for (int delta : {120, -120}) {
        QWheelEvent wheel(QPointF(5, 5), combo.mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&combo, &wheel);
        EXPECT_EQ(combo.GetSelIndex(), 1);
    }
    combo.showPopup();
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    // While the list is open the wheel goes to the viewport of its view, a path separate from the
    // combo's own wheel event.
    QApplication::sendEvent(combo.view()->viewport(), &wheel);
    combo.hidePopup();
    EXPECT_EQ(combo.GetSelIndex(), 1) << "nor over the open list";
    testing_support::SaveGrab(gadget, "workspace", "size-combo");
}

}  // namespace
