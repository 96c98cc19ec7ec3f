#pragma once
// The label a label or stock document holds, and the two hand-over slots through
// which a label moves to the next document made (Save As between label and stock,
// label import): the label waiting in the slot of the document's kind is adopted,
// else a new label is made.
#include <memory>

class TLabel;

class TCommonDocData {
public:
    explicit TCommonDocData(bool stock);
    ~TCommonDocData();
    TCommonDocData(const TCommonDocData&) = delete;
    TCommonDocData& operator=(const TCommonDocData&) = delete;

    // Null when detached.
    TLabel* GetLabel() const { return label_.get(); }
    // Forgets the label without deleting it; the caller takes it.
    std::unique_ptr<TLabel> DetachLabel() { return std::move(label_); }

    // Places a label in the slot of the next label (or stock) document, replacing
    // one that waits there.
    static void HandOver(std::unique_ptr<TLabel> label, bool stock);
    static bool IsWaiting(bool stock);

private:
    std::unique_ptr<TLabel> label_;
};
