// Editing texts and paragraphs in place in the running designer, as a person does it:
// the tools, clicks, double clicks and keys on the view, undo from the keyboard; the
// label is only read.
#include "DesignerUser.h"

#include "documents/TDocument.h"
#include "label/TInPlaceEditor.h"
#include "label/TParagraph.h"
#include "services/TVordError.h"
#include "services/commands.h"
#include "app/TVordFrame.h"
#include "workspace/TVordStatusBar.h"

namespace {

constexpr int kParagraphTool = 211;

class DesignerEditing : public DesignerUser {
protected:
    // The edited object, or null without an in-place editor.
    TObject* Edited() {
        TInPlaceEditor* editor = Label().GetInPlaceEditor();
        return editor ? editor->GetObject() : nullptr;
    }
    void Type(const char* text) {
        QTest::keyClicks(View()->viewport(), text);
        QApplication::processEvents();
    }
    // Ctrl+Enter ends an in-place edit, keeping it.
    void EndEdit() { Key(Qt::Key_Return, Qt::ControlModifier); }
    QPoint Centre(const TObject& object) {
        const TRect r = object.GetRect();
        return At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Grab(const char* step) {
        QApplication::processEvents();
        SaveGrab(Frame(), "app", std::string("designer_editing_") + step);
    }
};

// A paragraph is drawn and typed with its tool; the tool's click on it, and a double
// click, edit it again in place, each edit one undo step.
TEST_F(DesignerEditing, AParagraphIsEditedAgainByItsToolAndByADoubleClick) {
    StartWithNewLabel();
    // The paragraph tool has no button: its command reaches the view through the frame.
    SendCommand(&Frame(), kParagraphTool);
    ASSERT_EQ(View()->GetMouseMode(), vordView::ModeParagraphTool);
    const QPoint corner = At(5 * kMm, 5 * kMm);
    Mouse(QEvent::MouseButtonPress, corner);
    const QPoint pointer = View()->viewport()->mapFromGlobal(QCursor::pos());
    Drag(pointer, pointer + QPoint(Pixels(20 * kMm), Pixels(5 * kMm)), false);
    // The new paragraph is typed in place.
    auto* paragraph = dynamic_cast<TParagraph*>(Edited());
    ASSERT_NE(paragraph, nullptr) << "a new paragraph is typed in place";
    Type("ONE");
    EndEdit();
    EXPECT_EQ(Edited(), nullptr);
    ASSERT_EQ(Only<TParagraph>(), paragraph);
    EXPECT_EQ(paragraph->Contents, "ONE");
    const int steps = Label().GetUndoCount();

    // The tool shows the I-beam over the paragraph, and its click edits it there.
    SendCommand(&Frame(), kParagraphTool);
    const QPoint on = Centre(*paragraph);
    Mouse(QEvent::MouseMove, on);
    EXPECT_EQ(View()->viewport()->cursor().shape(), Qt::IBeamCursor);
    Click(on);
    ASSERT_EQ(Edited(), paragraph) << "the click edits the paragraph under the I-beam";
    EXPECT_EQ(Label().GetObjects().size(), 1u) << "no new paragraph";
    EXPECT_EQ(Only<TParagraph>(), paragraph) << "the edited paragraph stays in the label's list";
    Key(Qt::Key_End);
    Type(" TWO");
    Grab("paragraph_edited_in_place");
    EndEdit();
    EXPECT_EQ(Label().GetObjects().size(), 1u);
    EXPECT_EQ(Only<TParagraph>()->Contents, "ONE TWO");
    EXPECT_EQ(Label().GetUndoCount(), steps + 1);

    // A double click with the pointer edits it too (after a click on an empty place).
    PressTool(vordView::CmPointerId);
    Click(At(5 * kMm, 20 * kMm));
    ASSERT_TRUE(Label().GetSelection().empty());
    DoubleClick(Centre(*Only<TParagraph>()));
    ASSERT_NE(Edited(), nullptr) << "the double click edits the paragraph, no label set-up";
    EXPECT_EQ(Edited()->Kind, TObject::KindParagraph);
    Key(Qt::Key_Home);
    Type(">");
    EndEdit();
    EXPECT_EQ(Only<TParagraph>()->Contents, ">ONE TWO");
    EXPECT_EQ(Label().GetUndoCount(), steps + 2);
    Grab("paragraph_edited_twice");

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Only<TParagraph>()->Contents, "ONE TWO") << "the double click's edit undone";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Only<TParagraph>()->Contents, "ONE") << "the tool's edit undone";
}

// A text emptied in place goes when the edit ends, as one undo step: the label is marked
// changed, and undo brings the text back as it was.
TEST_F(DesignerEditing, ATextEmptiedInPlaceComesBackWithUndo) {
    StartWithNewLabel();
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            TypeInto(d.GetControl(TTextDialog::ContentsId), "HELLO");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        PlaceWithTool(204, vordView::ModeTextTool, TPoint(5 * kMm, 5 * kMm));
    }
    TText* text = Only<TText>();
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->Contents, "HELLO");
    const TRect placed = text->GetRect();
    {
        ScopedModalDriver driver([&](QDialog& dialog) {
            TypeFileName(dialog, "emptied.lbl");
            ClickAccept(dialog);
        });
        Choose(vordDocManager::CmFileSaveAsId);
    }
    ASSERT_FALSE(View()->GetDocument().IsDirty()) << ::testing::PrintToString(Messages);

    // The text tool's click edits it; the keys take every character away.
    PressTool(204);
    Click(Centre(*text));
    ASSERT_EQ(Edited(), text);
    Key(Qt::Key_End);
    for (int i = 0; i < 5; ++i) Key(Qt::Key_Backspace);
    EndEdit();
    EXPECT_EQ(Only<TText>(), nullptr) << "an emptied text goes";
    EXPECT_TRUE(View()->GetDocument().IsDirty());
    QAction* save = MenuItem(vordDocManager::CmFileSaveId);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled()) << "the change can be saved";

    Key(Qt::Key_Z, Qt::ControlModifier);
    TText* back = Only<TText>();
    ASSERT_NE(back, nullptr) << "undo brings the text back";
    EXPECT_EQ(back->Contents, "HELLO");
    EXPECT_EQ(back->GetRect(), placed);
    Grab("emptied_text_undone");
    Choose(kRedoId);
    EXPECT_EQ(Only<TText>(), nullptr) << "redo takes it away again";
}

// A paragraph of a hand-written template whose text is too long for its box: every key that
// makes the text shorter is taken (Backspace and Delete), a key that lengthens it is refused
// with a beep and its reason in the status bar, and no refusal is left on the error stack
// for the next message to show.
TEST_F(DesignerEditing, AnOverflowingParagraphTakesEveryKeyThatShortensIt) {
    const std::string file = dir_.file("overflow.lbt");
    const std::string written = "Keep dry. Store below 25 C, away from light, heat and damp air.";
    testing_support::WriteFile(file,
                               "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnParagraphs=1\r\n"
                               "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\n"
                               "LabelSizeX=10000\r\nLabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
                               "[PARAGRAPH1]\r\nKind=309\r\nRectLeft=500\r\nRectTop=500\r\nRectRight=3500\r\n"
                               "RectBottom=1100\r\nlfFaceName=Arial\r\nPtSizeY=100\r\nContents=\"" +
                                   written + "\"\r\n");
    StartPastTheOpenWizard();
    Frame().resize(1100, 800);
    OpenThroughDialog(file);
    ASSERT_NE(View(), nullptr);
    auto* paragraph = Only<TParagraph>();
    ASSERT_NE(paragraph, nullptr);
    ASSERT_EQ(paragraph->Contents, written);
    Messages.clear();
    DoubleClick(Centre(*paragraph));
    ASSERT_EQ(Edited(), paragraph);

    struct Step {
        const char* what;
        int key;
        std::string contents;
    } steps[] = {
        {"End", Qt::Key_End, written},
        {"Backspace at the end", Qt::Key_Backspace, written.substr(0, written.size() - 1)},
        {"another Backspace", Qt::Key_Backspace, written.substr(0, written.size() - 2)},
        {"Home", Qt::Key_Home, written.substr(0, written.size() - 2)},
        {"Delete at the start", Qt::Key_Delete, written.substr(1, written.size() - 3)},
    };
    for (const Step& step : steps) {
        Key(step.key);
        EXPECT_EQ(paragraph->Contents, step.contents) << step.what;
    }
    EXPECT_EQ(ErrorStack().GetCount(), 0);
    const std::string shortened = paragraph->Contents;
    Type("X");
    EXPECT_EQ(paragraph->Contents, shortened) << "a key that makes it longer still is refused";
    EXPECT_EQ(ErrorStack().GetCount(), 0) << "the refusal leaves nothing for a later message";
    EXPECT_EQ(Frame().StatusBar->GetFieldText(0), "The text does not fit in its box.");
    Grab("overflowing_paragraph_refuses_a_key");
    EndEdit();
    EXPECT_EQ(Only<TParagraph>()->Contents, shortened);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// An edit in place is never lost by a road that leaves it: File > Close and File > Exit keep
// the typed text and ask about it before the label goes; Ctrl+S during the edit writes the
// text, and Esc then takes it back, which leaves the label marked changed, so that Close asks
// and the file ends holding what the label shows.
TEST_F(DesignerEditing, NoRoadOutOfAnEditInPlaceLosesIt) {
    struct Road {
        const char* name;
        bool saveThenEscape;
        int command;
        const char* saved;  // the paragraph's contents in the file at the end
    } roads[] = {
        {"close", false, vordDocManager::CmFileCloseId, "Keep dryX"},
        {"saved_then_escape", true, vordDocManager::CmFileCloseId, "Keep dry"},
        {"exit", false, TVordFrame::CmExitId, "Keep dryX"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const std::string file = dir_.file(std::string(road.name) + ".lbt");
        testing_support::WriteFile(
            file,
            "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnParagraphs=1\r\n"
            "[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=10000\r\nPaperSizeY=4000\r\n"
            "LabelSizeX=10000\r\nLabelSizeY=4000\r\nWEBX=1\r\nWEBY=1\r\n"
            "[PARAGRAPH1]\r\nKind=309\r\nRectLeft=500\r\nRectTop=500\r\nRectRight=8000\r\n"
            "RectBottom=2500\r\nlfFaceName=Arial\r\nPtSizeY=100\r\nContents=\"Keep dry\"\r\n");
        if (!App) {
            StartPastTheOpenWizard();
            Frame().resize(1100, 800);
        }
        OpenThroughDialog(file);
        ASSERT_NE(View(), nullptr);
        auto* paragraph = Only<TParagraph>();
        ASSERT_NE(paragraph, nullptr);
        DoubleClick(Centre(*paragraph));
        ASSERT_EQ(Edited(), paragraph);
        Key(Qt::Key_End);
        Type("X");
        ASSERT_EQ(paragraph->Contents, "Keep dryX");
        Messages.clear();
        if (road.saveThenEscape) {
            Key(Qt::Key_S, Qt::ControlModifier);
            EXPECT_NE(testing_support::ReadFile(file).find("Contents=\"Keep dryX\""), std::string::npos);
            EXPECT_EQ(Frame().StatusBar->GetFieldText(TVordStatusBar::ModifiedField), "*")
                << "the window marks the label changed as the document holds it";
            Key(Qt::Key_Escape);
            EXPECT_EQ(Edited(), nullptr);
            EXPECT_EQ(Only<TParagraph>()->Contents, "Keep dry") << "Esc takes back what was typed";
            EXPECT_TRUE(View()->GetDocument().IsDirty()) << "the file holds what Esc took back";
            EXPECT_EQ(Frame().StatusBar->GetFieldText(TVordStatusBar::ModifiedField), "*");
            Grab("escape_after_a_save");
        }
        // The question about the changes, answered Yes.
        platform::SetMessageAnswerer([this](const std::string& title, const std::string& text, unsigned) {
            Messages.push_back(title + ": " + text);
            return platform::IDYES;
        });
        Choose(road.command);
        EXPECT_EQ(Messages.size(), 1u) << ::testing::PrintToString(Messages);
        EXPECT_NE(testing_support::ReadFile(file).find(std::string("Contents=\"") + road.saved + "\""),
                  std::string::npos)
            << testing_support::ReadFile(file);
    }
}

// Italic paragraphs whose justified lines end at their boxes' sides, a few of them by a
// glyph's overhang: the designer names them as a print of the same file names them, and
// its edit in place takes back a removed first letter exactly where the print fits the
// text. Each is edited with a double click, its first letter deleted and typed again.
TEST_F(DesignerEditing, TheEditInPlaceFitsAParagraphAsItsPrintDoes) {
    StartPastTheOpenWizard();
    Frame().resize(1100, 800);
    const std::string contents = "Keep dry, off the floor";
    std::vector<int> widths;
    for (const int from : {2040, 2370})
        for (int width = from; width <= from + 60; width += 10) widths.push_back(width);
    const int rows = int(widths.size() + 1) / 2;
    std::string records;
    for (size_t i = 0; i < widths.size(); ++i) {
        const int left = 500 + int(i) / rows * 3000, top = 500 + int(i) % rows * 1200;
        records += "[PARAGRAPH" + std::to_string(i + 1) + "]\r\nName=\"P" + std::to_string(i) +
                   "\"\r\nKind=309\r\nRectLeft=" + std::to_string(left) + "\r\nRectTop=" + std::to_string(top) +
                   "\r\nRectRight=" + std::to_string(left + widths[i]) + "\r\nRectBottom=" +
                   std::to_string(top + 1000) + "\r\nlfFaceName=Times New Roman\r\nlfItalic=1\r\nPtSizeY=100\r\n" +
                   "Contents=\"" + contents + "\"\r\n";
    }
    const std::string file = dir_.file("overhangs.lbt");
    testing_support::WriteFile(file, "[GENERAL]\r\nMagic=VordLabel\r\nVersion=29\r\nPrnDevice=\"PDF\"\r\nnParagraphs=" +
                                         std::to_string(widths.size()) +
                                         "\r\n[SETTINGS]\r\nPaperFormat=256\r\nPaperSizeX=7000\r\nLabelSizeX=7000\r\n"
                                         "PaperSizeY=" + std::to_string(rows * 1200 + 1000) +
                                         "\r\nLabelSizeY=" + std::to_string(rows * 1200 + 1000) +
                                         "\r\nWEBX=1\r\nWEBY=1\r\n" + records);
    std::string errors;
    const int status = RunForStatus("overhangs.job",
                                    "LABEL " + file + "\r\nPRINTJOBNAME overhangs\r\nPRINT 1\r\nLABELCLOSE\r\n", errors);
    const auto named = [&](size_t i) {
        return errors.find("the object P" + std::to_string(i) + " cannot print as designed") != std::string::npos;
    };
    size_t namedCount = 0;
    for (size_t i = 0; i < widths.size(); ++i) namedCount += named(i) ? 1 : 0;
    ASSERT_EQ(status, namedCount ? kJobPrintedNotAsDesigned : kJobSucceeded) << errors;
    ASSERT_GT(widths.size() - namedCount, 0u) << errors;

    OpenThroughDialog(file);
    ASSERT_NE(View(), nullptr);
    const auto find = [&](const std::string& name) -> TParagraph* {
        for (TObject* object : Label().GetObjects())
            if (object->Name == name) return dynamic_cast<TParagraph*>(object);
        return nullptr;
    };
    for (size_t i = 0; i < widths.size(); ++i) {
        const std::string name = "P" + std::to_string(i);
        SCOPED_TRACE(name + ", " + std::to_string(widths[i]) + " wide" + (named(i) ? ", named by the print" : ""));
        TParagraph* paragraph = find(name);
        ASSERT_NE(paragraph, nullptr);
        EXPECT_EQ(paragraph->Status == 1, named(i)) << "as opened";
        DoubleClick(Centre(*paragraph));
        ASSERT_EQ(Edited(), paragraph);
        Key(Qt::Key_Up);
        Key(Qt::Key_Up);
        Key(Qt::Key_Home);
        Key(Qt::Key_Delete);
        ASSERT_EQ(paragraph->Contents, contents.substr(1)) << "a shorter text is taken";
        Type("K");
        EXPECT_EQ(paragraph->Contents == contents, !named(i)) << "the letter typed again";
        if (!named(i)) {
            EXPECT_NE(paragraph->Status, 1);
        }
        Key(Qt::Key_Escape);
        ASSERT_EQ(Edited(), nullptr);
        ASSERT_NE(find(name), nullptr);
        EXPECT_EQ(find(name)->Contents, contents) << "Esc takes the edit back";
        EXPECT_EQ(find(name)->Status == 1, named(i)) << "after the edit";
    }
}

}  // namespace
