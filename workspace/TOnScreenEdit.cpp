/*
 * Edits a text object in place on the label view, turning keys and clicks into caret moves or into
 * a new contents string that the object takes or refuses. The TLine objects point into the
 * object's contents, so insertions and deletions go through ApplyContents, which rebuilds them
 * before the caret is shown again. HandleKey and SetCaretFromPoint leave the outcome in State, and
 * the destructor reads it to keep, drop or take back the edit. Mode 0 edits the label itself
 * within an undo step; mode 1 edits at prompting, opens no step and tests typed text against the
 * variable first.
 */
#include "TOnScreenEdit.h"

#include "label/TLabel.h"
#include "label/TLabelView.h"
#include "label/TText.h"
#include "label/TUndoData.h"
#include "platform/TOutwardText.h"
#include "platform/charset.h"
#include "platform/print_dc.h"
#include "services/TVordError.h"
#include "variables/TCharSet.h"
#include "variables/TFormat.h"
#include "variables/TPicture.h"
#include "variables/TValidator.h"
#include "variables/TVar.h"
#include "variables/TVarValidator.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadiansPerDegree = 3.141592653589793 * 0.005555555555555556;
// The caret's line, window pixels wide.
constexpr int kCaretPen = 3;
// The object's area on the view reaches this far past its rectangle.
constexpr int kAreaInflate = 6;
// A multi-line variable's buffer holds this much more than its longest value, room
// for the line breaks its wrapping adds.
constexpr size_t kWrapRoom = 30;
// A break travels as the single code 13, but InsertChar stores it as the two bytes CR LF and
// DeleteChar removes such a pair as one.
constexpr unsigned kLineBreak = 13;

// The caret: a 3-pixel line across the text's lines, inverting what lies under it.
class TCaretWindow : public QWidget {
public:
    TCaretWindow(QWidget* parent, bool rising) : QWidget(parent), Rising(rising) {
        // The caret lies over the text being edited, so clicks must pass through it to the view
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // XOR with white inverts the pixels, which keeps the caret visible on light and dark
        // ground alike.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, kCaretPen, Qt::SolidLine, Qt::FlatCap));
        const int w = width() - 2, h = height() - 2;
        if (Rising)
            painter.drawLine(0, h, w, 0);
        else
            painter.drawLine(0, 0, w, h);
    }

private:
    bool Rising;
};

int Truncated(double v) { return int(v); }

}  // namespace

TOnScreenEdit::TOnScreenEdit(TLabel* label, TText* object, int mode, TLine::TLeadByteTest isLeadByte, bool newParagraph)
    : Label(label), Object(object), Placed(object->GetRect()), Mode(mode), NewParagraph(newParagraph && mode == 0),
      IsLeadByte(isLeadByte ? isLeadByte : platform::IsLeadByte) {
    // The selection's rectangle is read before DeselectAll, while there still is a selection to
    // measure, and the object is recorded before any key can change it.
    if (Mode == 0) {
        const TPoint offset = Label->GetScrollOffset();
        const TRect area = Label->GetSelectionScreenRect(true).OffsetBy(-offset.x, -offset.y);
        // A new paragraph's one undo step is its insertion, begun when it was placed and
        // recorded when the edit ends.
        if (!NewParagraph) Label->BeginUndoStep(1);
        Label->DeselectAll();
        if (!NewParagraph) Label->RecordUndo(TUndoData::Change, Object);
        if (!area.IsEmpty()) InvalidateWindowRect(area);
    }
    Object->SelectState = 4;
    // The line height, spacing and lines must be known before ShowCursor, which sizes and places
    // the caret from them.
    SyncFromText();
    // The object measures itself on the printer at every keystroke: one context serves
    // the whole edit.
    if (!Label->GetPrinterDC()) {
        const auto& setup = Label->Printer.GetSetup();
        if (std::unique_ptr<TPrintDC> dc = platform::CreatePrintDC(setup.GetDriverName(), setup.GetDeviceName(),
                                                                   setup.GetOutputName(), setup.GetDevMode())) {
            Label->SetPrinterDC(std::move(dc));
            // Set only when this edit made the context, so that the destructor leaves alone one
            // the label already had.
            OwnsPrinterDC = true;
        }
    }
    BuildLines();
    ShowCursor();
    if (TLabelView* view = Label->GetWindow()) view->InvalidateObject(Object);
}

TOnScreenEdit::~TOnScreenEdit() {
    // The lines go first: they point into the contents, which the steps below may clear or destroy
    // together with the object.
    DeleteLines();
    if (NewParagraph) {
        // Esc takes back what was typed, and an empty new paragraph goes.
        if (State == Cancelled) Object->Contents.clear();
        if (OwnsPrinterDC) Label->SetPrinterDC(nullptr);
        HideCursor();
        Label->SelectObject(Object, true);
        Label->KeepSorted(*Object, Placed);
        if (TLabelView* view = Label->GetWindow()) view->InvalidateObject(Object);
        // Read before FinishNewParagraph, after which the object may be gone; nothing below that
        // call touches it.
        const bool kept = !Object->Contents.empty();
        Label->FinishNewParagraph(*Object);
        if (kept) Label->MarkModified();
        return;
    }
    TObject* shown = Object;
    bool destroy = false;
    if (State != Cancelled) {
        if (Mode == 1) {
            Object->SelectState = 0;
        } else if (Object->Contents.empty()) {
            // The edit's one step takes the text away; undo brings it back.
            Label->RemoveObject(Object, false);
            Label->EndUndoStep();
            Label->MarkModified();
            // The object is off the label, but its deletion waits until the end because the
            // repaint below still reads it through `shown`.
            destroy = true;
        } else {
            Label->SelectObject(Object, true);
            Label->KeepSorted(*Object, Placed);
            // The step holds the text as the label checks it, inside or outside.
            Label->CheckObjects();
            Label->EndUndoStep();
            Label->MarkModified();
        }
    } else if (Mode == 1) {
        Object->SelectState = 0;
    } else {
        // The edit's step puts back the object as it was and goes with the edited one:
        // the undo ring stays as it was before the edit.
        const int32_t id = Object->ID;
        Label->SelectObject(Object, true);
        Label->KeepSorted(*Object, Placed);
        Label->CancelUndoStep();
        // Cancelling the step replaces the edited object, so the restored one is looked up by the
        // ID saved beforehand and Object is not used again. If none is found, `shown` is null and
        // the last repaint is skipped.
        shown = Label->FindObject(id);
        if (shown) {
            Label->DeselectAll();
            Label->SelectObject(shown, true);
        }
        if (TLabelView* view = Label->GetWindow()) view->Invalidate();
    }
    if (OwnsPrinterDC) Label->SetPrinterDC(nullptr);
    HideCursor();
    if (TLabelView* view = Label->GetWindow(); view && shown) {
        // The object is invalidated under state 4, as it was when the edit began, and then gets
        // back the state chosen above.
        const int state = shown->SelectState;
        shown->SelectState = 4;
        view->InvalidateObject(shown);
        shown->SelectState = state;
    }
    if (destroy) delete Object;
}

// Gives null for an object that is not a TText, so the caller must be ready for no editor. The
// null lead byte test makes the constructor fall back to the platform's, and only a paragraph can
// count as new.
std::unique_ptr<TInPlaceEditor> TOnScreenEdit::Make(TLabel& label, TObject& object, int mode, bool isNew) {
    auto* text = dynamic_cast<TText*>(&object);
    if (!text) return nullptr;
    return std::make_unique<TOnScreenEdit>(&label, text, mode, nullptr, isNew && object.Kind == TObject::KindParagraph);
}

TObject* TOnScreenEdit::GetObject() const { return Object; }

// ---------------------------------------------------------------- lines

void TOnScreenEdit::SyncFromText() {
    LineHeight = Object->GetLineHeight();
    LineSpacing = Object->SpacingY;
    RefreshLines();
}

void TOnScreenEdit::RefreshLines() {
    // Clearing the whole table keeps a line that has gone from leaving its offset to a later line
    // with the same number.
    LineOffsets.fill(0);
    for (int i = 0; i < std::min(Object->GetLineCount(), MaxLines); ++i) LineOffsets[size_t(i)] = Object->GetLine(i).Offset;
    DeleteLines();
    BuildLines();
}

// The tables hold MaxLines lines; the contents never gets more (a line break that
// would make one more is refused).
void TOnScreenEdit::BuildLines() {
    // Each line starts where the one before says the next begins. Even empty contents give one
    // line, so Lines is never empty after this and the caret has a line to stand on. The pointers
    // hold only until the contents change.
    Lines.clear();
    const char* text = Object->Contents.c_str();
    Lines.push_back(std::make_unique<TLine>(text, Object, 0, IsLeadByte));
    while (int(Lines.size()) < MaxLines) {
        const char* next = Lines.back()->GetNextLine();
        if (!next) break;
        Lines.push_back(std::make_unique<TLine>(next, Object, int(Lines.size()), IsLeadByte));
    }
    if (CaretLine >= int(Lines.size())) {
        CaretLine = int(Lines.size()) - 1;
        CaretColumn = Lines.back()->GetLength();
    }
}

size_t TOnScreenEdit::CaretOffset() const {
    const TLine& line = *Lines[size_t(CaretLine)];
    return size_t(line.GetText() - Object->Contents.c_str()) + size_t(std::min(CaretColumn, line.GetLength()));
}

void TOnScreenEdit::SetCaret(int line, int column) {
    CaretLine = std::clamp(line, 0, int(Lines.size()) - 1);
    CaretColumn = std::clamp(column, 0, Lines[size_t(CaretLine)]->GetLength());
    UpdateCursorPos();
}

// ---------------------------------------------------------------- caret geometry

int TOnScreenEdit::GetQuadrant() const {
    // Rotation has two meanings: with RotateFlag 255 it is an angle in degrees, otherwise a number
    // of quarter turns. So 200 degrees gives quadrant 2, and 3 quarter turns give 3.
    if (Object->RotateFlag != 255) return Object->Rotation & 3;
    const int degrees = Object->Rotation;
    return degrees < 90 ? 0 : degrees < 180 ? 1 : degrees < 270 ? 2 : 3;
}

// Gives the cosine and sine of the angle left over within the quadrant; 120 degrees is quadrant 1
// with a slant of 30. Quarter turns have no slant and give 1 and 0.
void TOnScreenEdit::GetSlant(double& c, double& s) const {
    c = 1;
    s = 0;
    if (Object->RotateFlag != 255) return;
    const double a = (Object->Rotation % 90) * kRadiansPerDegree;
    c = std::cos(a);
    s = std::sin(a);
}

TPoint TOnScreenEdit::GetCaretOrigin(int& anchor) const { return CaretOriginAt(CaretLine, CaretColumn, anchor); }

TPoint TOnScreenEdit::CaretOriginAt(int line, int column, int& anchor) const {
    const TLine& l = *Lines[size_t(line)];
    // u is the distance along the line, with its alignment offset, and v the distance across the
    // lines. Both are measured in the unrotated text and are turned into label coordinates below.
    const int u = l.GetX(column) + LineOffsets[size_t(line)];
    const int v = line * (LineHeight + LineSpacing);
    const TRect& r = Object->GetRect();
    const int left = r.left, top = r.top, w = r.Width(), h = r.Height();
    const int k = Object->BlockWidth;
    anchor = GetQuadrant();
    if (Object->RotateFlag != 255) {
        // Quarter turns only swap or mirror the axes. In case 1, a rectangle at (10, 20) of height
        // 100 with u = 30 and v = 12 gives (22, 89). SetCaretFromPoint holds the reverse mapping,
        // so the two must change together.
        switch (Object->Rotation & 3) {
            case 0: return TPoint(left + u, top + v);
            case 1: return TPoint(left + v, top + h - 1 - u);
            case 2: return TPoint(left + w - 1 - u, top + h - 1 - v);
            default: return TPoint(left + w - 1 - v, top + u);
        }
    }
    double c = 1, s = 0;
    GetSlant(c, s);
    int x = 0, y = 0;
    switch (anchor) {
        // The k * s term moves the start of the slanted text away from the rectangle's corner: at
        // 30 degrees, with a block 100 wide, the first line starts about 50 below the top and
        // climbs back to it at u = 100. That term is truncated before the rest is added, so
        // merging the two steps could shift the caret by one unit.
        case 0:
            x = Truncated(left + u * c + v * s);
            y = Truncated(top + k * s);
            y = Truncated(y + v * c - u * s);
            break;
        case 1:
            x = Truncated(left + k * s);
            x = Truncated(x + v * c - u * s);
            y = Truncated(top + h - 1 - u * c - v * s);
            break;
        case 2:
            x = Truncated(left + w - 1 - u * c - v * s);
            y = Truncated(top + h - 1 - k * s);
            y = Truncated(y - v * c + u * s);
            break;
        default:
            x = Truncated(left + w - 1 - k * s);
            x = Truncated(x - v * c + u * s);
            y = Truncated(top + u * c + v * s);
            break;
    }
    return TPoint(x, y);
}

QWidget* TOnScreenEdit::ViewSurface() const {
    TLabelView* view = Label->GetWindow();
    QWidget* widget = view ? view->GetWidget() : nullptr;
    // A scroll area shows its contents in the viewport, so the caret must be a child of that for
    // its coordinates to match the scrolled label.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) return area->viewport();
    return widget;
}

void TOnScreenEdit::CreateCursor() {
    double c = 1, s = 0;
    GetSlant(c, s);
    const int quadrant = GetQuadrant();
    const double d = LineHeight;
    const bool across = quadrant == 1 || quadrant == 3;
    // The caret runs across the text, so its extent depends on the quadrant: without slant, a line
    // height of 40 gives 0 x 40 in quadrants 0 and 2, and 40 x 0 in 1 and 3. The 2 pixels added
    // below keep the thin side from being empty.
    const TSize vector = across ? TSize(Truncated(d * c), Truncated(d * s)) : TSize(Truncated(d * s), Truncated(d * c));
    const TSize size = Label->GetScreenScale().LabelToDeviceSize(vector.cx, vector.cy);
    CaretWidth = size.cx + 2;
    CaretHeight = size.cy + 2;
    // The old caret goes before a new one is made, so there are never two. The size is already set
    // by then, so it is known even when there is no surface to show a caret on.
    DestroyCursor();
    QWidget* surface = ViewSurface();
    if (!surface) return;
    Caret = new TCaretWindow(surface, across);
    Caret->resize(CaretWidth, CaretHeight);
    Blink = new QTimer(Caret);
    // The flash time covers a whole cycle, shown and hidden, so the timer toggles at half of it:
    // 1000 ms gives a change every 500. At zero or less no timer runs and the caret stays on.
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0) {
        QObject::connect(Blink, &QTimer::timeout, Caret, [caret = Caret.data()] { caret->setVisible(!caret->isVisible()); });
        Blink->start(flash / 2);
    }
}

void TOnScreenEdit::DestroyCursor() {
    // The blink timer is the caret's child and goes with it. Deleting null does nothing, so this
    // may be called when there is no caret.
    delete Caret.data();
}

TRect TOnScreenEdit::GetCaretRect() const {
    if (!Caret) return TRect();
    const QRect r = Caret->geometry();
    return TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void TOnScreenEdit::ShowCursor() {
    // The caret is made afresh because an edit may have changed the line height or the view; its
    // size must be known before UpdateCursorPos places it.
    CreateCursor();
    if (Caret) Caret->show();
    UpdateCursorPos();
}

void TOnScreenEdit::HideCursor() {
    if (Caret) Caret->hide();
    DestroyCursor();
}

void TOnScreenEdit::UpdateCursorPos() {
    int anchor = 0;
    const TPoint origin = GetCaretOrigin(anchor);
    TPoint p = Label->GetScreenScale().LabelToDevicePoint(origin.x, origin.y);
    const TPoint offset = Label->GetScrollOffset();
    p = TPoint(p.x - offset.x, p.y - offset.y);
    QWidget* surface = ViewSurface();
    // A caret outside the view scrolls it once, and the point is then corrected by the change in
    // offset: at y = 520, a scroll from 300 to 340 brings it to 480. One call may not be enough to
    // bring a far caret into view.
    if (surface && !surface->rect().contains(p.x, p.y)) {
        ScrollIntoView(p);
        const TPoint moved = Label->GetScrollOffset();
        p = TPoint(p.x + offset.x - moved.x, p.y + offset.y - moved.y);
    }
    if (!Caret) return;
    // The origin is a different corner of the caret's widget in each quadrant: top left in 0,
    // bottom left in 1, bottom right in 2 and top right in 3. move() wants the top left, so the
    // size is taken off where needed.
    switch (anchor) {
        case 0: Caret->move(p.x, p.y); break;
        case 1: Caret->move(p.x, p.y - CaretHeight); break;
        case 2: Caret->move(p.x - CaretWidth, p.y - CaretHeight); break;
        default: Caret->move(p.x - CaretWidth, p.y); break;
    }
}

namespace {

// The scroll step along one axis toward `t`: at least a line, at most a page.
int ScrollStep(int t, int end, int line, int page) {
    // The step grows by one line for every 10 pixels of overshoot. With a line of 20 and a page of
    // 400, 50 pixels past the end give 100, 5 pixels give the least step of 20, and 300 pixels
    // before the start give -400 instead of -600. std::clamp requires that a line is no larger
    // than a page.
    if (t < 0) return std::clamp(line * (t / 10), -page, -line);
    if (t > end) return std::clamp(line * ((t - end) / 10), line, page);
    return 0;
}

}  // namespace

void TOnScreenEdit::ScrollIntoView(const TPoint& caret) {
    TLabelView* view = Label->GetWindow();
    auto* area = qobject_cast<QAbstractScrollArea*>(view ? view->GetWidget() : nullptr);
    if (!area) return;
    const TRect r = WindowArea().InflatedBy(-kAreaInflate, -kAreaInflate);
    const QRect client = area->viewport()->rect();
    // On an axis where the caret lies outside, the object's own edge takes its place, so the step
    // is measured from how far the object reaches past the view.
    TPoint t = caret;
    if (t.y < 0)
        t.y = r.top;
    else if (t.y > client.bottom())
        t.y = r.bottom;
    if (t.x < 0)
        t.x = r.left;
    else if (t.x > client.right())
        t.x = r.right;
    QScrollBar* vertical = area->verticalScrollBar();
    QScrollBar* horizontal = area->horizontalScrollBar();
    const int dy = ScrollStep(t.y, client.bottom(), vertical->singleStep(), vertical->pageStep());
    const int dx = ScrollStep(t.x, client.right(), horizontal->singleStep(), horizontal->pageStep());
    if (dx) horizontal->setValue(horizontal->value() + dx);
    if (dy) vertical->setValue(vertical->value() + dy);
}

TRect TOnScreenEdit::WindowArea() const {
    TRect r = Object->GetRect();
    // With a saved layout, the area also covers the starting rectangle, so that what was drawn
    // there is repainted when the object has since moved or shrunk.
    if (Object->HasSavedLayout) {
        const TRect& saved = Object->StartRect;
        r = TRect(std::min(r.left, saved.left), std::min(r.top, saved.top), std::max(r.right, saved.right),
                  std::max(r.bottom, saved.bottom));
    }
    const TRect device = Label->GetScreenScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
    const TPoint offset = Label->GetScrollOffset();
    return device.OffsetBy(-offset.x, -offset.y).InflatedBy(kAreaInflate, kAreaInflate);
}

void TOnScreenEdit::InvalidateWindowRect(const TRect& area) const {
    if (TLabelView* view = Label->GetWindow()) view->InvalidateRect(area);
}

// ---------------------------------------------------------------- the mouse

int TOnScreenEdit::SetCaretFromPoint(const TPoint& labelPoint) {
    const TRect& r = Object->GetRect();
    // A click outside the object ends the edit and leaves the caret where it was.
    if (!r.Contains(labelPoint)) {
        State = Finished;
        return Finished;
    }
    if (Object->RotateFlag == 255 && Object->Rotation % 90 != 0) {
        int anchor = 0;
        GetCaretOrigin(anchor);
        TPoint p = labelPoint;
        switch (anchor) {
            // Caret origins lie on one edge of the line, while a click usually hits its middle;
            // half the caret's size brings the point to that edge before distances are compared.
            case 0: p.y -= CaretHeight / 2; break;
            case 1: p.x -= CaretWidth / 2; break;
            case 2: p.y += CaretHeight / 2; break;
            default: p.x += CaretWidth / 2; break;
        }
        const auto distance = [&p](const TPoint& q) {
            const long long dx = q.x - p.x, dy = q.y - p.y;
            return dx * dx + dy * dy;
        };
        long long best = distance(TPoint(0, 0));
        int bestLine = 0, bestColumn = 0;
        for (int line = 0; line < int(Lines.size()); ++line) {
            for (int column = 0; column <= Lines[size_t(line)]->GetLength(); ++column) {
                const long long d = distance(CaretOriginAt(line, column, anchor));
                if (d >= best) continue;
                best = d;
                bestLine = line;
                bestColumn = column;
            }
        }
        CaretLine = bestLine;
        CaretColumn = bestColumn;
    } else {
        // Reverses the quarter-turn mapping of CaretOriginAt: in quadrant 1, the point (22, 89) in
        // a rectangle at (10, 20) of height 100 gives along = 100 - 1 - 69 = 30 and across = 12.
        const int dx = labelPoint.x - r.left, dy = labelPoint.y - r.top;
        const int w = r.Width(), h = r.Height();
        int along = dx, across = dy;
        switch (GetQuadrant()) {
            case 1: along = h - 1 - dy, across = dx; break;
            case 2: along = w - 1 - dx, across = h - 1 - dy; break;
            case 3: along = dy, across = w - 1 - dx; break;
            default: break;
        }
        const int pitch = LineHeight + LineSpacing;
        CaretLine = std::clamp(pitch > 0 ? across / pitch : 0, 0, int(Lines.size()) - 1);
        CaretColumn = Lines[size_t(CaretLine)]->FindColumn(along - LineOffsets[size_t(CaretLine)]);
    }
    UpdateCursorPos();
    State = Editing;
    return Editing;
}

// ---------------------------------------------------------------- keys

void TOnScreenEdit::MoveLeft() {
    const TLine& line = *Lines[size_t(CaretLine)];
    // The column may lie past the end of a line that became shorter, so it is limited before the
    // step. A double-byte character is crossed whole: from column 4, with one at columns 2 and 3,
    // the caret lands on 2. It stops at the line's start and does not go on to the line above.
    CaretColumn = std::min(CaretColumn, line.GetLength());
    if (CaretColumn == 0) return;
    --CaretColumn;
    if (!line.IsCharStart(CaretColumn) && CaretColumn > 0) --CaretColumn;
}

void TOnScreenEdit::MoveRight() {
    const TLine& line = *Lines[size_t(CaretLine)];
    if (CaretColumn >= line.GetLength()) return;
    ++CaretColumn;
    if (!line.IsCharStart(CaretColumn) && CaretColumn < line.GetLength()) ++CaretColumn;
}

void TOnScreenEdit::MoveVertically(int lines) {
    const int target = CaretLine + lines;
    if (target < 0 || target >= int(Lines.size())) return;
    // The position on the label is kept, not the column, because the lines can have different
    // widths and alignment offsets.
    const int x = Lines[size_t(CaretLine)]->GetX(CaretColumn) + LineOffsets[size_t(CaretLine)];
    CaretLine = target;
    CaretColumn = Lines[size_t(CaretLine)]->FindColumn(x - LineOffsets[size_t(CaretLine)]);
}

void TOnScreenEdit::Backspace() {
    if (CaretColumn == 0 && CaretLine == 0) return;
    const int length = Lines[size_t(CaretLine)]->GetLength();
    if (std::min(CaretColumn, length) > 0) {
        // Backspace is a move left followed by DeleteChar. At the start of a line, the caret goes
        // to the end of the line above, where DeleteChar finds the line break and joins the two.
        MoveLeft();
    } else {
        --CaretLine;
        CaretColumn = Lines[size_t(CaretLine)]->GetLength();
    }
    DeleteChar();
}

bool TOnScreenEdit::IsSingleLinePrompt() const {
    return Object->Var && Object->Var->IsPromptKind() && !Object->Var->Multiline;
}

// With `character` set, key is a UTF-16 code; otherwise it is a Qt key. The result tells the
// caller whether editing goes on, and the same value stays in State for the destructor.
int TOnScreenEdit::HandleKey(int key, unsigned modifiers, bool character) {
    const int line = CaretLine, column = CaretColumn;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (character) {
        if (key == 8) {
            if (CaretLine == 0 && std::min(CaretColumn, Lines[0]->GetLength()) == 0) return Editing;
            Backspace();
        } else if (key == 10 || key == 13) {
            // Line breaks come in through the Return key below; taking them here as well would
            // insert them twice if both events arrive.
            return Editing;
        } else {
            unsigned char byte = 0;
            // The contents hold bytes in the font's character set, so a character without a byte
            // there is ignored.
            if (!platform::UnicodeToCharSet(char16_t(key), Object->LogFont.lfCharSet, byte)) return Editing;
            InsertChar(byte);
        }
    } else {
        switch (key) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                State = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) ? PreviousField : NextField;
                return State;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (ctrl) {
                    State = Finished;
                    return State;
                }
                if (IsSingleLinePrompt()) {
                    State = NextField;
                    return State;
                }
                InsertChar(kLineBreak);
                break;
            case Qt::Key_Escape: State = Cancelled; return State;
            case Qt::Key_End:
                if (Mode == 1 && ctrl) {
                    State = EndOfPrompting;
                    return State;
                }
                CaretColumn = Lines[size_t(CaretLine)]->GetLength();
                break;
            case Qt::Key_Home: CaretColumn = 0; break;
            case Qt::Key_Left: MoveLeft(); break;
            case Qt::Key_Right: MoveRight(); break;
            case Qt::Key_Up: MoveVertically(-1); break;
            case Qt::Key_Down: MoveVertically(1); break;
            case Qt::Key_Delete:
                CaretColumn = std::min(CaretColumn, Lines[size_t(CaretLine)]->GetLength());
                DeleteChar();
                break;
            // The view never sends Backspace as a character.
            case Qt::Key_Backspace:
                if (CaretLine == 0 && std::min(CaretColumn, Lines[0]->GetLength()) == 0) return Editing;
                Backspace();
                break;
            default: State = Editing; return State;
        }
    }
    // Inserting and deleting have already placed the caret through ShowCursor; this serves the
    // plain moves.
    if (CaretLine != line || CaretColumn != column) UpdateCursorPos();
    State = Editing;
    return State;
}

// ---------------------------------------------------------------- changing the contents

bool TOnScreenEdit::ApplyContents(const std::string& contents) {
    // The object puts its reason for a refusal on the error stack; the editor tells it at
    // the key and leaves the stack as it was, so that no later message shows it.
    const TVordError before = ErrorStack();
    // A paragraph keeps a value past its box while it refuses it: the value is tried on a
    // copy first, so that one the object refuses leaves it as it was. A shorter text is
    // always taken: a text that overflows its box is mended that way.
    const bool shorter = contents.size() < Object->Contents.size();
    const std::unique_ptr<TObject> trial(Object->Clone());
    if (!shorter && !trial->SetValue(contents, -1, -1)) {
        platform::TOutwardText reason;
        if (ErrorStack().GetCount() > before.GetCount()) ErrorStack().GetEntryText(reason, ErrorStack().GetCount() - 1);
        // The stack is put back only after the reason has been copied from its top entry, which
        // this removes.
        ErrorStack() = before;
        QApplication::beep();
        if (TLabelView* view = Label->GetWindow()) view->SetStatusText(reason.Text());
        return false;
    }
    // The area is taken before the change and again after it, so that both the old and the new
    // extent are repainted.
    const TRect area = WindowArea();
    const bool taken = Object->SetValue(contents, -1, -1);
    ErrorStack() = before;
    InvalidateWindowRect(area);
    InvalidateWindowRect(WindowArea());
    // The lines point into the contents the object holds now.
    RefreshLines();
    // A shorter text counts as taken even when SetValue reports a refusal, in line with the trial
    // skipped above.
    return taken || shorter;
}

void TOnScreenEdit::DeleteChar() {
    const TLine& line = *Lines[size_t(CaretLine)];
    // At the end of any line but the last there is still a break to delete; only at the end of the
    // text is there nothing.
    if (line.IsLastLine() && CaretColumn >= line.GetLength()) return;
    HideCursor();
    const size_t at = CaretOffset();
    std::string contents = Object->Contents;
    size_t count = 1;
    if (contents[at] == '\r')
        count = at + 1 < contents.size() && contents[at + 1] == '\n' ? 2 : 1;
    else if (CaretColumn + 1 <= line.GetLength() && !line.IsCharStart(CaretColumn + 1))
        count = 2;
    contents.erase(at, count);
    // The lines are rebuilt in here, so `line` must not be used afterwards.
    ApplyContents(contents);
    ShowCursor();
}

// Tests the contents as they would be after the key, not just the typed character. On success, a
// multi-line value may come back rewrapped in `contents`, and that is the text the caller must
// store; on refusal `contents` is unchanged.
bool TOnScreenEdit::PromptAccepts(unsigned ch, std::string& contents) const {
    TVar* var = Object->Var;
    if (!var) return true;
    if (!var->Multiline && ch == kLineBreak) return false;
    const size_t longest = size_t(std::max(0, var->GetEntryLength()));
    if (contents.size() > longest) return false;
    if (TFormat* format = var->GetFormat()) {
        // The line breaks of a multi-line value are the variable's own, not characters
        // of its format.
        std::string characters = contents;
        if (var->Multiline) std::erase_if(characters, [](char c) { return c == '\r' || c == '\n'; });
        TPicture scratch;
        if (!format->IsTextAllowed(characters, &scratch)) return false;
    }
    if (!var->Multiline) return true;
    TCharSet all;
    // Every byte but 0 is allowed here because the format has already judged the characters; this
    // validator is left to check the number and length of the lines.
    all.AddRange(1, 255);
    TVarValidator validator(nullptr, var->nLines, var->LineLength, var->Wordwrap, all);
    // The validator may insert breaks, so it works on a copy. With a longest value of 50, the
    // wrapped text may reach 80 bytes.
    std::string wrapped = contents;
    if (!validator.IsValidInput(wrapped, false) || wrapped.size() > longest + kWrapRoom) return false;
    contents = wrapped;
    return true;
}

void TOnScreenEdit::TellRefused(const std::string& typed) const {
    QApplication::beep();
    const TFormat* format = Object->Var ? Object->Var->GetFormat() : nullptr;
    TLabelView* view = Label->GetWindow();
    // Without a format there is no reason to give, and the beep alone tells of the refusal.
    if (!format || !view) return;
    // Line breaks count as allowed here: a value refuses them for its lines, not its format.
    const std::string reason = format->MakeFilterValidator(true, true)->RefusalText(typed);
    if (!reason.empty()) view->SetStatusText(reason);
}

void TOnScreenEdit::InsertChar(unsigned ch) {
    // Control characters are refused, except the line break. Codes above 255 are double-byte
    // characters and pass whatever their low byte is.
    if (ch != kLineBreak && (ch & 0xFF) < 32 && ch <= 255) return;
    if (Object->Contents.size() > MaxContents) return;
    // The line tables hold MaxLines lines: a break that would make one more is refused.
    if (ch == kLineBreak && int(Lines.size()) >= MaxLines) return;
    // From here on, each way out calls ShowCursor, so the caret comes back after a refusal too.
    HideCursor();
    std::string contents = Object->Contents;
    const size_t at = CaretOffset();
    std::string inserted;
    if (ch == kLineBreak)
        inserted = "\r\n";
    else if (ch > 255)
        inserted = {char((ch >> 8) & 0xFF), char(ch & 0xFF)};
    else
        inserted = std::string(1, char(ch));
    // A double-byte code is stored high byte first: 0x8140 becomes 0x81, 0x40. The caret's offset
    // was taken above, before anything could rebuild the lines.
    contents.insert(at, inserted);
    if (Mode == 1 && !PromptAccepts(ch, contents)) {
        TellRefused(inserted);
        ShowCursor();
        return;
    }
    if (!ApplyContents(contents)) {
        ShowCursor();
        return;
    }
    // The caret moves only now that the lines have been rebuilt, by one column for each byte
    // stored or to the start of the line after a break.
    if (ch == kLineBreak) {
        ++CaretLine;
        CaretColumn = 0;
    } else {
        CaretColumn += ch > 255 ? 2 : 1;
    }
    const int last = int(Lines.size()) - 1;
    if (CaretLine > last) {
        CaretLine = last;
        CaretColumn = Lines[size_t(last)]->GetLength();
    } else if (CaretColumn > Lines[size_t(CaretLine)]->GetLength() && CaretLine < last) {
        // The variable wrapped the line.
        CaretColumn -= Lines[size_t(CaretLine)]->GetLength();
        ++CaretLine;
        CaretColumn = std::min(CaretColumn, Lines[size_t(CaretLine)]->GetLength());
    }
    ShowCursor();
}
