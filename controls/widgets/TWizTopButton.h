#pragma once
// The white header band of a wizard: a bold title, a subtitle wrapped to the band's
// width and a picture on the right, laid out on a grid of 495 by 59 units scaled to
// the button.
#include "page_records.h"

#include "platform/TButton.h"

#include <QPixmap>

#include <string>
#include <vector>

class QFontMetrics;
class TModule;

class TWizTopButton : public TButton {
    Q_OBJECT

public:
    static constexpr int GridWidth = 495, GridHeight = 59;

    // `module` gives the texts; the picture comes from `bitmapModule`, else from `module`.
    TWizTopButton(TWindow* parent, int id, const TModule* module, const TModule* bitmapModule);

    // The header's content for a page; repaints it.
    void SetControls(const tagWIZTOP_CONTROL* controls);

    bool HasPicture() const { return !Picture.isNull(); }
    // A text of the string module; "Unknown string %d." when it has none.
    QString LoadText(int id) const;
    int GetTitleId() const { return TitleId; }
    int GetSubtitleId() const { return SubtitleId; }

    // The subtitle's lines for a width limit: broken at the last blank that lets a
    // line fit, a word too wide by itself cut after its last character that fits
    // (at least one a line). Every line but the last is a wrapped one.
    static std::vector<QString> WrapSubtitle(const QString& text, int limit, const QFontMetrics& metrics);

protected:
    // ODADrawEntire.
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap Picture;
    int BitmapId = 0;
    int TitleId = 0;
    int SubtitleId = 0;
    bool Flag = false;
    const TModule* StringModule;
    const TModule* BitmapModule;
};
