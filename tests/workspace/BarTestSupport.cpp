/*
 * Builds and takes down the document, view and frame the bar tests run against, places texts on
 * the label and asks a bar about a command. SetUp links the application before it makes the
 * document, and TearDown unlinks it only after the documents are closed, so a derived fixture runs
 * SetUp before its own work and TearDown after it.
 */
#include "BarTestSupport.h"

#include "services/TCommandEnabler.h"
#include "documents/TDocument.h"
#include "documents/doc_manager_setup.h"
#include "label/TParagraph.h"
#include "label/TText.h"

#include <cstring>

void BarTest::SetUp() {
    LabelFileTest::SetUp();
    SetApplicationLink(&App);
    RegisterDocTemplates(Manager);
    Manager.CmFileNew();
    View = dynamic_cast<vordView*>(Manager.GetCurrentDoc()->GetFirstView());
    ASSERT_NE(View, nullptr);
    View->resize(600, 400);
    View->show();
    View->RefreshLabel();
    Frame.View = View;
}

void BarTest::TearDown() {
    Frame.View = nullptr;
    for (TDocument* doc : Manager.GetDocuments()) Manager.CloseDoc(*doc);
    SetApplicationLink(nullptr);
    LabelFileTest::TearDown();
}

TText* BarTest::AddText(const std::string& face, int size, int x, int y, uint32_t kind) {
    TLabel& label = Label();
    TText* text = kind == 309 ? new TParagraph(&label, label.IncLastObjectId(), x, y)
                              : new TText(&label, label.IncLastObjectId(), x, y);
    text->Kind = kind;
    text->Contents = "Text";
    std::memset(text->LogFont.lfFaceName, 0, sizeof text->LogFont.lfFaceName);
    // At most 31 bytes go over the zeroed array, so a longer face name is cut.
    std::memcpy(text->LogFont.lfFaceName, face.data(), std::min(face.size(), size_t(31)));
    text->PtSizeY = size;
    text->UpdateContents();
    text->UpdateForPrinter();
    label.AddObject(text, false);
    return text;
}

bool BarTest::Enabled(TCommandTarget& bar, int id) {
    TCommandEnabler enabler(id);
    bar.DispatchEnabler(enabler);
    return enabler.IsEnabled();
}
