#pragma once
// The check-digit algorithm manager: the algorithms of a set in id order, with New,
// Edit and Delete. Every change goes to the set and algo.def at once, so Cancel
// undoes nothing; it only reports no selection.
#include "controls/widgets/THelpDialog.h"

#include <string>

class QListWidget;
class TAlgo;

class TAlgosDialog : public THelpDialog {
    Q_OBJECT

public:
    static constexpr int IDC_NEW = 201, IDC_EDIT = 202, IDC_DELETE = 203, IDC_LIST = 204;

    // `selected` holds the id to select on entry and receives the list's selected
    // position (-1 for none) when the dialog closes with OK.
    TAlgosDialog(TWindow* parent, TAlgo* set, int* selected, TResId templateId, const TModule* module);

    void SetDefFilePath(const std::string& path) { defFilePath_ = path; }

    void SetupWindow() override;
    bool CanClose() override;

private:
    QListWidget* List() const;
    int SelectedIndex() const;
    // Edit and Delete only for a selected line of the operator's own algorithms.
    void SelectionChanged();
    void NewClicked();
    void EditClicked();
    void DeleteClicked();
    void RemoveLine(int index);
    // Whether algo.def can be opened for writing; the file is neither made nor changed.
    bool DefFileWritable() const;

    TAlgo* set_;
    int* selected_;
    int initialSelection_;
    std::string defFilePath_;
};
