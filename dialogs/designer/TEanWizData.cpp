/*
 * Holds the composition edited by the wizard, frees its entries and variables together, and writes
 * its state out as a record that can be compared before and after a run.
 */
#include "dialogs/designer/TEanWizData.h"

#include "dialogs/designer/TAppIDData.h"
#include "label/TLabel.h"
#include "label/TUndoState.h"
#include "controls/TIO.h"
#include "variables/TPromptVar.h"

TEanWizData::TEanWizData(TLabel* label) : Label(label), Vars(label) {}

TEanWizData::~TEanWizData() {
    for (TAppIDData*& entry : Entries) {
        delete entry;
        entry = nullptr;
    }
    for (TVar* var : Vars) delete var;
    Vars.Clear();
}

std::string TEanWizData::Record() const {
    return WriteUndoRecord([this](TIO& io) {
        io.Write(LeftSeparator);
        io.Write(RightSeparator);
        io.Write(EntryCount);
        for (int i = 0; i < EntryCount; ++i) {
            const TAppIDData& entry = *Entries[size_t(i)];
            io.Write(entry.IdentifierID);
            io.Write(entry.CalcCheckDigit);
            io.Write(entry.Multiplier);
            // The flag keeps an entry without a variable distinct in the record and guards the
            // dereference that follows.
            io.Write(entry.Var != nullptr);
            if (entry.Var) entry.Var->Write(io);
        }
    });
}
