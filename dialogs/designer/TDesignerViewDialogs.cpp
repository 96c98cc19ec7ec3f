/*
 * Runs the zoom and align dialogs modally for the label view and hands their answers back by
 * value.
 */
#include "TDesignerViewDialogs.h"

#include "TAlignDialog.h"
#include "TZoomDialog.h"

#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "platform/message_service.h"

TViewDialogs::TZoomAnswer TDesignerViewDialogs::RunZoomDialog(QWidget* parent, int percent, bool objectsExist) {
    TZoomDialog dialog(parent, objectsExist, percent, TZoomDialog::TemplateId, GetLanguageModule());
    TZoomAnswer answer;
    answer.Result = dialog.Execute();
    // On a cancel the caller gets back the percentage it passed in.
    answer.Percent = answer.Result == platform::IDOK ? dialog.GetZoom() : percent;
    return answer;
}

std::optional<int> TDesignerViewDialogs::RunAlignDialog(QWidget* parent, int flags) {
    // The dialog works on this function's own copy of the flags, returned only on OK.
    TAlignDialog dialog(parent, &flags, TAlignDialog::TemplateId, GetLanguageModule());
    if (dialog.Execute() != platform::IDOK) return std::nullopt;
    return flags;
}
