#pragma once
// The open dialog of labels and stocks: the preview shows a file's stored bitmap and
// its author, description and title, read from the file's head alone.
#include "controls/widgets/TPreviewOpenDialog.h"

class TLabelOpenDialog : public TPreviewOpenDialog {
    Q_OBJECT

public:
    using TPreviewOpenDialog::TPreviewOpenDialog;

    void ReadPreviewInfo(const char* path) override;
};
