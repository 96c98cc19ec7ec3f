/*
 * Runs the modal dialogs for a label's text, barcodes, boxes, pictures and set-up, and turns each
 * outcome into the caller's terms. The property dialogs get the object by reference and work on it
 * themselves, so only IdOk or IdCancel comes back. The picture chooser instead answers through its
 * choice record, and the set-up wizard runs on local copies of the expert pages. Every dialog
 * lives on the stack for one call.
 */
#include "TDesignerDialogs.h"

#include "TLabelWizard.h"
#include "services/application_module.h"

#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "dialogs/designer/TBarcodeDialog.h"
#include "dialogs/designer/TRectDialog.h"
#include "dialogs/designer/TTextDialog.h"
#include "documents/TBitmapOpenDialog.h"
#include "label/TLabel.h"
#include "platform/TResId.h"
#include "platform/codepage.h"
#include "platform/message_service.h"

#include <vector>

int TDesignerDialogs::EditText(TLabel& label, TText& text, const TDialogPages& pages, bool withVariable) {
    TTextDialog dialog(GetMainWindow(), label, text, withVariable, pages, &ApplicationModule(), GetLanguageModule());
    return dialog.Execute() == platform::IDOK ? IdOk : IdCancel;
}

int TDesignerDialogs::EditBarcode(TLabel& label, TBarcode& barcode, const TDialogPages& pages, bool withVariable,
                                  unsigned char option) {
    TBarcodeDialog dialog(GetMainWindow(), label, barcode, withVariable, option != 0, pages, &ApplicationModule(),
                          GetLanguageModule());
    return dialog.Execute() == platform::IDOK ? IdOk : IdCancel;
}

int TDesignerDialogs::EditBox(TLabel& label, TRectangle& box, const TDialogPages& pages) {
    TRectDialog dialog(GetMainWindow(), label, box, pages, &ApplicationModule(), GetLanguageModule());
    return dialog.Execute() == platform::IDOK ? IdOk : IdCancel;
}

bool TDesignerDialogs::ChoosePicture(TLabel&, TPictureChoice& choice) {
    TOpenSaveDialog::TData record;
    record.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    record.Filter = choice.Filter;
    record.InitialDir = choice.Folder;
    TBitmapOpenDialog dialog(GetMainWindow(), record, TResId(choice.ResourceId), nullptr,
                             const_cast<TLanguageModule*>(GetLanguageModule()), choice.Preview ? 1 : 0);
    const int result = dialog.Execute();
    // The preview setting is taken over before the result is looked at, so it is kept even after a
    // cancel, while FileName changes only on OK.
    choice.Preview = dialog.GetPreview() != 0;
    if (result != platform::IDOK) return false;
    choice.FileName = record.FileName;
    return true;
}

int TDesignerDialogs::SetupLabel(TLabel& label, const TDialogPages& expert, const TDialogPages&, int pageCount,
                                 bool firstSetup, int captionId) {
    // The wizard is given plain pointers into these local vectors, so they have to stay alive and
    // unresized until Execute returns.
    std::vector<tagCATEGORYDEF> pages(expert.Pages.begin(), expert.Pages.end());
    std::vector<tagV3WIZSECTION> sections;
    // Page ids come in threes, one section per triple. An incomplete triple at the end is dropped:
    // seven ids give two sections.
    for (size_t i = 0; i + 2 < expert.PageIds.size(); i += 3)
        sections.push_back({expert.PageIds[i], expert.PageIds[i + 1], expert.PageIds[i + 2]});
    std::vector<int> bitmaps(expert.Ids.begin(), expert.Ids.end());
    // With fewer pages or sections than pageCount the wizard would be told of entries the vectors
    // don't hold, so the call ends as cancelled before a window opens.
    if (int(pages.size()) < pageCount || int(sections.size()) < pageCount) return IdCancel;
    TLabelWizard wizard(label.GetParentWidget(), &label, pages.data(), sections.data(), pageCount, bitmaps.data(),
                        &ApplicationModule(), TResId(TLabelWizard::FrameTemplate), GetLanguageModule());
    wizard.SetNewLabel(firstSetup);
    wizard.SetStockFiles(StockFiles);
    // A captionId of 0 leaves the wizard's title as it is.
    if (captionId != 0) wizard.setWindowTitle(platform::AnsiToUnicode(LoadResString(captionId)));
    return wizard.Execute() == platform::IDOK ? IdOk : IdCancel;
}
