#pragma once
// What the designer's dialog tests share: the editing fixture's label with the dialogs
// the designer registers, in the English language module.
#include "EditingSupport.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "dialogs/designer/TDesignerDialogs.h"

class DesignerDialogTest : public EditingTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(module_);
        EditingTest::SetUp();
        SetLanguageModule(module_.get());
        SetLabelDialogs(&designer);
    }
    void TearDown() override {
        SetLanguageModule(nullptr);
        EditingTest::TearDown();
    }

    TDesignerDialogs designer;
    std::unique_ptr<TLanguageModule> module_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
};
