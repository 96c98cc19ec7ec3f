#pragma once
// The designer's start-up choice when nothing was opened: a new label, a label file
// chosen in the file dialog, or one of the recently used files.
#include "controls/widgets/TWizzard.h"

#include <string>
#include <vector>

class TListBox;
class TRadioButton;

class TOpenWizard : public TWizzard {
    Q_OBJECT

public:
    static constexpr int FrameTemplate = 44, WizardHelpId = 62, CaptionText = 1213;
    static constexpr int NewLabelId = 201, RecentId = 202, RecentListId = 203, OpenFileId = 204;
    // The answers: the document manager's new-label and open commands, or the chosen recent file.
    static constexpr int ChoiceNew = 24331, ChoiceOpen = 24332, ChoiceRecent = 24350;
    static constexpr size_t MaxShownPath = 40;
    static constexpr int DefaultRecentCount = 4;

    TOpenWizard(TWindow* parent, tagCATEGORYDEF* pages, tagV3WIZSECTION* sections, int count, int* bitmapIds,
                const TModule* bitmapModule, TResId resId, const TModule* module);
    // Over its own page, header and picture.
    TOpenWizard(TWindow* parent, const TModule* bitmapModule, const TModule* module);

    void SetupWindow() override;
    bool CanClose() override;
    bool CanFinish() override { return true; }
    bool HasNextPage() override { return false; }

    // How the list shows a recent file: whole up to 40 characters, else the drive, "...",
    // the last folder and the name, in the path's own separator.
    static std::string ShortenPath(const std::string& path);

    int Choice = 0;
    std::string ChosenFile;
    std::vector<std::string> RecentFiles;

private:
    TRadioButton* newLabel_;
    TRadioButton* recent_;
    TRadioButton* openFile_;
    TListBox* list_;
};
