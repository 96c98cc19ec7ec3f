#pragma once
// The about box's picture: the bitmap stretched over the control with the product's
// lines, the maker's web address, and in OEM mode the OEM customer's framed logo, text
// and web address drawn on it. It remembers where the address and the logo went, so
// that the dialog can make them clickable.
#include "controls/widgets/TBitmapButton.h"

#include <QFont>
#include <QRect>

#include <string>

class TAboutBitmap : public TBitmapButton {
public:
    // The maker's web address as drawn, and the site it opens.
    static constexpr const char* MakerAddress = "www.brimvale.com";
    static constexpr const char* MakerSite = "https://www.brimvale.com/";

    TAboutBitmap(TWindow* parent, int id, int bitmapId, TModule* bitmapModule);

    std::string Title, VersionLine, LegalLine, FurtherLine;

    // Where the web address was drawn (empty until drawn) and the logo (emptied at every paint).
    QRect GetLinkRect() const { return LinkRect; }
    QRect GetLogoRect() const { return LogoRect; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ODADrawEntire(QPainter& painter);
    // The OEM box; nothing of it when the logo cannot be read.
    void DrawOemBox(QPainter& painter);
    // Draws `text` with its top left at (x, y); returns its extent there.
    static QRect DrawLine(QPainter& painter, const QFont& font, int x, int y, const std::string& text);

    QFont TitleFont, TextFont, LinkFont, OemLinkFont, OemTitleFont, OemTextFont;
    QRect LinkRect;
    QRect LogoRect;
};
