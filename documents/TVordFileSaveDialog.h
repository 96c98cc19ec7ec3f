#pragma once
// The save dialog of the document manager: it offers the templates' file types, and a
// changed file type makes that template's extension the one an unextended name gets.
#include <QFileDialog>

#include <string>

struct TVordOpenSaveData;

class TVordFileSaveDialog : public QFileDialog {
public:
    TVordFileSaveDialog(QWidget* parent, TVordOpenSaveData& data);

    // Shows the dialog; 1 (OK) with the chosen file and type in the data, or 2 (Cancel,
    // also with nobody at the screen unless a test drives it).
    int Execute();

    // The file type texts of the data's templates: "description (filter)".
    static QStringList FilterTexts(const TVordOpenSaveData& data);
    // A bare file name gets the initial folder in front; the path is kept whole.
    static std::string CompletePath(const std::string& name, const std::string& folder);
    // The file-type selection changed to `index` (0-based).
    void FileTypeChanged(int index);

private:
    TVordOpenSaveData& Data;
};
