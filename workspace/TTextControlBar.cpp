/*
 * Links the face list, the size list and the format buttons with the texts of the current label.
 * UpdateFromLabel shows the text under in-place edit, else the selected texts, else the stored
 * defaults; differing values appear blank or indeterminate. In the other direction each command
 * wraps its control's value in a change function for ApplyChange, which runs it on the edited
 * text, the selection or the defaults. The lists also apply on losing the focus, so ReentryGuard
 * keeps a focus change made by a command from starting a font command again. Sizes are handled in
 * tenths of a point and listed in whole points.
 */
#include "TTextControlBar.h"

#include "TComboControlGadget.h"
#include "TControlBarFrame.h"
#include "TFlatButtonGadget.h"
#include "TFlatSeparatorGadget.h"
#include "TFontEnumer.h"
#include "TODComboGadget.h"
#include "font_sizes.h"

#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "documents/vordView.h"
#include "label/TInPlaceEditor.h"
#include "label/TLabel.h"
#include "label/TParagraph.h"
#include "label/TText.h"
#include "platform/global_memory.h"
#include "platform/window_styles.h"
#include "variables/TFormat.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 188, kSizeWidth = 60, kListHeight = 160;
constexpr int kSelectionHeight = 14;
constexpr int kUp = 0, kDown = 1, kIndeterminate = 2;

// A name that fills the whole array has no terminator, so the length is bounded by the array.
std::string faceOf(const LOGFONT& font) {
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

void setFace(LOGFONT& font, const std::string& face) {
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.data(), std::min(face.size(), sizeof font.lfFaceName - 1));
}

bool isTextKind(const TText& text) {
    const int kind = int(text.Kind);
    return kind == TVordControlBar::KindText || kind == TVordControlBar::KindParagraph ||
           kind == TVordControlBar::KindTextOther;
}

bool isLineBreak(char c) { return c == '\r' || c == '\n'; }

// A further object's value against the state so far: a value on the other side makes
// the state indeterminate, and it stays so.
void mergeState(int& state, bool set) {
    if (state != kIndeterminate && state != (set ? kDown : kUp)) state = kIndeterminate;
}

// A text the list does not hold, shown in its edit field. Selected, as a set text is, only
// while someone types there: an edit without the focus shows no selection.
void showUnlisted(TODComboGadget& list, const std::string& text) {
    list.SetSelIndex(-1);
    list.SetText(text);
    if (list.lineEdit()->hasFocus()) list.lineEdit()->selectAll();
}

QFont comboFont() {
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

TTextControlBar::TTextControlBar(int id, const char* title, TControlBarFrame* frame, QWidget* parent,
                                 bool isDefault, const QFont& font)
    : TVordControlBar(id, title, frame, parent, isDefault, font) {
    NameList = new TODComboGadget(nullptr, NameListId, 10, 10, kWidth, kListHeight, TODCombo::FontNames,
                                  platform::CBS_DROPDOWN | platform::CBS_SORT, 0);
    SizeList = new TODComboGadget(nullptr, SizeListId, 10, 10, kSizeWidth, kListHeight, TODCombo::Sizes,
                                  platform::CBS_DROPDOWN, 0);
    for (TODComboGadget* list : {NameList, SizeList}) {
        list->setFont(comboFont());
        list->setMinimumHeight(kSelectionHeight);
        list->installEventFilter(this);
    }
    SizeList->lineEdit()->installEventFilter(this);
    // A face name or a size is typed as it stands: completing it would pick an entry
    // nobody chose (one of a face's character-set entries, 72 for a typed 7).
    NameList->setCompleter(nullptr);
    SizeList->setCompleter(nullptr);
    connect(NameList, &QComboBox::activated, this, [this] { CmFontName(); });
    connect(SizeList, &QComboBox::activated, this, [this] { CmFontSize(); });

    Insert(new TComboControlGadget(*NameList));
    Insert(new TFlatSeparatorGadget);
    Insert(new TComboControlGadget(*SizeList));
    Insert(new TFlatSeparatorGadget);
    const int ids[] = {CmBoldId, CmItalicId, CmUnderlineId, CmLeftId, CmCentreId, CmRightId};
    for (size_t i = 0; i < Buttons.size(); ++i) {
        if (i == 3) Insert(new TFlatSeparatorGadget);
        Buttons[i] = new TFlatButtonGadget(ids[i], ids[i], TFlatButtonGadget::NonExclusive, ids[i] == CmBoldId);
        Insert(Buttons[i]);
    }
}

TTextControlBar::~TTextControlBar() = default;

TFlatButtonGadget& TTextControlBar::GetButton(int id) const {
    const int ids[] = {CmBoldId, CmItalicId, CmUnderlineId, CmLeftId, CmCentreId, CmRightId};
    const auto it = std::find(std::begin(ids), std::end(ids), id);
    // The table has the order in which the constructor filled Buttons. The modulo keeps an id
    // outside the table within the array.
    return *Buttons[size_t(it - std::begin(ids)) % Buttons.size()];
}

bool TTextControlBar::AcceptsObjectType(int type) const {
    return type == KindText || type == KindParagraph || type == KindTextOther;
}

int TTextControlBar::GetDockPosition() const {
    const int location = DeskTop().ControlBars[0].Location;
    return location == 3 || location == 4 ? 1 : 4;
}

int TTextControlBar::GetDockNeighbour() const { return -1; }

void TTextControlBar::Reset() {
    TVordControlBar::Reset();
    NameList->ClearList();
    SizeList->ClearList();
}

void TTextControlBar::Refill() {
    // With the kept defaults gone, ShowTextDefaults builds them again for the label now current.
    // FillFontList only adds names; Reset is what empties the lists.
    DefaultText.reset();
    FillFontList();
}

void TTextControlBar::CloseDropDowns() {
    NameList->ShowDropDown(false);
    SizeList->ShowDropDown(false);
}

bool TTextControlBar::DispatchCommand(int id) {
    switch (id) {
    case CmBoldId: CmBold(); return true;
    case CmItalicId: CmItalic(); return true;
    case CmUnderlineId: CmUnderline(); return true;
    case CmLeftId:
    case CmCentreId:
    case CmRightId: CmAlignment(id); return true;
    default: return false;
    }
}

bool TTextControlBar::DispatchEnabler(TCommandEnabler& enabler) {
    // Relies on the alignment ids being consecutive from CmLeftId to CmRightId, as ShowButtons and
    // CmAlignment do.
    if (enabler.GetId() < CmLeftId || enabler.GetId() > CmRightId) return false;
    CeAlignment(enabler);
    return true;
}

void TTextControlBar::CeTextFormat(TCommandEnabler& enabler) {
    enabler.Enable(Frame && Frame->HasClient() && FollowActiveView(true));
}

void TTextControlBar::CeAlignment(TCommandEnabler& enabler) {
    // One paragraph, or one text with a line break, in the selection is enough to enable
    // alignment; a text of a single line has no other lines to align with.
    TLabel* label = CurrentView ? CurrentView->GetLabel() : nullptr;
    bool enable = false;
    if (label)
        for (TObject* object : label->GetSelection())
            if (int(object->Kind) == KindParagraph ||
                (int(object->Kind) == KindText &&
                 static_cast<TText*>(object)->Contents.find("\r\n") != std::string::npos))
                enable = true;
    enabler.Enable(enable);
}

// ---------------------------------------------------------------- the lists

void TTextControlBar::FillFontList() {
    TLabel* label = CurrentView ? CurrentView->GetLabel() : nullptr;
    if (!label || label->GetPrinter().GetSetup().GetDeviceName().empty()) return;
    TSVisor& visor = label->GetVisor();
    TFontEnumer enumer(&visor, false);
    LOGFONT all;
    // Asks for the fonts of every character set, so a face can come up once for each.
    all.lfCharSet = DEFAULT_CHARSET;
    platform::EnumFontFamiliesEx(all, FontFamilyEnumer, reinterpret_cast<intptr_t>(&enumer), visor.GetDeviceFonts());
    // The list sorts the names as they are added, so the value has to go to the index AddString
    // returns, not to i. It packs the character set and the face length that FindFont and
    // GetSelectedFont unpack.
    for (size_t i = 0; i < enumer.Names.size(); ++i)
        NameList->SetItemData(NameList->AddString(enumer.Names[i]), enumer.Values[i]);
    UpdateFromLabel(*label);
}

// The item data holds the character set in its low byte and the length of the bare face name in
// the next one, where 0 means the whole entry. Comparing over the longer of the two names keeps a
// prefix from matching: for the face "Arial" the entry "Arial Black" with length 0 is compared
// over 11 characters and fails. A font in the default character set also takes an ANSI entry.
// Returns -1 when nothing fits.
int TTextControlBar::FindFont(const LOGFONT& font) const {
    const std::string face = faceOf(font);
    for (int index = 0; index < NameList->GetCount(); ++index) {
        const uint32_t value = NameList->GetItemData(index);
        const std::string text = NameList->GetString(index);
        size_t n = (value >> 8) & 0xFF;
        if (n == 0) n = text.size();
        n = std::max(n, face.size());
        const int charSet = int(value & 0xFF);
        if (text.substr(0, n) == face.substr(0, n) &&
            (charSet == font.lfCharSet || (font.lfCharSet == DEFAULT_CHARSET && charSet == ANSI_CHARSET)))
            return index;
    }
    return -1;
}

// Fills in the face, character set and pitch of the chosen entry, or of the typed name when none
// is chosen, and leaves the other fields alone. On a negative result the font is unchanged.
int TTextControlBar::GetSelectedFont(LOGFONT& font) const {
    int index = NameList->GetSelIndex();
    if (index < 0) index = FindTypedFont();
    if (index < 0) return index;
    const uint32_t value = NameList->GetItemData(index);
    const std::string text = NameList->GetString(index);
    size_t n = (value >> 8) & 0xFF;
    if (n == 0) n = text.size();
    setFace(font, text.substr(0, n));
    font.lfCharSet = uint8_t(value & 0xFF);
    font.lfPitchAndFamily = 0;
    return index;
}

int TTextControlBar::FindTypedFont() const {
    const std::string typed = NameList->GetText();
    if (typed.empty()) return -1;
    const int exact = NameList->FindExact(typed);
    if (exact >= 0) return exact;
    // A bare face name is the face in the default character set.
    LOGFONT wanted;
    wanted.lfCharSet = DEFAULT_CHARSET;
    setFace(wanted, typed);
    return FindFont(wanted);
}

void TTextControlBar::FillSizeList(TLabel& label, const char* face, int wanted, TText* text) {
    const TFontSizes sizes = FontSizeSteps(label, face, text);
    SizeList->ClearList();
    if (!sizes.Fixed) {
        for (int tenths : sizes.Tenths) SizeList->AddString(std::to_string(tenths / 10));
    } else {
        // A printer font of fixed sizes lists exactly its sizes; a wish between them
        // shows the largest below it, or the first.
        int nearest = 0;
        bool found = false;
        for (int tenths : sizes.Tenths) {
            // The last size below the wish wins, which is the largest as long as the sizes ascend:
            // with 80, 120 and 180 a wish of 150 ends at 120 and shows 12, while a wish of 60
            // stays at 80 and shows 8.
            if (nearest == 0 || tenths < wanted) nearest = tenths;
            // Compared as whole points, the way they are shown: 118 and 120 both count as 12.
            if ((tenths + 5) / 10 == (wanted + 5) / 10) found = true;
            SizeList->AddString(std::to_string((tenths + 5) / 10));
        }
        if (!found) wanted = nearest;
    }
    const std::string shown = std::to_string((wanted + 5) / 10);
    const int index = SizeList->FindExact(shown);
    if (index >= 0)
        SizeList->SetSelIndex(index);
    else
        showUnlisted(*SizeList, shown);
}

// ---------------------------------------------------------------- showing the state

void TTextControlBar::ShowButtons(int bold, int italic, int underline, int alignment) {
    const auto state = [](int s) {
        return s == kDown ? TFlatButtonGadget::Down : s == kIndeterminate ? TFlatButtonGadget::Indeterminate
                                                                          : TFlatButtonGadget::Up;
    };
    GetButton(CmBoldId).SetButtonState(state(bold));
    GetButton(CmItalicId).SetButtonState(state(italic));
    GetButton(CmUnderlineId).SetButtonState(state(underline));
    // An alignment below 0 means mixed and makes all three indeterminate; 0, for a text without
    // one, shows as left.
    for (int id = CmLeftId; id <= CmRightId; ++id) {
        const int shownDown = alignment == 2 ? CmCentreId : alignment == 3 ? CmRightId : CmLeftId;
        GetButton(id).SetButtonState(alignment < 0 ? TFlatButtonGadget::Indeterminate
                                     : id == shownDown ? TFlatButtonGadget::Down
                                                       : TFlatButtonGadget::Up);
    }
}

void TTextControlBar::UpdateFromLabel(TLabel& label) {
    if (!CurrentView) return;
    std::vector<TText*> texts;
    // The text being edited goes before the selection, because a design edit takes the object off
    // the label while it lasts.
    if (TInPlaceEditor* editor = label.GetInPlaceEditor()) {
        if (auto* edited = dynamic_cast<TText*>(editor->GetObject())) texts.push_back(edited);
    } else {
        for (TObject* object : label.GetSelection())
            if (auto* text = dynamic_cast<TText*>(object); text && isTextKind(*text)) texts.push_back(text);
    }
    if (texts.empty()) {
        ShowTextDefaults(label);
        return;
    }
    const TText& first = *texts.front();
    int bold = first.LogFont.lfWeight > FW_NORMAL ? kDown : kUp;
    int italic = first.LogFont.lfItalic ? kDown : kUp;
    int underline = first.LogFont.lfUnderline ? kDown : kUp;
    int alignment = first.Style >= 1 && first.Style <= 3 ? first.Style : 0;
    bool fontMixed = false, sizeMixed = false;
    for (size_t i = 1; i < texts.size(); ++i) {
        const TText& text = *texts[i];
        if (faceOf(text.LogFont) != faceOf(first.LogFont) || text.LogFont.lfCharSet != first.LogFont.lfCharSet)
            fontMixed = true;
        if (text.PtSizeY != first.PtSizeY) sizeMixed = true;
        mergeState(bold, text.LogFont.lfWeight > FW_NORMAL);
        mergeState(italic, text.LogFont.lfItalic != 0);
        mergeState(underline, text.LogFont.lfUnderline != 0);
        // Later texts with a style outside 1 to 3 have no say, and once the value is -1 it stays
        // so, since no style in that range equals it.
        if (text.Style >= 1 && text.Style <= 3 && text.Style != alignment) alignment = -1;
    }
    if (fontMixed) {
        NameList->SetSelIndex(-1);
        // With mixed faces the list gets sizes for no particular face. The wish of 100 does not
        // matter, as the selection is cleared right after.
        FillSizeList(label, nullptr, 100, nullptr);
        SizeList->SetSelIndex(-1);
    } else {
        const std::string face = faceOf(first.LogFont);
        const int index = FindFont(first.LogFont);
        if (index >= 0) {
            NameList->SetSelIndex(index);
        } else {
            showUnlisted(*NameList, face);
        }
        FillSizeList(label, face.c_str(), first.PtSizeY, texts.front());
        if (sizeMixed) SizeList->SetSelIndex(-1);
    }
    ShowButtons(bold, italic, underline, alignment);
}

void TTextControlBar::ShowTextDefaults(TLabel& label) {
    // The defaults' character set follows the keyboard layout.
    const QString layout = QGuiApplication::inputMethod()->locale().name();
    if (layout != KeyboardLayout) {
        KeyboardLayout = layout;
        DefaultText.reset();
    }
    // The kept defaults are checked against the stored ones on each call: another face means a
    // full rebuild, the same face only takes over the sizes. Weight, slant and alignment set
    // through this bar need no check, as ApplyChange drops DefaultText after storing.
    if (DefaultText) {
        TText stored(&label, 0);
        stored.ApplyDefaults();
        if (faceOf(stored.LogFont) != faceOf(DefaultText->LogFont)) {
            DefaultText.reset();
        } else {
            DefaultText->PtSizeX = stored.PtSizeX;
            DefaultText->PtSizeY = stored.PtSizeY;
        }
    }
    if (!DefaultText) {
        DefaultText = std::make_unique<TText>(&label, 0);
        DefaultText->ApplyDefaults();
        DefaultText->UpdateContents();
    }
    // A face the printer does not list is shown by its name, as for a selected text: the
    // bar shows the font new texts get, not another one.
    const int index = FindFont(DefaultText->LogFont);
    std::string face = faceOf(DefaultText->LogFont);
    if (index >= 0) {
        NameList->SetSelIndex(index);
        LOGFONT selected;
        if (GetSelectedFont(selected) >= 0) face = faceOf(selected);
    } else {
        showUnlisted(*NameList, face);
    }
    FillSizeList(label, face.c_str(), DefaultText->PtSizeY, DefaultText.get());
    const LOGFONT& font = DefaultText->LogFont;
    ShowButtons(font.lfWeight > FW_NORMAL ? kDown : kUp, font.lfItalic ? kDown : kUp, font.lfUnderline ? kDown : kUp,
                DefaultText->Style == 2 || DefaultText->Style == 3 ? DefaultText->Style : 1);
}

// Decides whether a command changes objects or the defaults. Only a design edit, mode 0, counts as
// a target by itself; during a prompt edit the selection decides.
bool TTextControlBar::HasApplicableSelection(TLabel& label) const {
    if (TInPlaceEditor* editor = label.GetInPlaceEditor(); editor && editor->GetMode() == 0 &&
                                                            AcceptsObjectType(KindText))
        return true;
    return std::any_of(label.GetSelection().begin(), label.GetSelection().end(),
                       [this](TObject* object) { return AcceptsObjectType(int(object->Kind)); });
}

// ---------------------------------------------------------------- commands

void TTextControlBar::ApplyChange(bool fontCommand, const std::function<bool(const TText&)>& selects,
                                  const TChange& change) {
    // The format commands all end here. `change` is told its target through TTarget, so that it
    // can leave out steps that have no use there. `selects` is asked only for selected texts, not
    // for the edited text or the defaults.
    TLabel* label = CurrentView ? CurrentView->GetLabel() : nullptr;
    if (!label) return;
    if (!HasApplicableSelection(*label)) {
        TText defaults(label, 0);
        defaults.ApplyDefaults();
        change(defaults, TTarget::Defaults);
        // Input and output are the same block, so the changed defaults go back to where they are
        // stored. Without a block nothing is stored.
        if (HGLOBAL block = defaults.GetDefaultsBlock(true)) {
            TIO io;
            io.SetInputBlock(&block);
            io.SetOutputBlock(&block);
            io.Open();
            io.Rewind();
            defaults.Write(io, true);
            io.Close();
            // The shown defaults are built again from what was stored.
            DefaultText.reset();
        }
        return;
    }
    TInPlaceEditor* editor = label->GetInPlaceEditor();
    std::vector<std::pair<TText*, TRect>> changed;
    if (auto* edited = editor ? dynamic_cast<TText*>(editor->GetObject()) : nullptr) {
        // The caret's size and place follow the text's font, so it is taken away before the change
        // and shown again once the lines have been read anew.
        editor->HideCursor();
        change(*edited, TTarget::InPlace);
        editor->SyncFromText();
        editor->RefreshLines();
        editor->ShowCursor();
    } else {
        label->BeginUndoStep(1);
        label->RecordUndo(4, label->GetSelection());
        // A copy is walked, so the loop does not depend on the label's own list staying as it is
        // while the texts change.
        const std::vector<TObject*> selection(label->GetSelection().begin(), label->GetSelection().end());
        for (TObject* object : selection)
            if (auto* text = dynamic_cast<TText*>(object); text && isTextKind(*text) && selects(*text)) {
                changed.emplace_back(text, text->GetRect());
                change(*text, TTarget::Selected);
                text->NeedsLayout = true;
            }
    }
    label->CheckObjects();
    // A text of another size takes its sorted place once laid out, as the file read back has it.
    for (const auto& [text, placed] : changed) label->KeepSorted(*text, placed);
    // An edit in place keeps its step open until it ends.
    if (!label->GetInPlaceEditor()) label->EndUndoStep();
    CurrentView->MarkModified();
    CurrentView->Invalidate();
    if (fontCommand) {
        // Moving the focus to the view makes the list lose it, and the event filter answers that
        // with the font command again. The guard makes FontCommandLabel turn that call away; it is
        // cleared afterwards in case no such call came.
        ReentryGuard = true;
        CurrentView->setFocus();
        ReentryGuard = false;
        label->UpdateStatus(false);
    }
}

void TTextControlBar::ApplyFontButton(int id, void (*set)(LOGFONT& font, bool down)) {
    // The button's state is read as the wanted value, so an indeterminate button counts as off.
    const bool down = GetButton(id).GetButtonState() == TFlatButtonGadget::Down;
    // A printer-internal font keeps its weight, slant and underline.
    ApplyChange(false, [](const TText&) { return true; }, [set, down](TText& text, TTarget target) {
        if (text.IsVordFont) return;
        set(text.LogFont, down);
        if (target == TTarget::InPlace) text.UpdateForPrinter();
    });
}

void TTextControlBar::CmBold() {
    ApplyFontButton(CmBoldId, [](LOGFONT& font, bool down) { font.lfWeight = down ? FW_BOLD : FW_NORMAL; });
}

void TTextControlBar::CmItalic() {
    ApplyFontButton(CmItalicId, [](LOGFONT& font, bool down) { font.lfItalic = down ? 255 : 0; });
}

void TTextControlBar::CmUnderline() {
    ApplyFontButton(CmUnderlineId, [](LOGFONT& font, bool down) { font.lfUnderline = down ? 255 : 0; });
}

void TTextControlBar::CmAlignment(int id) {
    // The buttons are created NonExclusive, so the command itself lets the other two up.
    for (int other = CmLeftId; other <= CmRightId; ++other)
        GetButton(other).SetButtonState(other == id ? TFlatButtonGadget::Down : TFlatButtonGadget::Up);
    // Gives 1 for left, 2 for centre and 3 for right, the values ShowButtons reads.
    const int style = id - CmLeftId + 1;
    ApplyChange(false, [](const TText& text) { return int(text.Kind) != KindTextOther; },
                [style](TText& text, TTarget target) {
                    text.Style = style;
                    if (target == TTarget::InPlace) text.UpdateForPrinter();
                });
}

int TTextControlBar::ReadSize() const {
    // The size the box shows: a size typed over it leaves the entry chosen before selected.
    const int index = SizeList->GetSelIndex();
    std::string text = SizeList->GetText();
    if (text.empty() && index >= 0) text = SizeList->GetString(index);
    text = text.substr(0, MaxSizeText);
    // The leading decimal number, as atol reads it; a size that is not positive or does
    // not fit a size in tenths of a point counts as none.
    const long long points = std::strtoll(text.c_str(), nullptr, 10);
    // "12" gives 120, "10.5" gives 100 because reading stops at the point, and "abc" gives 0. The
    // upper bound keeps points * 10 within an int.
    return points > 0 && points <= INT32_MAX / 10 ? int(points * 10) : 0;
}

TLabel* TTextControlBar::FontCommandLabel() {
    // The guard is used up by the first call it turns away. A null result, also given without a
    // view, a label or a printer name, means the command must do nothing.
    if (ReentryGuard) {
        ReentryGuard = false;
        return nullptr;
    }
    TLabel* label = CurrentView ? CurrentView->GetLabel() : nullptr;
    return label && !label->GetPrinter().GetSetup().GetDeviceName().empty() ? label : nullptr;
}

void TTextControlBar::CmFontSize() {
    TLabel* label = FontCommandLabel();
    if (!label) return;
    if (SizeList->GetSelIndex() < 0 && SizeList->GetText().empty()) return;
    const int size = ReadSize();
    if (size == 0) {
        SizeList->SetSelIndex(-1);
        return;
    }
    ApplyChange(true, [](const TText& text) {
        auto* paragraph = dynamic_cast<const TParagraph*>(&text);
        return !paragraph || !paragraph->BestFit;
    }, [size](TText& text, TTarget target) {
        text.PtSizeY = size;
        // The defaults need only the number: this text is a temporary that ApplyChange writes out
        // and drops.
        if (target == TTarget::Defaults) return;
        if (target == TTarget::InPlace) {
            text.UpdateContents();
            text.MatchFontSize(false);
            text.UpdateForPrinter();
            return;
        }
        text.PtSizeX = 0;
        if (int(text.Kind) == KindParagraph)
            text.ApplyScaleFactor = true;
        else
            text.ScaleFactor = 100;
        if (text.IsVordFont) text.UpdateContents();
        text.MatchFontSize(false);
    });
}

void TTextControlBar::CmFontName() {
    TLabel* label = FontCommandLabel();
    if (!label) return;
    LOGFONT wanted;
    wanted.lfCharSet = DEFAULT_CHARSET;
    if (GetSelectedFont(wanted) < 0) return;
    const std::string face = faceOf(wanted);
    // ReadSize is evaluated before the call empties the list, so the size shown so far becomes the
    // wish for the new face.
    FillSizeList(*label, face.c_str(), ReadSize(), nullptr);

    // The list entry gives only a face and a character set; a second enumeration finds the full
    // LOGFONT for them. When none is found, no text changes.
    TFontEnumer finder(nullptr, true);
    platform::EnumFontFamiliesEx(wanted, FontFamilyEnumer, reinterpret_cast<intptr_t>(&finder),
                                 label->GetVisor().GetDeviceFonts());
    if (!finder.Found) return;
    const LOGFONT found = finder.FoundFont;
    ApplyChange(true, [](const TText&) { return true; }, [this, found, face, label](TText& text, TTarget target) {
        const LOGFONT old = text.LogFont;
        // The found font replaces every field, so the text's own weight, slant and underline are
        // put back. Further down the face is set again, so that the text holds the name chosen in
        // the list whatever name the found font has.
        text.LogFont = found;
        text.LogFont.lfWeight = old.lfWeight;
        text.LogFont.lfItalic = old.lfItalic;
        text.LogFont.lfUnderline = old.lfUnderline;
        if (target == TTarget::Defaults) return;
        setFace(text.LogFont, face);
        if (auto* paragraph = dynamic_cast<TParagraph*>(&text); paragraph && target == TTarget::Selected)
            paragraph->RefitNeeded = true;
        text.UpdateContents();
        text.MatchFontSize(false);
        CheckContent(text, *label);
        // Run a second time because CheckContent may have shortened or replaced the contents.
        text.MatchFontSize(false);
        if (target == TTarget::InPlace) text.UpdateForPrinter();
    });
}

void TTextControlBar::CheckContent(TText& text, TLabel& label) {
    const TFormat* format = text.Format;
    // Takes out of the contents what the text's format refuses, after a font change. A text
    // without a format, or with a variable, is left alone.
    if (!format || text.Var) return;
    // The whole content is filtered; line breaks survive, except those that would
    // start a line after something was dropped.
    std::string kept;
    bool dropped = false;
    int onLine = 0;
    for (const char c : text.Contents) {
        // With X refused, "X\r\nAB" becomes "AB": nothing is left on the first line, so its break
        // goes too. "AB\r\nX" keeps its break, because onLine was 2 when it came. While nothing
        // has been dropped, empty lines stay.
        if (isLineBreak(c) && onLine == 0 && dropped) continue;
        if (!format->IsTextAllowed(std::string(1, c), nullptr) && !isLineBreak(c)) {
            dropped = true;
            continue;
        }
        kept += c;
        onLine = c == '\n' ? 0 : onLine + 1;
    }
    if (!dropped) return;
    // True for an empty string as well; the text then gets one character from the format, so that
    // it is not left empty or with bare line breaks.
    if (std::all_of(kept.begin(), kept.end(), isLineBreak)) kept = std::string(1, char(format->GetOneChar()));
    // Not through SetValue: it would refuse the line breaks that the check keeps.
    text.ValueChanged = true;
    text.Contents = kept;
    text.UpdateForPrinter();
    // The message box takes the focus from the list, and that FocusOut would start the font
    // command again in the middle of this one.
    ReentryGuard = true;
    ShowMessageById(label.GetWindow() ? label.GetWindow()->GetWidget() : nullptr, CharactersRemovedMessage);
    ReentryGuard = false;
}

// ---------------------------------------------------------------- the lists' events

bool TTextControlBar::eventFilter(QObject* watched, QEvent* event) {
    // The keys reach the list's edit field through the list, which holds the focus.
    const bool sizeKey = watched == SizeList || watched == SizeList->lineEdit();
    if (sizeKey && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Returning true for both press and release keeps Tab from moving the focus and Enter from
        // reaching the combo box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            SizeEditProc(event);
            return true;
        }
    }
    // Leaving a list applies what it shows. A pop-up taking the focus, such as the list's own
    // drop-down, does not count as leaving and applies nothing.
    if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == NameList) CmFontName();
        if (watched == SizeList) CmFontSize();
    }
    return TVordControlBar::eventFilter(watched, event);
}

void TTextControlBar::SizeEditProc(QEvent* event) {
    // The key is swallowed; its release applies the size once the key is handled.
    if (event->type() == QEvent::KeyRelease) QMetaObject::invokeMethod(this, [this] { CmFontSize(); }, Qt::QueuedConnection);
}
