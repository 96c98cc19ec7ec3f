#pragma once
// What the designer's dialog tests share: the editing fixture's label with the dialogs
// the designer registers, in the English language module.
#include "EditingSupport.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "dialogs/designer/TDesignerDialogs.h"
#include "variables/TFormat.h"

#include "platform/message_service.h"
#include "platform/paths.h"

#include <string>
#include <vector>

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

// The same with the program's character formats, as a stored label finds them, and the
// texts of the messages shown.
class FormatsDialogTest : public DesignerDialogTest {
protected:
    void SetUp() override {
        DesignerDialogTest::SetUp();
        formats_ = ApplicationFormats().size();
        LoadFormatsFile(platform::JoinPath(platform::ProgramFolder(), "resources/FORMATS.DEF"));
        platform::SetMessageAnswerer([this](const std::string&, const std::string& text, unsigned) {
            shown.push_back(text);
            return platform::IDOK;
        });
    }
    void TearDown() override {
        ApplicationFormats().resize(formats_);
        DesignerDialogTest::TearDown();
    }

    std::vector<std::string> shown;

private:
    size_t formats_ = 0;
};
