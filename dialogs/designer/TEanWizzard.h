#pragma once
// The EAN/UCC-128 wizard: composes the contents of an EAN/UCC-128 or SSCC barcode from
// application identifiers. Each identifier becomes an entry with a prompted variable
// (a fixed value, or a value asked at print time); the list page orders them, and the
// wizard keeps the human-readable text of the whole. It edits its TEanWizData in place.
//
// Execute gives IDOK (1) when the operator leaves with Back on the list page, FinishResult
// (6) on Finish and IDCANCEL (2) on Cancel.
#include "controls/widgets/TWizzard.h"

#include <string>
#include <utility>

class TAppID;
class TAppIDData;
class TBitmapButton;
class TEanWizData;
class TEdit;
class TExNumEdit;
class TIDListBox;
class TLabel;
class TListBox;
class TRadioButton;
class TStatic;

class TEanWizzard : public TWizzard {
    Q_OBJECT

public:
    static constexpr int FrameTemplate = 44, PageCount = 7, WizardHelpId = 65, FinishResult = 6;
    // Page indexes.
    enum { ListPage = 0, AppIdPage = 1, CheckDigitPage = 2, SourcePage = 3, ValuePage = 4, PromptPage = 5,
           MultiplierPage = 6 };
    // Controls.
    static constexpr int EntryListId = 401, AddId = 402, EditId = 403, DeleteId = 404, LeftSeparatorId = 405,
                         RightSeparatorId = 406, ResultId = 407, AppIdListId = 408, CalcCheckDigitId = 409,
                         EnterCheckDigitId = 410, FixedValueId = 411, PromptedId = 412, ValueId = 413,
                         LengthHintId = 414, UpId = 415, DownId = 416, FormatHintId = 419, MultiplierListId = 420,
                         MultiplierCaptionId = 421, NoCountingId = 304, CountUpId = 306, CountDownId = 307,
                         DigitsFormatId = 312, PromptTextId = 315, StepId = 318, RepeatId = 319,
                         CharactersFormatId = 330;
    static constexpr int UpGlyph = 605, DownGlyph = 604;
    // Messages.
    static constexpr int EmptyPromptMessage = 1200, WrongLengthMessage = 1210, NoSsccMessage = 1222,
                         GroupPendingMessage = 1223, TooManyEntriesMessage = 1224, DeleteQuestion = 6505,
                         VariableMissingMessage = 1065;

    // Starts on the list page when `data` has entries, else on the identifier page adding one.
    TEanWizzard(TWindow* parent, TLabel* label, TEanWizData* data, const TModule* bitmapModule,
                const TModule* module = nullptr);
    // Deletes an entry that was being added or edited.
    ~TEanWizzard() override;

    void SetupWindow() override;
    bool CanClose() override;
    void ChangeProperty() override;
    tagWIZTOP_CONTROL GetV3Controls(int page) override;
    int GetNextPage(int page) override;
    bool CanFinish() override;
    bool HasNextPage() override;
    bool HasPrevPage() override;
    void NextClicked() override;
    // On the list page: ends with IDOK.
    void PrevClicked() override;
    void FinishClicked() override;

    // The list page.
    void EntrySelected();
    void AddEntry();
    void EditEntry();
    void DeleteEntry();
    void MoveUp();
    void MoveDown();
    void SeparatorChanged();
    // The entry pages.
    void AppIdSelected();
    void LoadEntry();
    void StoreEntry();
    void UpdateHints();
    void MultiplierChanged();
    void CountingChanged();
    // Drops the entry being added or edited; with none, ends the wizard with IDCANCEL.
    void CancelEntry();
    // The human-readable text and the sample data from the entries.
    void ComposeData();

    TEanWizData& Data() const { return *data_; }
    // The entry being added or edited, or on the list page the selected one.
    TAppIDData* GetCurrent() const { return Current; }
    bool IsAdding() const { return Adding; }
    bool IsEditing() const { return Editing; }
    const TAppID* GetGroupHead() const { return GroupHead; }
    // The wizard's base caption (text 1212).
    const std::string& GetBaseCaption() const { return Caption; }

protected:
    TLabel* Label;
    std::string Caption;
    TAppIDData* Current = nullptr;
    bool Adding = false;
    bool Editing = false;
    const TAppID* GroupHead = nullptr;
    size_t GroupMember = 0;
    bool AutoAdvance = false;
    bool Tracking = false;

private:
    // The identifier of the current entry; null when the global list does not hold it.
    const TAppID* CurrentIdentifier() const;
    // The data length the entry's identifier asks for, one less when the check digit is computed.
    int RequiredLength(const TAppID& identifier) const;
    // Text 1208 for the identifier and length n.
    std::string LengthText(const TAppID& identifier, int n) const;
    void FillAppIdList();
    void FillMultiplierList(const TAppID* identifier);
    // Starts adding the group's next member, or ends the group.
    void AddNextGroupMember();
    // Drops the pending entry when the list page is reached without a commit.
    void DropPendingEntry();
    // Removes entry `index` and its list line.
    void RemoveEntry(int index);
    // Moves entry and line `from` to `to`, the lines between shifting by one.
    void MoveEntry(int from, int to);
    // The first and last index of the group of entries that `index` belongs to (itself alone when no member).
    std::pair<int, int> GroupSpan(int index) const;
    bool SameGroup(int a, int b) const;
    bool RefuseNewEntry();
    // The first entry without a variable is selected and named with 1065; false then.
    bool RefuseEntryWithoutVariable();
    void SetListSelection(TListBox* list, int index);

    TEanWizData* data_;
    TIDListBox* entries_;
    TEdit* leftSeparator_;
    TEdit* rightSeparator_;
    TEdit* result_;
    TListBox* appIds_;
    TRadioButton* calcCheckDigit_;
    TRadioButton* enterCheckDigit_;
    TRadioButton* fixedValue_;
    TRadioButton* prompted_;
    TEdit* value_;
    TStatic* lengthHint_;
    TStatic* formatHint_;
    TEdit* prompt_;
    TRadioButton* digitsFormat_;
    TRadioButton* charactersFormat_;
    TRadioButton* noCounting_;
    TRadioButton* countUp_;
    TRadioButton* countDown_;
    TExNumEdit* step_;
    TExNumEdit* repeat_;
    TListBox* multipliers_;
    TStatic* multiplierCaption_;
    TBitmapButton* up_;
    TBitmapButton* down_;
};
