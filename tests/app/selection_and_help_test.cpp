// The designer as a person uses it around selections, pastes and help: handles go when
// the selection does, Del deletes after a cancelled dialog, an undone paste leaves
// neither its lookup in the saved file nor its name in the database bar, and F1 in a
// modal dialog gives help that can be clicked while the dialog is open.
#include "DesignerUser.h"
#include "LabelBuilder.h"

#include "documents/TDocument.h"
#include "platform/help.h"
#include "variables/TConcOperator.h"
#include "variables/TSeekOperator.h"
#include "workspace/TDBControlBar.h"
#include "workspace/TODComboGadget.h"

#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QWindow>

namespace {

constexpr int kTextTool = 204;
constexpr int kBarcodeTool = 202;
constexpr int kPictureTool = 203;
constexpr int kUndoId = 24321;
constexpr int kSelectAllId = 601;
constexpr size_t kDatabaseBarSlot = 4;

class SelectionAndHelp : public DesignerUser {
protected:
    // What the screen shows of the view: the frame's pixels as last painted, not a
    // fresh paint of the view.
    QImage Shown() {
        QApplication::processEvents();
        QWidget* viewport = View()->viewport();
        const QPoint at = viewport->mapTo(&Frame(), QPoint(0, 0));
        return Frame()
            .windowHandle()
            ->screen()
            ->grabWindow(Frame().winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // The view painted afresh.
    QImage Painted() {
        View()->viewport()->update();
        return Shown();
    }
    // The object's place on the view, `margin` pixels around.
    QRect Around(const TObject& object, int margin) {
        const TRect r = object.GetRect();
        return QRect(At(r.left, r.top), At(r.right, r.bottom)).adjusted(-margin, -margin, margin, margin);
    }
    // Places a QR code showing `contents` with the barcode tool.
    TBarcode* PlaceQrCode(const TPoint& at, const char* contents) {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (dynamic_cast<BarDialog*>(&d)) {
                Pick(d.GetControl(BarDialog::IDC_TYPE), "QR");
                testing_support::ClickButton(d.GetControl(platform::IDOK));
                return;
            }
            testing_support::ClickButton(d.GetControl(TBarcodeDialog::DefinitionId));
            TypeInto(d.GetControl(TBarcodeDialog::ContentsId), contents);
            PaintBehind();
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        const size_t before = Label().GetObjects().size();
        PlaceWithTool(kBarcodeTool, vordView::ModeBarcodeTool, at);
        EXPECT_EQ(Label().GetObjects().size(), before + 1);
        for (TObject* object : Label().GetObjects())
            if (auto* barcode = dynamic_cast<TBarcode*>(object); barcode && barcode->Contents == contents)
                return barcode;
        return nullptr;
    }
    void PlaceText(const TPoint& at, const char* contents) {
        ScopedDialogDriver driver([&](TDialog& d) {
            TypeInto(d.GetControl(TTextDialog::ContentsId), contents);
            PaintBehind();
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        PlaceWithTool(kTextTool, vordView::ModeTextTool, at);
    }
    // While a person fills a dialog in, the frame behind it paints what was asked of it.
    static void PaintBehind() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // A key as a person types it: to the widget that has the keyboard.
    void Type(int key, Qt::KeyboardModifiers mods = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &Frame(), Qt::Key(key), mods);
        QApplication::processEvents();
    }
    TDBControlBar& DatabaseBar() { return *dynamic_cast<TDBControlBar*>(Frame().ControlBars[kDatabaseBarSlot]); }
    // The name the database bar shows once the frame's timer has passed.
    std::string ShownLookup() {
        QApplication::processEvents();
        Frame().UpdateCommandEnablers();
        return DatabaseBar().GetFunctionList().GetText();
    }
};

// The pixels of `shown` in `area` that differ from `painted`.
int Differing(const QImage& shown, const QImage& painted, const QRect& area) {
    int count = 0;
    const QRect inside = area.intersected(shown.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) count += shown.pixel(x, y) != painted.pixel(x, y);
    return count;
}

// Each new object takes the selection from the one placed before it, whether its tool's
// dialog runs after the old selection is dropped (a barcode) or before (a text, a picture).
enum class PlacedLast { QrCode, Text, Picture };

class HandlesAfterPlacing : public SelectionAndHelp, public ::testing::WithParamInterface<PlacedLast> {
protected:
    void PlacePicture(const TPoint& at, const std::string& file) {
        ScopedModalDriver driver([&](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            files.setDirectory(QFileInfo(QString::fromStdString(file)).path());
            testing_support::SelectInFileDialog(files, QString::fromStdString(file));
            PaintBehind();
            ClickAccept(dialog);
        });
        PlaceWithTool(kPictureTool, vordView::ModePictureTool, at);
    }
};

std::string PlacedLastName(const ::testing::TestParamInfo<PlacedLast>& info) {
    switch (info.param) {
        case PlacedLast::QrCode: return "QrCodeAfterText";
        case PlacedLast::Text: return "TextAfterQrCode";
        case PlacedLast::Picture: return "PictureAfterQrCode";
    }
    return "";
}
void PrintTo(PlacedLast last, std::ostream* out) { *out << PlacedLastName({last, 0}); }

TEST_P(HandlesAfterPlacing, AClickBesideTheSelectionErasesItsHandles) {
    const PlacedLast last = GetParam();
    const std::string name = "selection_" + PlacedLastName({last, 0});
    StartWithNewLabel();
    const TPoint firstAt(5 * kMm, 5 * kMm);
    if (last == PlacedLast::QrCode) PlaceText(firstAt, "HELLO");
    TBarcode* qr = PlaceQrCode(TPoint(30 * kMm, 20 * kMm), "QR ONE");
    ASSERT_NE(qr, nullptr);
    if (last == PlacedLast::Text) PlaceText(firstAt, "HELLO");
    if (last == PlacedLast::Picture)
        PlacePicture(firstAt, testing_support::TestDataFolder() + "/pictures/colours24.bmp");
    ASSERT_EQ(Label().GetObjects().size(), 2u) << ::testing::PrintToString(Messages);
    ASSERT_EQ(Label().GetSelection().size(), 1u);
    TObject* placed = Label().GetSelection()[0];
    ASSERT_EQ(placed == qr, last == PlacedLast::QrCode);
    const QRect handles = Around(*placed, 8);
    const QImage selected = Shown();
    SaveGrab(selected, "app", name + "_selected");
    EXPECT_EQ(Differing(selected, Painted(), selected.rect()), 0) << "the handles went with the selection";

    Click(At(5 * kMm, 60 * kMm));
    EXPECT_TRUE(Label().GetSelection().empty());
    const QImage shown = Shown();
    SaveGrab(shown, "app", name + "_deselected");
    EXPECT_GT(Differing(selected, shown, handles), 0) << "the handles were there and went";
    const QImage painted = Painted();
    EXPECT_EQ(Differing(shown, painted, handles), 0) << "the view shows what a fresh paint draws";
    EXPECT_EQ(Differing(shown, painted, shown.rect()), 0);
}

INSTANTIATE_TEST_SUITE_P(Order, HandlesAfterPlacing,
                         ::testing::Values(PlacedLast::QrCode, PlacedLast::Text, PlacedLast::Picture), PlacedLastName);

TEST_F(SelectionAndHelp, DelDeletesTheBarcodeWhoseDialogADoubleClickOpenedAndCancelled) {
    StartWithNewLabel();
    PlaceText(TPoint(5 * kMm, 5 * kMm), "HELLO");
    TBarcode* qr = PlaceQrCode(TPoint(30 * kMm, 20 * kMm), "QR ONE");
    ASSERT_NE(qr, nullptr);
    bool shown = false;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            shown = dynamic_cast<TBarcodeDialog*>(&d) != nullptr;
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        // Through the window system, as a person double-clicks.
        const TRect r = qr->GetRect();
        const QPoint on = View()->viewport()->mapTo(&Frame(), At((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        QTest::mouseDClick(Frame().windowHandle(), Qt::LeftButton, {}, on);
        BackToFrame();
    }
    ASSERT_TRUE(shown);
    ASSERT_EQ(Label().GetSelection().size(), 1u) << "the barcode is still selected";
    SaveGrab(Frame(), "app", "selection_dialog_cancelled");
    Type(Qt::Key_Delete);
    EXPECT_EQ(Only<TBarcode>(), nullptr) << "Del deletes the selected barcode";
    EXPECT_NE(Only<TText>(), nullptr);
    Mouse(QEvent::MouseMove, At(60 * kMm, 60 * kMm));
    EXPECT_EQ(View()->GetMouseMode(), vordView::ModePointer) << "no move is left running";
    SaveGrab(Frame(), "app", "selection_deleted_after_cancel");
}

// A barcode of the join of two fields of a lookup, copied from its label into a new one:
// the bar names the pasted lookup; undoing the paste takes the lookup, the join and their
// variables out again, so that the saved and reopened label has none and the bar shows none.
// With the barcode tool still in hand, a click on the selected barcode begins a new one:
// its dialog cancelled, the barcode is still selected, and Del deletes it.
TEST_F(SelectionAndHelp, DelDeletesTheSelectionACancelledBarcodeInsertLeft) {
    StartWithNewLabel();
    TBarcode* qr = PlaceQrCode(TPoint(30 * kMm, 20 * kMm), "QR ONE");
    ASSERT_NE(qr, nullptr);
    ASSERT_EQ(Label().GetSelection().size(), 1u);
    const size_t objectsBefore = Label().GetObjects().size();
    bool shown = false;
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            shown = shown || dynamic_cast<BarDialog*>(&d) != nullptr || dynamic_cast<TBarcodeDialog*>(&d) != nullptr;
            testing_support::ClickButton(d.GetControl(platform::IDCANCEL));
        });
        const TRect r = qr->GetRect();
        PlaceWithTool(kBarcodeTool, vordView::ModeBarcodeTool, TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        BackToFrame();
    }
    ASSERT_TRUE(shown);
    ASSERT_EQ(Label().GetObjects().size(), objectsBefore) << "nothing was inserted";
    ASSERT_EQ(Label().GetSelection().size(), 1u) << "the barcode is still selected";
    SaveGrab(Frame(), "app", "selection_insert_cancelled");
    Type(Qt::Key_Delete);
    EXPECT_EQ(Only<TBarcode>(), nullptr) << "Del deletes the selected barcode";
}

TEST_F(SelectionAndHelp, AnUndonePasteOfALookupsBarcodeLeavesNoLookupBehind) {
    {
        LabelBuilder b(3);
        TLabel& l = b.Label();
        TPromptVar* key = b.Prompt("Cust", "C1", 4);
        auto* seek = b.Function(new TSeekOperator(&l, 1), {key});
        seek->Name = "Customers";
        seek->TableName = "customers";
        seek->GetDatabase().DriverType = "TEXT";
        seek->GetDatabase().Alias = seek->GetDatabase().Name = dir_.path();
        std::vector<TVar*> fields;
        for (const char* column : {"name", "city"}) {
            TVar* field = b.NewOutput(seek, column, 20);
            field->InputType = TVar::DatabaseField;
            seek->Fields.emplace_back(int(fields.size()) + 1, column, 20, -1, true, field, field->ID, 1);
            fields.push_back(field);
        }
        auto* join = b.Function(new TConcOperator(&l, 2, l.GetVariables(), true), fields);
        join->Parts = {fields[0]->ID, fields[1]->ID};
        b.ShowBarcode(join->Outputs.front(), kCode128, true, "ANNA");
        ASSERT_TRUE(b.Save(dir_.file("lookup.lbl")));
    }
    StartPastTheOpenWizard();
    Frame().resize(1100, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    OpenThroughDialog(dir_.file("lookup.lbl"));
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(ShownLookup(), "Customers");
    ASSERT_NE(Only<TBarcode>(), nullptr);
    Choose(kSelectAllId);
    ASSERT_EQ(Label().GetSelection().size(), 1u);
    Key(Qt::Key_C, Qt::ControlModifier);

    {
        ScopedDialogDriver driver([&](TDialog& d) {
            Pick(d.GetControl(TLabelWizard::PrinterListId), "PDF");
            testing_support::ClickButton(d.GetControl(TWizzard::FinishId));
        });
        Choose(vordDocManager::CmFileNewId);
    }
    TLabel& target = Label();
    EXPECT_EQ(ShownLookup(), "");
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(Only<TBarcode>(), nullptr) << ::testing::PrintToString(Messages);
    ASSERT_FALSE(target.GetFunctions().empty());
    const std::string pasted = ShownLookup();
    EXPECT_EQ(pasted.rfind("Ean ", 0), 0u) << "the bar names the pasted lookup: " << pasted;
    SaveGrab(Frame(), "app", "paste_lookup_pasted");

    Choose(kUndoId);
    EXPECT_EQ(Only<TBarcode>(), nullptr);
    EXPECT_TRUE(target.GetFunctions().empty());
    EXPECT_TRUE(target.GetVariables().empty());
    EXPECT_EQ(ShownLookup(), "") << "the undone lookup is no longer named";
    SaveGrab(Frame(), "app", "paste_lookup_undone");
    {
        ScopedModalDriver driver([&](QDialog& dialog) {
            TypeFileName(dialog, "pasted.lbl");
            ClickAccept(dialog);
        });
        Choose(vordDocManager::CmFileSaveAsId);
    }
    Choose(vordDocManager::CmFileCloseId);
    OpenThroughDialog(dir_.file("pasted.lbl"));
    ASSERT_NE(View(), nullptr);
    EXPECT_TRUE(Label().GetFunctions().empty());
    EXPECT_TRUE(Label().GetVariables().empty());
    EXPECT_TRUE(Label().GetObjects().empty());
    EXPECT_EQ(ShownLookup(), "");
    SaveGrab(Frame(), "app", "paste_lookup_reopened");
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

// F1 in the print dialog, with somebody at the screen: the help window belongs to the
// dialog, so that a click on a link of its page is taken while the dialog is open.
TEST_F(SelectionAndHelp, HelpAskedByF1InAModalDialogTakesClicksWhileItRuns) {
    StartWithNewLabel();
    platform::SetAttendedForTests(true);
    bool ran = false, ownedByDialog = false;
    std::string first, followed;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || ran) return;
        ran = true;
        poll.stop();
        testing_support::Activate(*dialog);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : dialog, Qt::Key_F1);
        QWidget* help = platform::GetHelpWindow();
        QTextBrowser* browser = HelpBrowser();
        if (help && browser) {
            ownedByDialog = help->parentWidget() == dialog;
            first = HelpShown();
            testing_support::Activate(*help);
            // The first link of the page, clicked through the window system as a mouse does.
            QTextCursor link;
            for (QTextBlock block = browser->document()->begin(); block.isValid() && link.isNull();
                 block = block.next())
                for (auto part = block.begin(); !part.atEnd(); ++part)
                    if (part.fragment().charFormat().isAnchor()) {
                        link = QTextCursor(browser->document());
                        link.setPosition(part.fragment().position() + 1);
                        break;
                    }
            if (!link.isNull()) {
                const QPoint at = browser->viewport()->mapTo(help, browser->cursorRect(link).center());
                QTest::mouseClick(help->windowHandle(), Qt::LeftButton, {}, at);
                QApplication::processEvents();
                followed = HelpShown();
                SaveGrab(*help, "app", "help_from_modal_dialog");
            }
        }
        platform::SetAttendedForTests(false);
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text().remove('&') == "Cancel") QTest::mouseClick(button, Qt::LeftButton);
    });
    poll.start(20);
    Choose(vordClient::CmFilePrintId);
    platform::SetAttendedForTests(false);
    ASSERT_TRUE(ran) << "the print dialog ran modal";
    EXPECT_TRUE(ownedByDialog) << "the help window belongs to the dialog";
    EXPECT_EQ(first, HelpPageWanted(HELP_FINDER, 0));
    EXPECT_FALSE(followed.empty());
    EXPECT_NE(followed, first) << "the click on the link was taken while the dialog ran";
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
