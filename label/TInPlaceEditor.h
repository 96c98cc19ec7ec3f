#pragma once
// What the label model uses of the in-place text editor that the workspace opens on a
// text or paragraph object; the label owns the editor while it is open.
#include "platform/geometry.h"

class TObject;

class TInPlaceEditor {
public:
    virtual ~TInPlaceEditor() = default;

    // The object being edited.
    virtual TObject* GetObject() const = 0;
    // 0 design editing, 1 typing a prompted value on the label.
    virtual int GetMode() const = 0;
    // Hides and destroys the caret; creates it again, turned with the text, and shows it.
    virtual void HideCursor() = 0;
    virtual void ShowCursor() = 0;
    // 1 while the editor works on its object.
    virtual int GetState() const = 0;
    // Keeps the edit (2) or undoes it (0) when the editor is destroyed next.
    virtual void SetState(int state) = 0;
    // Reads the object's lines again after it turned.
    virtual void RefreshLines() = 0;
    // Puts the caret at a point in label units: 1 when the point lies in the edited text.
    virtual int SetCaretFromPoint(const TPoint& labelPoint) = 0;
    // A key (Qt's key code and modifiers) or, with `character`, a typed character: 1 while
    // editing goes on, 0 Esc, 2 Ctrl+Enter, 3 Tab, 4 Shift+Tab, 5 Ctrl+End.
    virtual int HandleKey(int key, unsigned modifiers, bool character) = 0;
    // Takes the line height, spacing and line offsets from the object after its font changed.
    virtual void SyncFromText() = 0;
};
