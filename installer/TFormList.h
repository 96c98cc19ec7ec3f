#pragma once
// The list dialog the copy engine and the removal ask through: the source and the
// destination of a file, a list of reasons and a question; the buttons are its
// subclasses'. Translated when it is made.
#include <QDialog>

#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;

class TFormList : public QDialog {
    Q_OBJECT

public:
    explicit TFormList(QWidget* parent = nullptr);

    // Keeps the flag; the three captions are translated, the lines shown as given.
    void Setup(bool flag, const std::string& source, const std::vector<std::string>& lines,
               const std::string& question, const std::string& destination);
    int Execute();

    bool Flag() const { return flag_; }

    QLabel* Label2;
    QLabel* LabelSource;
    QLabel* Label4;
    QLabel* LabelDestination;
    QLabel* LabelQuestion;
    QPlainTextEdit* MemoList;

protected:
    // A button of the dialog, named `name`, that ends it with `result`.
    class QPushButton* AddButton(const QString& caption, int result, const char* name);

    QString sourceText_, destinationText_;

private:
    bool flag_ = false;
    QHBoxLayout* buttons_;
};
