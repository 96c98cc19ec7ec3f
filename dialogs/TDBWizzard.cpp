/*
 * Runs the pages of the database wizard over one TDBWizData record. A new source, be it a typed
 * path, a browsed file, an alias, another table or other separators, goes through ReadTable, which
 * empties the field lists, picks the driver, opens the database, reads the fields and fills the
 * lists again. The list boxes and the record's fields are kept in the same order, since an index
 * in one is used in the other. pathModified_ marks a path typed but not yet read, while
 * KeepTableList and KeepSeparators tell ReadTable what it must leave alone. CanClose checks the
 * choices and copies the remaining controls into the record.
 */
#include "dialogs/TDBWizzard.h"

#include "dialogs/TDBWizData.h"
#include "dialogs/TFldDescDialog.h"

#include "services/TDeskTop.h"
#include "services/delimited.h"
#include "services/messages.h"
#include "controls/FileSpec.h"
#include "controls/widgets/TIDListBox.h"
#include "database/IBvDatabase.h"
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "database/table_fields.h"
#include "label/TLabel.h"
#include "variables/TVar.h"

#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TFileOpenDialog.h"
#include "platform/TFont.h"
#include "platform/TRadioButton.h"
#include "platform/codepage.h"
#include "platform/message_service.h"
#include "platform/nocase.h"
#include "platform/paths.h"
#include "platform/screen_font.h"
#include "platform/text_encoding.h"
#include "platform/text_lines.h"
#include "platform/window_styles.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>

namespace {

tagCATEGORYDEF kPages[TDBWizzard::PageCount] = {
    {0, "IDSEC_DBWIZ_TABLE", 7519, 0, 0, 0, 0},  {2, "IDSEC_DBWIZ_ASCIIFIELDS", 7519, 0, 0, 0, 0},
    {1, "IDSEC_DBWIZ_FIELDS", 7519, 0, 0, 0, 0}, {3, "IDSEC_DBWIZ_NAVIG", 7519, 0, 0, 0, 0},
    {4, "IDSEC_DBWIZ_VARQ", 7519, 0, 0, 0, 0},   {5, "IDSEC_DBWIZ_TEXT", 7519, 0, 0, 0, 0},
    {6, "IDSEC_DBWIZ_FINISH", 7519, 0, 0, 0, 0}};
tagV3WIZSECTION kSections[TDBWizzard::PageCount] = {{1430, 1431, 0}, {1432, 1433, 0}, {1434, 1435, 0},
                                                    {1436, 1437, 0}, {1438, 1439, 0}, {1440, 1441, 0},
                                                    {1442, 1443, 0}};
int kBitmaps[9] = {1502, 1506, 1503, 1508, 1509, 1519, 1507, 1504, 1505};

constexpr int kOpenTitle = 7831, kAllFilesName = 7832;
constexpr int kMaxSelectedFields = 512;
constexpr const char* kSqliteHeader = "SQLite format 3";

std::string FieldName(int n) { return "FIELD" + std::to_string(n); }

bool IsServerRecord(const TDriverRecord& record) { return platform::EqualNoCase(record.szDbType, "BVDS"); }

// The files of a server driver's filter. The catalogue names a workbook driver's files by
// their old form only; its reader takes the newer form too, told apart by the first bytes.
std::string ServerFileMasks(IBvDatabase& catalogue, const std::string& driver, int index) {
    std::string masks = catalogue.GetFileTypeFilterEx(driver, index);
    // A workbook driver's "*.xls" becomes "*.xls;*.xlsx"; a text driver's masks, or a workbook
    // mask list of another form, come back as the catalogue gave them.
    if (catalogue.IsText(driver) == 0 && platform::EqualNoCase(masks, "*.xls")) masks += ";*.xlsx";
    return masks;
}

// The index in the driver list of the first record of that type name (without regard to case).
int FindDriverNoCase(const std::string& type) {
    const auto& list = DriverList();
    for (size_t i = 0; i < list.size(); ++i)
        if (platform::EqualNoCase(list[i].szType, type)) return int(i);
    return -1;
}

bool StartsWithSqliteHeader(const std::string& path) {
    QFile file;
    if (!platform::OpenFileToRead(file, path)) return false;
    // Compares 15 bytes, without the NUL that follows them in a real SQLite file. A shorter file
    // gives fewer bytes and so doesn't match.
    return file.read(qint64(std::char_traits<char>::length(kSqliteHeader))) == kSqliteHeader;
}

std::string Lower(std::string text) {
    // The unsigned char matters: tolower on a negative char, as a letter beyond ASCII may be, is
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The file's extension with its dot, in lower case; empty without one.
std::string ExtensionOf(const std::string& path) {
    // Only what follows the last dot of the file name counts, so "a.db/STOCK.DBF" gives ".dbf"
    // whatever the folder is called.
    const std::string suffix = QFileInfo(QString::fromStdString(path)).suffix().toStdString();
    return suffix.empty() ? std::string() : "." + Lower(suffix);
}

}  // namespace

TDBWizzard::TDBWizzard(TWindow* parent, TDBWizData* data, const TModule* bitmapModule, const TModule* module)
    : TWizzard(parent, kPages, kSections, PageCount, kBitmaps, bitmapModule, FrameTemplate, module), data_(data) {
    HelpId = WizardHelpId;
    fileMode_ = new TRadioButton(this, FileModeId);
    aliasMode_ = new TRadioButton(this, AliasModeId);
    path_ = new TEdit(this, PathId, 256);
    aliases_ = new TComboBox(this, AliasListId);
    tables_ = new TComboBox(this, TableListId);
    fixedWidth_ = new TCheckBox(this, FixedWidthId);
    separator_ = new TComboBox(this, SeparatorId);
    delimiter_ = new TEdit(this, DelimiterId, 3);
    textFields_ = new TIDListBox(this, TextFieldListId);
    fields_ = new TListBox(this, FieldListId);
    allRecords_ = new TRadioButton(this, AllRecordsId);
    pickRecords_ = new TRadioButton(this, PickRecordsId);
    quantity_ = new TCheckBox(this, QuantityCheckId);
    quantityList_ = new TListBox(this, QuantityListId);
    noTexts_ = new TRadioButton(this, NoTextsId);
    texts_ = new TRadioButton(this, TextsId);
    // SetupWindow and CanClose move the values between the controls and the record by hand, so the
    // automatic transfer is switched off for all controls but the header.
    for (TControl* control : Controls())
        if (control->GetId() != HeaderId) control->DisableTransfer();

    OnCommand(BrowseId, [this] { Browse(); });
    // Typing only marks the path and updates the buttons; the table isn't read at each key.
    // Leaving the box reads an ".mdb" path at once, so that its tables can be listed on this page,
    // while other paths stay marked for ReadChangedPath on Next or Finish.
    OnAnyCode(PathId, [this](unsigned code) {
        if (code == platform::EN_CHANGE) {
            pathModified_ = true;
            Next->setEnabled(HasNextPage());
            Finish->setEnabled(CanFinish());
        } else if (code == platform::EN_KILLFOCUS && pathModified_ && !IsClosing()) {
            // The flag stays until the table is read: clicking Next or Finish takes the
            // focus first, and must still find the path changed.
            if (Lower(path_->GetText()).find(".mdb") != std::string::npos) {
                pathModified_ = false;
                ReadTable();
            }
            ChangeProperty();
        }
    });
    OnNotify(TableListId, platform::CBN_SELCHANGE, [this] {
        if (!data_->TableInDatabase) return;
        // The user has just chosen from the list, so ReadTable must take that entry and not clear
        // and refill the list under it.
        KeepTableList = true;
        ReadTable();
        KeepTableList = false;
        ChangeProperty();
    });
    OnCommand(FileModeId, [this] { SourceKindChanged(); });
    OnCommand(AliasModeId, [this] { SourceKindChanged(); });
    OnNotify(AliasListId, platform::CBN_SELCHANGE, [this] { ReadTable(); });
    OnCommand(FixedWidthId, [this] {
        ShowLayoutControls();
        ApplySeparators();
    });
    OnNotify(SeparatorId, platform::CBN_SELCHANGE, [this] { ApplySeparators(); });
    // A new quote character takes effect when the box loses the focus, so the table is read once
    // per edit and not while the box is briefly empty.
    OnAnyCode(DelimiterId, [this](unsigned code) {
        if (code == platform::EN_CHANGE) delimiterModified_ = true;
        if (code == platform::EN_KILLFOCUS && delimiterModified_ && !IsClosing()) {
            ApplySeparators();
            delimiterModified_ = false;
        }
    });
    OnCommand(AddFieldId, [this] { AddTextField(); });
    OnNotify(TextFieldListId, TIDListBox::InsertCode, [this] { AddTextField(); });
    OnCommand(EditFieldId, [this] { EditTextField(); });
    OnNotify(TextFieldListId, platform::LBN_DBLCLK, [this] { EditTextField(); });
    OnCommand(DeleteFieldId, [this] { DeleteTextField(); });
    OnNotify(TextFieldListId, TIDListBox::DeleteCode, [this] { DeleteTextField(); });
    OnNotify(TextFieldListId, platform::LBN_SELCHANGE, [this] { UpdateFieldButtons(); });
    // The selection is kept as it changes, which covers the focus leaving the list.
    connect(fields_, &QListWidget::itemSelectionChanged, this, [this] { StoreFieldSelection(); });
    for (int id : {AllRecordsId, PickRecordsId, QuantityCheckId}) OnCommand(id, [this] { ShowNavigationNotes(); });
    for (int id : {NoTextsId, TextsId}) OnCommand(id, [this] { ShowTextNotes(); });
}

TDBWizzard::~TDBWizzard() = default;

bool TDBWizzard::FileMode() const { return fileMode_->isChecked(); }

void TDBWizzard::ShowControl(int id, bool show) {
    if (QWidget* control = GetControl(id)) control->setVisible(show);
}

QPlainTextEdit* TDBWizzard::Preview() const { return qobject_cast<QPlainTextEdit*>(GetControl(PreviewId)); }

// The list may allow several selected lines; the first one stands for all, and LB_ERR means there
// is none.
int TDBWizzard::SelectedTextField() const {
    const std::vector<int> selected = textFields_->GetSelIndexes();
    return selected.empty() ? LB_ERR : selected.front();
}

void TDBWizzard::SetupWindow() {
    TDBWizData& d = *data_;
    // Set before the base class sets up the window, so that a lookup being edited opens on its
    // fields, with its source already read.
    if (d.Existing) CurrentPage = FieldsPage;
    TWizzard::SetupWindow();
    FillAliasList();
    const bool aliasMode = d.Existing && d.UseAlias;
    fileMode_->setChecked(!aliasMode);
    aliasMode_->setChecked(aliasMode);
    if (d.Existing) {
        if (d.UseAlias) {
            aliases_->SetSelIndex(aliases_->findText(QString::fromStdString(d.Database.Alias), Qt::MatchExactly));
            path_->SetText("");
        } else {
            path_->SetText(d.TablePath);
            aliases_->SetSelIndex(-1);
        }
        // The stored table name goes into the list before ReadTable, because FillTableList
        // remembers the list's current text and selects the same name again after refilling.
        if (d.TableInDatabase) tables_->SetSelIndex(tables_->AddString(d.TableName));
        ReadTable();
    } else {
        path_->SetText("");
    }
    // Filling the path box above counts as a change of its text. The path has been read by now, or
    // is empty, so the mark is taken off lest Next read it again.
    pathModified_ = false;
    noTexts_->setChecked(d.SkipTextPage);
    texts_->setChecked(!d.SkipTextPage);
    allRecords_->setChecked(!d.SelectRecords);
    pickRecords_->setChecked(d.SelectRecords);
    quantity_->SetCheck(d.QuantityFromField ? BF_CHECKED : BF_UNCHECKED);
    if (!d.Existing) Preview()->clear();
    separator_->ClearList();
    // The order counts: ApplySeparators, ReadTable and CanClose translate by position, 0 for the
    // comma, 1 for the semicolon and 2 for the tab.
    for (const char* separator : {",", ";", "Tab"}) separator_->AddString(separator);
    separator_->SetSelIndex(!d.Existing ? 0 : d.Database.Separator == '\t' ? 2 : d.Database.Separator == ';' ? 1 : 0);
    for (TVar* var : d.Owner->GetVariables()) {
        if (!var->VarQuantity) continue;
        // The quantity is taken if the label's first quantity variable belongs to none of this
        // lookup's old fields. The check box is then disabled, while a lookup that supplies the
        // quantity itself may still change it.
        QuantityTaken = std::none_of(d.OldFields.begin(), d.OldFields.end(),
                                     [var](const TVordField& field) { return field.Var == var; });
        break;
    }
    quantity_->setEnabled(!QuantityTaken);
    if (!d.Existing) Finish->setEnabled(false);
    PreviewFont = std::make_unique<TFont>("Courier", -10, 0, 0, FW_NORMAL);
    QFont font = platform::ScreenFont(PreviewFont->GetObject());
    // A font of equal pitch and unwrapped lines keep the columns of the preview under each other,
    // which matters because fixed-width fields are marked by selecting columns there.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    Preview()->setFont(font);
    Preview()->setReadOnly(true);
    Preview()->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Hidden first and shown again by ShowTableControls only if the table page is current, so an
    // edited lookup that opens on its fields doesn't show them.
    ShowControl(TableListId, false);
    ShowControl(TableLabelId, false);
    ShowTableControls();
    // While this flag was set, ReadTable and FillFieldLists took names, widths and selection from
    // the old fields. From now on a source the user picks is read as a new one.
    d.Existing = false;
    ChangeProperty();
}

void TDBWizzard::FillAliasList() {
    aliases_->ClearList();
    std::vector<std::string> names;
    if (DbiOpenDatabaseList(names) != DBIERR_NONE) return;
    for (const std::string& name : names) {
        if (name.compare(0, 9, "VMA_AZ_AL") == 0) continue;
        const std::string type = DbiGetDatabaseDriver(name).substr(0, 31);
        int driver = -1;
        const auto& list = DriverList();
        for (size_t i = 0; i < list.size() && driver < 0; ++i)
            if (type == list[i].szType) driver = int(i);
        // Only a driver found under none of the listed names falls through to here; of the three
        // standard types the first one in the driver list is taken.
        if (driver < 0 && type == "STANDARD") {
            // The standard driver's tables here are the text-folder driver's.
            for (const char* standard : {"PARADOX", "DBASE", "ASCIIDRV"})
                if (driver < 0) driver = FindDriverNoCase(standard);
        }
        const int index = aliases_->AddString(name);
        // Stored one higher than the index so that 0 can stand for no driver: index 4 is kept as
        // 5, and the -1 of an unknown type as 0. ReadTable takes the one off again.
        aliases_->SetItemData(index, uint32_t(driver + 1));
        if (data_->UseAlias && data_->Existing && name == data_->AliasName) aliases_->SetSelIndex(index);
    }
}

// The route is worked out anew from the controls at each call. "ORDERS.CSV" with the quantity box
// ticked goes through table, text fields, fields, navigation, quantity, text and finish;
// "ORDERS.DBF" without it skips the text field and quantity pages. SkipTextPage leaves out the
// text page in either case.
int TDBWizzard::GetNextPage(int page) {
    switch (page) {
    case TablePage: {
        // A text table of a folder alias is laid out as a text file is.
        if (!FileMode()) return data_->ASCIIDefined ? TextFieldsPage : FieldsPage;
        // Extensions compare without regard to case: "ITEMS.Txt" is a text table too.
        const std::string path = Lower(path_->GetText());
        return path.find(".txt") != std::string::npos || path.find(".csv") != std::string::npos ? TextFieldsPage
                                                                                                  : FieldsPage;
    }
    case TextFieldsPage: return FieldsPage;
    case FieldsPage: return NavigationPage;
    case NavigationPage:
        if (quantity_->GetCheck() == BF_CHECKED) return QuantityPage;
        return data_->SkipTextPage ? FinishPage : TextPage;
    case QuantityPage: return data_->SkipTextPage ? FinishPage : TextPage;
    default: return FinishPage;
    }
}

bool TDBWizzard::HasNextPage() {
    if (!TWizzard::HasNextPage()) return false;
    // Only the table page has a condition of its own: a path or a chosen table must be there
    // before there is anything to go on to.
    if (CurrentPage != TablePage) return true;
    return !path_->GetText().empty() || tables_->GetSelIndex() >= 0;
}

bool TDBWizzard::CanFinish() {
    if (FileMode()) return !path_->GetText().empty();
    // An alias alone enables the button; that a table is chosen as well is checked in CanClose.
    return aliases_->GetSelIndex() >= 0;
}

// Reads a path that was typed but not read yet, and returns at once if there is none. TableError
// is cleared here because ReadTable sets it and doesn't clear it.
bool TDBWizzard::ReadChangedPath() {
    if (!pathModified_) return true;
    pathModified_ = false;
    TableError = false;
    ReadTable();
    return !TableError;
}

void TDBWizzard::NextClicked() {
    if (ReadChangedPath()) TWizzard::NextClicked();
}

// Runs after a read or a browse as well as after a change of page, so each branch may be repeated
// on the same page and must only bring the controls in line with the record.
void TDBWizzard::ChangeProperty() {
    TWizzard::ChangeProperty();
    switch (CurrentPage) {
    case TablePage:
        ShowControl(TableListId, data_->TableInDatabase);
        ShowControl(TableLabelId, data_->TableInDatabase);
        ShowTableControls();
        break;
    case TextFieldsPage: ShowLayoutControls(); break;
    case NavigationPage: ShowNavigationNotes(); break;
    case QuantityPage:
        // Filled on each visit, because the fields to choose from are those selected on the
        // earlier page and may have changed since.
        FillQuantityList();
        update();
        break;
    case TextPage: ShowTextNotes(); break;
    default: break;
    }
}

void TDBWizzard::ShowTableControls() {
    // SetupWindow calls this with the fields page current when a lookup is edited; returning here
    // keeps the table page's controls from showing on it.
    if (CurrentPage != TablePage) return;
    const bool file = FileMode();
    for (int id : {FileLabelId, PathId, BrowseId}) ShowControl(id, file);
    for (int id : {AliasLabelId, AliasListId}) ShowControl(id, !file);
    // With an alias the table list always shows, with a file only if that file holds several
    // tables itself.
    for (int id : {TableListId, TableLabelId}) ShowControl(id, !file || data_->TableInDatabase);
}

void TDBWizzard::SourceKindChanged() {
    if (!FileMode()) {
        path_->SetText("");
        // Emptying the box marks the path as changed, yet in alias mode there is no path left to
        // read.
        pathModified_ = false;
        // ReadTable returns without reading when no alias is selected, so the first one is chosen
        // for the user.
        if (aliases_->GetCount() > 0 && aliases_->GetSelIndex() < 0) aliases_->SetSelIndex(0);
    }
    ReadTable();
    ShowTableControls();
}

// Builds a filter of name and mask pairs, each part closed by "|". The first pair covers all known
// masks; the server drivers' filters, Access and Excel follow only where the catalogue or a driver
// for them is present.
std::string TDBWizzard::BuildBrowseFilter() const {
    struct ServerFilter {
        std::string name, mask;
    };
    std::vector<ServerFilter> serverFilters;
    if (IBvDatabase* catalogue = BvCatalogue())
        for (const TDriverRecord& record : DriverList()) {
            if (!IsServerRecord(record)) continue;
            const int count = catalogue->GetFileTypeFilterCount(record.szType);
            for (int n = 0; n < count; ++n)
                serverFilters.push_back(
                    {catalogue->GetFileTypeNameEx(record.szType, n), ServerFileMasks(*catalogue, record.szType, n)});
        }
    const bool access = FindDriverNoCase("MSACCESS") >= 0;
    const bool excel = !ExcelOdbcDriverName().empty();
    // "All database files" names each mask once, however many filters share it.
    std::vector<std::string> all;
    const auto addMasks = [&all](const std::string& masks) {
        // Cuts the masks at ";". In "*.db;*.dbf;*.txt" the pieces are 0 to 4, 5 to 10 and 11 to
        // 16; the last end is the text's length, 16, so `at` becomes 17 and the loop ends. Empty
        // pieces are dropped.
        for (size_t at = 0; at <= masks.size();) {
            const size_t end = std::min(masks.find(';', at), masks.size());
            const std::string mask = masks.substr(at, end - at);
            if (!mask.empty() && std::find(all.begin(), all.end(), mask) == all.end()) all.push_back(mask);
            at = end + 1;
        }
    };
    addMasks("*.db;*.dbf;*.txt");
    for (const ServerFilter& filter : serverFilters) addMasks(filter.mask);
    if (access) addMasks("*.mdb");
    if (excel) addMasks("*.xls");
    // A SQLite file goes by more names than ".db".
    addMasks("*.sqlite;*.sqlite3");
    std::string text = LoadResString(kAllFilesName) + "|";
    for (size_t i = 0; i < all.size(); ++i) text += (i ? ";" : "") + all[i];
    text += "|PARADOX (*.DB)|*.db|DBase (*.DBF)|*.dbf|ASCII (*.TXT)|*.txt|";
    for (const ServerFilter& filter : serverFilters) text += filter.name + "|" + filter.mask + "|";
    if (access) text += "ACCESS (*.MDB)|*.mdb|";
    if (excel) text += "Excel (*.XLS)|*.xls|";
    text += "SQLite (*.db *.sqlite *.sqlite3)|*.db;*.sqlite;*.sqlite3|";
    return text;
}

void TDBWizzard::Browse() {
    const std::string current = path_->GetText();
    TOpenSaveDialog::TData record;
    record.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    record.Filter = BuildBrowseFilter();
    record.InitialDir = DeskTop().DatabaseLastDir;
    // A path already in the box decides where the dialog opens; the folder remembered from the
    // last browse serves only when the box is empty.
    if (!current.empty()) {
        const FileSpec currentFile(current);
        record.InitialDir = currentFile.drive() + currentFile.dir();
    }
    TFileOpenDialog dialog(this, record, LoadResString(kOpenTitle));
    if (dialog.Execute() == platform::IDOK) {
        path_->SetText(record.FileName);
        // The file is read on the next line, so the change made by SetText must not cause a second
        // read on Next.
        pathModified_ = false;
        ReadTable();
        const FileSpec chosenFile(record.FileName);
        DeskTop().DatabaseLastDir = chosenFile.drive() + chosenFile.dir();
    }
    ChangeProperty();
}

// Picks the driver for a file path in two rounds: built-in types by header and extension, then the
// server drivers by their file masks. It also settles whether the path is a text table or a file
// that holds tables, which ReadTable relies on right after.
void TDBWizzard::ChooseFileDriver() {
    TDBWizData& d = *data_;
    const auto& list = DriverList();
    // The file's first bytes and then its extension decide, not a name met on the way
    // ("a.db/STOCK.DBF" is a dBASE table).
    const std::string extension = ExtensionOf(d.TablePath);
    int found = -1;
    // Tested before the extensions because ".db" is shared: a file with the SQLite header goes to
    // SQLITE, another ".db" file to PARADOX.
    if (StartsWithSqliteHeader(d.TablePath)) {
        // A database file: its tables are listed.
        found = FindDriverNoCase("SQLITE");
        if (found >= 0) d.TableInDatabase = true;
    } else if (extension == ".dbf") {
        found = FindDriverNoCase("DBASE");
    } else if (extension == ".db") {
        found = FindDriverNoCase("PARADOX");
    } else if (extension == ".txt") {
        found = FindDriverNoCase("ASCIIDRV");
        if (found >= 0) d.ASCIIDefined = true;
    } else if (extension == ".mdb") {
        found = FindDriverNoCase("MSACCESS");
        if (found >= 0) d.TableInDatabase = true;
    } else if (extension == ".xls" && !ExcelOdbcDriverName().empty()) {
        found = FindDriverNoCase("EXCEL");
        if (found >= 0) d.TableInDatabase = true;
    }
    if (found >= 0) d.Database.DriverType = list[size_t(found)].szType;
    // A text file goes on even though ASCIIDRV was found, so a server driver whose masks include
    // ".txt" replaces it; if none does, the choice made above stands. The other types found are
    // final.
    if (found >= 0 && !d.ASCIIDefined) return;
    IBvDatabase* catalogue = BvCatalogue();
    if (!catalogue || extension.empty()) return;
    for (const TDriverRecord& record : list) {
        if (!IsServerRecord(record)) continue;
        const int count = catalogue->GetFileTypeFilterCount(record.szType);
        for (int n = 0; n < count; ++n) {
            const QStringList masks =
                QString::fromStdString(ServerFileMasks(*catalogue, record.szType, n)).split(';', Qt::SkipEmptyParts);
            for (const QString& mask : masks) {
                // Drops the star from the mask, so "*.csv" is compared as ".csv". The first match
                // in the order of the driver list ends the search.
                if (Lower(mask.mid(1).trimmed().toStdString()) != extension) continue;
                d.Database.DriverType = record.szType;
                d.Database.FileMask = mask.trimmed().toStdString();
                d.ASCIIDefined = catalogue->IsText(record.szType) != 0;
                d.TableInDatabase = catalogue->GetDriverType(record.szType) == 0;
                return;
            }
        }
    }
}

bool TDBWizzard::FillTableList() {
    TDBWizData& d = *data_;
    // No table name is passed, since the tables are only about to be listed. On success the
    // database stays open, and ReadTable goes on with it and closes it.
    if (!OpenLabelDatabase(d.Database, this, nullptr)) {
        tables_->ClearList();
        // The engine's reason, on the error stack, goes below the message.
        ShowMessageById(this, NoDatabaseMessage);
        return false;
    }
    // Taken before the list is cleared, so that a reread keeps the user's table if it is still
    // there. Otherwise the first table is selected, or none in an empty list.
    const std::string remembered = tables_->GetText().substr(0, 100);
    tables_->ClearList();
    const std::string list = d.Database.GetTableList(this);
    int selected = -1;
    // Entries are numbered from 1, and an empty one marks the end of the list.
    for (int n = 1;; ++n) {
        const std::string name = ExtractListEntry(list, n);
        if (name.empty()) break;
        const int index = tables_->AddString(name);
        if (name == remembered) selected = index;
    }
    tables_->SetSelIndex(selected >= 0 ? selected : tables_->GetCount() > 0 ? 0 : -1);
    return true;
}

std::vector<std::string> TDBWizzard::PreviewLinesOf(const std::string& head) {
    std::vector<std::string> lines;
    for (const std::string_view line : platform::TextLines(head)) {
        if (lines.size() == PreviewLines) break;
        lines.emplace_back(line);
    }
    lines.resize(PreviewLines);
    return lines;
}

// Guesses the layout, trying comma, semicolon and tab in that order. A separator must occur in
// every line, and two of the first three lines must hold it equally often: comma counts of 3, 3
// and 2 give a comma-separated table. The caller must pass at least three lines.
TDBWizzard::TextLayout TDBWizzard::DetectLayout(const std::vector<std::string>& lines) {
    for (char separator : {',', ';', '\t'}) {
        std::vector<long> counts;
        counts.reserve(lines.size());
        for (const std::string& line : lines) counts.push_back(std::count(line.begin(), line.end(), separator));
        if (std::any_of(counts.begin(), counts.end(), [](long count) { return count == 0; })) continue;
        if (counts[0] == counts[1] || counts[0] == counts[2] || counts[1] == counts[2]) return {true, separator, true};
    }
    // With no separator found, three first lines of equal length, say 40 each, mean fixed width.
    // Detected is false then, so ReadPreview leaves the separator and quote character as they are.
    // Lines of unequal length fall back to the comma.
    if (lines[0].size() == lines[1].size() && lines[1].size() == lines[2].size()) return {false, ',', false};
    return {true, ',', true};
}

std::optional<std::vector<std::string>> TDBWizzard::PreviewOfFile(const std::string& path) {
    QFile file;
    // No value means the file couldn't be opened, which ReadPreview reports; an empty file still
    // gives its padded lines.
    if (!platform::OpenFileToRead(file, path)) return std::nullopt;
    // The first bytes alone, so that a table of any size shows at once. The lines are
    // Windows-1252 text, whose characters the field widths count, as the table reads them.
    const QByteArray raw = file.read(PreviewBytes);
    return PreviewLinesOf(platform::TextFileHeadToAnsi(std::string_view(raw.constData(), size_t(raw.size()))));
}

bool TDBWizzard::ReadPreview() {
    TDBWizData& d = *data_;
    const std::optional<std::vector<std::string>> preview = PreviewOfFile(d.TablePath);
    if (!preview) {
        ShowMessageById(this, UnreadableFileMessage);
        return false;
    }
    const std::vector<std::string>& lines = *preview;
    QString text;
    for (const std::string& line : lines) text += platform::AnsiToUnicode(line) + "\r\n";
    Preview()->setPlainText(text);
    // The layout is guessed only for a new source. A lookup being edited keeps the separators it
    // was stored with, which the user may have set against the guess.
    if (!d.Existing) {
        const TextLayout layout = DetectLayout(lines);
        d.Database.Delimited = layout.Delimited;
        if (layout.Detected) {
            d.Database.Separator = layout.Separator;
            d.Database.Delimiter = '"';
        }
    }
    return true;
}

// Turns the choice on the table page into fields: it clears what the last source left, names
// database and table, opens them, shows a text table's preview and reads the fields. The lists are
// emptied before anything can fail, so an early return leaves no fields of an older table behind.
// Once the opening starts, each way out goes through finish, which closes the database again.
void TDBWizzard::ReadTable() {
    TDBWizData& d = *data_;
    fields_->ClearList();
    textFields_->ClearList();
    quantityList_->ClearList();
    d.Fields.Flush();
    d.Database.Close();
    d.TableInDatabase = false;
    if (FileMode()) {
        d.TablePath = path_->GetText().substr(0, 255);
        if (d.TablePath.empty()) return;
        if (!QFileInfo(QString::fromStdString(d.TablePath)).isFile()) {
            ShowMessageById(this, NoFileMessage);
            return;
        }
    } else if (aliases_->GetSelIndex() < 0) {
        return;
    }
    d.ASCIIDefined = d.TableInDatabase = d.UseAlias = false;
    if (FileMode()) {
        ChooseFileDriver();
    } else {
        d.TableInDatabase = d.UseAlias = true;
        d.AliasName = aliases_->GetText();
        const uint32_t driver = aliases_->GetItemData(aliases_->GetSelIndex());
        // The stored number is one above the index in the driver list. With 0, for an alias whose
        // driver wasn't recognised, the driver type stays as it is.
        if (driver > 0 && driver <= DriverList().size()) d.Database.DriverType = DriverList()[driver - 1].szType;
    }
    const FileSpec tableFile(d.TablePath);
    bool opened = false;
    if (!d.UseAlias) {
        d.Database.IsAlias = false;
        // For a table that is a file, the folder is the database and the file name the table. For
        // a file that holds tables, the whole path is the database and the table comes from the
        // list further down.
        if (!d.TableInDatabase) {
            d.Database.Alias = tableFile.drive() + tableFile.dir();
            d.TableName = tableFile.file();
        } else {
            d.Database.Alias = d.TablePath;
        }
    } else {
        d.Database.Alias = d.AliasName;
        d.Database.IsAlias = true;
    }
    // A read can also start from another page, as when separators change, and the table list must
    // not appear there.
    ShowControl(TableListId, d.TableInDatabase && CurrentPage == TablePage);
    ShowControl(TableLabelId, d.TableInDatabase && CurrentPage == TablePage);
    auto finish = [&] { d.Database.Close(); };
    if (d.TableInDatabase && !KeepTableList) {
        if (!FillTableList()) return finish();
        opened = true;
    }
    if (d.TableInDatabase) {
        d.TableName = tables_->GetText().substr(0, 100);
        // An alias without tables gives nothing to open, so the read stops here with empty lists.
        if (d.UseAlias && d.TableName.empty()) return finish();
    }
    // FillTableList has left the database open when it ran. It is opened here for a table file, or
    // when the user picked another entry and the list was kept.
    if (!opened && !OpenLabelDatabase(d.Database, this, d.TableName.c_str())) return finish();
    // The text-folder driver's tables in an alias are text files of its folder: the
    // wizard lays them out as it does a text file chosen by its path.
    if (d.UseAlias && d.Database.DriverType == "ASCIIDRV") {
        d.ASCIIDefined = true;
        d.TablePath = platform::JoinPath(d.Database.GetResolvedPath(), d.TableName);
    }
    // After the user has set separators the preview isn't read again, because ReadPreview would
    // replace them with its own guess.
    if (d.ASCIIDefined && !KeepSeparators && !ReadPreview()) return finish();
    // The stored fields are used instead of the table's in one case, an edited lookup on
    // fixed-width text: such a file names no columns, so the definitions made earlier are the only
    // source.
    if (!d.Existing || !d.ASCIIDefined || d.Database.Delimited) {
        GetTableFields(d.Database, this, d.TableName, true, &d.Fields, nullptr, true);
        // A fixed-width text table has no fields until they are defined on the next page.
        const bool fixedWidth = d.ASCIIDefined && !d.Database.Delimited;
        if (d.Fields.GetItemsInContainer() == 0 && !fixedWidth) {
            TableError = true;
            // The engine's refusal has been shown with its reason; the server's says nothing.
            if (d.Database.IsServerDriver()) ShowMessageById(this, NoFieldsMessage);
        }
        if (d.Existing)
            for (int i = 0; i < d.Fields.GetItemsInContainer(); ++i) {
                const int old = d.OldFields.Find(d.Fields[i]);
                // The width may have been set by hand in an earlier run, so the stored one wins
                // over what the table reports.
                if (old != TFieldArray::NotFound) d.Fields[i].Width = d.OldFields[old].Width;
            }
    } else {
        for (const TVordField& field : d.OldFields) d.Fields.Add(field);
    }
    finish();
    if (d.ASCIIDefined) {
        fixedWidth_->SetCheck(d.Database.Delimited ? BF_UNCHECKED : BF_CHECKED);
        separator_->SetSelIndex(d.Database.Separator == '\t' ? 2 : d.Database.Separator == ';' ? 1 : 0);
        delimiter_->SetText(std::string(1, d.Database.Delimiter ? d.Database.Delimiter : '"'));
        // Setting the text above counts as an edit; without this, leaving the box would read the
        // table once more.
        delimiterModified_ = false;
    }
    FillFieldLists();
    Finish->setEnabled(true);
    UpdateFieldButtons();
    ChangeProperty();
}

void TDBWizzard::FillFieldLists() {
    TDBWizData& d = *data_;
    for (int i = 0; i < d.Fields.GetItemsInContainer(); ++i) {
        TVordField& field = d.Fields[i];
        if (d.ASCIIDefined) {
            // An edited text lookup gets its names and widths back by position, since the user may
            // have renamed its fields. This has to come before the second loop, which looks the
            // old fields up by these names.
            if (d.Existing && i < d.OldFields.GetItemsInContainer()) {
                field.Name = d.OldFields[i].Name;
                field.Width = d.OldFields[i].Width;
            }
            textFields_->AddString(field.Name.c_str());
        }
        fields_->AddString(field.Name.c_str());
        if (!d.Existing) quantityList_->AddString(field.Name.c_str());
    }
    // Each SetSel would otherwise run StoreFieldSelection on a selection that is still being built
    // up.
    const QSignalBlocker blocker(fields_);
    for (int i = 0; i < d.Fields.GetItemsInContainer(); ++i) {
        bool select = true;
        if (d.Existing) {
            const int old = d.OldFields.Find(d.Fields[i]);
            // In an edited lookup a column the old fields don't know comes up unselected, while
            // for a new source all columns start selected.
            select = old != TFieldArray::NotFound && d.OldFields[old].Selected;
            d.Fields[i].Selected = select;
        }
        fields_->SetSel(i, select);
    }
    // The chosen quantity field can be selected only now, when the list holds the selected fields.
    if (d.Existing) {
        for (const TVordField& field : d.Fields)
            if (field.Selected) quantityList_->AddString(field.Name.c_str());
        quantityList_->SetSelIndex(quantityList_->FindStringExact(d.QuantityField));
    }
}

void TDBWizzard::ShowLayoutControls() {
    // The two groups exclude each other: a separated text gets its columns from its separators, a
    // fixed-width one from fields the user marks in the preview.
    const bool fixed = fixedWidth_->GetCheck() == BF_CHECKED;
    for (int id : {120, 121, SeparatorId, DelimiterId, 124}) ShowControl(id, !fixed);
    for (int id : {AddFieldId, DeleteFieldId, EditFieldId, TextFieldListId, 123, 138}) ShowControl(id, fixed);
}

void TDBWizzard::ApplySeparators() {
    TVordDatabase& database = data_->Database;
    const int line = separator_->GetSelIndex();
    database.Separator = line == 1 ? ';' : line == 2 ? '\t' : ',';
    const std::string delimiter = delimiter_->GetText();
    // An emptied box means the double quote, and of a longer text only the first character counts.
    // CanClose follows the same rule.
    database.Delimiter = delimiter.empty() ? '"' : delimiter[0];
    database.Delimited = fixedWidth_->GetCheck() != BF_CHECKED;
    KeepSeparators = true;
    ReadTable();
    KeepSeparators = false;
}

// Adds a field for the columns selected in the preview: columns 10 to 18 give offset 10 and width
// 8. With nothing selected, a cursor in column 10 gives width 5, and the field's dialog opens for
// the user to set it right.
void TDBWizzard::AddTextField() {
    TDBWizData& d = *data_;
    QTextCursor cursor = Preview()->textCursor();
    // Columns count within the selection's line: a selection on line 2 gives the same
    // offset as the same columns on line 1.
    const int lineStart = cursor.block().position();
    int start = cursor.selectionStart() - lineStart;
    int end = cursor.selectionEnd() - lineStart;
    // A selection begun on an earlier line than the cursor's would start below zero; it then
    // counts from the line's first column.
    start = std::max(start, 0);
    bool showDialog = false;
    if (start >= end) {
        end = start + 5;
        showDialog = true;
    }
    // Starts from the number of fields and goes up past names in use: with FIELD2 and FIELD3 left
    // after FIELD1 was deleted, n starts at 3 and FIELD4 is made.
    int n = textFields_->GetCount() + 1;
    auto named = [&](const std::string& name) {
        return std::any_of(d.Fields.begin(), d.Fields.end(), [&](const TVordField& f) { return f.Name == name; });
    };
    while (named(FieldName(n))) ++n;
    // UpdateFieldButtons selects a field's columns in the preview, so a second Add without a new
    // selection arrives with the same columns. The new field is then put right behind: after 10 to
    // 18 comes 18 to 23, with the dialog opened.
    if (std::any_of(d.Fields.begin(), d.Fields.end(),
                    [&](const TVordField& f) { return f.Offset == start && f.Width == end - start; })) {
        start = end;
        end = start + 5;
        showDialog = true;
    }
    const TVordField field(n, FieldName(n), end - start, start, true);
    d.Fields.Add(field);
    textFields_->AddString(field.Name.c_str());
    const int index = fields_->AddString(field.Name.c_str());
    fields_->SetSel(index, true);
    // EditTextField and DeleteTextField work on the selected line, so the new field must be
    // selected before either is called below.
    textFields_->SetSelIndex(textFields_->GetCount() - 1);
    UpdateFieldButtons();
    update();
    if (!showDialog) return;
    FieldDialogCancelled = false;
    EditTextField();
    // Cancelling the dialog of a field just added takes the field away again; cancelling it for an
    // older field leaves that field unchanged.
    if (FieldDialogCancelled) DeleteTextField();
}

void TDBWizzard::EditTextField() {
    TDBWizData& d = *data_;
    const int index = SelectedTextField();
    if (index == LB_ERR || index >= d.Fields.GetItemsInContainer()) return;
    TVordField& field = d.Fields[index];
    TFldDescData record;
    // The name is cut to 15 characters for the dialog's fixed buffer, and snprintf ends it with a
    // NUL in any case.
    std::snprintf(record.Name, sizeof record.Name, "%s", field.Name.substr(0, 15).c_str());
    record.Width = field.Width;
    record.Offset = field.Offset;
    const TFieldArray copies = d.Fields;
    record.Fields = &copies;
    // In a separated text a field's place follows from its order, so the dialog is told to leave
    // the offset out.
    record.NoOffset = d.Database.Delimited;
    TFldDescDialog dialog(this, record, TFldDescDialog::TemplateId, GetModule());
    if (dialog.Execute() == platform::IDOK) {
        textFields_->DeleteString(index);
        textFields_->InsertString(record.Name, index);
        fields_->DeleteString(index);
        fields_->InsertString(record.Name, index);
        fields_->SetSel(index, true);
        textFields_->SetSelIndex(index);
        field.Name = record.Name;
        field.Width = record.Width;
        field.Offset = record.Offset;
    } else {
        FieldDialogCancelled = true;
    }
    UpdateFieldButtons();
}

void TDBWizzard::DeleteTextField() {
    TDBWizData& d = *data_;
    const int index = SelectedTextField();
    if (index == LB_ERR) return;
    // Looks the field up by its name alone; the zeros only fill the constructor. If found, the
    // array is rebuilt without it, and the line goes from both list boxes so that their indexes
    // stay in step with the record.
    const TVordField probe(0, textFields_->GetString(index), 0, 0);
    const int found = d.Fields.Find(probe);
    if (found != TFieldArray::NotFound) {
        TFieldArray kept(512, 0, 0);
        for (int i = 0; i < d.Fields.GetItemsInContainer(); ++i)
            if (i != found) kept.Add(d.Fields[i]);
        d.Fields = kept;
    }
    textFields_->DeleteString(index);
    fields_->DeleteString(index);
    UpdateFieldButtons();
    update();
}

// Enables Edit and Delete only with a field selected, and shows a fixed-width field by selecting
// its columns on the preview's first line.
void TDBWizzard::UpdateFieldButtons() {
    const int index = SelectedTextField();
    GetControl(EditFieldId)->setEnabled(index != LB_ERR);
    GetControl(DeleteFieldId)->setEnabled(index != LB_ERR);
    if (index == LB_ERR) return;
    QTextCursor cursor = Preview()->textCursor();
    cursor.clearSelection();
    if (fixedWidth_->GetCheck() == BF_CHECKED && index < data_->Fields.GetItemsInContainer()) {
        const TVordField& field = data_->Fields[index];
        const QTextBlock first = Preview()->document()->firstBlock();
        const int length = first.length() - 1;
        const int from = std::clamp(field.Offset, 0, std::max(length, 0));
        // Both ends are kept within the line: offset 10 and width 8 on a line of 14 characters
        // select 10 to 14, and an offset past the end selects nothing. `from` is worked out first
        // because it is the lower bound here.
        const int to = std::clamp(field.Offset + field.Width, from, std::max(length, 0));
        cursor.setPosition(first.position() + from);
        cursor.setPosition(first.position() + to, QTextCursor::KeepAnchor);
    }
    Preview()->setTextCursor(cursor);
    Preview()->ensureCursorVisible();
}

// Clears all marks and sets them again from the list, by name; where two fields share a name the
// first gets the mark. Lines beyond the first 512 selected ones stay unmarked.
void TDBWizzard::StoreFieldSelection() {
    TDBWizData& d = *data_;
    for (int i = 0; i < d.Fields.GetItemsInContainer(); ++i) d.Fields[i].Selected = false;
    int taken = 0;
    for (int line : fields_->GetSelIndexes()) {
        if (++taken > kMaxSelectedFields) break;
        const std::string name = fields_->GetString(line);
        for (int i = 0; i < d.Fields.GetItemsInContainer(); ++i)
            if (d.Fields[i].Name == name) {
                d.Fields[i].Selected = true;
                break;
            }
    }
}

void TDBWizzard::ShowNavigationNotes() {
    ShowControl(125, allRecords_->isChecked());
    ShowControl(127, pickRecords_->isChecked());
    // The ticked quantity box brings up one of two notes, depending on whether another variable of
    // the label already supplies the quantity.
    const bool quantity = quantity_->GetCheck() == BF_CHECKED;
    ShowControl(130, quantity && QuantityTaken);
    ShowControl(126, quantity && !QuantityTaken);
}

void TDBWizzard::FillQuantityList() {
    const int selected = quantityList_->GetSelIndex();
    // The choice is kept by name because its index moves: when A, B and C become B and C, the
    // chosen B goes from 1 to 0.
    const std::string remembered = selected == LB_ERR ? std::string() : quantityList_->GetString(selected);
    quantityList_->ClearList();
    for (const TVordField& field : data_->Fields)
        if (field.Selected) quantityList_->AddString(field.Name.c_str());
    if (!remembered.empty()) quantityList_->SetSelIndex(quantityList_->FindStringExact(remembered));
}

void TDBWizzard::ShowTextNotes() {
    ShowControl(132, texts_->isChecked());
    ShowControl(134, noTexts_->isChecked());
}

bool TDBWizzard::Refuse(QWidget* control, int message) {
    // The focus is moved before SelectCatWithFocus and the message, so that the user is left at
    // the control in question. The fixed false result lets CanClose return the call directly.
    FocusControl(control);
    SelectCatWithFocus();
    ShowMessageById(this, message);
    return false;
}

bool TDBWizzard::CanClose() {
    TDBWizData& d = *data_;
    // A path typed and never read would leave the field list empty.
    ReadChangedPath();
    // After a first read the list holds all fields of the table; this brings it down to the
    // selected ones and keeps the choice made in it.
    FillQuantityList();
    if (!TWizzard::CanClose()) return false;
    if (FileMode()) {
        if (path_->GetText().empty()) return Refuse(path_, NoSourceMessage);
        d.TablePath = path_->GetText();
    } else {
        if (aliases_->GetSelIndex() < 0) return Refuse(aliases_, NoSourceMessage);
        // An alias only names a database, so a table must be chosen as well.
        if (tables_->GetSelIndex() < 0) return Refuse(tables_, NoSourceMessage);
        d.AliasName = aliases_->GetText();
        d.UseAlias = true;
    }
    if (fields_->GetCount() == 0)
        return d.ASCIIDefined ? Refuse(textFields_, NoTextFieldsMessage) : Refuse(path_, NoFieldsMessage);
    if (fields_->GetSelIndexes().empty()) return Refuse(fields_, NoFieldSelectedMessage);
    // FillFieldLists selects lines with the signals blocked, so a selection the user never touched
    // reaches the record only here.
    StoreFieldSelection();
    // A variable is at stake if its field was selected before, it is in use in the label, and the
    // field is now missing or unselected. Apply will drop such variables, so the user is asked
    // first, and any answer but yes returns to the wizard.
    const bool losesUsedVariable = std::any_of(d.OldFields.begin(), d.OldFields.end(), [&](const TVordField& old) {
        if (!old.Selected || !old.Var || !old.Var->IsUsed(false)) return false;
        const int now = d.Fields.Find(old);
        return now == TFieldArray::NotFound || !d.Fields[now].Selected;
    });
    if (losesUsedVariable &&
        ShowMessageById(this, LoseVariablesQuestion, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
        return false;
    d.CreateTexts = texts_->isChecked();
    if (d.ASCIIDefined) {
        // Taken from the controls once more, by the same positions as in ApplySeparators, so that
        // the record matches what the page shows when the wizard ends.
        const int line = separator_->GetSelIndex();
        d.Database.Separator = line == 1 ? ';' : line == 2 ? '\t' : ',';
        const std::string delimiter = delimiter_->GetText();
        d.Database.Delimiter = delimiter.empty() ? '"' : delimiter[0];
        d.Database.Delimited = fixedWidth_->GetCheck() != BF_CHECKED;
    }
    d.SelectRecords = pickRecords_->isChecked();
    d.QuantityFromField = quantity_->GetCheck() == BF_CHECKED;
    if (d.QuantityFromField) {
        const int selected = quantityList_->GetSelIndex();
        if (selected < 0 || selected >= quantityList_->GetCount()) return Refuse(quantityList_, NoQuantityFieldMessage);
        // Kept by name, which Apply compares with each field's name to find the variable that gets
        // the quantity mark.
        d.QuantityField = quantityList_->GetString(selected);
    }
    return true;
}
