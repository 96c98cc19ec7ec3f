#pragma once
// A push button that shows a picture stretched over its face: the label wizard's
// page preview. The picture belongs to the caller and must outlive the button's use.
#include "platform/TButton.h"
#include "platform/geometry.h"

class QImage;

class TLabelButton : public TButton {
    Q_OBJECT

public:
    TLabelButton(TWindow* parent, int id);

    // The source and the part (0, 0, size) of it that covers the face; null: the plain button.
    void SetBitmap(const QImage* source, TSize size);
    const QImage* GetSource() const { return Source; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* Source = nullptr;
    TSize Size;
};
