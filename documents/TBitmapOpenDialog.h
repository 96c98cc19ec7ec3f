#pragma once
// The open dialog of pictures: the preview shows the picture itself, a metafile played
// into a bitmap of its own size.
#include "controls/widgets/TPreviewOpenDialog.h"

class TBitmapOpenDialog : public TPreviewOpenDialog {
    Q_OBJECT

public:
    // The longer side of a metafile's preview bitmap, at most: a metafile's window may
    // be far larger than anything the pane shows.
    static constexpr int MaxPreviewSide = 2048;

    using TPreviewOpenDialog::TPreviewOpenDialog;

    void ReadPreviewInfo(const char* path) override;
};
