/*
 * Edits a text object's contents, font, name and print flags on top of the shared variable source
 * pages. SetupWindow loads the controls from the text; the chosen font and the rotation it brings
 * are held in members while the dialog is open. CanClose runs the checks first and then writes the
 * text, with the name change placed between ConvertConcatenationsToNames and ApplySource, because
 * joins find the object by its name.
 */
#include "dialogs/designer/TTextDialog.h"

#include "dialogs/TVordEdit.h"
#include "dialogs/designer/TPrinterFontDialog.h"
#include "dialogs/designer/contents_filter.h"

#include "services/messages.h"
#include "label/TLabel.h"
#include "label/TText.h"
#include "variables/TFormat.h"
#include "variables/TValidator.h"

#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TRadioButton.h"
#include "platform/message_service.h"
#include "platform/screen_font.h"

#include <cstring>
#include <memory>

namespace {

constexpr uint8_t FreeRotation = 255, QuarterTurns = 7;
constexpr int InverseCapability = 8;
constexpr int OrdinaryFont = 3;

bool ReadsRightToLeft(uint8_t charSet) { return charSet == HEBREW_CHARSET || charSet == ARABIC_CHARSET; }

}  // namespace

TTextDialog::TTextDialog(TWindow* parent, TLabel& label, TText& text, bool withVariable, const TDialogPages& pages,
                         const TModule* bitmapModule, const TModule* module)
    : TVarSourcePages(parent, label, text, withVariable, pages, bitmapModule, module),
      text_(text),
      format_(text.Format),
      chosenFont_(text.LogFont),
      chosenSize_(text.PtSizeY),
      freeRotation_(text.RotateFlag == FreeRotation) {
    contents_ = new TVordEdit(this, ContentsId, ContentsLimit);
    fontText_ = new TEdit(this, FontTextId, NameLimit);
    new TButton(this, FontButtonId);
    inverse_ = new TCheckBox(this, InverseId);
    name_ = new TEdit(this, NameId, NameLimit + 1);
    notPrinted_ = new TCheckBox(this, NotPrintedId);
    // SetupWindow and CanClose move these values by hand; the header alone stays in the dialog's
    // own transfer.
    for (TControl* control : Controls())
        if (control->GetId() != HeaderId) control->DisableTransfer();
    OnCommand(FontButtonId, [this] { ChooseFont(); });
}

TTextDialog::~TTextDialog() = default;

std::string TTextDialog::GetContents() const { return contents_->GetText(); }

TVordEdit* TTextDialog::GetContentsEdit() const { return contents_; }

void TTextDialog::SetupWindow() {
    // Comes before the base set-up so that CurrentPage is known by then. It also decides
    // computedElsewhere_, which the contents below depend on.
    CurrentPage = ChooseFirstPage();
    TVarSourcePages::SetupWindow();
    RebuildHistory();
    contents_->SetText(computedElsewhere_ ? LoadResString(ComputedElsewhereText) : text_.Contents);
    name_->SetText(text_.Name.substr(0, NameLimit));
    ShowFontText();
    inverse_->SetCheck(text_.bInverse ? BF_CHECKED : BF_UNCHECKED);
    UpdateInverse(text_);
    // Read after UpdateInverse, which may have cleared the box, so that this clearing does not
    // count as the user's change.
    shownInverse_ = inverse_->GetCheck();
    FillPages();
    if (!computedElsewhere_) SetPreviewFont(text_.LogFont);
    setWindowTitle(QString::fromStdString(LoadResString(CaptionText)));
    SetContentsValidator();
    notPrinted_->SetCheck(text_.Status == 2 ? BF_CHECKED : BF_UNCHECKED);
}

void TTextDialog::ShowFontText() {
    fontText_->SetText(FormatText("%s %d Pt", {chosenFont_.lfFaceName, chosenSize_ / 10}));
}

void TTextDialog::UpdateInverse(const TText& text) {
    const bool possible =
        text.FontKind == OrdinaryFont || (label_.GetVisor().GetTextCaps().Flags & InverseCapability) != 0;
    if (!possible) inverse_->SetCheck(BF_UNCHECKED);
    inverse_->setEnabled(possible);
}

void TTextDialog::SetPreviewFont(const LOGFONT& font) {
    LOGFONT shown = font;
    // The edit previews face, weight, style and script; zeroed size and rotation keep a large or
    // turned font from distorting it.
    shown.lfHeight = shown.lfWidth = shown.lfEscapement = shown.lfOrientation = 0;
    contents_->setFont(platform::ScreenFont(shown));
    contents_->setLayoutDirection(ReadsRightToLeft(font.lfCharSet) ? Qt::RightToLeft : Qt::LeftToRight);
    QTextOption option = contents_->document()->defaultTextOption();
    option.setTextDirection(ReadsRightToLeft(font.lfCharSet) ? Qt::RightToLeft : Qt::LeftToRight);
    contents_->document()->setDefaultTextOption(option);
}

void TTextDialog::SetContentsValidator() {
    // The format filters typing while the contents are fixed. With a variable chosen the filter is
    // taken off, so this must run again after a change of format.
    if (!IsVariableChosen() && format_)
        contents_->SetValidator(format_->MakeFilterValidator(true, true));
    else
        contents_->SetValidator(nullptr);
}

void TTextDialog::ChooseFont() {
    TPrinterFontDialog chooser(this, label_, chosenFont_, chosenSize_, GetModule());
    if (chooser.Execute() != platform::IDOK || !chooser.IsChanged()) return;
    TakeFont(chooser.GetFont(), chooser.GetPointSize());
}

void TTextDialog::TakeFont(const LOGFONT& font, int pointSize) {
    fontChanged_ = true;
    chosenFont_ = font;
    // A size below one point is raised to it, e.g. 4 tenths become 10.
    chosenSize_ = std::max(pointSize, SmallestSize);
    ShowFontText();
    // The font is tried on a clone: UpdateContents gives the copy its format and rotation, while
    // the text itself stays as it was in case of Cancel.
    std::unique_ptr<TObject> clone(text_.Clone());
    auto& copy = static_cast<TText&>(*clone);
    copy.LogFont = font;
    copy.UpdateContents();
    format_ = copy.Format;
    if (!IsVariableChosen() && format_) {
        std::string contents = contents_->GetText().substr(0, ContentsLimit);
        // Characters the new format does not take are removed from the contents at once, and the
        // user is told when that happened.
        if (FilterContents(contents, *format_)) {
            contents_->SetText(contents);
            ShowMessageById(this, CharactersRemovedMessage);
        }
    }
    freeRotation_ = copy.RotateFlag == FreeRotation;
    UpdateInverse(copy);
    SetPreviewFont(font);
    SetContentsValidator();
}

bool TTextDialog::CanClose() {
    if (!TVarSourcePages::CanClose()) return false;
    const std::string name = name_->GetText();
    if (!CheckName(name) || !CheckSource()) return false;
    // Written once the checks passed, so that a refused OK and then Cancel leave it as it
    // was; only a font that turns otherwise changes it.
    if (freeRotation_ != (text_.RotateFlag == FreeRotation))
        text_.RotateFlag = freeRotation_ ? FreeRotation : QuarterTurns;
    if (!computedElsewhere_) text_.Contents = contents_->GetText();
    // The joins must be turned to names while the text still has the old one, and ApplySource
    // needs the old name to turn them back.
    const std::string oldName = text_.Name;
    ConvertConcatenationsToNames(name);
    text_.Name = name;
    text_.Status = notPrinted_->GetCheck() == BF_CHECKED ? 2 : 0;
    if (fontChanged_) {
        text_.LogFont = chosenFont_;
        text_.PtSizeY = chosenSize_;
        text_.PtSizeX = 0;
        // The new font makes the scale factor out of date, so it is marked along with the sizes.
        text_.ScaleFactorStale = true;
    }
    // A printer that cannot print it inverse only shows the box cleared.
    if (inverse_->GetCheck() != shownInverse_) text_.bInverse = inverse_->GetCheck() == BF_CHECKED;
    ApplySource(oldName);
    return true;
}
