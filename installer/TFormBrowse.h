#pragma once
// "Browse folders": takes a folder path, typed or picked from the folder tree, and
// checks it before it is accepted.
#include <QDialog>

#include <string>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

class TFormBrowse : public QDialog {
    Q_OBJECT

public:
    explicit TFormBrowse(QWidget* parent = nullptr);

    void Setup(const std::string& prompt, const std::string& path, bool mustExist, bool testWrite);
    std::string GetPath() const;
    int Execute();

    QLabel* LabelPath;
    QLineEdit* EditPath;
    QTreeView* DirectoryListBox1;
    QComboBox* DriveComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Button1Click();
    void DirectoryListBox1Change();
    void DriveComboBox1Change();

    QFileSystemModel* model_;
    std::string path_;
    bool mustExist_ = false;
    bool testWrite_ = false;
};

// A temporary file can be made in the path's nearest existing folder.
bool PassesWriteTest(const std::string& path);
