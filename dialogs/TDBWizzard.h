#pragma once
// The database wizard: the table (a file, or a table of a data source), for text files
// how lines split into fields, the fields the label reads, how records are walked,
// whether a field gives the quantity, and whether texts are placed for the fields.
// It works only on its TDBWizData; the caller applies the result.
#include "controls/widgets/TWizzard.h"

#include <memory>
#include <optional>
#include <string>

class QPlainTextEdit;
class TCheckBox;
class TComboBox;
class TDBWizData;
class TEdit;
class TFont;
class TIDListBox;
class TListBox;
class TRadioButton;

class TDBWizzard : public TWizzard {
    Q_OBJECT

public:
    static constexpr int FrameTemplate = 44, PageCount = 7, WizardHelpId = 67;
    // Page indexes.
    enum { TablePage = 0, TextFieldsPage = 1, FieldsPage = 2, NavigationPage = 3, QuantityPage = 4, TextPage = 5,
           FinishPage = 6 };
    // Controls.
    static constexpr int PathId = 103, BrowseId = 104, FieldListId = 105, TextFieldListId = 106, FixedWidthId = 107,
                         SeparatorId = 108, DelimiterId = 109, AddFieldId = 110, NoTextsId = 111, TextsId = 112,
                         EditFieldId = 113, PreviewId = 114, AllRecordsId = 116, PickRecordsId = 117,
                         QuantityCheckId = 118, QuantityListId = 119, DeleteFieldId = 122, TableListId = 136,
                         TableLabelId = 137, FileLabelId = 139, AliasLabelId = 140, FileModeId = 141,
                         AliasModeId = 142, AliasListId = 143;
    // Messages.
    static constexpr int NoTextFieldsMessage = 1084, NoSourceMessage = 1180, NoFieldsMessage = 1190,
                         NoFieldSelectedMessage = 1191, NoQuantityFieldMessage = 1192, NoFileMessage = 1193,
                         UnreadableFileMessage = 1194, LoseVariablesQuestion = 6512, NoDatabaseMessage = 1086;
    static constexpr int PreviewBytes = 1023, PreviewLines = 3;

    TDBWizzard(TWindow* parent, TDBWizData* data, const TModule* bitmapModule, const TModule* module = nullptr);
    ~TDBWizzard() override;

    void SetupWindow() override;
    bool CanClose() override;
    void ChangeProperty() override;
    int GetNextPage(int page) override;
    bool CanFinish() override;
    bool HasNextPage() override;
    void NextClicked() override;

    // Reads the table of the current choice on the table page.
    void ReadTable();
    void ApplySeparators();
    void AddTextField();
    void EditTextField();
    void DeleteTextField();
    void UpdateFieldButtons();

    // The filter of the open dialog: names and masks, each ended by '|'.
    std::string BuildBrowseFilter() const;
    // The preview's three lines of the file's first bytes; a line ends at CR LF, LF or CR.
    static std::vector<std::string> PreviewLinesOf(const std::string& head);
    // The preview's lines of the file at `path`, from its first bytes alone; nothing when
    // it cannot be read.
    static std::optional<std::vector<std::string>> PreviewOfFile(const std::string& path);
    struct TextLayout {
        bool Delimited;
        char Separator;
        bool Detected;  // false: no character won and the lines are of equal length
    };
    // The layout the three preview lines suggest.
    static TextLayout DetectLayout(const std::vector<std::string>& lines);

    TDBWizData& Data() const { return *data_; }
    bool IsQuantityTaken() const { return QuantityTaken; }

protected:
    bool KeepSeparators = false;
    bool KeepTableList = false;
    bool QuantityTaken = false;
    bool FieldDialogCancelled = false;
    std::unique_ptr<TFont> PreviewFont;
    bool TableError = false;

private:
    void Browse();
    void SourceKindChanged();
    void ShowTableControls();
    void ShowLayoutControls();
    void StoreFieldSelection();
    void ShowNavigationNotes();
    void FillQuantityList();
    void ShowTextNotes();
    void FillAliasList();
    // Reads the table when the path changed since it was last read; false when that found no fields.
    bool ReadChangedPath();
    // Chooses the driver of a table file; false when no driver takes it.
    void ChooseFileDriver();
    bool FillTableList();
    bool ReadPreview();
    void FillFieldLists();
    bool FileMode() const;
    void ShowControl(int id, bool show);
    // Makes the control's page current, focuses it and shows the message; false.
    bool Refuse(QWidget* control, int message);
    QPlainTextEdit* Preview() const;
    int SelectedTextField() const;

    TDBWizData* data_;
    TRadioButton* fileMode_;
    TRadioButton* aliasMode_;
    TEdit* path_;
    TComboBox* aliases_;
    TComboBox* tables_;
    TCheckBox* fixedWidth_;
    TComboBox* separator_;
    TEdit* delimiter_;
    TIDListBox* textFields_;
    TListBox* fields_;
    TRadioButton* allRecords_;
    TRadioButton* pickRecords_;
    TCheckBox* quantity_;
    TListBox* quantityList_;
    TRadioButton* noTexts_;
    TRadioButton* texts_;
    bool pathModified_ = false;
    bool delimiterModified_ = false;
};
