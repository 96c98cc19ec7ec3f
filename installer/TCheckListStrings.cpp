/*
 * Stores check list rows as single text lines, with a parallel vector that holds one object for
 * each row. Reading splits a line anew each time, and writing rebuilds it through SetField or
 * normalized, so the escaping lives in one place. Each change to the rows ends with a notice to
 * the change handler. Row numbers are not checked, so callers must pass existing ones.
 */
#include "TCheckListStrings.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kFields = 5;
// Counted from 1, like the n of Field and SetField.
enum { fState = 1, fCaption = 2, fDescription = 3, fEnabled = 4, fTag = 5 };

// The fields of a stored line, unescaped.
std::vector<QString> splitFields(const QString& line) {
    // Starting with one field means that even an empty line yields one, empty, field.
    std::vector<QString> fields(1);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // A backslash escapes only "|" and another backslash. "a\|b|c" gives "a|b" and "c", while
        // the one in "C:\dir" stays as it is.
        if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'|' || line[i + 1] == u'\\')) {
            fields.back() += line[++i];
        } else if (c == u'|') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

QString escape(const QString& field) {
    QString escaped = field;
    // Backslashes go first. In the other order the ones added for "|" would be doubled, and the
    // bar would split the field again.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'|', QStringLiteral("\\|"));
    return escaped;
}

QString joinFields(const std::vector<QString>& fields) {
    QStringList escaped;
    for (const QString& field : fields) escaped << escape(field);
    return escaped.join(u'|');
}

// A number field, or `def` when it is not a number.
int numberField(const QString& line, int n, int def) {
    bool ok = false;
    // Empty, non-numeric and overflowing text all clear ok and lead to the default.
    const int value = TCheckListStrings::Field(line, n).toInt(&ok);
    return ok ? value : def;
}

}  // namespace

QString TCheckListStrings::Field(const QString& line, int n) {
    const std::vector<QString> fields = splitFields(line);
    return n >= 1 && n <= static_cast<int>(fields.size()) ? fields[static_cast<size_t>(n - 1)] : QString();
}

QString TCheckListStrings::SetField(const QString& line, int n, const QString& value) {
    std::vector<QString> fields = splitFields(line);
    // Setting field 4 of "0|a" to "1" gives "0|a||1". As n - 1 is used as an index, n must be at
    // least 1.
    if (static_cast<int>(fields.size()) < n) fields.resize(static_cast<size_t>(n));
    fields[static_cast<size_t>(n - 1)] = value;
    return joinFields(fields);
}

QString TCheckListStrings::normalized(const QString& text) const {
    std::vector<QString> fields = splitFields(text);
    // With no separator the raw text, not the unescaped field, becomes the caption, so it reads
    // back character for character.
    if (fields.size() == 1)
        return joinFields({QStringLiteral("0"), text, QString(), QStringLiteral("1"), QStringLiteral("0")});
    // Grows short lines to five fields and keeps surplus fields of longer ones.
    fields.resize(std::max<size_t>(fields.size(), kFields));
    const QString defaults[kFields] = {QStringLiteral("0"), text, QString(), QStringLiteral("1"), QStringLiteral("0")};
    // "1||note" has an empty caption, which takes the whole text, and becomes
    // "1|1\|\|note|note|1|0".
    for (size_t i = 0; i < kFields; ++i)
        if (fields[i].isEmpty()) fields[i] = defaults[i];
    return joinFields(fields);
}

void TCheckListStrings::notify(TChange change, int row) const {
    if (changed_) changed_(change, row);
}

int TCheckListStrings::Add(const QString& text) { return AddObject(text, {}); }

int TCheckListStrings::AddObject(const QString& text, const QVariant& object) {
    lines_.push_back(normalized(text));
    objects_.push_back(object);
    // Sent after both vectors have grown, so a handler that reads the new row finds its line and
    // its object.
    notify(chRowAdded, Count() - 1);
    return Count() - 1;
}

void TCheckListStrings::Insert(int row, const QString& text) {
    // A row equal to Count() appends.
    lines_.insert(lines_.begin() + row, normalized(text));
    objects_.insert(objects_.begin() + row, QVariant());
    notify(chRowAdded, row);
}

QString TCheckListStrings::Get(int row) const { return Field(Line(row), fCaption); }

// Replaces the whole row although Get returns just the caption. A plain caption thus resets state,
// description, enabled and tag, while the object stays.
void TCheckListStrings::Put(int row, const QString& text) {
    lines_[static_cast<size_t>(row)] = normalized(text);
    notify(chRowChanged, row);
}

void TCheckListStrings::Delete(int row) {
    lines_.erase(lines_.begin() + row);
    objects_.erase(objects_.begin() + row);
    notify(chRowDeleted, row);
}

void TCheckListStrings::Clear() {
    lines_.clear();
    objects_.clear();
    notify(chAllChanged, -1);
}

// The sorted flag and the change handler are not taken over.
void TCheckListStrings::Assign(const TCheckListStrings& other) {
    lines_ = other.lines_;
    objects_ = other.objects_;
    notify(chAllChanged, -1);
}

TCheckState TCheckListStrings::State(int row) const {
    const int state = numberField(Line(row), fState, csUnchecked);
    // Any other number, such as 7, reads as unchecked.
    return state == csChecked || state == csGrayed ? static_cast<TCheckState>(state) : csUnchecked;
}

void TCheckListStrings::setField(int row, int n, const QString& value) {
    lines_[static_cast<size_t>(row)] = SetField(Line(row), n, value);
    notify(chRowChanged, row);
}

void TCheckListStrings::SetState(int row, TCheckState state) { setField(row, fState, QString::number(state)); }
QString TCheckListStrings::Description(int row) const { return Field(Line(row), fDescription); }
void TCheckListStrings::SetDescription(int row, const QString& text) { setField(row, fDescription, text); }
// Any number but 0 means enabled, and so does a field that is not a number.
bool TCheckListStrings::Enabled(int row) const { return numberField(Line(row), fEnabled, 1) != 0; }
void TCheckListStrings::SetEnabled(int row, bool enabled) { setField(row, fEnabled, enabled ? "1" : "0"); }
int TCheckListStrings::Tag(int row) const { return numberField(Line(row), fTag, 0); }
void TCheckListStrings::SetTag(int row, int tag) { setField(row, fTag, QString::number(tag)); }

void TCheckListStrings::Sort() {
    if (sorted_ || Count() < 2) return;
    std::vector<size_t> order(lines_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts row numbers instead of rows, so lines and objects can be rearranged alike. Captions
    // "b" and "A" give the order 1, 0. Rows with equal captions keep their sequence.
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return Get(static_cast<int>(a)).compare(Get(static_cast<int>(b)), Qt::CaseInsensitive) < 0;
    });
    std::vector<QString> lines;
    std::vector<QVariant> objects;
    for (size_t i : order) {
        lines.push_back(lines_[i]);
        objects.push_back(objects_[i]);
    }
    lines_ = std::move(lines);
    objects_ = std::move(objects);
    notify(chAllChanged, -1);
}

void TCheckListStrings::SetSorted(bool sorted) {
    // Sort returns at once when the flag is set, so it must run first. To sort again, set the flag
    // to false and then to true.
    if (sorted) Sort();
    sorted_ = sorted;
}
