#pragma once
// The text bar: the fonts of the active label's printer, the size, bold, italic,
// underline and the three alignments. Its changes go to the text edited in place,
// else to the selected texts (one undo step), else to the stored defaults for new
// texts. It shows the state of what it would change, mixed values left blank or
// indeterminate.
#include "TVordControlBar.h"

#include "platform/gdi.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

class TFlatButtonGadget;
class TODComboGadget;
class TObject;
class TText;

class TTextControlBar : public TVordControlBar {
public:
    static constexpr int WindowId = 11101;
    static constexpr int CmBoldId = 301, CmItalicId = 302, NameListId = 303, SizeListId = 304, CmUnderlineId = 305,
                         CmLeftId = 306, CmCentreId = 307, CmRightId = 308;
    // The message shown when a font change removed characters the format refuses.
    static constexpr int CharactersRemovedMessage = 1151;
    static constexpr int MaxSizeText = 15;

    TTextControlBar(int id, const char* title, TControlBarFrame* frame, QWidget* parent, bool isDefault,
                    const QFont& font);
    ~TTextControlBar() override;

    bool AcceptsObjectType(int type) const override;
    int GetDockPosition() const override;
    int GetDockNeighbour() const override;
    void UpdateFromLabel(TLabel& label) override;
    void Reset() override;

    void ShowTextDefaults(TLabel& label);
    bool HasApplicableSelection(TLabel& label) const;
    void CeTextFormat(TCommandEnabler& enabler);
    void CeAlignment(TCommandEnabler& enabler);

    void FillFontList();
    // The entry of the face and character set (set 1 takes an entry of set 0); -1 none.
    int FindFont(const LOGFONT& font) const;
    // The selected (or typed) entry's face and character set into `font`; the index,
    // negative without one.
    int GetSelectedFont(LOGFONT& font) const;
    // The entry of the face name typed in the name list's edit field: the entry of that
    // text, else the face in the default character set; -1 when there is none.
    int FindTypedFont() const;
    // Sizes in tenths of a point; null `text`: a temporary matched to the printer for `face`.
    void FillSizeList(TLabel& label, const char* face, int wanted, TText* text);

    void CmFontName();
    void CmFontSize();
    void CmBold();
    void CmItalic();
    void CmUnderline();
    void CmAlignment(int id);

    TODComboGadget& GetNameList() const { return *NameList; }
    TODComboGadget& GetSizeList() const { return *SizeList; }
    TFlatButtonGadget& GetButton(int id) const;
    const TText* GetDefaultText() const { return DefaultText.get(); }

    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

protected:
    void Refill() override;
    void CloseDropDowns() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TTarget { InPlace, Selected, Defaults };
    using TChange = std::function<void(TText& text, TTarget target)>;

    // Runs a command's change on the edited text, the selected texts of `kinds` or the
    // stored defaults; `fontCommand`: the font and size commands give the focus back.
    void ApplyChange(bool fontCommand, const std::function<bool(const TText&)>& selects, const TChange& change);
    // Bold, italic and underline: the button's state into the font of what changes.
    void ApplyFontButton(int id, void (*set)(LOGFONT& font, bool down));
    // The label a font or size command works on: none when the bar moved the focus
    // itself (the guard is cleared), without a view, or on a printer without a name.
    TLabel* FontCommandLabel();
    // The size typed or chosen, in tenths of a point; 0 when none or not a size.
    int ReadSize() const;
    void ShowButtons(int bold, int italic, int underline, int alignment);
    // Removes the characters the text's format refuses after a font change.
    void CheckContent(TText& text, TLabel& label);
    // Applies a typed size once the key that ends it is handled.
    void SizeEditProc(QEvent* event);

    TODComboGadget* NameList;
    TODComboGadget* SizeList;
    std::array<TFlatButtonGadget*, 6> Buttons{};
    std::unique_ptr<TText> DefaultText;
    QString KeyboardLayout;
};
