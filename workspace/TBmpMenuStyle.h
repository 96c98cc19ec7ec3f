#pragma once
// The style of the main frame's menu bar and menus: entries with a record of the
// bitmap menus are measured and drawn by it, the rest as the application style draws
// them. Typed characters choose entries only by their "&" mnemonic.
#include <QProxyStyle>

class TBmpMenu;

class TBmpMenuStyle : public QProxyStyle {
public:
    explicit TBmpMenuStyle(TBmpMenu& menus);

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TBmpMenu& Menus;
};
