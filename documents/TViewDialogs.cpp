#include "TViewDialogs.h"

#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "platform/codepage.h"
#include "platform/message_service.h"

#include <QInputDialog>
#include <QStringList>

namespace {

// The paste-special choice: caption 0, then one text per form (1 + the form).
constexpr int PasteSpecialTexts = 24311;

TViewDialogs*& Registered() {
    static TViewDialogs* dialogs = nullptr;
    return dialogs;
}

QString PasteSpecialText(int control) {
    const TLanguageModule* module = GetLanguageModule();
    const std::optional<std::string> text = module ? module->GetDialogText(PasteSpecialTexts, control) : std::nullopt;
    return text ? platform::AnsiToUnicode(*text) : QString::number(control);
}

}  // namespace

TViewDialogs::TZoomAnswer TViewDialogs::RunZoomDialog(QWidget*, int percent, bool) { return {ZoomCancel, percent}; }

std::optional<int> TViewDialogs::RunAlignDialog(QWidget*, int) { return std::nullopt; }

std::optional<TViewDialogs::TPasteForm> TViewDialogs::ChoosePasteForm(QWidget* parent,
                                                                      const std::vector<TPasteForm>& forms) {
    if (forms.empty() || platform::IsUnattended()) return std::nullopt;
    QStringList names;
    for (TPasteForm form : forms) names << PasteSpecialText(1 + form);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent, PasteSpecialText(0), QString(), names, 0, false, &ok);
    if (!ok) return std::nullopt;
    return forms[size_t(names.indexOf(chosen))];
}

void SetViewDialogs(TViewDialogs* dialogs) { Registered() = dialogs; }

TViewDialogs& ViewDialogs() {
    static TViewDialogs none;
    return Registered() ? *Registered() : none;
}
