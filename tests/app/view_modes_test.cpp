// View > Variable Names and View > Variable Values as a person uses them: every label
// window shows the variables' design texts or their sample values at once, and the View
// menu marks the mode in use and the bars that are shown.
#include "DesignerUser.h"
#include "LabelBuilder.h"

#include "app/TCommandClient.h"
#include "dialogs/TVordEdit.h"

#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kVariableNamesId = 165, kVariableValuesId = 166, kRedoId = 24329;
constexpr int kToolBoxId = 109, kTextBarId = 150, kAlignBarId = 153, kDatabaseBarId = 154;

class ViewModes : public DesignerUser {
protected:
    // A text and a barcode showing prompted values; the barcode is made by the started engine.
    void OpenLabel() {
        StartPastTheOpenWizard();
        LabelBuilder b(2);
        b.Show(b.Prompt("Code", "C-1", 6));
        b.ShowBarcode(b.Prompt("Item", "ITEM-7", 6), kCode128);
        ASSERT_TRUE(b.Save(dir_.file("modes.lbl")));
        OpenThroughDialog(dir_.file("modes.lbl"));
        ASSERT_NE(View(), nullptr);
    }
    // The contents the label's text and barcode show, text first.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const ObjectState& object : Objects()) shown.push_back(object.contents);
        if (Objects().size() == 2 && Objects()[0].kind == TObject::KindBarcode) std::swap(shown[0], shown[1]);
        return shown;
    }
    // The View menu as it opens: its entries that carry a mark, by command.
    std::vector<int> Marked() {
        std::vector<int> marked;
        for (QAction* top : Frame().menuBar()->actions())
            if (QMenu* menu = top->menu(); menu && top->text().remove('&') == "View") {
                emit menu->aboutToShow();
                for (QAction* item : menu->actions())
                    if (item->isCheckable() && item->isChecked()) marked.push_back(item->data().toInt());
            }
        return marked;
    }
    // The View menu opened on the frame, as a picture.
    void GrabViewMenu(const std::string& name) {
        for (QAction* top : Frame().menuBar()->actions())
            if (QMenu* menu = top->menu(); menu && top->text().remove('&') == "View") {
                emit menu->aboutToShow();
                menu->popup(Frame().mapToGlobal(QPoint(0, 0)));
                QApplication::processEvents();
                SaveGrab(*menu, "app", name);
                menu->hide();
            }
    }
};

TEST_F(ViewModes, NamesAndValuesShowAtOnceAndTheMenuMarksThem) {
    OpenLabel();
    const std::vector<int> bars{kToolBoxId, kTextBarId, kAlignBarId, kDatabaseBarId};
    struct Step {
        int command;
        std::vector<std::string> shown;
        const char* name;
    } steps[] = {
        {kVariableValuesId, {"C-1", "ITEM-7"}, "values"},
        // Back in Variable Names each object shows the contents it was designed with, which
        // is what a save writes.
        {kVariableNamesId, {"x", "0"}, "names"},
        {kVariableValuesId, {"C-1", "ITEM-7"}, "values_again"},
    };
    for (const Step& step : steps) {
        Choose(step.command);
        EXPECT_EQ(Shown(), step.shown) << step.name;
        std::vector<int> marked{step.command};
        marked.insert(marked.end(), bars.begin(), bars.end());
        EXPECT_EQ(Marked(), marked) << step.name;
        Grab((std::string("view_modes_") + step.name).c_str());
        GrabViewMenu(std::string("view_modes_menu_") + step.name);
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// A label as people write it: a text showing Name with a sample of its own, a Code 128
// showing Value designed with "AB12", and a neighbour right of that design, which the
// symbol of a longer value runs into.
const char* const kBoundLabel =
    "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnPromptVariables=2\r\nnTexts=2\r\n"
    "nBarcodes=1\r\n"
    "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\nLabelSizeX=10000\r\n"
    "LabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
    "[PROMPTVAR1]\r\nID=1\r\nName=\"Value\"\r\nInputType=1\r\nLength=40\r\n"
    "[PROMPTVAR2]\r\nID=2\r\nName=\"Name\"\r\nInputType=1\r\nLength=40\r\n"
    "[BARCODE1]\r\nKind=304\r\nName=\"Code\"\r\nRectLeft=500\r\nRectTop=500\r\nVarID=1\r\nBarID=11\r\n"
    "Contents=\"AB12\"\r\n"
    "[TEXT1]\r\nKind=301\r\nName=\"Caption\"\r\nRectLeft=500\r\nRectTop=3000\r\nlfFaceName=Arial\r\n"
    "PtSizeY=80\r\nVarID=2\r\nContents=\"Sample\"\r\n"
    "[TEXT2]\r\nKind=301\r\nName=\"Neighbour\"\r\nRectLeft=5000\r\nRectTop=600\r\nlfFaceName=Arial\r\n"
    "PtSizeY=80\r\nContents=\"Lot 7\"\r\n";

// A save by Ctrl+S among the view commands of a road.
constexpr int kCtrlS = -1;

// The view road: Variable Values shows the values, Variable Names the designed contents
// again, and a save in either writes what the file held. The saved file opens with the same
// contents and boxes, and a job prints it as it printed the original: the same status (the
// symbol named over its neighbour) and the same text on the page.
TEST_F(ViewModes, AViewSwitchOrASaveWhileValuesShowKeepsTheDesignedContents) {
    StartPastTheOpenWizard();
    Frame().resize(1100, 800);
    struct Printed {
        int status;
        std::string text;
    };
    const auto print = [&](const std::string& file, const std::string& job) {
        std::string errors;
        const int status =
            RunForStatus(job + ".job",
                         "LABEL " + file + "\r\nSET Value=\"ABCDEFGHIJKLMNOPQR\"\r\nSET Name=\"Widget\"\r\n" +
                             "PRINTJOBNAME " + job + "\r\nPRINT 1\r\nLABELCLOSE\r\n",
                         errors);
        return Printed{status, testing_support::PdfText(dir_.file(job + ".pdf"))};
    };
    testing_support::WriteFile(dir_.file("original.lbt"), kBoundLabel);
    const Printed original = print(dir_.file("original.lbt"), "original");
    ASSERT_EQ(original.status, kJobPrintedNotAsDesigned);
    ASSERT_NE(original.text.find("Widget"), std::string::npos) << original.text;

    struct Road {
        const char* name;
        std::vector<int> steps;
    } roads[] = {
        {"values_then_names", {kVariableValuesId, kVariableNamesId, kCtrlS}},
        {"saved_while_values_show", {kVariableValuesId, kCtrlS, kVariableNamesId}},
        {"saved_in_both", {kVariableValuesId, kCtrlS, kVariableNamesId, kCtrlS}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string file = dir_.file(std::string(road.name) + ".lbt");
        testing_support::WriteFile(file, kBoundLabel);
        OpenThroughDialog(file);
        ASSERT_NE(View(), nullptr);
        const std::vector<ObjectState> designed = Objects();
        for (const int step : road.steps) {
            if (step == kCtrlS)
                Key(Qt::Key_S, Qt::ControlModifier);
            else
                Choose(step);
        }
        Grab((std::string("view_modes_") + road.name).c_str());
        std::vector<std::string> shown;
        for (const ObjectState& object : Objects()) shown.push_back(object.contents);
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, (std::vector<std::string>{"AB12", "Lot 7", "Sample"}));
        Choose(vordDocManager::CmFileCloseId);
        ASSERT_EQ(View(), nullptr);
        const std::string saved = testing_support::ReadFile(file);
        ASSERT_NE(saved, kBoundLabel) << "the save wrote the file";
        EXPECT_EQ(saved.find("??"), std::string::npos) << saved;

        OpenThroughDialog(file);
        ASSERT_NE(View(), nullptr);
        EXPECT_EQ(Objects(), designed) << "the contents and boxes the file held";
        Choose(vordDocManager::CmFileCloseId);
        const Printed again = print(file, std::string(road.name) + "_printed");
        EXPECT_EQ(again.status, original.status);
        EXPECT_EQ(again.text, original.text);
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// A label as people write it: a fixed text, a fixed Code 128 and a neighbour right of the
// symbol.
const char* const kFixedLabel =
    "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnTexts=2\r\nnBarcodes=1\r\n"
    "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\nLabelSizeX=10000\r\n"
    "LabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
    "[BARCODE1]\r\nKind=304\r\nName=\"Code\"\r\nRectLeft=500\r\nRectTop=500\r\nBarID=11\r\nContents=\"AB12\"\r\n"
    "[TEXT1]\r\nKind=301\r\nName=\"Caption\"\r\nRectLeft=500\r\nRectTop=3000\r\nlfFaceName=Arial\r\n"
    "PtSizeY=80\r\nContents=\"4711\"\r\n"
    "[TEXT2]\r\nKind=301\r\nName=\"Neighbour\"\r\nRectLeft=5000\r\nRectTop=600\r\nlfFaceName=Arial\r\n"
    "PtSizeY=80\r\nContents=\"Lot 7\"\r\n";

// A fixed object given a variable in its dialog, on every road around it: in either view,
// saved while values show, undone and redone in either view (Undo shows what the label showed
// before the dialog, Redo what it showed after). It keeps its contents as its sample: the label
// shows them, the saved file holds them (never the variable's design text) and opens with the
// same boxes, and a job giving the variable those contents prints what the fixed object
// printed, with the same status.
TEST_F(ViewModes, AFixedObjectGivenAVariableKeepsItsContentsAsItsSample) {
    StartPastTheOpenWizard();
    Frame().resize(1100, 800);
    struct Printed {
        int status;
        std::string text;
        std::vector<std::string> symbols;
    };
    const auto print = [&](const std::string& file, const std::string& job, const std::string& sets) {
        std::string errors;
        const int status = RunForStatus(
            job + ".job", "LABEL " + file + "\r\n" + sets + "PRINTJOBNAME " + job + "\r\nPRINT 1\r\nLABELCLOSE\r\n",
            errors);
        const std::string pdf = dir_.file(job + ".pdf");
        return Printed{status, testing_support::PdfText(pdf),
                       testing_support::DecodedTexts(testing_support::RenderPdfPage(pdf, 300, 1, dir_.file(job)))};
    };
    const auto prompted = [](TDialog& d) {
        testing_support::ClickButton(d.GetControl(TVarSourcePages::PromptKindId));
        testing_support::ClickButton(d.GetControl(TWizzard::NextId));
        TypeInto(d.GetControl(TVarSourcePages::PromptTextId), "Value");
    };
    const auto counter = [](TDialog& d) {
        testing_support::ClickButton(d.GetControl(TVarSourcePages::CounterKindId));
        testing_support::ClickButton(d.GetControl(TWizzard::NextId));
        TypeInto(d.GetControl(TVarSourcePages::CounterLengthId), "4");
        TypeInto(d.GetControl(TVarSourcePages::StartValueId), "4711");
    };
    struct Case {
        const char* name;
        const char* object;
        std::function<void(TDialog&)> source;
        const char* value;  // given by the job; none for a counter, which starts at it
    } cases[] = {
        {"text_prompted", "Caption", prompted, "4711"},
        {"text_counter", "Caption", counter, nullptr},
        {"barcode_prompted", "Code", prompted, "AB12"},
    };
    enum Step { Values, Names, Dialog, Undo, Redo, Save, Made, IsDesigned, IsMade };
    const struct Road {
        const char* name;
        std::vector<Step> steps;
    } roads[] = {
        {"names", {Dialog, Made, Save}},
        {"values", {Values, Dialog, Save, Names, Made}},
        {"undone_and_redone", {Values, Dialog, Names, Made, Undo, IsDesigned, Values, Redo, Names, IsMade, Values,
                               Undo, Names, IsDesigned, Redo, IsMade, Save}},
    };
    testing_support::WriteFile(dir_.file("original.lbt"), kFixedLabel);
    const Printed original = print(dir_.file("original.lbt"), "original", "");
    ASSERT_EQ(original.status, kJobSucceeded);
    ASSERT_EQ(original.symbols, std::vector<std::string>{"AB12"});
    for (const Case& c : cases) {
        for (const Road& road : roads) {
            const std::string name = std::string(c.name) + "_" + road.name;
            SCOPED_TRACE(name);
            const std::string file = dir_.file(name + ".lbt");
            testing_support::WriteFile(file, kFixedLabel);
            // The contents and boxes shown, whatever the order of the label's list.
            const auto shown = [&] {
                std::vector<ObjectState> states = Objects();
                std::sort(states.begin(), states.end(), [](const ObjectState& a, const ObjectState& b) {
                    return std::tie(a.kind, a.contents) < std::tie(b.kind, b.contents);
                });
                return states;
            };
            OpenThroughDialog(file);
            ASSERT_NE(View(), nullptr);
            const std::vector<ObjectState> designed = shown();
            std::vector<ObjectState> made;
            TObject* object = nullptr;
            for (TObject* o : Label().GetObjects())
                if (o->Name == c.object) object = o;
            ASSERT_NE(object, nullptr);
            for (const Step step : road.steps) {
                switch (step) {
                case Values: Choose(kVariableValuesId); break;
                case Names: Choose(kVariableNamesId); break;
                case Dialog: {
                    ScopedDialogDriver driver([&](TDialog& d) {
                        testing_support::ClickButton(d.GetControl(TVarSourcePages::VariableId));
                        testing_support::ClickButton(d.GetControl(TWizzard::NextId));
                        c.source(d);
                        testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
                    });
                    const TRect at = object->GetRect();
                    DoubleClick(At((at.left + at.right) / 2, (at.top + at.bottom) / 2));
                    BackToFrame();
                    break;
                }
                case Undo: Key(Qt::Key_Z, Qt::ControlModifier); break;
                case Redo: Choose(kRedoId); break;
                case Save: Key(Qt::Key_S, Qt::ControlModifier); break;
                case Made:
                    made = shown();
                    EXPECT_EQ(made, designed) << "the label shows the contents and boxes it had";
                    Grab(("kind_change_" + name).c_str());
                    break;
                case IsDesigned: EXPECT_EQ(shown(), designed) << "undone"; break;
                case IsMade: EXPECT_EQ(shown(), made) << "redone"; break;
                }
            }
            Choose(vordDocManager::CmFileCloseId);
            ASSERT_EQ(View(), nullptr);
            const std::string saved = testing_support::ReadFile(file);
            EXPECT_NE(saved.find("VarID="), std::string::npos) << saved;
            EXPECT_EQ(saved.find('?'), std::string::npos) << saved;

            OpenThroughDialog(file);
            ASSERT_NE(View(), nullptr);
            EXPECT_EQ(shown(), made) << "the contents and boxes the file held";
            std::string variable;
            for (TObject* o : Label().GetObjects())
                if (o->Name == c.object && o->Var) variable = o->Var->Name;
            Choose(vordDocManager::CmFileCloseId);
            const std::string sets = c.value ? "SET " + variable + "=\"" + c.value + "\"\r\n" : "";
            const Printed again = print(file, name + "_printed", sets);
            EXPECT_EQ(again.status, original.status);
            EXPECT_EQ(again.text, original.text);
            EXPECT_EQ(again.symbols, original.symbols);
        }
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// A bound text copied and pasted keeps what it was designed with, and "Fixed contents" chosen
// in the pasted text's dialog starts from that: from nothing when the text had no contents of
// its own, never from the variable's design text.
TEST_F(ViewModes, APastedBoundTextOffersItsOwnContentsAsFixed) {
    struct Case {
        const char* name;
        const char* contentsKey;
        const char* fixed;
    } cases[] = {
        {"with_sample", "Contents=\"Sample\"\r\n", "Sample"},
        {"without_contents", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir_.file(std::string(c.name) + ".lbt");
        testing_support::WriteFile(
            file,
            std::string("[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnPromptVariables=1\r\n"
                        "nTexts=1\r\n[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\n"
                        "LabelSizeX=10000\r\nLabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
                        "[PROMPTVAR1]\r\nID=1\r\nName=\"Name\"\r\nInputType=1\r\nLength=32\r\n"
                        "[TEXT1]\r\nKind=301\r\nName=\"Caption\"\r\nRectLeft=1000\r\nRectTop=1000\r\n"
                        "lfFaceName=Arial\r\nPtSizeY=120\r\nVarID=1\r\n") +
                c.contentsKey);
        if (!App) {
            StartPastTheOpenWizard();
            Frame().resize(1100, 800);
        }
        OpenThroughDialog(file);
        ASSERT_NE(View(), nullptr);
        TText* original = Only<TText>();
        ASSERT_NE(original, nullptr);
        const TRect at = original->GetRect();
        Click(At((at.left + at.right) / 2, (at.top + at.bottom) / 2));
        Key(Qt::Key_C, Qt::ControlModifier);
        Key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(Label().GetObjects().size(), 2u);
        TText* pasted = dynamic_cast<TText*>(Label().GetObjects()[0] == original ? Label().GetObjects()[1]
                                                                                 : Label().GetObjects()[0]);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->Contents, original->Contents);
        std::string offered = "(no dialog)";
        {
            ScopedDialogDriver driver([&](TDialog& d) {
                ASSERT_NE(dynamic_cast<TTextDialog*>(&d), nullptr);
                testing_support::ClickButton(d.GetControl(TVarSourcePages::FixedId));
                auto* contents = dynamic_cast<TVordEdit*>(d.GetControl(TTextDialog::ContentsId));
                ASSERT_NE(contents, nullptr);
                offered = contents->GetText();
                testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
            });
            const TRect copy = pasted->GetRect();
            DoubleClick(At(copy.right - kMm / 2, copy.bottom - kMm / 2));
            BackToFrame();
        }
        EXPECT_EQ(offered, c.fixed);
        // Closed unsaved: the question answered No.
        platform::SetMessageAnswerer([](const std::string&, const std::string&, unsigned) { return platform::IDNO; });
        Choose(vordDocManager::CmFileCloseId);
        ASSERT_EQ(View(), nullptr);
    }
}

// A text in a leaning face bound to Part, whose values start with letters that lean past
// their start or not. Whatever the designer showed last (the design, the values, the names
// again), a print on the open label gives each value the page its file gives it.
TEST_F(ViewModes, WhatTheDesignerShowedBeforeAPrintLeavesThePageAsItsFileGivesIt) {
    StartPastTheOpenWizard();
    Frame().resize(1100, 800);
    const std::string file = dir_.file("part.lbt");
    testing_support::WriteFile(file,
                               "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\n"
                               "nPromptVariables=1\r\nnTexts=1\r\n"
                               "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=6000\r\nPaperSizeY=2000\r\n"
                               "LabelSizeX=6000\r\nLabelSizeY=2000\r\nWEBX=1\r\nWEBY=1\r\n"
                               "[PROMPTVAR1]\r\nID=1\r\nName=\"Part\"\r\nInputType=1\r\nLength=20\r\n"
                               "DefaultValue=\"Hinge\"\r\nDefaultType=1\r\n"
                               "[TEXT1]\r\nKind=301\r\nName=\"Part\"\r\nRectLeft=500\r\nRectTop=500\r\n"
                               "lfFaceName=\"Times New Roman\"\r\nlfItalic=1\r\nPtSizeY=120\r\nVarID=1\r\n");
    const char* const values[] = {"Hinge", "jig", "Wax"};
    // One printer dot apart is a difference: the pages are read at the printer's resolution.
    constexpr int kPrinterDpi = 300;
    const auto print = [&](const std::string& job, const std::string& value, bool keepOpen) {
        std::string errors;
        const int status = RunForStatus(job + ".job",
                                        "LABEL " + file + "\r\nSET Part=\"" + value + "\"\r\nPRINTJOBNAME " + job +
                                            "\r\nPRINT 1\r\n" + (keepOpen ? "" : "LABELCLOSE\r\n"),
                                        errors);
        EXPECT_EQ(status, kJobSucceeded) << job << ": " << errors;
        return testing_support::PdfPageImages(dir_.file(job + ".pdf"), kPrinterDpi, dir_.file(job));
    };
    std::map<std::string, std::vector<QImage>> fromFile;
    for (const char* value : values) fromFile[value] = print(std::string("file-") + value, value, false);

    struct Road {
        const char* name;
        std::vector<int> views;
    } roads[] = {
        {"as_opened", {}},
        {"values", {kVariableValuesId}},
        {"values_then_names", {kVariableValuesId, kVariableNamesId}},
    };
    for (const Road& road : roads) {
        OpenThroughDialog(file);
        ASSERT_NE(View(), nullptr);
        for (const int view : road.views) Choose(view);
        for (const char* value : values) {
            SCOPED_TRACE(std::string(road.name) + ", " + value);
            const std::vector<QImage> open = print(std::string(road.name) + "-" + value, value, true);
            ASSERT_EQ(open.size(), fromFile[value].size());
            for (size_t page = 0; page < open.size(); ++page)
                EXPECT_EQ(testing_support::FirstPixelDifference(open[page], fromFile[value][page]), "");
        }
        if (!road.views.empty()) Choose(kVariableNamesId);
        Choose(vordDocManager::CmFileCloseId);
        ASSERT_EQ(View(), nullptr);
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// Texts showing the computer's clock, one with contents of its own and one that its file gives
// none: opening the label in either view and saving it without a change keeps both designs,
// never the time the label was opened at.
TEST_F(ViewModes, AClockTextKeepsTheDesignItsFileGives) {
    StartPastTheOpenWizard();
    const std::string label =
        "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnClockVariables=1\r\nnTexts=2\r\n"
        "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=6000\r\nPaperSizeY=2000\r\n"
        "LabelSizeX=6000\r\nLabelSizeY=2000\r\nWEBX=1\r\nWEBY=1\r\n"
        "[CLOCKVAR1]\r\nID=1\r\nName=\"Made\"\r\nInputType=2\r\nFormatID=6\r\nLength=8\r\n"
        "[TEXT1]\r\nKind=301\r\nName=\"Sampled\"\r\nRectLeft=500\r\nRectTop=200\r\nlfFaceName=Arial\r\n"
        "PtSizeY=80\r\nVarID=1\r\nContents=\"Green\"\r\n"
        "[TEXT2]\r\nKind=301\r\nName=\"Bare\"\r\nRectLeft=500\r\nRectTop=1000\r\nlfFaceName=Arial\r\n"
        "PtSizeY=80\r\nVarID=1\r\n";
    for (const std::vector<int>& views : {std::vector<int>{}, std::vector<int>{kVariableValuesId, kVariableNamesId}}) {
        SCOPED_TRACE(views.size());
        const std::string file = dir_.file("clock.lbt");
        testing_support::WriteFile(file, label);
        OpenThroughDialog(file);
        ASSERT_NE(View(), nullptr);
        for (const int view : views) Choose(view);
        Key(Qt::Key_S, Qt::ControlModifier);
        Choose(vordDocManager::CmFileCloseId);
        ASSERT_EQ(View(), nullptr);
        const std::string saved = testing_support::ReadFile(file);
        const size_t bare = saved.find("Name=\"Bare\"");
        ASSERT_NE(bare, std::string::npos) << saved;
        const size_t from = saved.rfind("\n[", bare), to = saved.find("\n[", bare);
        EXPECT_NE(saved.find("Contents=\"Green\""), std::string::npos) << saved;
        EXPECT_EQ(saved.substr(from, to - from).find("Contents="), std::string::npos) << saved;
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
