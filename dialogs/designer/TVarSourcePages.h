#pragma once
// The pages the text and barcode property dialogs share: page 0 is the dialog's own
// general page; pages 1 to 6 choose where the object's value comes from (a prompted
// value, a counter, the date or time, a database field, or a join of other objects).
// On OK the old variable goes, and the variables and functions the choice needs are
// made, linked to the object and to the label's concatenations. While the kind stays
// the same, OK writes into the object's variable (and its join or conversion) only what
// was changed on the pages: its id, name and everything the pages do not show stay, so
// that job files that name it still reach it. A new variable is made only for another
// kind, and before the old one goes: the kind's defaults, then every value of the pages
// through the same road that changes one in place. Cancel leaves the label as it was:
// what the pages prepare (fixed-value variables for other objects, widths of database
// fields) waits for OK.
//
// A dialog deriving from it gives its own general page, calls ChooseFirstPage before
// and RebuildHistory after TWizzard::SetupWindow, then FillPages (and RememberShownPages
// again when its own set-up changes the pages); its CanClose checks its own fields, then
// CheckSource, ConvertConcatenationsToNames, and ApplySource.
#include "dialogs/designer/TObjectWizard.h"
#include "variables/TConcOperator.h"
#include "variables/TVarDialogXfer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TConcOperator;
class TEdit;
class TEuroOperator;
class TExNumEdit;
class TExactComboBox;
class TLabel;
class TListBox;
class TObject;
class TPromptVar;
class TRadioButton;
class TSeekOperator;
class TStatic;
class TTrComboBox;
class TBitmapButton;
class TVar;
class TVordEdit;
struct TDialogPages;

class TVarSourcePages : public TObjectWizard {
    Q_OBJECT

public:
    enum PageIndex { GeneralPage = 0, KindPage = 1, PromptPage = 2, CounterPage = 3, DateTimePage = 4,
                     DatabasePage = 5, LinkedPage = 6 };
    // Controls of the pages.
    static constexpr int FixedId = 325, VariableId = 317;
    static constexpr int PromptKindId = 311, CounterKindId = 313, DateKindId = 305, TimeKindId = 301,
                         DatabaseKindId = 344, LinkedKindId = 7350;
    static constexpr int TodayId = 328, NowId = 329;
    static constexpr int PromptTextId = 315, PromptLengthId = 321, AnyFormatId = 310, NumericFormatId = 312,
                         Ean128FormatId = 330, CurrencyId = 337, SourceCurrencyId = 338, TargetCurrencyId = 339,
                         RoundingId = 340;
    static constexpr int StartValueId = 314, CounterLengthId = 320, AskStartId = 302, CounterPromptId = 303,
                         IncrementId = 306, DecrementId = 307, StepId = 308, RepeatId = 309, LimitedId = 335,
                         EndValueId = 336, CounterSampleId = 326;
    static constexpr int PictureId = 316, DaysId = 322, MonthsId = 331, YearsId = 332, DateSampleId = 327;
    static constexpr int OffsetCaptionIds[4] = {323, 324, 333, 334};
    static constexpr int FieldId = 346, FieldLengthId = 348, DatabaseButtonId = 347;
    static constexpr int PartsId = 7353, LinkableId = 7352, AddPartId = 7354, RemovePartId = 7355, PartUpId = 7356,
                         PartDownId = 7357, NoSeparatorId = 101, NewLineSeparatorId = 7362, OwnSeparatorId = 7363,
                         SeparatorTextId = 7358;
    // Messages.
    static constexpr int NoContentsMessage = 1010, NoPromptMessage = 1200, NoStartMessage = 1201,
                         NoPictureMessage = 1202, NoEndMessage = 1258, NoFieldMessage = 1274, NoPartsMessage = 1292;
    static constexpr int NameUsedMessage = 1291, NoNameMessage = 1293;
    static constexpr int MaxLength = 255;
    // The own separator takes what a join holds.
    static constexpr int MaxSeparator = int(TConcOperator::SeparatorSize) - 1;

    TVarSourcePages(TWindow* parent, TLabel& label, TObject& object, bool withVariable, const TDialogPages& pages,
                    const TModule* bitmapModule, const TModule* module);
    ~TVarSourcePages() override;

    int GetNextPage(int page) override;
    bool HasNextPage() override;
    bool CanFinish() override { return true; }
    tagWIZTOP_CONTROL GetV3Controls(int page) override;
    void ChangeProperty() override;
    int GetHelpTopic() override;

    bool IsLinkedMode() const { return conc_ != nullptr; }
    bool IsCurrencyMode() const { return euro_ != nullptr; }
    bool IsComputedElsewhere() const { return computedElsewhere_; }

protected:
    // What each dialog gives the pages.
    // The fixed contents typed on the general page.
    virtual std::string GetContents() const = 0;
    // The general page's contents edit, enabled while the contents are fixed.
    virtual TVordEdit* GetContentsEdit() const = 0;
    // The text dialog's ways: currency conversions and results computed elsewhere,
    // the kind page in the Back path of a new object with a variable, a counter's
    // prompt taken unasked, the time sample 12 hours on. The barcode dialog answers
    // false: the kind page in the Back path of an object opened without a variable.
    virtual bool IsTextDialog() const = 0;
    // A further check of a counter's start value, after 1258 (the barcode's encodability).
    virtual bool CheckStartValue() { return true; }
    // The dialog's own part of applying, after the old variable went and the new one
    // (if any) was shown, before the fixed-value variable is brought in line.
    virtual void ApplyOwnSource() {}
    // True when the object's value stays with what the dialog itself made before and
    // nothing of it was changed: applying leaves the object's variables alone.
    virtual bool KeepsOwnSource() const { return false; }

    // Algorithm steps the dialogs call.
    int ChooseFirstPage();
    void RebuildHistory();
    void FillPages();
    // Every enabling and sample rule of the pages, once.
    void RunPageRules();
    // The object's new name: given, and no other object's; false after showing 1293 or 1291.
    bool CheckName(const std::string& name);
    // The checks of the source; false after showing the first refusal on its page.
    bool CheckSource();
    // Before the object changes: the label's concatenations that read the object hold object
    // names, unless the object keeps `newName` and the variables it shows.
    void ConvertConcatenationsToNames(const std::string& newName);
    // What the pages show now is what OK compares with: the dialog's own set-up is no change.
    void RememberShownPages();
    // Brings the object's variable to what the pages chose; `oldName` is the name before OK.
    void ApplySource(const std::string& oldName);
    // Makes the control's page current, focuses it and shows the message; false.
    bool Refuse(QWidget* control, int message);
    bool IsVariableChosen() const;
    // The variable OK would make for the chosen kind, outside the label, for checks
    // before anything changes; null when the pages choose none.
    std::unique_ptr<TVar> MakeTrialVariable();
    // The counter's start value as typed.
    std::string GetStartValue() const;
    // Keeps the start value and the contents to a symbology's data length; with a fixed
    // length both length fields take it and lock; digits only lock the prompt to format 1.
    void LimitToDataLength(int dataLength, bool fixedLength, bool digitsOnly);

    TLabel& label_;
    TObject& object_;
    bool withVariable_;
    const TModule* bitmapModule_;
    int firstPage_ = GeneralPage;
    bool computedElsewhere_ = false;
    TRadioButton* fixed_;
    TRadioButton* variable_;

private:
    enum class Kind { None, Prompt, Counter, Date, Time, Database, Linked };
    struct PendingFixedVar {
        TObject* Object;
        std::unique_ptr<TPromptVar> Var;
    };
    // Everything the pages let a person change about the source.
    struct PageValues {
        Kind SourceKind = Kind::None;
        bool Variable = false;
        int Format = -1;  // the checked radio of 310, 312, 330, 337
        std::string PromptText, StartValue, CounterPrompt, EndValue, Picture, Field, Separator;
        int PromptLength = 0, CounterLength = 0, Step = 0, Repeat = 0, FieldLength = 0, SeparatorKind = 0;
        bool AskStart = false, Down = false, Limited = false;
        int Offsets[3] = {0, 0, 0};
        std::vector<uint32_t> Parts;
        std::string SourceCurrency, TargetCurrency;
        int Rounding = 0;

        bool operator==(const PageValues&) const = default;
    };
    PageValues ReadPageValues() const;
    // The same kind as the pages showed, of a variable the object has: it is changed in place.
    bool KeepsKind(const PageValues& now) const;
    // A prompted value converted into another currency (text dialog).
    bool IsCurrency(const PageValues& pages) const;
    void ChangeInPlace(const PageValues& now);
    // Makes the variable of the chosen kind, then the old one goes.
    void MakeSource(const PageValues& now);
    // The one road from the pages into a variable: with `was` the values changed since
    // (a change in place), without it every value (a variable new from its defaults).
    void TakePages(TVar& var, const PageValues& now, const PageValues* was);
    void TakePrompt(TVar& var, const PageValues& now, const PageValues* was);
    void TakeCounter(TVar& var, const PageValues& now, const PageValues* was);
    void TakeClock(TVar& var, const PageValues& now, const PageValues* was);
    // The conversion's currencies and rounding, and the lengths and pictures of its
    // amount and of its `result`.
    void TakeCurrency(TVar& result, const PageValues& now, const PageValues* was);
    // The join's parts, or its separator alone when only that changed.
    void TakeJoin(const PageValues& now, const PageValues* was);
    // Sets the join's parts (one a list entry) and separator from the linked page.
    void TakeParts(TConcOperator& conc);
    std::string ChosenSeparator() const;

    void MakeControls();
    void Handlers();
    Kind CheckedKind() const;
    void CheckKind(Kind kind);
    void ResetPages();
    void FillLinkableList();
    void FillFromVariable();
    void FillFromPrompt(const TVarDialogXfer& xfer, bool counter);
    void FillFromClock(const TVarDialogXfer& xfer);
    // The picture list and its choice, as the record offers the output picture.
    void ShowPictureList(const TVarDialogXfer& xfer, Kind kind);
    // The list's entry of that text, else the text typed.
    void ChoosePicture(const std::string& text);
    void FillLinkedList();
    void KindChanged();
    void CounterLengthChanged();
    void UpdateCounterSample();
    void UpdateDateSamples();
    void UpdateCurrencyControls();
    void UpdateOwnSeparator();
    void FillFieldList();
    void FieldChosen();
    void FieldLengthChanged();
    void EditDatabase();
    void UpdatePartButtons();
    void UpdateAddButton();
    void AddPart();
    void RemovePart();
    void MovePart(int by);
    // A variable shown on the pages by id: the label's, or one prepared for an object.
    TVar* FindPageVar(int id) const;
    int NextVarId() const;
    int NextFunctionId() const;
    std::string PictureText() const;
    void FillPictureList(int type);

    void RemoveOldVariable();
    // A new prompted value, counter, date or time with the kind's defaults; null for another kind.
    std::unique_ptr<TVar> MakeDefaults(Kind kind) const;
    // The new variable of the chosen kind, outside the label, with the pages' values; a
    // join's output before its function has computed it; null for a database field,
    // which is taken, not made.
    std::unique_ptr<TVar> MakeVariable(const PageValues& now);
    // The chosen field's variable with the length of the page and one more use.
    TVar* TakeDatabaseField();
    // The chosen database field's variable, or null.
    TVar* ChosenFieldVar() const;
    // A function's output (a join's, a conversion's), named `name` and `number` (its own
    // id when -1), an amount of money with number pictures when `money`.
    std::unique_ptr<TVar> MakeResult(int length, const char* name, int number, bool money) const;
    TVar* MakeConcatenation(std::unique_ptr<TVar> output);
    TVar* MakeCurrencyConversion(TVar* prompt, std::unique_ptr<TVar> result);
    void ShowNewVariable(TVar* var, bool concatenationMade);
    // The variable's designer text into the object and every other object showing it.
    void ShowVariable(TVar* var);
    void UpdateFixedValueVar(const std::string& oldName);
    void ApplyPendingFixedVars();
    void ApplyPendingWidths();
    void ReevaluateFunctions();

    TRadioButton* kinds_[6];
    TEdit* promptText_;
    TExNumEdit* promptLength_;
    TRadioButton* formats_[4];
    TComboBox* sourceCurrency_;
    TComboBox* targetCurrency_;
    TComboBox* rounding_;
    TEdit* startValue_;
    TExNumEdit* counterLength_;
    TCheckBox* askStart_;
    TEdit* counterPrompt_;
    TRadioButton* increment_;
    TRadioButton* decrement_;
    TExNumEdit* step_;
    TExNumEdit* repeat_;
    TCheckBox* limited_;
    TEdit* endValue_;
    TEdit* counterSample_;
    TExactComboBox* picture_;
    TExNumEdit* offsets_[3];
    TEdit* dateSample_;
    TStatic* today_;
    TStatic* now_;
    TComboBox* fields_;
    TExNumEdit* fieldLength_;
    TButton* databaseButton_;
    TListBox* parts_;
    TTrComboBox* linkable_;
    TButton* addPart_;
    TButton* removePart_;
    TBitmapButton* partUp_;
    TBitmapButton* partDown_;
    TRadioButton* separators_[3];
    TEdit* separatorText_;
    // The join's separator and what its edit showed of it: an edit nobody touched keeps it.
    std::string keptSeparator_, shownSeparator_;

    // The object's variable the pages were filled from, as the variable dialog's record
    // (its own picture list comes back with its kind), and the kind they showed it as.
    TVarDialogXfer shown_;
    Kind shownKind_ = Kind::None;
    bool shownCurrency_ = false;
    PageValues shownPages_;
    std::string shownContents_;
    bool shownWithVariable_ = false;
    // The variable of another kind while it is made: the ids it takes are not free.
    std::unique_ptr<TVar> made_;

    TConcOperator* conc_ = nullptr;
    TEuroOperator* euro_ = nullptr;
    TVar* euroInput_ = nullptr;
    TSeekOperator* seek_ = nullptr;
    std::string chosenField_;
    Kind pictureKind_ = Kind::None;  // the kind the picture list was filled for
    std::map<Kind, std::string> keptPictures_;  // the picture chosen for a clock kind left
    std::vector<PendingFixedVar> pendingFixedVars_;
    std::map<std::string, int> pendingWidths_;
};
