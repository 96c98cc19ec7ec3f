#include "TLabelDialogs.h"

namespace {

TLabelDialogs* registered = nullptr;

}  // namespace

int TLabelDialogs::EditText(TLabel&, TText&, const TDialogPages&, bool) { return IdCancel; }

int TLabelDialogs::EditBarcode(TLabel&, TBarcode&, const TDialogPages&, bool, unsigned char) { return IdCancel; }

int TLabelDialogs::EditBox(TLabel&, TRectangle&, const TDialogPages&) { return IdCancel; }

int TLabelDialogs::SetupLabel(TLabel&, const TDialogPages&, const TDialogPages&, int, bool, int) { return IdCancel; }

bool TLabelDialogs::ChoosePicture(TLabel&, TPictureChoice&) { return false; }

void SetLabelDialogs(TLabelDialogs* dialogs) { registered = dialogs; }

TLabelDialogs& LabelDialogs() {
    static TLabelDialogs cancelling;
    return registered ? *registered : cancelling;
}
