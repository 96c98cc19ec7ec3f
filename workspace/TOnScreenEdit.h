#pragma once
// The in-place text editor: typing straight into a text or paragraph object on the
// label view. Mode 0 edits a design (the object leaves the label for the time of the
// edit, one undo step covers it); mode 1 takes a prompted variable's value on the
// label, checking every character against the variable. The editor draws no text:
// the object lays itself out again after every change and the view repaints it. The
// caret is drawn over the view, turned and slanted with the text.
#include "TLine.h"
#include "label/TInPlaceEditor.h"
#include "label/TLabel.h"

#include <QPointer>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QTimer;
class QWidget;
class TText;

class TOnScreenEdit : public TInPlaceEditor {
public:
    // States, and what HandleKey returns.
    static constexpr int Cancelled = 0, Editing = 1, Finished = 2, NextField = 3, PreviousField = 4,
                         EndOfPrompting = 5;
    static constexpr int MaxLines = 100;
    // A content longer than this takes no more characters.
    static constexpr size_t MaxContents = 2046;

    // `newParagraph`: a paragraph just drawn, whose edit the label finishes
    // (TLabel::FinishNewParagraph): kept with one insert step, or removed when left empty.
    TOnScreenEdit(TLabel* label, TText* object, int mode, TLine::TLeadByteTest isLeadByte = nullptr,
                  bool newParagraph = false);
    // The label view's editor factory: an editor on a text or paragraph, none on any
    // other object.
    static std::unique_ptr<TInPlaceEditor> Make(TLabel& label, TObject& object, int mode, bool isNew);
    ~TOnScreenEdit() override;
    TOnScreenEdit(const TOnScreenEdit&) = delete;
    TOnScreenEdit& operator=(const TOnScreenEdit&) = delete;

    // TInPlaceEditor.
    TObject* GetObject() const override;
    int GetMode() const override { return Mode; }
    void HideCursor() override;
    void ShowCursor() override;
    int GetState() const override { return State; }
    void SetState(int state) override { State = state; }
    void RefreshLines() override;
    int SetCaretFromPoint(const TPoint& labelPoint) override;
    // Qt's key codes and modifiers; with `character`, a typed Unicode character, which
    // is taken in the object's character set or refused.
    int HandleKey(int key, unsigned modifiers, bool character) override;
    void SyncFromText() override;

    TText* GetText() const { return Object; }
    // A byte (or a double-byte character as lead * 256 + trail, or 13 for a line break)
    // inserted at the caret; the key handling uses it for every typed character.
    void InsertChar(unsigned ch);
    // The character after the caret (or the line break) removed.
    void DeleteChar();

    int GetCaretLine() const { return CaretLine; }
    int GetCaretColumn() const { return CaretColumn; }
    void SetCaret(int line, int column);
    int GetLineCount() const { return int(Lines.size()); }
    const TLine& GetLine(int i) const { return *Lines[size_t(i)]; }
    // The top end of the caret in label units, and which corner of the caret it is.
    TPoint GetCaretOrigin(int& anchor) const;
    // The caret's size and place in the view, window pixels; empty without a caret.
    TRect GetCaretRect() const;

private:
    void BuildLines();
    void DeleteLines() { Lines.clear(); }
    int GetQuadrant() const;
    void GetSlant(double& c, double& s) const;
    TPoint CaretOriginAt(int line, int column, int& anchor) const;
    void CreateCursor();
    void DestroyCursor();
    void UpdateCursorPos();
    // Scrolls the view toward the object when the caret left the client area.
    void ScrollIntoView(const TPoint& caret);
    // The object's area on the view, window pixels, 6 pixels more all round.
    TRect WindowArea() const;
    void InvalidateWindowRect(const TRect& area) const;
    // The offset of the caret in the contents.
    size_t CaretOffset() const;
    // Takes a changed contents: the object lays itself out, the old and new areas are
    // repainted, the lines are read again. False when the object refuses it, which
    // leaves the object as it was.
    bool ApplyContents(const std::string& contents);
    // The prompted variable's checks on a new contents, which it may wrap anew.
    bool PromptAccepts(unsigned ch, std::string& contents) const;
    // A typed text the prompted value refused beeps, and the status bar says why when
    // the value's format refuses a character of it.
    void TellRefused(const std::string& typed) const;
    bool IsSingleLinePrompt() const;
    void MoveLeft();
    void MoveRight();
    void MoveVertically(int lines);
    void Backspace();
    // The view's drawing surface and its scroll area, when the label has a view.
    QWidget* ViewSurface() const;

    TLabel* Label;
    TText* Object;
    // Its rectangle where the label's list placed it, as the edit began.
    TRect Placed;
    std::vector<std::unique_ptr<TLine>> Lines;
    int CaretColumn = 0;
    int CaretLine = 0;
    int CaretWidth = 0, CaretHeight = 0;
    int LineHeight = 0;
    int LineSpacing = 0;
    std::array<int, MaxLines> LineOffsets{};
    int State = Editing;
    int Mode;
    bool NewParagraph;
    bool OwnsPrinterDC = false;
    TLine::TLeadByteTest IsLeadByte;
    // The caret window over the view and its blinking.
    QPointer<QWidget> Caret;
    QPointer<QTimer> Blink;
};
