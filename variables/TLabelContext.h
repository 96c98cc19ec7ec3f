#pragma once
// The label as its variables and functions see it. The label document implements
// it; variables hold a non-owning pointer to it (null for a variable without a label).
#include "database/TDatabaseOwner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TVar;
class TVars;
class TOperators;
class TVordDatabase;
class TFormat;
class TProductionInfo;

class TLabelContext : public TDatabaseOwner {
public:
    virtual TVars& GetVariables() = 0;
    // The file version the label is read or written at, set while it is read.
    virtual void SetVersion(int32_t version) = 0;
    virtual TOperators& GetFunctions() = 0;
    // The label's formats: the application's formats followed by its printer's own.
    virtual std::vector<TFormat*>& GetFormats() = 0;
    // Set while the label recomputes its preview values.
    virtual bool IsEvaluating() const = 0;
    virtual void SetEvaluating(bool evaluating) = 0;
    // The print run while one runs on the label, else null.
    virtual TProductionInfo* GetProduction() const = 0;
    // The label's printer keeps a clock of its own, and its date (picture type 1) or
    // time (type 2) formats, texts of up to 16 characters.
    virtual bool PrinterHasClock() const = 0;
    virtual std::vector<std::string> GetPrinterClockFormats(int pictureType) const = 0;
    // Some label object whose Status is not 2 shows the variable with this id.
    virtual bool IsVarShownByObject(int varId) const = 0;
    // Puts `text` into every object that shows the variable and redraws them, after a
    // function changed the variable's length or picture.
    virtual void ShowVarInObjects(const TVar& var, const std::string& text) = 0;
    // The name of the first object whose variable or second variable has this id;
    // nothing when no object shows it.
    virtual std::optional<std::string> NameOfObjectShowing(int varId) const = 0;
    // The variable of the first object of that name that shows one (its second
    // variable when it has no first); null when there is none.
    virtual TVar* VarOfObjectNamed(const std::string& name) const = 0;
    // The variable is being deleted: whatever of the label still points at it lets go.
    virtual void VariableDeleted(const TVar& /*var*/) {}
    // No variable of the label asks for a value while it prints (the label answers).
    virtual bool IsPromptFree() { return false; }
    // Something stored with the label changed while it printed (the record selection
    // form's place or columns): the label is to be saved again.
    virtual void MarkModified() {}
    // The named databases that labels before version 25 keep, while they are read;
    // null when there are none.
    virtual std::vector<TVordDatabase*>* GetDatabases() { return nullptr; }
};
