/*
 * Offers the printer's faces with their scripts, styles and sizes, and gives back a changed
 * LOGFONT and size. SetupWindow gathers the faces, adds the text's own face when it is missing,
 * fills the lists and keeps what they show in first_; a new face selection refills scripts and
 * sizes. CanClose compares the lists with first_ and writes font_ and pointSize_ only after a
 * difference. Rows of the face list are indexes into faces_, so the two must stay in step.
 */
#include "dialogs/designer/TPrinterFontDialog.h"

#include "services/messages.h"
#include "label/TLabel.h"
#include "workspace/TFontEnumer.h"
#include "workspace/font_sizes.h"

#include "platform/TComboBox.h"
#include "platform/TListBox.h"
#include "platform/font_enumeration.h"
#include "platform/nocase.h"
#include "platform/numbers.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int Bold = 700, Normal = 400;
constexpr int Styles = 4;

std::string FaceOf(const LOGFONT& font) {
    // A face name may fill its array without a terminator, so the length is bounded by the array.
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
}

}  // namespace

TPrinterFontDialog::TPrinterFontDialog(TWindow* parent, TLabel& label, const LOGFONT& font, int pointSize,
                                       const TModule* module)
    : TDialog(parent, TemplateName, module), label_(label), font_(font), pointSize_(pointSize) {
    faceList_ = new TListBox(this, FaceListId);
    styleList_ = new TComboBox(this, StyleListId);
    sizeList_ = new TComboBox(this, SizeListId);
    scriptList_ = new TComboBox(this, ScriptListId);
    for (TControl* control : Controls()) control->DisableTransfer();
    // The selection itself: a click on the current entry changes it without a notification.
    connect(faceList_, &QListWidget::itemSelectionChanged, this, [this] { FaceChosen(); });
}

void TPrinterFontDialog::ReadFaces() {
    TSVisor& visor = label_.GetVisor();
    TFontEnumer enumer(&visor, false);
    LOGFONT all;
    all.lfCharSet = DEFAULT_CHARSET;
    platform::EnumFontFamiliesEx(all, FontFamilyEnumer, reinterpret_cast<intptr_t>(&enumer), visor.GetDeviceFonts());
    for (size_t i = 0; i < enumer.Names.size(); ++i) {
        // Three numbers are packed here: bits 0-7 the character set, bits 8-15 the length of the
        // face name, the rest the font type. 0x00040500 gives set 0, length 5, type 4; length 0
        // takes the whole name.
        const uint32_t value = enumer.Values[i];
        const size_t faceLength = (value >> 8) & 0xFF;
        const std::string name = faceLength ? enumer.Names[i].substr(0, faceLength) : enumer.Names[i];
        auto face = std::find_if(faces_.begin(), faces_.end(), [&](const Face& f) { return f.Name == name; });
        if (face == faces_.end()) face = faces_.insert(faces_.end(), Face{name, {}, int(value >> 16)});
        face->CharSets.push_back(int(value & 0xFF));
    }
}

void TPrinterFontDialog::SetupWindow() {
    TDialog::SetupWindow();
    ReadFaces();
    // Must come before the list is filled: a face inserted into faces_ later would shift its
    // indexes against the rows.
    ListShownFace();
    for (const Face& face : faces_) faceList_->AddString(face.Name.c_str());
    for (int i = 0; i < Styles; ++i) styleList_->AddString(LoadResString(StyleTexts + i));
    const bool bold = font_.lfWeight >= Bold, italic = font_.lfItalic != 0;
    styleList_->SetSelIndex((bold ? 2 : 0) + (italic ? 1 : 0));
    const std::string face = FaceOf(font_);
    for (int i = 0; i < faceList_->GetCount(); ++i)
        if (platform::EqualNoCase(faces_[size_t(i)].Name, face)) faceList_->SetSelIndex(i);
    if (QListWidgetItem* chosen = faceList_->currentItem()) faceList_->scrollToItem(chosen);
    FaceChosen();
    // Taken after FaceChosen, which fills script and size; an earlier snapshot would make an
    // untouched dialog look changed.
    first_ = Shown();
}

TPrinterFontDialog::TChoice TPrinterFontDialog::Shown() const {
    // The size the box shows: one typed over it leaves the entry chosen before selected.
    const int sizeIndex = sizeList_->GetSelIndex();
    std::string size = sizeList_->GetText();
    if (size.empty() && sizeIndex >= 0) size = sizeList_->GetString(sizeIndex);
    return {ChosenFace(), styleList_->GetSelIndex(), scriptList_->GetSelIndex(), size};
}

// A face the printer does not list by its own name (Arial, which the system's fonts
// stand in for) is still the text's face: it is listed where it sorts, in the text's
// script, so that it is shown chosen and stays as it is unless another is chosen. The
// list is searched whole: the printer's own fonts follow the system's unsorted.
void TPrinterFontDialog::ListShownFace() {
    const std::string shown = FaceOf(font_);
    if (shown.empty()) return;
    const auto named = [&](const Face& face) { return platform::EqualNoCase(face.Name, shown); };
    if (std::any_of(faces_.begin(), faces_.end(), named)) return;
    const auto after = [&](const Face& face) { return platform::CompareNoCase(face.Name, shown) > 0; };
    faces_.insert(std::find_if(faces_.begin(), faces_.end(), after), Face{shown, {int(font_.lfCharSet)}, 0});
}

int TPrinterFontDialog::ChosenFace() const {
    const int index = faceList_->GetSelIndex();
    return index >= 0 && index < int(faces_.size()) ? index : -1;
}

// Refills scripts and sizes for the chosen face. The font's own script is chosen when the face has
// it, else the first. The size goes back to the one given, rounded to whole points (105 tenths
// show as 11), and is put in as text when the face does not list it.
void TPrinterFontDialog::FaceChosen() {
    const int index = ChosenFace();
    scriptList_->ClearList();
    sizeList_->ClearList();
    if (index < 0) return;
    const Face& face = faces_[size_t(index)];
    int chosenScript = 0;
    for (size_t i = 0; i < face.CharSets.size(); ++i) {
        const int entry = scriptList_->AddString(platform::CharSetScriptName(face.CharSets[i]));
        scriptList_->SetItemData(entry, uint32_t(face.CharSets[i]));
        if (face.CharSets[i] == font_.lfCharSet) chosenScript = int(i);
    }
    scriptList_->SetSelIndex(chosenScript);
    const TFontSizes sizes = FontSizeSteps(label_, face.Name.c_str(), nullptr);
    for (int tenths : sizes.Tenths) sizeList_->AddString(std::to_string((tenths + 5) / 10));
    const std::string shown = std::to_string((pointSize_ + 5) / 10);
    const int shownIndex = sizeList_->findText(QString::fromStdString(shown), Qt::MatchExactly);
    if (shownIndex >= 0)
        sizeList_->SetSelIndex(shownIndex);
    else
        sizeList_->SetText(shown);
}

bool TPrinterFontDialog::CanClose() {
    const TChoice choice = Shown();
    const int index = choice.Face;
    if (index < 0) return false;
    const int points = platform::ParseInt32(choice.Size);
    if (points <= 0) return false;
    changed_ = choice != first_;
    // Leaves before anything is written: the box shows whole points, so taking its 11 back would
    // turn 105 tenths into 110.
    if (!changed_) return TDialog::CanClose();
    const std::string& name = faces_[size_t(index)].Name;
    std::memset(font_.lfFaceName, 0, sizeof font_.lfFaceName);
    // At most one byte less than the array is copied over the zeros, so the name stays terminated.
    std::memcpy(font_.lfFaceName, name.data(), std::min(name.size(), sizeof font_.lfFaceName - 1));
    const int style = std::max(0, styleList_->GetSelIndex());
    font_.lfWeight = style >= 2 ? Bold : Normal;
    // Entries 1 and 3 are the italic ones, 2 and 3 the bold ones.
    font_.lfItalic = (style % 2) ? 255 : 0;
    const int script = scriptList_->GetSelIndex();
    if (script >= 0) font_.lfCharSet = uint8_t(scriptList_->GetItemData(script));
    pointSize_ = points * 10;
    return TDialog::CanClose();
}
