#pragma once
// A number edit: a whole number (kinds 0 and 1) or a decimal number (kinds 2 and
// 3) within an optional range, moved to and from its field as a number. A value out
// of range is not refused with a message: at the close check the edit gets the
// nearest bound and the focus.
#include "platform/TEdit.h"

class TModule;

class TNumEdit : public TEdit {
    Q_OBJECT

public:
    // A bound of -1 means no range; a text length of 0 means 255 characters.
    TNumEdit(TWindow* parent, int id, int kind, double min, double max, int decimals, unsigned textLength,
             int errorId, const TModule* module = nullptr);
    // An edit of its own at a place, multi-line when `multiline` asks.
    TNumEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, int kind, double min, double max,
             int decimals, unsigned textLength, int errorId, bool multiline, const TModule* module);

    // A new range for the live edit, each bound but -1 rounded to the decimals.
    virtual void SetRange(double min, double max);
    bool CanClose() override;
    // Makes the validator for the kind and range.
    void SetValidators();

    bool IsWholeNumber() const { return Kind == 0 || Kind == 1; }
    double GetMin() const { return Min; }
    double GetMax() const { return Max; }
    int GetDecimals() const { return Decimals; }

protected:
    // EvGetFocus: the whole text is selected, unless the focus comes back because
    // the validator refused the text.
    void focusInEvent(QFocusEvent* event) override;

    int Kind;
    double Min;
    double Max;
    int Decimals;
    int ErrorId;
    const TModule* Module;

private:
    bool refused_ = false;
};
