#pragma once
// The framework's file-open dialog: one existing file.
#include "TOpenSaveDialog.h"

class TFileOpenDialog : public TOpenSaveDialog {
    Q_OBJECT

public:
    TFileOpenDialog(TWindow* parent, TData& data, const std::string& title);
};
