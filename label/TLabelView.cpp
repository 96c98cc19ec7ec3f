/*
 * Fits the label at the desktop's default zoom, then sets up its scroller.
 */
#include "TLabelView.h"

#include "TLabel.h"
#include "services/TDeskTop.h"

void TLabelView::ShowAtDefaultZoom(TLabel& label) {
    label.ZoomToFit(DeskTop().DefaultZoom);
    label.SetupScroller(DeskTop().DefaultZoom);
}
