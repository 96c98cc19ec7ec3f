/*
 * Ties the wizard's record and its database settings to one label.
 */
#include "dialogs/TDBWizData.h"

#include "label/TLabel.h"

TDBWizData::TDBWizData(TLabel* owner) : Owner(owner), Fields(512, 0, 0), OldFields(512, 0, 0), Database(owner) {}
