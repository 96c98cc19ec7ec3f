#include "TFileOpenDialog.h"

TFileOpenDialog::TFileOpenDialog(TWindow* parent, TData& data, const std::string& title)
    : TOpenSaveDialog(parent, data, title) {
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
}
