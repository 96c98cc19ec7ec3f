#pragma once
// A named value of a label that objects show in place of fixed contents: its
// format, length, input and output pictures, padding, line rules, and how it
// changes from label to label during a print run (a counter, a lifetime, a value
// set from outside).
//
// Value operations return 0 or a message id (1021 to 1025, 1142); the details are
// on the error stack before they return. Stream failures throw TXOwl.
#include "variables/TOperator.h"
#include "variables/TVarStep.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TFormat;
class TIO;
class TLabelContext;
class TPicture;
class TValidator;
class TValidatorEdit;
struct TVarDialogXfer;

class TVar {
public:
    // Kinds (InputType).
    static constexpr int Prompted = 1;
    static constexpr int ComputerClock = 2;
    static constexpr int PrinterClock = 3;
    static constexpr int DialogValue = 4;
    static constexpr int FunctionResult = 5;
    static constexpr int FromOutside = 6;
    static constexpr int DatabaseField = 7;
    static constexpr int FunctionOnly = 8;
    static constexpr int RunModes13Only = 9;
    // The kinds a label stores; the others are kinds a run gives a variable for a while.
    static constexpr std::array<int, 6> StoredKinds = {Prompted,       ComputerClock, PrinterClock,
                                                       FunctionResult, DatabaseField, FunctionOnly};

    static constexpr size_t MaxNameLength = 12;
    static constexpr int LifetimeFollowsQuantityMark = -10;
    // The step argument of SetValueFromCommand that leaves the counter alone.
    static constexpr int KeepStep = -9999;
    static constexpr int CurrentVersion = 29;

    // Value errors.
    static constexpr int ErrorLimits = 1021;
    static constexpr int ErrorLength = 1022;
    static constexpr int ErrorFormat = 1023;
    static constexpr int ErrorEntryLimits = 1024;
    static constexpr int ErrorRequired = 1025;
    static constexpr int ErrorQueueEnded = 1142;

    explicit TVar(TLabelContext* label);
    TVar(TLabelContext* label, int id);
    // The definition of `other` (not its value, run state or functions).
    TVar(const TVar& other);
    TVar& operator=(const TVar&) = delete;
    virtual ~TVar();

    virtual bool Read(TIO& io);
    virtual bool Write(TIO& io);
    // A value from a job file's SET: 0, 1021, 1022 or 1025, or a SetText error.
    virtual int SetValueFromCommand(const std::string& value, int step, int count);
    virtual void GetDisplayText(std::string& out, bool showFixed, bool showValue);
    virtual int BeginRun(int runMode);
    virtual int ResetSaved();
    virtual int Increment(int labels, int perLabel);
    virtual int NextLifetime(int labels, int perLabel);
    virtual int GetPrintText(std::string& out);
    // The printed text without the blanks its justification pads it with (stripped of
    // blanks and cut to Length all the same): what a GS1 field of variable length
    // carries. Any other pad character stays, as the value prints with it.
    int GetPrintTextWithoutBlankPadding(std::string& out);
    virtual long double GetNumber();
    // A value from outside (SET, a prompt, a table record, the designer).
    virtual int SetText(const std::string& text);
    // A function's output: stored as its function writes it, judged by its format and
    // limits but never by its length; how it fits is for the layout checks to say.
    int SetComputedText(const std::string& text);
    // A function's number, stored in the input picture's form as SetComputedText does.
    int SetNumberText(const std::string& numberText);
    // A value from outside: a plain text or list item longer than GetEntryLength, and a
    // date, time, number or money value that its picture writes longer than that, are
    // refused with 1022, never cut.
    virtual int Validate(const std::string& text);
    virtual bool IsPadded() const;
    // Its values are written by the program (a function or the clock), never given from
    // outside: they print whole as written, and no length of its own refuses them.
    bool IsComputed() const;
    // The longest value taken from outside: what the input picture writes at most,
    // Length for plain texts and list items, five characters a code for binary values.
    int GetEntryLength() const;
    // The length of the longest text GetPrintText writes: what the pictures or the
    // variable's function write, the padding of the justification, prefix and suffix. It
    // sizes design texts and widths; it never refuses a value.
    int GetPrintLength() const;
    // The input picture stores values in a form of its own (dates, times, numbers, money).
    bool HasPictureForm() const;
    virtual void WrapLines(std::string& text) const;
    virtual bool IsEan128Data() const;
    virtual void FillDialog(TVarDialogXfer& xfer);
    // 0, or 32522 (a number does not fit its 16-bit field) with the detail on the
    // error stack; the variable is then unchanged.
    virtual int ReadDialog(TVarDialogXfer& xfer);
    // The validator for an entry field of the variable's values (never null).
    virtual std::unique_ptr<TValidator> MakeEditValidator(TValidatorEdit* edit) const;
    virtual std::string GetProperty(const std::string& name) const;

    // Use and dependencies.
    bool IsUsed(bool any) const;
    bool IsUnreferenced() const;
    TOperator* GetSourceFunction() const;
    bool DependsOn(const TVar* other) const;
    bool IsDownstreamOf(const TOperator* function) const;
    bool HasLiveFunctions() const { return false; }
    bool IsChangedElsewhere() const { return false; }

    // Page histories.
    void AllocHistory(int labels);
    void SaveValue(int index);
    void RestoreValue(int index);

    // Counters and lifetimes.
    int GetRepeatCount(int copies) const { return Count < 0 ? Count : Count * copies; }
    int GetLifetimeLabels(int factor) const { return Lifetime < 0 ? Lifetime : Lifetime * factor; }
    void SetRepeatCount(int count) { Count = count; }
    void SetLifetime(int lifetime) { Lifetime = lifetime; }
    int GetSavedLifetime() const { return savedLifetime_; }
    int GetSavedInputType() const { return savedInputType_; }
    int GetLabelCounter() const { return stepCounter_; }
    void SetLabelCounter(int counter) { stepCounter_ = counter; }
    bool IsLabelCounterZero() const { return stepCounter_ == 0; }
    int GetLifetimeCounter() const { return lifetimeCounter_; }
    int GetFullLength() const;

    // Run state the print run reads and sets.
    TLabelContext* GetLabel() const { return label_; }
    TOperators& GetFunctions() { return functions_; }
    const TOperators& GetFunctions() const { return functions_; }
    TFormat* GetFormat() const { return format_; }
    // Sets the format and FormatID (0 without a format).
    void SetFormat(TFormat* format);
    TPicture* GetInputPicture() const { return input_.get(); }
    TPicture* GetOutputPicture() const { return output_.get(); }
    void SetInputPicture(std::unique_ptr<TPicture> picture);
    void SetOutputPicture(std::unique_ptr<TPicture> picture);
    bool IsLifetimeFollowingQuantity() const { return lifetimeFollowsQuantity_; }
    void SetLifetimeFollowingQuantity(bool follows) { lifetimeFollowsQuantity_ = follows; }
    bool IsValueGiven() const { return valueGiven_; }
    void SetValueGiven(bool given) { valueGiven_ = given; }
    bool IsChanged() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    bool IsPrinterStepping() const { return printerStepsIt_; }
    void SetPrinterStepping(bool steps) { printerStepsIt_ = steps; }
    int GetLevel() const { return level_; }
    void SetLevel(int level) { level_ = level; }
    // The run keeps Length at its start and puts it back at its end.
    void KeepLength() { savedLength_ = Length; }
    void RestoreLength() { Length = savedLength_; }
    // Kind 1, or kind 6 set from outside over kind 1.
    bool IsPromptKind() const;

    std::string Value;
    std::string PreviewValue;
    int ID = -1;
    std::string Name;
    std::string Description;
    std::string Prefix;
    std::string Suffix;
    int InputType = 0;
    int Justification = 0;  // 0 none, 1 left, 2 right, 3 centred
    unsigned char PadCharacter = ' ';
    bool FixedLength = false;
    int Length = 10;
    bool Multiline = false;
    bool Wordwrap = false;
    bool BreakLines = true;
    int LineLength = 30;
    int nLines = 1;
    bool VarQuantity = false;
    unsigned char StrictChecking = 0;
    bool HasMinValue = false;
    bool HasMaxValue = false;
    std::string MinValue;
    std::string MaxValue;
    int FormatID = 0;
    int UseCount = 0;
    int Lifetime = -1;
    int Count = 1;
    TVarStep Step;
    int IncrementType = 0;  // 0 none, 1 up, 2 down, 3 print the next step only
    bool RollOver = false;
    unsigned char TraceOn = 1;
    int PromptOrder = 1000;

protected:
    // Justification of a display or print text: stripped, cut to Length (unless a
    // picture wrote it), padded (not with blanks while a text without them is made).
    std::string Justify(const std::string& text) const;
    // The value as SetText would store it: in the input picture's form.
    std::string StoredForm(const std::string& text) const;
    // 1022 with the detail on the error stack when FixedLength is not met by the value
    // as it prints (stored, then written by the output picture).
    int CheckFixedLength(const std::string& text) const;
    // 1022 with the detail (variable, value, picture) when the input picture would
    // write the value longer than GetEntryLength; for a value that the picture cannot
    // read, the date's or time's own message (1057, 1058), else 1023, with the detail
    // that the value is not in the picture's form.
    int CheckPictureLength(const std::string& text) const;
    // Format and limits: what any value must meet, however it came.
    int CheckForm(const std::string& text);
    void StoreText(const std::string& text);
    // The output picture's form of a stored value.
    std::string Formatted(const std::string& value) const;
    // The line length the line rules use: LineLength, or Length when that is not positive.
    int EffectiveLineLength() const;
    void ResetPictureCaches();
    // Keeps the state after a value from outside in the slot the next page starts from.
    void SaveForNextPage();
    // Throws TXOwl 10004 (with the detail on the error stack) when a field does not
    // fit the binary form's 16-bit integer.
    void CheckBinaryFields() const;
    // The prompt items of the dialog record, as a variable without prompt fills them.
    static void FillPromptDefaults(TVarDialogXfer& xfer);

private:
    void InitCommon();
    void ReadStep(TIO& io, int version);
    void ReadPictures(TIO& io);
    static int CheckDialogRanges(const TVarDialogXfer& xfer, int format, long long computedLength);
    void ReadDialogStep(const TVarDialogXfer& xfer, int format);
    void ReadDialogPictures(const TVarDialogXfer& xfer);
    // Steps the value character by character; true when it wrapped around at its length.
    bool StepCharacters();
    // A counter that passed its limit (its length when the limit is empty, `wrapped`
    // telling whether it did) starts again at the other limit, or at the value it was given.
    void ApplyRollOver(bool wrapped);
    void WritePlaceholders(std::string& text) const;
    // What the function whose output this is writes into it (0 for none).
    int FunctionLength() const;

    TLabelContext* label_;
    TFormat* format_ = nullptr;
    std::unique_ptr<TPicture> input_;
    std::unique_ptr<TPicture> output_;
    TOperators functions_;
    std::vector<std::string> valueHistory_;
    std::vector<int> counterHistory_;
    int savedInputType_ = 0;
    int savedLifetime_ = -1;
    bool lifetimeFollowsQuantity_ = false;
    bool valueGiven_ = false;
    bool changed_ = false;
    bool printerStepsIt_ = false;
    int lifetimeCounter_ = 0;
    int stepCounter_ = 0;
    int level_ = 0;
    int savedLength_ = 10;
    bool blankPadding_ = true;
    // The value last given (by SetText), where a counter without a limit to start from rolls over to.
    std::string startValue_;
};
