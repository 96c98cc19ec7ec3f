#include "TDesignerDialogs.h"

#include "app/services/TLanguageModule.h"
#include "app/services/messages.h"
#include "app/services/application_module.h"
#include "dialogs/designer/TRectDialog.h"
#include "dialogs/designer/TTextDialog.h"
#include "documents/TBitmapOpenDialog.h"
#include "platform/TResId.h"
#include "platform/message_service.h"

int TDesignerDialogs::EditText(TLabel& label, TText& text, const TDialogPages& pages, bool withVariable) {
    TTextDialog dialog(GetMainWindow(), label, text, withVariable, pages, &ApplicationModule(), GetLanguageModule());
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
    choice.Preview = dialog.GetPreview() != 0;
    if (result != platform::IDOK) return false;
    choice.FileName = record.FileName;
    return true;
}
