/*
 * Finds the label's first database lookup or makes a new one, loads its settings into a
 * TDBWizData, runs the wizard on that record and writes the outcome back. Prepare and Apply are
 * the two halves around the run. OldFields links them: it carries the lookup's fields with their
 * variables, so that Apply can tell a kept field from a new or a dropped one. Apply makes the new
 * variables first and changes the label only afterwards, inside one undo step. PlaceTexts then
 * lays out text objects if the wizard asked for them.
 */
#include "dialogs/TDBSelDialog.h"

#include "dialogs/TDBWizData.h"
#include "dialogs/TDBWizzard.h"

#include "services/TDeskTop.h"
#include "services/application_module.h"
#include "services/messages.h"
#include "services/utilities.h"
#include "database/IBvDatabase.h"
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "database/table_fields.h"
#include "label/TLabel.h"
#include "label/TLabelView.h"
#include "label/TObject.h"
#include "label/TText.h"
#include "label/TUndoData.h"
#include "variables/TDatePicture.h"
#include "variables/TFormat.h"
#include "variables/TSeekOperator.h"
#include "variables/TTimePicture.h"
#include "variables/TVar.h"
#include "variables/function_support.h"

#include "platform/TXOwl.h"
#include "platform/message_service.h"
#include "platform/nocase.h"

#include <QFileInfo>

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr int kDateType = 2, kBlobType = 3, kTimeType = 10;
constexpr int kDateFormat = 6, kTimeFormat = 7;
constexpr size_t kLookupNameBase = 29;
constexpr int kBlobLength = 256, kTextLength = 32;

bool FileExists(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

// An empty folder stays empty, so that the table name appended to it remains a relative path
// instead of one from the root.
std::string WithSeparator(const std::string& folder) {
    return folder.empty() || folder.back() == '\\' || folder.back() == '/' ? folder : folder + "\\";
}

void RemoveOutput(TSeekOperator& lookup, TVar* var) {
    auto& outputs = lookup.Outputs;
    outputs.erase(std::remove(outputs.begin(), outputs.end(), var), outputs.end());
}

// The first 12 characters of the field name, made unique in the label's variables with
// a number from 2 that replaces the name's last characters where needed.
std::string VariableName(const TVars& vars, const std::string& field) {
    // With the limit at 12, CUSTOMERNUMBER gives CUSTOMERNUMB, and if that is taken CUSTOMERNUM2:
    // the number takes the place of as many characters as it has digits. A short name just grows,
    // from CITY to CITY2.
    std::string name = field.substr(0, TVar::MaxNameLength);
    for (int n = 2; FindVarByName(vars, name.c_str(), -1); ++n) {
        const std::string number = std::to_string(n);
        name = field.substr(0, TVar::MaxNameLength - number.size()) + number;
    }
    return name;
}

// The format of that id, an input picture of that text and a default output picture.
template <class Picture>
void UsePictures(TVar& var, TLabel& label, int formatId, const char* inputText) {
    var.SetFormat(FindFormatById(label.GetFormats(), formatId));
    auto input = std::make_unique<Picture>();
    input->SetText(inputText);
    var.SetInputPicture(std::move(input));
    var.SetOutputPicture(std::make_unique<Picture>());
}

}  // namespace

TDBSelDialog::TDBSelDialog(TWindow* parent, TLabel* label, TResId resId, const TModule* module)
    : THelpDialog(parent, std::move(resId), module), label_(label) {
    BuildDriverList();
}

bool TDBSelDialog::RunDatabaseWizardIn(QWidget* parent) {
    // Both members hold for this run alone and are put back after it, so that a later plain run on
    // the same dialog uses the label's window and may offer the text page.
    FromPropertyDialog = true;
    WizardParent = parent;
    const bool finished = RunDatabaseWizard();
    FromPropertyDialog = false;
    WizardParent = nullptr;
    return finished;
}

bool TDBSelDialog::RunDatabaseWizard() {
    if (!IsDatabaseAvailable(false)) return false;
    TLabel& label = *label_;
    TSeekOperator* lookup = nullptr;
    for (TOperator* function : label.GetFunctions())
        if (function->OperatorKind == TOperator::DatabaseLookup) {
            lookup = static_cast<TSeekOperator*>(function);
            break;
        }
    const bool existing = lookup != nullptr;
    // Owns a new lookup until Apply releases it into the label's functions; an existing lookup
    // belongs to the label already and leaves this empty.
    std::unique_ptr<TSeekOperator> made;
    if (!existing) {
        made = std::make_unique<TSeekOperator>(&label, NextFreeOperatorId(label.GetFunctions()));
        lookup = made.get();
    }
    TDBWizData data(&label);
    Prepare(*lookup, data, existing);
    QWidget* parent = WizardParent ? WizardParent : static_cast<QWidget*>(label.GetParentWidget());
    TDBWizzard wizard(parent, &data, &ApplicationModule(), GetModule());
    // A cancelled new lookup has no outputs yet and goes with `made`.
    if (wizard.Execute() != platform::IDOK) return false;
    Apply(*lookup, std::move(made), data, existing);
    return true;
}

void TDBSelDialog::Prepare(TSeekOperator& lookup, TDBWizData& data, bool existing) {
    TLabel& label = *label_;
    TVordDatabase& settings = lookup.GetDatabase();
    data.Database.DriverType = settings.DriverType;
    data.Database.Alias = settings.Alias;
    data.Database.Delimited = settings.Delimited;
    data.Database.Delimiter = settings.Delimiter;
    data.Database.Separator = settings.Separator;
    data.TableName = lookup.TableName;
    data.UseAlias = false;
    // Falls back to the stored path when the search finds no file either, so the wizard still
    // shows the user which file the lookup refers to.
    auto locate = [&](const std::string& path) {
        if (FileExists(path)) return path;
        const std::string found = LocateFile(path, label.GetDocumentPath(), "database", DeskTop().DatabaseDir);
        return FileExists(found) ? found : path;
    };
    const TDriverRecord* driver = settings.GetDriver();
    const bool server = driver && std::string(driver->szDbType) == "BVDS";
    IBvDatabase* catalogue = BvCatalogue();
    // Driver type 0 means the alias is the file that holds the tables. Otherwise, and also when
    // there is no catalogue to ask, the alias counts as a folder and the path is put together from
    // folder, table name and file mask.
    if (server && catalogue && catalogue->GetDriverType(settings.DriverType) == 0) {
        data.TableInDatabase = true;
        data.TablePath = locate(settings.Alias);
    } else if (server) {
        data.TableInDatabase = false;
        data.TablePath = locate(WithSeparator(settings.Alias) + lookup.TableName + settings.FileMaskExtension());
    } else if (platform::EqualNoCase(settings.DriverType, "MSACCESS") ||
               platform::EqualNoCase(settings.DriverType, "EXCEL") || settings.DriverType == "SQLITE" ||
               settings.IsAlias) {
        // A SQLite file, like an Access or Excel file, holds the tables itself.
        data.TableInDatabase = true;
        if (settings.IsAlias) {
            data.UseAlias = true;
            data.AliasName = settings.Alias;
        } else {
            data.TablePath = locate(settings.Alias);
        }
    } else {
        data.TableInDatabase = false;
        // Here each table is a file of its own and the path is rebuilt from its parts: alias
        // C:\DATA and table ITEMS under DBASE give C:\DATA\ITEMS.DBF before the search.
        const std::string extension = settings.DriverType == "DBASE"      ? ".DBF"
                                      : settings.DriverType == "ASCIIDRV" ? ".TXT"
                                                                          : ".DB";
        data.TablePath = locate(WithSeparator(settings.Alias) + lookup.TableName + extension);
    }
    data.ASCIIDefined = lookup.ASCIIDefined;
    data.SelectRecords = lookup.SeekType == TSeekOperator::PickedRecords;
    data.QuantityFromField = lookup.BasedOnQuantity;
    data.Fields.Flush();
    for (const TVordField& field : lookup.Fields) {
        // Copied with its variable pointer, which Apply later uses to reuse or drop that variable.
        // The quantity field is passed on by name, since the wizard reads the table's fields anew.
        data.OldFields.Add(field);
        if (lookup.BasedOnQuantity && field.Var && field.Var->VarQuantity) data.QuantityField = field.Name;
    }
    data.Existing = existing;
    data.SkipTextPage = existing || FromPropertyDialog;
}

bool TDBSelDialog::Apply(TSeekOperator& lookup, std::unique_ptr<TSeekOperator> made, TDBWizData& data,
                         bool existing) {
    TLabel& label = *label_;
    TVars& vars = label.GetVariables();
    // The pointer leads into data.OldFields and holds only until that array is replaced at the end
    // of a turn of the field loop below.
    auto oldOf = [&](const TVordField& field) -> TVordField* {
        const int index = data.OldFields.Find(field);
        return index == TFieldArray::NotFound ? nullptr : &data.OldFields[index];
    };
    // A field keeps its variable only if it was selected before the run and had one; one that was
    // listed but unselected counts as new when it is now selected.
    auto keepsVariable = [](const TVordField* old) { return old && old->Selected && old->Var; };

    // Every new variable is made before anything changes, so that a failure leaves the
    // label as it was.
    std::vector<std::unique_ptr<TVar>> fresh;
    try {
        int nextId = 0;
        for (const TVordField& field : data.Fields) {
            if (!field.Selected || keepsVariable(oldOf(field))) continue;
            nextId = NextFreeVarId(vars, nextId);
            for (const auto& var : fresh) nextId = std::max(nextId, var->ID + 1);
            fresh.push_back(std::make_unique<TVar>(&label, nextId));
        }
    } catch (const std::bad_alloc&) {
        ShowMessageById(this, NoVariableMessage);
        return false;
    }

    // One undo step: the lookup, its variables and the texts for them, and what it destroys,
    // come back whole.
    label.BeginUndoStep(1);
    // Taken while the variables still have their old lengths, and used by FollowPartLengths once
    // the new lengths are set.
    const TVarRooms rooms = TakeVarRooms(vars);

    TVordDatabase& settings = lookup.GetDatabase();
    settings.DriverType = data.Database.DriverType;
    settings.FileMask = data.Database.FileMask;
    if (data.UseAlias) {
        settings.Alias = data.AliasName;
        settings.IsAlias = true;
        if (settings.DriverType == "DBASE" || settings.DriverType == "PARADOX")
            settings.AdoptTableDriver(this, data.TableName);
    } else {
        settings.Alias = data.Database.Alias;
        settings.IsAlias = false;
    }
    settings.Delimited = data.Database.Delimited;
    settings.Delimiter = data.Database.Delimiter;
    settings.Separator = data.Database.Separator;
    lookup.TableName = data.TableName;

    const std::string base = data.TableName.substr(0, kLookupNameBase);
    // The lookup leaves the list while a name is sought, or its own name would count as taken and
    // a rerun on STOCK would rename it STOCK1. It goes back in after the field loop.
    if (existing) label.GetFunctions().Remove(&lookup);
    std::string name = base;
    for (int n = 1; FindOperatorByName(label.GetFunctions(), name.c_str(), -1); ++n) name = base + std::to_string(n);
    lookup.SetName(name);
    lookup.ASCIIDefined = data.ASCIIDefined;
    if (data.SelectRecords) {
        lookup.SeekType = TSeekOperator::PickedRecords;
        lookup.Lifetime = -2;
    } else {
        lookup.SeekType = TSeekOperator::AllRecords;
        // -2 follows the picked records; with all records an unlimited print would never end.
        if (lookup.Lifetime == -2) lookup.Lifetime = 1;
    }
    lookup.BasedOnQuantity = data.QuantityFromField;

    // Only an existing lookup has old fields with variables.
    auto destroy = [&](TVar* var) {
        RemoveOutput(lookup, var);
        label.DropVariable(var);
    };
    // The fresh variables are used up in the order they were made, so the loop below must find a
    // field new by the same test, and in the same field order, as the loop that made them.
    auto nextFresh = fresh.begin();
    lookup.Fields.clear();
    for (int i = 0; i < data.Fields.GetItemsInContainer(); ++i) {
        TVordField field = data.Fields[i];
        TVordField* old = oldOf(field);
        const int oldIndex = old ? data.OldFields.Find(field) : TFieldArray::NotFound;
        if (!field.Selected) {
            field.Var = nullptr;
            field.VarID = -1;
            if (keepsVariable(old)) destroy(old->Var);
        } else {
            TVar* var = nullptr;
            const bool reused = keepsVariable(old);
            if (reused) {
                var = old->Var;
                // Taken out while it is renamed, so that VariableName doesn't meet the variable's
                // own old name and number it needlessly; vars.Add puts it back further down.
                vars.Remove(var);
                const bool quantity = data.QuantityFromField && field.Name == data.QuantityField;
                // Clears the mark of an earlier run when the quantity now comes from another field
                // or from none.
                if (var->VarQuantity && !quantity) var->VarQuantity = false;
            } else {
                // Ownership leaves `fresh` here; the variable reaches the label's list with
                // vars.Add below.
                var = (nextFresh++)->release();
            }
            field.Var = var;
            field.VarID = var->ID;
            var->Name = VariableName(vars, field.Name);
            var->InputType = TVar::DatabaseField;
            // The column's own width, as its table or its schema declares it: its values
            // are printed whole or refused, never cut. The data source server's tables
            // without a schema (text files, workbooks) declare none and list every column
            // as wide as it keeps.
            var->Length = settings.IsServerDriver() && !HasServerSchema(settings, data.TableName)
                              ? std::min(kTextLength, field.Width)
                              : field.Width;
            var->Lifetime = -1;
            if (field.Type == kDateType) {
                UsePictures<TDatePicture>(*var, label, kDateFormat, "MM/DD/YY");
            } else if (field.Type == kTimeType) {
                UsePictures<TTimePicture>(*var, label, kTimeFormat, "HH:mm:ss");
            } else if (field.Type == kBlobType) {
                var->Length = kBlobLength;
            }
            if (data.QuantityFromField && field.Name == data.QuantityField) var->VarQuantity = true;
            vars.Add(var);
            // Outputs isn't emptied for the run, so only new variables are added; a reused one
            // would otherwise be listed twice.
            if (!reused) lookup.Outputs.push_back(var);
        }
        // Each matched old field is taken off the list, and what is left after the loop are the
        // fields the table no longer offers. The array is rebuilt without that entry, after which
        // `old` must not be used.
        if (old) {
            TFieldArray kept(512, 0, 0);
            for (int k = 0; k < data.OldFields.GetItemsInContainer(); ++k)
                if (k != oldIndex) kept.Add(data.OldFields[k]);
            data.OldFields = kept;
        }
        lookup.Fields.push_back(field);
    }
    // The variables of fields that vanished from the table are dropped here; those of fields
    // merely deselected were dropped in the loop.
    for (const TVordField& old : data.OldFields)
        if (keepsVariable(&old)) destroy(old.Var);

    // A new lookup passes from `made` to the label, while an existing one returns to the list it
    // was taken from above.
    label.GetFunctions().Add(made ? made.release() : &lookup);
    FollowPartLengths(vars, label.GetFunctions(), rooms);
    if (data.CreateTexts) PlaceTexts(lookup);
    label.UpdateVariableValues(&lookup, true, true);
    label.RecordUndo(TUndoData::LookupSetUp, label.GetSelection());
    label.EndUndoStep();
    return true;
}

void TDBSelDialog::PlaceTexts(TSeekOperator& lookup) {
    TLabel& label = *label_;
    label.DeselectAll();
    // The texts run down in columns. A text 200 high at 500 puts the next at 720; when another of
    // the same height would pass the label's bottom, y returns to the top and x moves by 1.2 times
    // the widest text of the column, so a width of 1000 takes x from 500 to 1700.
    int x = TextsLeft, y = TextsTop, column = 0;
    for (const TVordField& field : lookup.Fields) {
        if (!field.Selected || !field.Var) continue;
        auto* text = new (std::nothrow) TText(&label, label.IncLastObjectId(), x, y);
        if (!text) throw TXOwl(NoTextObjectText);
        text->SetName(field.Name.c_str());
        if (text->Kind == TObject::KindText) text->RotateFlag = 255;
        text->SetupUnits();
        text->ApplyDefaults();
        text->UpdateContents();
        std::string value;
        field.Var->GetDisplayText(value, false, false);
        text->SetValue(value, -1, -1);
        text->Var = field.Var;
        text->VarID = field.Var->ID;
        // The text now refers to the variable, and the count has to follow, as the wizard's
        // closing check asks whether a variable is used before letting it go.
        ++field.Var->UseCount;
        text->UpdateContents();
        text->MatchFontSize(false);
        text->UpdateForPrinter();
        label.AddObject(text, false);
        y += int(text->GetHeight() * 1.1);
        column = std::max(column, text->GetWidth());
        if (y + text->GetHeight() > label.Settings.LabelSizeY) {
            y = TextsTop;
            x += int(column * 1.2);
            column = 0;
        }
    }
}
