#pragma once
// The rows of a check list, each one line of five fields separated by "|": state,
// caption, description, enabled, tag. A "|" or "\" inside a field is stored escaped
// ("\|", "\\") so that the field reads back whole; lines without escapes read as ever.
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

enum TCheckState { csUnchecked = 0, csChecked = 1, csGrayed = 2 };

class TCheckListStrings {
public:
    // What the owning check list is told.
    enum TChange { chRowAdded, chRowDeleted, chRowChanged, chAllChanged };
    using TChangeHandler = std::function<void(TChange change, int row)>;

    // A plain caption becomes "0|caption||1|0"; a line of up to five fields gets the
    // default of every missing or empty field (the caption's default is the whole text).
    int Add(const QString& text);
    int AddObject(const QString& text, const QVariant& object);
    void Insert(int row, const QString& text);
    // The row's caption.
    QString Get(int row) const;
    void Put(int row, const QString& text);
    void Delete(int row);
    void Clear();
    int Count() const { return static_cast<int>(lines_.size()); }
    // The stored line, fields escaped.
    const QString& Line(int row) const { return lines_[static_cast<size_t>(row)]; }
    const QVariant& Object(int row) const { return objects_[static_cast<size_t>(row)]; }
    // A copy of every line with its object.
    void Assign(const TCheckListStrings& other);

    TCheckState State(int row) const;
    void SetState(int row, TCheckState state);
    QString Description(int row) const;
    void SetDescription(int row, const QString& text);
    bool Enabled(int row) const;
    void SetEnabled(int row, bool enabled);
    int Tag(int row) const;
    void SetTag(int row, int tag);

    // Sorts by caption without regard to case, unless already sorted or fewer than 2 rows.
    void Sort();
    bool Sorted() const { return sorted_; }
    // True sorts once; rows added later are appended unsorted.
    void SetSorted(bool sorted);

    void SetChangeHandler(TChangeHandler handler) { changed_ = std::move(handler); }

    // Field `n` (from 1) of a stored line, unescaped; empty when missing.
    static QString Field(const QString& line, int n);
    // The line with field `n` replaced (escaped); missing fields are added empty.
    static QString SetField(const QString& line, int n, const QString& value);

private:
    QString normalized(const QString& text) const;
    void setField(int row, int n, const QString& value);
    void notify(TChange change, int row) const;

    std::vector<QString> lines_;
    std::vector<QVariant> objects_;
    bool sorted_ = false;
    TChangeHandler changed_;
};
