#pragma once
// A static control that shows its own copy of a picture scaled into its area with
// the aspect ratio kept, on light grey; without a picture, a crossed black frame.
#include "platform/TStatic.h"

#include <QImage>

class TBitmapStatic : public TStatic {
    Q_OBJECT

public:
    // Copies `bitmap` (null: none).
    TBitmapStatic(TWindow* parent, int id, const QImage* bitmap);

    // Replaces the copy (null: none) and repaints.
    void Update(const QImage* bitmap);
    bool HasPicture() const { return !picture_.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
