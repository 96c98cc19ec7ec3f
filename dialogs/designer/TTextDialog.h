#pragma once
// The property dialog of a single-line text: its general page (fixed contents, font,
// inverse printing, name, not printed) and the variable source pages. OK changes the
// text in place.
#include "dialogs/designer/TVarSourcePages.h"

#include "platform/gdi.h"

class TCheckBox;
class TEdit;
class TFormat;
class TText;
class TVordEdit;

class TTextDialog : public TVarSourcePages {
    Q_OBJECT

public:
    static constexpr int ContentsId = 115, FontTextId = 111, FontButtonId = 112, InverseId = 205, NameId = 7359,
                         NotPrintedId = 7366;
    static constexpr int ContentsLimit = 4096, NameLimit = 255;
    static constexpr int CaptionText = 1205, ComputedElsewhereText = 1211;
    static constexpr int CharactersRemovedMessage = 1151;
    static constexpr int SmallestSize = 10;  // tenths of a point

    TTextDialog(TWindow* parent, TLabel& label, TText& text, bool withVariable, const TDialogPages& pages,
                const TModule* bitmapModule, const TModule* module);
    ~TTextDialog() override;

    void SetupWindow() override;
    bool CanClose() override;

    // Runs the font chooser over the label's printer fonts; a cancelled choice changes nothing.
    void ChooseFont();
    // Takes a chosen font and point size (tenths) as the chooser's OK does.
    void TakeFont(const LOGFONT& font, int pointSize);

protected:
    std::string GetContents() const override;
    TVordEdit* GetContentsEdit() const override;
    bool IsTextDialog() const override { return true; }

private:
    void ShowFontText();
    void UpdateInverse(const TText& text);
    void SetPreviewFont(const LOGFONT& font);
    void SetContentsValidator();

    TText& text_;
    TFormat* format_;
    TVordEdit* contents_;
    TEdit* fontText_;
    TCheckBox* inverse_;
    TEdit* name_;
    TCheckBox* notPrinted_;
    LOGFONT chosenFont_;
    int chosenSize_ = 0;
    bool fontChanged_ = false;
    int shownInverse_ = 0;  // the inverse box as set-up showed it
    bool freeRotation_ = false;
};
