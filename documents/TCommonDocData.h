#pragma once
// The label that a label or stock document holds. A label can be handed from one
// document to the next one made (Save As between label, text-form label and stock,
// label import): the caller detaches it from its old document, puts it into the
// hand-over slot of the new document's kind and creates the new document, which
// adopts it. Each of the two slots, one for label and one for stock documents, holds
// at most one waiting label.
class TLabel;

class TCommonDocData {
public:
    // Adopts the label waiting in the slot of its kind, else makes a new label (a
    // stock's label with `stock`).
    explicit TCommonDocData(bool stock);
    ~TCommonDocData();
    TCommonDocData(const TCommonDocData&) = delete;
    TCommonDocData& operator=(const TCommonDocData&) = delete;

    // Null once detached.
    TLabel* GetLabel() const { return Label; }
    // Forgets the label without deleting it.
    void DetachLabel() { Label = nullptr; }

    // Puts `label` (owned from now on) into the slot for the next document of that
    // kind; a label still waiting there is deleted.
    static void HandOver(TLabel* label, bool stock);
    // The label waiting in a slot, or null.
    static TLabel* GetWaitingLabel(bool stock);

private:
    TLabel* Label;
};
