#pragma once
// The font chooser of the text dialog: the faces of the label's printer (its own
// driver's fonts included), each in the scripts it covers, with style and size.
// Only a listed face can be chosen.
#include "platform/TDialog.h"
#include "platform/gdi.h"

#include <string>
#include <vector>

class TComboBox;
class TLabel;
class TListBox;

class TPrinterFontDialog : public TDialog {
    Q_OBJECT

public:
    static constexpr const char* TemplateName = "PRINTERFONT";
    static constexpr int FaceListId = 1136, StyleListId = 1137, SizeListId = 1138, ScriptListId = 1140;
    static constexpr int StyleTexts = 8110;  // + 0 regular, 1 italic, 2 bold, 3 bold italic

    // `font` and `pointSize` (tenths of a point) are shown first.
    TPrinterFontDialog(TWindow* parent, TLabel& label, const LOGFONT& font, int pointSize, const TModule* module);

    void SetupWindow() override;
    bool CanClose() override;

    const LOGFONT& GetFont() const { return font_; }
    int GetPointSize() const { return pointSize_; }
    // Whether OK came with another face, style, script or size than the chooser showed
    // first; without one, the font and the size stay as they were given.
    bool IsChanged() const { return changed_; }

private:
    struct Face {
        std::string Name;
        std::vector<int> CharSets;
        int FontType = 0;
    };
    void ReadFaces();
    void ListShownFace();
    void FaceChosen();
    int ChosenFace() const;
    // What the lists show: the face, style and script chosen and the size's text.
    struct TChoice {
        int Face = -1, Style = -1, Script = -1;
        std::string Size;
        bool operator==(const TChoice&) const = default;
    };
    TChoice Shown() const;

    TLabel& label_;
    LOGFONT font_;
    int pointSize_;
    std::vector<Face> faces_;
    TListBox* faceList_;
    TComboBox* styleList_;
    TComboBox* sizeList_;
    TComboBox* scriptList_;
    TChoice first_;
    bool changed_ = false;
};
