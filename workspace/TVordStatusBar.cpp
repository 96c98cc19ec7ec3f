/*
 * Builds and fills the status line of the main window. The constructor makes the fields, and
 * FitFields then sizes the two whose width depends on measured text. The setters that take a child
 * compare it with ActiveChild, format or cut the text and pass it to SetField, which converts it
 * to Unicode. SetActiveChild changes only the pointer, so the fields keep their old texts until
 * new ones are set or Clear is called.
 */
#include "TVordStatusBar.h"

#include "services/commands.h"
#include "services/messages.h"
#include "controls/FileSpec.h"
#include "platform/codepage.h"
#include "platform/numbers.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr char kThreeBlanks[] = "   ";

// "%6.2f" in the C locale: right-aligned in six places.
std::string fixedField(double value) {
    std::string text = platform::FormatFixed(value, 2);
    // Pads on the left up to six characters: 3.5 becomes "3.50" with two blanks before it, while
    // 12345.67 already has eight and stays whole.
    if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
    return text;
}

std::string cut(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

}  // namespace

TVordStatusBar::TVordStatusBar(QWidget* frame, TBorderStyle border, unsigned, const QFont& font)
    : QStatusBar(frame) {
    // Comes before the fields are made, because MakeField measures characters in the font they
    // take from the bar.
    setFont(font);
    setSizeGripEnabled(false);
    // The fields appear from left to right in the order of these calls. A width of 0 sets none
    // here: FitFields does it for the document and position, and the message stretches.
    Document = MakeField(border, 0, false);
    Printer = MakeField(border, PrinterWidth, false);
    Message = MakeField(border, 0, true);
    Position = MakeField(border, 0, false);
    Modified = MakeField(border, ModifiedWidth, false);
    FitFields();
}

void TVordStatusBar::FitFields() {
    // The document field shows names in capitals, wider than the font's average character.
    const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // Multiplies before dividing, to lose less to whole-number rounding. If the 26 capitals take
    // 260 pixels, 15 characters get 260 * 15 / 26 = 150 pixels, plus the padding.
    Document->setFixedWidth(Document->fontMetrics().horizontalAdvance(capitals) * DocumentWidth / int(capitals.size()) +
                            FieldPadding(*Document));
    // The widest position either kind of unit shows, with its sign and every place filled.
    int widest = 0;
    // Both formats are measured because either may be the wider one in a proportional font.
    for (const std::string& text : {PositionText(-8888.88, -8888.88, 0), PositionText(88888, 88888, 2)})
        widest = std::max(widest, Position->fontMetrics().horizontalAdvance(platform::AnsiToUnicode(text)));
    Position->setFixedWidth(widest + FieldPadding(*Position));
}

int TVordStatusBar::FieldPadding(const QLabel& field) { return 2 * field.frameWidth() + 2 * field.margin() + 4; }

void TVordStatusBar::changeEvent(QEvent* event) {
    // The base class handles the event first; the two measured widths are then worked out again
    // for the new font.
    QStatusBar::changeEvent(event);
    // The bar's font is set before its fields are made.
    if (event->type() == QEvent::FontChange && Position) FitFields();
}

QLabel* TVordStatusBar::MakeField(TBorderStyle border, int characters, bool stretch) {
    auto* field = new QLabel(this);
    switch (border) {
        case Plain: field->setFrameStyle(QFrame::NoFrame); break;
        case Raised: field->setFrameStyle(QFrame::Panel | QFrame::Raised); break;
        case Recessed: field->setFrameStyle(QFrame::Panel | QFrame::Sunken); break;
        case Embossed: field->setFrameStyle(QFrame::Box | QFrame::Sunken); break;
    }
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setTextFormat(Qt::PlainText);
    if (characters > 0)
        field->setFixedWidth(field->fontMetrics().averageCharWidth() * characters + FieldPadding(*field));
    // The message area takes the room left: a long message is cut, it never widens the frame.
    if (stretch) field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Only a field with stretch factor 1 grows, so spare width goes to the message area and the
    // others keep their size.
    addWidget(field, stretch ? 1 : 0);
    return field;
}

void TVordStatusBar::SetField(QLabel* field, const std::string& text) { field->setText(platform::AnsiToUnicode(text)); }

std::string TVordStatusBar::PositionText(double x, double y, int unit) {
    char text[64];
    // Unit 2 shows whole numbers, cut toward zero and filled with zeros to four places: 12.9 gives
    // 0012 and -3.7 gives -003. Other units show two decimals.
    if (unit == 2)
        std::snprintf(text, sizeof text, "X:  %04d  Y:  %04d", static_cast<int>(std::trunc(x)),
                      static_cast<int>(std::trunc(y)));
    else
        std::snprintf(text, sizeof text, "X:%s Y:%s", fixedField(x).c_str(), fixedField(y).c_str());
    return cut(text, MaxPositionText);
}

std::string TVordStatusBar::DocumentText(const std::string& text) {
    std::string prefix, path = text;
    // The first run of three blanks parts a prefix from the path. Without one the whole text is
    // the path and the prefix is empty, but the result still starts with three blanks.
    if (size_t blanks = text.find(kThreeBlanks); blanks != std::string::npos) {
        prefix = text.substr(0, blanks);
        path = text.substr(blanks + 3);
    }
    // The capitals are made in Unicode, so accented letters of the ANSI code page change too.
    const FileSpec parts(platform::UnicodeToAnsi(platform::AnsiToUnicode(path).toUpper()));
    return cut(prefix + kThreeBlanks + parts.file() + parts.ext(), MaxDocumentText);
}

void TVordStatusBar::SetPosition(vordChild* child, double x, double y, int unit) {
    // The test compares pointers only, so a null child passes while no child is active.
    if (child == ActiveChild) SetField(Position, PositionText(x, y, unit));
}

void TVordStatusBar::SetModified(vordChild* child, bool modified) {
    if (child == ActiveChild) SetField(Modified, modified ? "*" : "");
}

void TVordStatusBar::SetPrinterText(vordChild* child, const char* text) {
    // A null text empties the field, as in the other setters that take a pointer.
    if (child == ActiveChild) SetField(Printer, cut(text ? text : "", MaxDocumentText));
}

void TVordStatusBar::SetDocumentText(vordChild* child, const char* text) {
    if (child == ActiveChild) SetField(Document, DocumentText(text ? text : ""));
}

void TVordStatusBar::SetMessage(vordChild* child, const char* text) {
    if (child == ActiveChild) SetText(text ? text : "");
}

void TVordStatusBar::SetText(const std::string& text) { SetField(Message, text); }

void TVordStatusBar::Clear() {
    for (QLabel* field : {Message, Position, Modified, Printer, Document}) field->clear();
}

QLabel* TVordStatusBar::Field(int field) const {
    switch (field) {
        case PositionField: return Position;
        case ModifiedField: return Modified;
        case PrinterField: return Printer;
        case DocumentField: return Document;
        // Takes 0 and every number without a field of its own, so the result is never null once
        // the bar is built.
        default: return Message;
    }
}

std::string TVordStatusBar::GetFieldText(int field) const { return platform::UnicodeToAnsi(Field(field)->text()); }

void TVordStatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
    // Finds the label under the pointer, or null between the fields. Null, the remaining fields
    // and a disabled printer field all go to the base class.
    QWidget* hit = childAt(event->position().toPoint());
    if (hit == Printer && Printer->isEnabled()) {
        PostCommand(GetMainWindow(), PrinterSetupCommand);
    } else if (hit == Document) {
        PostCommand(GetMainWindow(), DocumentCommand);
    } else {
        QStatusBar::mouseDoubleClickEvent(event);
    }
}
