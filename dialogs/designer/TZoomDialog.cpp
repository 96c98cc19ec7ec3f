/*
 * Ties the number field to zoom_ and gives the fitting buttons one shared way of closing the
 * dialog.
 */
#include "dialogs/designer/TZoomDialog.h"

#include "controls/widgets/TExNumEdit.h"

#include <utility>

TZoomDialog::TZoomDialog(TWindow* parent, bool enableFitObjects, int zoom, TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module), enableFitObjects_(enableFitObjects), zoom_(zoom),
      edit_(new TExNumEdit(this, ZoomId, 0, MinZoom, MaxZoom, 1, 0, 5, 0)) {
    Bind(edit_, &zoom_);
    // The id is captured by value, because the loop variable is gone by the time a button is
    // pressed.
    for (int id : {ActualSizeId, FitLabelId, FitPageId, FitObjectsId}) OnCommand(id, [this, id] { Destroy(id); });
}

void TZoomDialog::SetupWindow() {
    THelpDialog::SetupWindow();
    if (QWidget* fit = GetControl(FitObjectsId)) fit->setEnabled(enableFitObjects_);
}
