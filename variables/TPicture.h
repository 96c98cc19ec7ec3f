#pragma once
// The mask through which a variable's value is entered, stored, stepped and
// printed. The base class (type 0) takes any text and changes nothing; the
// subclasses read and write dates, times, numbers, money, list items and binary
// codes through the international settings.
#include <QDateTime>

#include <array>
#include <memory>
#include <string>
#include <vector>

class TIO;
class TLabelContext;
class TValidator;
struct TVarStep;

class TPicture {
public:
    enum Type { Plain = 0, Date = 1, Time = 2, Number = 3, Money = 4, List = 5, Binary = 6 };
    static constexpr std::array<int, 7> Types = {Plain, Date, Time, Number, Money, List, Binary};
    // Results of the operations that a picture type may leave to its caller.
    static constexpr int NotHandled = -2;

    TPicture();
    virtual ~TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    // A new picture of the type; an unknown type gives a plain picture.
    static std::unique_ptr<TPicture> Create(int type);
    // A new picture of this one's type with its text, AutoFill and money settings.
    std::unique_ptr<TPicture> Clone() const;

    int GetType() const { return type_; }
    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    bool AutoFill = false;
    bool IsParsed() const { return parsed_; }

    virtual void ResetCache();
    // The slot of SaveState and RestoreState that keeps a date's or time's parts while
    // the value is stepped only to print its next step.
    static constexpr int AsideSlot = -1;
    virtual void AllocHistory(int labels);
    virtual void SaveState(int index);
    virtual void RestoreState(int index);
    virtual bool IsValidText(const std::string& value) const;
    // May upper-case `picture` in place, as the date and time tests do.
    virtual bool IsValidPicture(std::string& picture, bool strict) const;
    // NotHandled when the picture has no sample of its own.
    virtual int GetSampleText(std::string& out);
    // 1, 0 or -1; NotHandled when the picture does not compare values.
    virtual int Compare(const std::string& a, const std::string& b);
    // Steps the value by the step block in the direction of incrementType (1 or 3 up,
    // 2 down, else no move); 0 when done, NotHandled when the caller steps it.
    virtual int Step(std::string& value, const TVarStep& step, int incrementType);
    // Writes a clock reading in the picture's form; NotHandled when it has none.
    virtual int SetFromClock(std::string& out, const QDateTime& when);
    // Stores typed text in the picture's own form; NotHandled keeps the text.
    virtual int ParseInput(const std::string& text, std::string& out);
    // The text as ParseInput would store it, leaving the parsed parts alone;
    // NotHandled when the picture keeps texts as they come.
    virtual int StoredForm(const std::string& text, std::string& out) const;
    // The stored value (in the input picture's form) as this picture writes it.
    virtual int Format(const std::string& value, std::string& out, TPicture* input);
    // The validator for an entry field of this picture; null when it has none.
    virtual std::unique_ptr<TValidator> MakeEditValidator() const;
    // The length of the longest text the picture writes (marks, separators, sign,
    // symbol and names included); NotHandled when it keeps values as they come.
    virtual int GetMaxTextLength() const;

    // Fills `list` with the picture texts the variable dialog offers for this type;
    // returns the number of predefined pictures looked at.
    int FillPictureList(std::vector<std::string>& list, bool printerClock, const TLabelContext* label,
                        bool withOutputOnly) const;

    // The text and AutoFill (the variable has read the type and made the picture);
    // in the profile form the money keys of a non-money picture are skipped.
    virtual bool Read(TIO& io);
    // The type, the text and AutoFill, then the money fields as for Read.
    virtual bool Write(TIO& io);

protected:
    explicit TPicture(int type);
    // Copies what Clone carries beyond the text and AutoFill.
    virtual void CopySettingsFrom(const TPicture& other);

    // Whether the parsed parts stand for this very text: they were read from it or
    // written as it. Only then may they replace it, with what it does not show (the
    // seconds under HH:mm, the century under YY). ResetCache leaves this alone, so that
    // a value keeps what it was given through every run and sheet.
    bool HoldsValue(const std::string& value) const { return !partsText_.empty() && value == partsText_; }
    // The history of the three parts of a date or time, one slot a label position and
    // one more: each slot keeps the parts with the text they stand for.
    void AllocPartsHistory(int labels);
    void SaveParts(int index, int a, int b, int c);
    void RestoreParts(int index, int& a, int& b, int& c);

    std::string text_;
    int type_;
    bool parsed_ = false;
    std::string partsText_;

private:
    struct TPartsState {
        std::array<int, 3> parts{};
        bool parsed = false;
        std::string text;
    };
    TPartsState* PartsSlot(int index);

    std::vector<TPartsState> partsHistory_;
    TPartsState aside_;
};
