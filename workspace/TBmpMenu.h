#pragma once
// The menus of the main frame drawn with the commands' images: a square at the left of
// each entry shows the command's small image (or a check mark or radio bullet), the
// text is followed by its accelerator at the right, and menu-bar titles look flat,
// sunken while open. One record per converted entry keeps what the drawing needs; the
// records also answer mnemonic keys and give tooltips made from menu texts.
#include <QChar>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QFont;
class QMenu;
class QPainter;
class QPalette;
class QWidget;
class TModule;

// What the menus keep of an owner-drawn entry.
struct TBmpMenuItem {
    QPointer<QWidget> Menu;  // the menu or menu bar that holds the entry
    QPointer<QAction> Action;
    int Image = -1;          // index of the command's image; the kind for a pop-up entry
    int Id = 0;              // command id, or a kind: -2 pop-up entry, -4 menu-bar title
    int Position = 0;
    QString Text;            // at most MaxText characters, the accelerator included
};

// Which image belongs to which command.
struct TBmpMenuImageItem {
    int Image;
    uint16_t Id;
};

class TBmpMenu {
public:
    static constexpr int PopupKind = -2, TitleKind = -4;
    static constexpr int CelWidth = 18, CelHeight = 17;
    static constexpr size_t MaxText = 127;

    struct TItemState {
        bool Selected = false;
        bool Checked = false;
        bool Enabled = true;
        bool Default = false;
        bool Radio = false;
    };

    // `module`: where command images are loaded from; the program's own when none.
    explicit TBmpMenu(const TModule* module = nullptr);
    ~TBmpMenu();
    TBmpMenu(const TBmpMenu&) = delete;
    TBmpMenu& operator=(const TBmpMenu&) = delete;

    // A tooltip made from a menu text gets the accelerator in parentheses.
    bool AcceleratorsInHints = true;

    // Drops stale records, then makes a record for every entry of `menu` (a menu bar or
    // a menu) and its pop-ups; unchanged entries keep theirs.
    void ConvertMenu(QWidget* menu);
    const TBmpMenuItem* Find(const QAction* action) const;
    const std::vector<std::unique_ptr<TBmpMenuItem>>& GetItems() const { return Items; }
    // The command's image, or a null image.
    QImage GetImage(int commandId) const;

    // The size of an entry in `font`; `menuHeight` is the window system's menu height.
    QSize MeasureBmpMenuItem(const TBmpMenuItem& item, const QFont& font, int menuHeight) const;
    // Draws the entry into `rect` of `painter`.
    void DrawBmpMenuItem(QPainter& painter, const QRect& rect, const TBmpMenuItem& item, const TItemState& state,
                         const QPalette& colors, const QFont& font) const;
    // The position of the entry of `menu` whose mnemonic is `key`, or -1.
    int MenuChar(QChar key, const QMenu& menu) const;
    // The tooltip from the menu text of the command, for a buffer of `size` characters
    // with its terminator; empty when no entry has the command.
    std::string GetHintText(int commandId, size_t size) const;

    // The cel of a command bitmap: whole at the cel size; else from the left half when
    // it is at least twice as wide as high, the cel-sized part about its centre.
    static QImage CelOf(const QImage& bitmap);

private:
    void Purge();
    void Convert(QWidget* menu, int level);
    TBmpMenuItem& FindOrMake(QWidget* menu, QAction* action, int id, int position, const QString& text);
    int LoadImage(int commandId);

    const TModule* Module;
    std::vector<QImage> Images;
    std::vector<std::unique_ptr<TBmpMenuItem>> Items;
    std::vector<TBmpMenuImageItem> ImagesByCommand;
};
