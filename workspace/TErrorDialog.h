#pragma once
// The dialog of messages shown by id with the default style: the message list one
// page at a time (the main message first, then the error stack's entries, newest
// first), paging forward and back, and help for a message that has a help topic.
#include "platform/TOutwardText.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class TLanguageModule;

class TErrorDialog : public QDialog {
    Q_OBJECT

public:
    // Control ids of the dialog page.
    static constexpr int IDC_MESSAGE = 110, IDC_NEXT = 102, IDC_PREVIOUS = 101, IDC_HELP = 9, IDC_OK = 1;
    static constexpr int ResourceId = 23;

    // `module` supplies the page's texts (null: the language module).
    TErrorDialog(QWidget* parent, const std::vector<platform::TOutwardText>& messages, int helpContext,
                 int resourceId = ResourceId, const TLanguageModule* module = nullptr);

    // Makes ShowMessageById use this dialog.
    static void Register();

    void CmNext();
    void CmPrevious();
    void CmHelp();
    void UpdateButtons();

    int CurrentPage() const { return index_; }
    QLabel* MessageText() const { return message_; }
    QPushButton* Button(int id) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetupWindow();
    void showPage();

    int helpContext_;
    std::vector<platform::TOutwardText> messages_;
    int index_ = 0;
    QLabel* message_;
    QPushButton* next_;
    QPushButton* previous_;
    QPushButton* help_;
    QPushButton* ok_;
};
