#pragma once
// A combo box of the bars that draws its own entries: the font-name list (kind 0)
// shows a small icon before each face telling printer device fonts from TrueType
// fonts; the size list (1) and the database function list (3) show plain entries,
// their text aligned as if an icon column were there. The mouse wheel never changes
// the selection.
#include "platform/TComboBox.h"

#include <QPixmap>

#include <cstdint>
#include <string>

class TODCombo : public TComboBox {
public:
    enum TKind { FontNames = 0, Sizes = 1, Functions = 3 };
    // The icon bitmap: nine cels of 16 x 16 side by side; 0 device font, 1 TrueType.
    static constexpr int CelBitmapId = 608, CelSize = 16, CelCount = 9;

    // `style`: the list's combo box style (drop-down, drop-down list, sorted).
    TODCombo(QWidget* parent, int id, int x, int y, int w, int h, int kind, uint32_t style, int textLimit);

    int GetKind() const { return Kind; }
    uint32_t GetStyle() const { return Style; }
    // Adds an entry, at its place in the order when the list sorts itself; its index.
    int AddString(const std::string& text);
    // The index of the entry whose text is `text`, -1 when none.
    int FindExact(const std::string& text) const;
    // Shows or hides the drop-down part.
    void ShowDropDown(bool show);
    // The list drops as wide as its widest entry needs, never narrower than the box.
    void showPopup() override;

    // The icon cel of an entry's item value, -1 for none.
    static int CelOfItemValue(uint32_t value);
    // The program's icon bitmap, loaded by the first font-name list and kept.
    static const QPixmap& SharedCels();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    int Kind;
    uint32_t Style;
};
