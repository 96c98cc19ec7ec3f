// Seeded chains of editing steps over the corpus, drawn from a table of what the designer
// offers: moves, resizes, turns, alignments, the text bar, changes on the pages of the
// property dialogs, every insert tool, deletes, cuts, pastes from another label, the
// in-place editor (a paragraph typed past its box among its roads), the database wizard,
// a dialog's database button followed by Finish, Cancel or fixed contents, the EAN/UCC-128
// wizard left with and without a
// change, symbols made EAN/UCC-128 and back, joins over texts (the text under a symbol
// where there is one), View > Variable Values and Variable Names (the steps after it
// taken, and saved, while values show), and Undo and Redo between them. After each step the label is checked whole and saved, and the
// chain follows the ring: Undo and Redo save exactly the file of the point they reach, a
// new step drops what could have been redone, and past the ring's size the oldest point
// goes (its step freed). At the end Undo goes back as far as the ring holds and Redo
// forward to the end. A failing chain names its seed and its steps.
#include "app/TCommandClient.h"
#include "app/TPrintClient.h"
#include "app/vordClient.h"
#include "dialogs/TDBSelDialog.h"
#include "dialogs/TDBWizardLink.h"
#include "dialogs/TDBWizzard.h"
#include "dialogs/designer/TBarcodeDialog.h"
#include "dialogs/designer/TEanWizzard.h"
#include "dialogs/designer/TRectDialog.h"
#include "dialogs/designer/TTextDialog.h"
#include "dialogs/designer/TDesignerDialogs.h"
#include "documents/APXProdDialog.h"
#include "documents/TSimulateDialog.h"
#include "documents/doc_manager_setup.h"
#include "documents/vordView.h"
#include "engine_dialogs/BarDialog.h"
#include "engine_dialogs/TBarDialogs.h"
#include "barcode/TBarServer.h"
#include "database/bv_catalogue.h"
#include "database/driver_list.h"
#include "label/TBarcode.h"
#include "label/TGraphics.h"
#include "label/TInPlaceEditor.h"
#include "label/TText.h"
#include "label/label_modes.h"
#include "printing/TBSModule.h"
#include "services/TCommandEnabler.h"
#include "services/TDeskTop.h"
#include "services/TLanguageModule.h"
#include "services/messages.h"
#include "variables/TAppID.h"
#include "variables/TEan128Operator.h"
#include "variables/TFormat.h"
#include "variables/TPromptVar.h"
#include "variables/TSeekOperator.h"
#include "variables/clock.h"
#include "workspace/TDBControlBar.h"
#include "workspace/TFlatButtonGadget.h"
#include "workspace/TODComboGadget.h"
#include "workspace/TOnScreenEdit.h"
#include "workspace/TTextControlBar.h"
#include "workspace/database_wizard.h"

#include "controls/goodies.h"
#include "controls/widgets/TWizzard.h"
#include "platform/TButton.h"
#include "platform/TComboBox.h"
#include "platform/TListBox.h"
#include "platform/automation.h"
#include "platform/global_memory.h"
#include "platform/message_service.h"
#include "platform/paths.h"

#include "DialogDriver.h"
#include "OutsideReaders.h"
#include "ProgramRuns.h"
#include "SavedKeys.h"
#include "StoredLabel.h"
#include "TestSupport.h"
#include "tests/workspace/BarTestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using testing_support::ClickButton;
using testing_support::ScopedDialogDriver;
using testing_support::ScopedModalDriver;
using testing_support::TypeInto;

namespace {

using Pages = TVarSourcePages;
using Saved = std::map<std::string, std::string>;

// The resolution the chain's prints are compared at: enough to see every object, quick to render.
constexpr int kDpi = 60;
constexpr int kCode128 = 11, kEan13 = 1, kEan128 = 26, kSscc = 29;
// Identifiers of the shipped APPI.DEF: batch or lot (10) and serial number (21).
constexpr int kBatch = 4, kSerialNumber = 10;

// The corpus labels a chain edits, and those it pastes from.
const char* const kLabels[] = {"objects.lbt", "variables.lbt", "functions.lbt", "embedded.lbl"};
constexpr int kFunctionsLabel = 2;

// The shell's answers, with the frame's database bar, which a dialog's "Database..." asks for.
class ChainApplication : public BarApplication {
public:
    TCommandTarget* GetDatabaseBar() override { return DatabaseBar; }
    TCommandTarget* DatabaseBar = nullptr;
};

class UndoChainTest : public LabelFileTest {
protected:
    void SetUp() override {
        LabelFileTest::SetUp();
        // A clock shown on the label reads the same in both prints of a step.
        SetClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); });
        ASSERT_TRUE(module_);
        SetLanguageModule(module_.get());
        SetLabelDialogs(&designer_);
        std::string error;
        ASSERT_EQ(platform::RegisterServer(BVDS_MODULE, error), S_OK) << error;
        formats_ = ApplicationFormats().size();
        const std::string resources = platform::JoinPath(platform::ProgramFolder(), "resources");
        LoadFormatsFile(platform::JoinPath(resources, "FORMATS.DEF"));
        // The engine's input formats, as the designer adds them at start-up.
        for (const TBarcodeInputFormat& record : GetBarcodeModule()->InputFormats()) {
            uint8_t bytes[TFormat::RecordSize];
            std::memcpy(bytes, &record, sizeof bytes);
            engineFormats_.push_back(std::make_unique<TFormat>(bytes));
            ApplicationFormats().push_back(engineFormats_.back().get());
        }
        ASSERT_EQ(LoadAppIDs(platform::JoinPath(resources, "APPI.DEF")), 0);
        TBarServer::SetDialogProvider(&barDialogs_);
        systemDir_ = std::exchange(DeskTop().SystemDir, system_.path());
        for (HGLOBAL& defaults : DeskTop().ObjectDefaults) savedDefaults_.push_back(std::exchange(defaults, HGLOBAL(0)));
        vordView::SetEditorFactory(TOnScreenEdit::Make);
        SetApplicationLink(&app_);
        RegisterDocTemplates(manager_);
        bar_ = std::make_unique<TTextControlBar>(TTextControlBar::WindowId, "Text", &frame_, nullptr, true, QFont());
        app_.Bars = {bar_.get()};
        bar_->Layout(1);
        databaseBar_ = std::make_unique<TDBControlBar>(TDBControlBar::WindowId, "Database", &frame_, nullptr, false,
                                                       QFont());
        app_.DatabaseBar = databaseBar_.get();
        SetDatabaseWizard(&databaseWizard_);
        // The saved files print beside the tables their lookups read, as the labels do.
        for (const auto& entry : std::filesystem::directory_iterator(testing_support::TestDataFolder() + "/corpus"))
            for (const testing_support::TempDir* to : {&folder_, &saves_})
                std::filesystem::copy_file(entry.path(), to->file(entry.path().filename().string()));
        testing_support::WriteFile(folder_.file("PARTS.csv"), "B-100,Hinge,4.20\r\nB-200,Nail,0.15\r\n");
    }
    void TearDown() override {
        DeskTop().VariableViewMode = 0;
        frame_.View = nullptr;
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
        app_.Bars.clear();
        bar_.reset();
        SetDatabaseWizard(nullptr);
        app_.DatabaseBar = nullptr;
        databaseBar_.reset();
        SetApplicationLink(nullptr);
        vordView::SetEditorFactory(nullptr);
        for (size_t i = 0; i < savedDefaults_.size(); ++i) {
            HGLOBAL& defaults = DeskTop().ObjectDefaults[i];
            if (defaults) GlobalFree(defaults);
            defaults = savedDefaults_[i];
        }
        DeskTop().SystemDir = systemDir_;
        TBarServer::SetDialogProvider(nullptr);
        FreeAppIDs();
        ApplicationFormats().resize(formats_);
        CloseDatabaseEngine();
        FreeDriverList();
        ReleaseBvCatalogue();
        SetLabelDialogs(nullptr);
        SetLanguageModule(nullptr);
        SetClock({});
        LabelFileTest::TearDown();
    }

    // ---------------------------------------------------------------- the chain

    struct StepKind;
    struct Chain {
        explicit Chain(unsigned seed) : Random(seed) {}
        enum class Move { Step, Undo, Redo };
        std::mt19937 Random;
        vordView* View = nullptr;
        vordView* Source = nullptr;
        std::string Extension;
        std::vector<std::string> Steps;  // what each step did, to replay a failing seed
        // The ring as the chain expects it: the file at each point the ring reaches, the
        // oldest first, and the step that led to each (a point not seen yet, the edit a
        // step took back as it ended, is empty until Redo reaches it); the point the label
        // is at; the label's ring after the last step.
        std::vector<std::optional<Saved>> Points;
        std::vector<std::string> PointSteps;
        size_t At = 0;
        int Head = 0, Held = 0, Undone = 0;
        // What the last draw did: a step, or Undo or Redo with what it answered; a step that
        // must leave the file as it was.
        Move Last = Move::Step;
        bool Answer = false;
        bool Unchanged = false;
        bool Walking = false;  // back and forth through the whole ring at the end
        unsigned Records = 0;  // steps recorded, the prints' count among them
        std::vector<const StepKind*> Deck;  // the kinds still to come, the next last

        int Pick(int below) { return below <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, below - 1)(Random)); }
        int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random); }
        TLabel& Label() const { return *View->GetLabel(); }
    };

    vordView* Open(const std::string& name) { return OpenPath(folder_.file(name)); }
    vordView* OpenPath(const std::string& path) {
        TDocument* document = manager_.OpenFile(path);
        EXPECT_NE(document, nullptr) << path;
        if (!document) return nullptr;
        auto* view = dynamic_cast<vordView*>(document->GetFirstView());
        if (view) {
            view->resize(600, 400);
            view->show();
            view->RefreshLabel();
        }
        return view;
    }

    // The file the label saves now, by its parts: the streams of a label file, the whole
    // text of a template.
    Saved Save(Chain& chain) {
        // As a person sees it before saving: painted, objects waiting for their layout laid out.
        chain.View->repaint();
        QApplication::processEvents();
        auto& document = dynamic_cast<vordDocument&>(chain.View->GetDocument());
        // A template is written over the keys of the file there: a new file each time.
        const std::string path = saves_.file("saved" + chain.Extension);
        std::filesystem::remove(path);
        document.SetDocPath(path);
        EXPECT_TRUE(document.Commit(true)) << path << ": " << testing::PrintToString(TakeMessages());
        if (chain.Extension == ".lbl") return StoredStreams(path);
        return {{"template", testing_support::ReadFile(path)}};
    }

    // What one label printed by the job's print core gave, as a PRINT 1 line prints it:
    // the job's status, why it failed, its PDF.
    struct PrintedLabel {
        int status = kJobSucceeded;
        std::string failure;
        std::string pdf;
    };
    PrintedLabel PrintOne(TDocument& document, const std::string& job) {
        PrintedLabel printed;
        const std::string pdf = printed.pdf = saves_.file(job + ".pdf");
        std::filesystem::remove(pdf);
        int running = 0;
        TPrintClient printing(running);
        try {
            printing.PrintFromCommand(1, 0, pdf.c_str(), kJobRun, dynamic_cast<vordDocument&>(document));
            if (printing.TakeNamedObjects()) printed.status = kJobPrintedNotAsDesigned;
        } catch (const std::exception& failure) {
            printed.status = kJobLineFailed;
            printed.failure = failure.what();
        }
        return printed;
    }

    // The pages of a PDF as they are drawn: all the file holds but its information
    // dictionary (the document's name and the time it was written), which comes first, and
    // the table of where its objects lie, which comes last. Empty when there is none.
    static std::string PdfPages(const std::string& pdf) {
        if (!std::filesystem::exists(pdf)) return {};
        const std::string bytes = testing_support::ReadFile(pdf);
        const size_t from = bytes.find("endobj"), to = bytes.rfind("\nxref");
        return from == std::string::npos || to == std::string::npos || to < from ? bytes : bytes.substr(from, to - from);
    }

    // Whether a print gives the variable a value to show: a prompt without a default gives none.
    static bool SourceGivesAValue(const TVar& var) {
        const auto* prompted = dynamic_cast<const TPromptVar*>(&var);
        return !prompted || !prompted->DefaultValue.empty();
    }

    // The texts of the label that show a variable its source fills and print clear of
    // every other object: those of them the printed page shows no word in.
    static std::string EmptyShownTexts(TLabel& label, const std::string& pdf) {
        const std::vector<testing_support::PdfWord> words = testing_support::PdfWords(pdf);
        const auto points = [](int units) { return units * 72.0 / 2540.0; };
        std::string empty;
        for (TObject* text : label.GetObjects()) {
            if (!IsText(*text) || !text->Var || !SourceGivesAValue(*text->Var)) continue;
            // An inverse or mirrored value is drawn through a bitmap: the page holds no words of it.
            if (const auto* drawn = dynamic_cast<const TText*>(text); drawn && (drawn->bInverse || drawn->bMirror))
                continue;
            const TRect r = text->GetRect();
            bool clear = true;
            for (const TObject* other : label.GetObjects())
                clear = clear && (other == text || other->nPage != text->nPage || (other->GetRect() & r).IsEmpty());
            if (!clear) continue;
            const double left = points(label.Settings.LabelOffsetX + r.left), right = points(label.Settings.LabelOffsetX + r.right);
            const double top = points(label.Settings.LabelOffsetY + r.top), bottom = points(label.Settings.LabelOffsetY + r.bottom);
            const bool shown = std::any_of(words.begin(), words.end(), [&](const testing_support::PdfWord& word) {
                const double x = (word.xMin + word.xMax) / 2, y = (word.yMin + word.yMax) / 2;
                return word.page == text->nPage && x >= left && x <= right && y >= top && y <= bottom;
            });
            if (!shown) empty += " " + text->Name + " (" + text->Var->Name + ")";
        }
        return empty;
    }

    // The file Save just wrote, opened as a person opens it and checked as the program checks
    // a label it opens: the label is whole and every variable its objects show has its
    // source. With `fromFile`, the label opened is then printed as a job prints it. The first
    // fault, or empty.
    std::string Reopened(Chain& chain, std::optional<PrintedLabel>& fromFile) {
        const std::string copy = saves_.file("reopened" + chain.Extension);
        std::filesystem::copy_file(saves_.file("saved" + chain.Extension), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        Chain again(0);
        again.Extension = chain.Extension;
        again.View = OpenPath(copy);
        if (!again.View) {
            fromFile.reset();
            return "the saved file does not open";
        }
        again.Label().CheckObjects();
        const std::string fault = again.Label().CheckIntegrity();
        if (fromFile) fromFile = PrintOne(again.View->GetDocument(), "from-file");
        manager_.CloseDoc(again.View->GetDocument());
        return fault;
    }

    // The open label printed as its file printed: the same pages with the same status, and
    // every text that shows a variable its source fills prints a word. The first fault, or
    // empty.
    std::string PrintsAsItsFile(Chain& chain, const PrintedLabel& fromFile) {
        const PrintedLabel open = PrintOne(chain.View->GetDocument(), "open");
        // A print from the open label goes on from the record a lookup's preview shows, and
        // the preview then shows the next: the print leaves the label as it found it, the
        // preview begun again as Variable Names and back begins it.
        if (DeskTop().VariableViewMode == 1) {
            ShowVariables(chain, 0);
            ShowVariables(chain, 1);
        }
        if (open.status != fromFile.status)
            return "printed with status " + std::to_string(open.status) + " (" + open.failure +
                   ") from the open label, " + std::to_string(fromFile.status) + " (" + fromFile.failure +
                   ") from its file";
        // The same drawing makes the same file; where the files differ, the pages are looked at.
        const std::string openPages = PdfPages(open.pdf);
        if (openPages != PdfPages(fromFile.pdf)) {
            const std::vector<QImage> seen = testing_support::PdfPageImages(open.pdf, kDpi, saves_.file("open"));
            const std::vector<QImage> expected =
                testing_support::PdfPageImages(fromFile.pdf, kDpi, saves_.file("from-file"));
            if (seen.size() != expected.size())
                return std::to_string(seen.size()) + " pages from the open label, " + std::to_string(expected.size()) +
                       " from its file";
            for (size_t page = 0; page < seen.size(); ++page)
                if (const std::string differs = testing_support::FirstPixelDifference(seen[page], expected[page]);
                    !differs.empty())
                    return "page " + std::to_string(page + 1) + " from the open label and from its file " + differs;
        }
        // A refused print has no page to look at: the status said so, alike.
        if (openPages.empty()) return {};
        if (const std::string empty = EmptyShownTexts(chain.Label(), open.pdf); !empty.empty())
            return "printed without their values:" + empty;
        return {};
    }

    // Every how many recorded steps the open label and its saved file are printed and
    // compared: UNDO_CHAIN_PRINTS=n, or the build's default.
    static unsigned PrintEvery() {
        const char* every = std::getenv("UNDO_CHAIN_PRINTS");
        return std::max(1, every ? std::atoi(every) : UNDO_CHAIN_PRINT_EVERY);
    }

    // Follows the ring through the last draw: the label is whole, Undo and Redo answer and
    // save what the chain expects, a step that records saves a new point (the points that
    // could have been redone gone, the oldest dropped past the ring's size) and one that
    // records nothing saves the file as it was. True when the draw did something: recorded
    // a point, moved in the ring, or was left without a change as it had to be.
    bool Record(Chain& chain) {
        TLabel& label = chain.Label();
        EXPECT_EQ(label.CheckIntegrity(), "");
        const int head = label.GetUndoHead(), held = label.GetUndoCount(), undone = label.GetUndoneCount();
        const bool ringChanged = head != chain.Head || held != chain.Held || undone != chain.Undone;
        // Recording drops the undone steps first.
        const int recorded = (head - chain.Head + chain.Undone + 2 * TLabel::UndoSlots) % TLabel::UndoSlots;
        chain.Head = head;
        chain.Held = held;
        chain.Undone = undone;
        const Saved now = Save(chain);
        std::optional<PrintedLabel> fromFile;
        if (++chain.Records % PrintEvery() == 0) fromFile.emplace();
        EXPECT_EQ(Reopened(chain, fromFile), "")
            << "the file saved after " << (chain.Steps.empty() ? "" : chain.Steps.back());
        if (fromFile) {
            EXPECT_EQ(PrintsAsItsFile(chain, *fromFile), "")
                << "the open label and its file printed after " << (chain.Steps.empty() ? "" : chain.Steps.back());
        }
        const auto differs = [&](size_t at) {
            return chain.Points[at] ? FirstDifference(now, *chain.Points[at]) : std::string();
        };
        bool did = false;
        if (chain.Last != Chain::Move::Step) {
            const bool undo = chain.Last == Chain::Move::Undo;
            const bool possible = undo ? chain.At > 0 : chain.At + 1 < chain.Points.size();
            EXPECT_EQ(chain.Answer, possible) << (undo ? "Undo" : "Redo") << " at point " << chain.At << " of "
                                              << chain.Points.size() - 1;
            if (chain.Answer && possible) {
                const std::string step = chain.PointSteps[undo ? chain.At : chain.At + 1];
                chain.At = undo ? chain.At - 1 : chain.At + 1;
                EXPECT_EQ(differs(chain.At), "") << (undo ? "undo of " : "redo of ") << step;
                if (!chain.Points[chain.At]) chain.Points[chain.At] = now;
                if (!chain.Walking) ++met_[undo ? "undo" : "redo"];
                did = true;
            } else {
                EXPECT_EQ(differs(chain.At), "") << "an Undo or Redo that did nothing changed the file";
            }
        } else if (!ringChanged) {

            EXPECT_EQ(differs(chain.At), "") << "a step that recorded nothing changed the file";
            did = chain.Unchanged;
        } else {
            // A step that changes nothing (OK without a change, Esc in the in-place editor,
            // a click on the selection) leaves the ring as it was.
            EXPECT_NE(differs(chain.At), "") << "a step that changes nothing changed the ring";
            EXPECT_LE(recorded, 1) << "one step records one undo step";
            // What could have been redone is gone.
            chain.Points.resize(chain.At + 1);
            chain.PointSteps.resize(chain.At + 1);
            if (recorded == 1) {
                const bool takenBack = undone == 1;
                chain.Points.push_back(takenBack ? std::nullopt : std::optional<Saved>(now));
                chain.PointSteps.push_back(chain.Steps.back());
                if (!takenBack) ++chain.At;
            }
            // Past the ring's size the oldest point goes.
            while (chain.Points.size() > size_t(TLabel::UndoSlots) + 1) {
                chain.Points.erase(chain.Points.begin());
                chain.PointSteps.erase(chain.PointSteps.begin());
                --chain.At;
                ++met_["past the ring"];
            }
            did = recorded == 1 && undone == 0;
        }
        if (chain.Unchanged) {
            EXPECT_EQ(differs(chain.At), "") << "left without a change, the file changed";
        }
        EXPECT_EQ(held - undone, int(chain.At)) << "steps the ring can undo";
        EXPECT_EQ(undone, int(chain.Points.size() - 1 - chain.At)) << "steps the ring can redo";
        chain.Last = Chain::Move::Step;
        chain.Unchanged = false;
        return did;
    }

    void RunChain(unsigned seed) {
        // What earlier chains' dialogs stored as defaults for new objects is forgotten: a
        // seed replays alone.
        for (HGLOBAL& defaults : DeskTop().ObjectDefaults)
            if (defaults) defaults = GlobalFree(defaults);
        DeskTop().VariableViewMode = 0;
        Chain chain(seed);
        // Every other seed the label with a function of every kind, between them the others in turn.
        static constexpr int others[] = {0, 1, 3};
        const int first = seed % 2 == 1 ? kFunctionsLabel : others[(seed / 2) % std::size(others)];
        int second = chain.Pick(int(std::size(kLabels)) - 1);
        if (second >= first) ++second;
        const std::string name = kLabels[first];
        chain.Extension = std::filesystem::path(name).extension().string();
        chain.Source = Open(kLabels[second]);
        chain.View = Open(name);
        ASSERT_NE(chain.View, nullptr);
        ASSERT_NE(chain.Source, nullptr);
        frame_.View = chain.View;
        // As the view checks the label it frames.
        chain.Label().CheckObjects();
        EXPECT_EQ(chain.Label().CheckIntegrity(), "") << name << " as opened";
        chain.Points.push_back(Save(chain));
        chain.PointSteps.push_back("opening " + name);
        const auto trace = [&] {
            std::string steps;
            for (const std::string& step : chain.Steps) steps += "\n  " + step;
            return "seed " + std::to_string(seed) + " (UNDO_CHAIN_SEED=" + std::to_string(seed) + " replays it) on " +
                   name + ":" + steps;
        };
        const auto run = [&](const char* kind) {
            if (Record(chain)) ++met_[kind];
            if (!::testing::Test::HasFailure()) return true;
            ADD_FAILURE() << trace();
            return false;
        };
        const int length = chain.Between(30, 60);
        for (int n = 0; n < length && !HasFatalFailure(); ++n)
            if (!run(Step(chain))) return;
        // Back as far as the ring holds, then forward to the end.
        chain.Walking = true;
        while (chain.At > 0) {
            UndoOne(chain);
            if (!run("walk back") || !chain.Answer) return;
        }
        while (chain.At + 1 < chain.Points.size()) {
            RedoOne(chain);
            if (!run("walk forward") || !chain.Answer) return;
        }
        frame_.View = nullptr;
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
    }

    // ---------------------------------------------------------------- the steps

    using StepFunction = void (UndoChainTest::*)(Chain&);
    struct StepKind {
        const char* name;
        StepFunction run;
        int weight;
    };
    static const std::vector<StepKind>& Steps() {
        static const std::vector<StepKind> steps = {
        {"move", &UndoChainTest::Move, 3},
        {"resize", &UndoChainTest::Resize, 2},
        {"rotate", &UndoChainTest::Rotate, 2},
        {"align", &UndoChainTest::Align, 2},
        {"font", &UndoChainTest::Font, 2},
        {"database button, edit", &UndoChainTest::DatabaseButtonEdit, 2},
        {"database button, cancelled", &UndoChainTest::DatabaseButtonCancelled, 3},
        {"database button, made fixed", &UndoChainTest::DatabaseButtonFixed, 2},
        {"database button, insert", &UndoChainTest::DatabaseButtonInsert, 2},
        {"text dialog", &UndoChainTest::TextPages, 3},
        {"barcode dialog", &UndoChainTest::BarcodePages, 4},
        {"box dialog", &UndoChainTest::BoxPage, 4},
        {"picture dialog", &UndoChainTest::PicturePage, 3},
        {"insert text", &UndoChainTest::InsertText, 2},
        {"insert barcode", &UndoChainTest::InsertBarcode, 2},
        {"insert picture", &UndoChainTest::InsertPicture, 1},
        {"draw", &UndoChainTest::InsertDrawn, 2},
        {"delete", &UndoChainTest::Delete, 2},
        {"box around", &UndoChainTest::BoxAround, 2},
        {"database bar delete", &UndoChainTest::DeleteLookup, 2},
        {"cut", &UndoChainTest::Cut, 2},
        {"paste", &UndoChainTest::PasteOther, 2},
        {"edit in place", &UndoChainTest::EditInPlace, 4},
        {"paragraph typed past its box", &UndoChainTest::TypePastParagraph, 2},
        {"database wizard", &UndoChainTest::DatabaseWizard, 4},
        {"EAN/UCC-128 wizard unchanged", &UndoChainTest::EanWizardUnchanged, 3},
        {"EAN/UCC-128 wizard changed", &UndoChainTest::EanWizardChanged, 4},
        {"EAN/UCC-128 type", &UndoChainTest::EanSymbolType, 3},
        {"join over a text", &UndoChainTest::JoinOverText, 3},
        {"undo and redo", &UndoChainTest::UndoAndRedo, 4},
        {"view switched", &UndoChainTest::SwitchView, 3},
        {"test run", &UndoChainTest::TestRun, 2},
        };
        return steps;
    }

    // One step of a kind drawn by the weights; the kind's name.
    // The kinds come from a shuffled deck that holds each as often as its weight, dealt
    // anew when it runs out: every kind is met about as often as its weight says.
    const char* Step(Chain& chain) {
        if (chain.Deck.empty()) {
            for (const StepKind& kind : Steps()) chain.Deck.insert(chain.Deck.end(), size_t(kind.weight), &kind);
            std::shuffle(chain.Deck.begin(), chain.Deck.end(), chain.Random);
        }
        const StepKind& kind = *chain.Deck.back();
        chain.Deck.pop_back();
        (this->*kind.run)(chain);
        return kind.name;
    }

    // Objects of the page shown, not embedded ones, that `take` accepts.
    static std::vector<TObject*> Objects(TLabel& label, const std::function<bool(const TObject&)>& take) {
        std::vector<TObject*> found;
        for (TObject* object : label.GetObjects())
            if (object->Kind != TObject::KindOle && object->nPage == label.Settings.CurrentPage && take(*object))
                found.push_back(object);
        return found;
    }
    static bool Any(const TObject&) { return true; }
    static bool Unlocked(const TObject& object) { return !object.LockedPosition; }
    static bool IsText(const TObject& object) {
        return object.Kind == TObject::KindText || object.Kind == TObject::KindParagraph;
    }

    // Selects up to `most` of the objects in their label, at least one; false when there are none.
    static bool SelectSome(Chain& chain, const std::vector<TObject*>& objects, int most, std::string& what) {
        return SelectSomeIn(chain, chain.Label(), objects, most, what);
    }
    static bool SelectSomeIn(Chain& chain, TLabel& label, const std::vector<TObject*>& objects, int most,
                             std::string& what) {
        label.DeselectAll();
        if (objects.empty()) return false;
        const int count = chain.Between(1, std::min<int>(most, int(objects.size())));
        std::vector<TObject*> pool = objects;
        for (int i = 0; i < count; ++i) {
            const int at = chain.Pick(int(pool.size()));
            label.SelectObject(pool[size_t(at)], true);
            what += " " + pool[size_t(at)]->Name;
            pool.erase(pool.begin() + at);
        }
        return true;
    }

    static TDC& Tracking() {
        static QImage image(16, 16, QImage::Format_RGB32);
        static TDC dc(image);
        return dc;
    }

    void Move(Chain& chain) {
        std::string what = "move";
        if (!SelectSome(chain, Objects(chain.Label(), Unlocked), 3, what)) return;
        const TPoint delta(chain.Between(-40, 40), chain.Between(-40, 40));
        what += " by " + std::to_string(delta.x) + "," + std::to_string(delta.y);
        chain.Steps.push_back(what);
        TLabel& label = chain.Label();
        label.BeginMove();
        if (label.CanMoveSelection(delta)) label.MoveSelection(Tracking(), delta, false, false);
        label.EndResize(Tracking());
    }

    void Resize(Chain& chain) {
        std::string what = "resize";
        if (!SelectSome(chain, Objects(chain.Label(), Unlocked), 1, what)) return;
        TLabel& label = chain.Label();
        TSize delta(chain.Between(-15, 30), chain.Between(-15, 30));
        if (chain.Pick(2) == 0) {
            // By the keyboard: Shift+Right or Shift+Down.
            const bool across = chain.Pick(2) == 0;
            what += across ? " across " : " down ";
            label.BeginResize(across ? TPoint(-1, -1) : TPoint(-2, -2));
            if (across)
                delta.cy = 0;
            else
                delta.cx = 0;
        } else {
            // By the bottom-right handle.
            TObject* object = label.GetSelection()[0];
            const TRect r = object->GetRect();
            const TRect screen = label.GetScreenScale().LabelToDeviceRect(r.left, r.top, r.right, r.bottom);
            label.BeginResize(TPoint(screen.right, screen.bottom));
            what += " by its handle ";
        }
        what += std::to_string(delta.cx) + "," + std::to_string(delta.cy);
        chain.Steps.push_back(what);
        label.ResizeSelection(Tracking(), delta);
        label.EndResize(Tracking());
    }

    void Rotate(Chain& chain) {
        std::string what = "rotate";
        if (!SelectSome(chain, Objects(chain.Label(), Any), 2, what)) return;
        chain.Steps.push_back(what);
        chain.Label().RotateSelection();
    }

    void Align(Chain& chain) {
        static const int flags[] = {0x01, 0x02, 0x04, 0x10, 0x20, 0x40, 0x80, 0x08, 0x1011, 0x1044};
        std::string what = "align";
        if (!SelectSome(chain, Objects(chain.Label(), Any), 3, what)) return;
        const int flag = flags[chain.Pick(int(std::size(flags)))];
        chain.Steps.push_back(what + " with " + std::to_string(flag));
        chain.Label().AlignSelection(flag);
    }

    // The text bar as the idle pass enables it and a person clicks or types into it.
    void Font(Chain& chain) {
        std::string what = "font";
        if (!SelectSome(chain, Objects(chain.Label(), IsText), 2, what)) return;
        chain.Label().UpdateStatus(true);
        TCommandEnabler enabler(TTextControlBar::CmBoldId);
        bar_->CeTextFormat(enabler);
        static const std::pair<const char*, int> buttons[] = {{" bold", TTextControlBar::CmBoldId},
                                                              {" italic", TTextControlBar::CmItalicId},
                                                              {" underline", TTextControlBar::CmUnderlineId}};
        const int choice = chain.Pick(4);
        if (choice < 3) {
            chain.Steps.push_back(what + buttons[choice].first);
            bar_->GetButton(buttons[choice].second).setEnabled(enabler.IsEnabled());
            QTest::mouseClick(&bar_->GetButton(buttons[choice].second), Qt::LeftButton);
            return;
        }
        const std::string size = std::to_string(chain.Between(6, 30));
        chain.Steps.push_back(what + " size " + size);
        QLineEdit* edit = bar_->GetSizeList().lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromStdString(size));
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Opens the selected object's dialog as the view's properties command does; `work`
    // drives it and presses Finish (or Cancel), and a dialog that refuses is cancelled.
    void Properties(Chain& chain, const std::function<void(TDialog&)>& work, bool cancel = false) {
        ScopedDialogDriver driver([&](TDialog& d) {
            if (Inner(d)) return;
            work(d);
            if (cancel && d.isVisible())
                ClickButton(d.GetControl(platform::IDCANCEL));
            else if (auto* wizard = dynamic_cast<TWizzard*>(&d); wizard && d.isVisible())
                ClickButton(d.GetControl(TWizzard::FinishId));
            else if (d.isVisible())
                ClickButton(d.GetControl(platform::IDOK));
        });
        chain.Label().EditObjectProperties({0, 0}, true, 0);
    }

    // The dialogs a dialog opens (the engine's definition, the EAN/UCC-128 wizard, the
    // database wizard) go to `inner_`, which the step sets before it opens them: one
    // driver serves a whole step.
    bool Inner(TDialog& d) {
        if (!dynamic_cast<BarDialog*>(&d) && !dynamic_cast<TEanWizzard*>(&d) && !dynamic_cast<TDBWizzard*>(&d))
            return false;
        if (inner_) inner_(d);
        return true;
    }

    static void Click(TDialog& d, int id) {
        QWidget* control = d.GetControl(id);
        if (!control || !control->isEnabled()) return;
        if (control->isVisible())
            ClickButton(control);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->click();
    }
    static void Type(TDialog& d, int id, const std::string& text) {
        QWidget* control = d.GetControl(id);
        if (control && control->isEnabled() && control->isVisible()) TypeInto(control, QString::fromStdString(text));
    }
    // To the kind page, the kind chosen, on to its page.
    static void ChooseKind(TDialog& d, int kindId) {
        auto& pages = dynamic_cast<Pages&>(d);
        for (int i = 0; i < 3 && pages.GetCurrentPage() != Pages::GeneralPage; ++i) Click(d, TWizzard::BackId);
        Click(d, TWizzard::NextId);
        if (pages.GetCurrentPage() != Pages::KindPage) return;
        Click(d, kindId);
        Click(d, TWizzard::NextId);
    }

    // One change on the pages of a text or barcode dialog.
    void ChangeSource(Chain& chain, TDialog& d, std::string& what) {
        auto& pages = dynamic_cast<Pages&>(d);
        switch (chain.Pick(8)) {
        case 0:
            what += " name";
            Type(d, pages.GetCurrentPage() == Pages::GeneralPage && dynamic_cast<TTextDialog*>(&d)
                        ? TTextDialog::NameId
                        : TBarcodeDialog::NameId,
                 "Chain" + std::to_string(chain.Pick(100)));
            break;
        case 1:
            what += " fixed contents";
            for (int i = 0; i < 3 && pages.GetCurrentPage() != Pages::GeneralPage; ++i) Click(d, TWizzard::BackId);
            Click(d, Pages::FixedId);
            Type(d, TTextDialog::ContentsId, "C" + std::to_string(chain.Pick(10000)));
            break;
        case 2:
            what += " prompted";
            ChooseKind(d, Pages::PromptKindId);
            Type(d, Pages::PromptTextId, "Value " + std::to_string(chain.Pick(100)) + "?");
            if (chain.Pick(2) == 0) Click(d, Pages::NumericFormatId);
            break;
        case 3:
            what += " counter";
            ChooseKind(d, Pages::CounterKindId);
            Type(d, Pages::StartValueId, std::to_string(chain.Between(1, 999)));
            Type(d, Pages::StepId, std::to_string(chain.Between(1, 9)));
            Type(d, Pages::CounterPromptId, "Start?");
            break;
        case 4:
            what += " date";
            ChooseKind(d, Pages::DateKindId);
            Type(d, Pages::DaysId, std::to_string(chain.Between(0, 30)));
            break;
        case 5:
            what += " time";
            ChooseKind(d, Pages::TimeKindId);
            break;
        case 6:
            what += " money";
            ChooseKind(d, Pages::PromptKindId);
            Type(d, Pages::PromptTextId, "Price?");
            Click(d, Pages::CurrencyId);
            break;
        default:
            // The page it opens on: its prompt, step or days.
            what += " its page " + std::to_string(pages.GetCurrentPage());
            switch (pages.GetCurrentPage()) {
            case Pages::PromptPage: Type(d, Pages::PromptTextId, "Changed?"); break;
            case Pages::CounterPage:
                Type(d, Pages::StepId, std::to_string(chain.Between(2, 9)));
                Type(d, Pages::CounterPromptId, "Start?");
                break;
            case Pages::DateTimePage: Type(d, Pages::DaysId, std::to_string(chain.Between(1, 9))); break;
            default: break;
            }
        }
    }

    // The dialog of one text the chain picks, `change` made on its pages; with `cancel` the
    // dialog is left by Cancel.
    void TextDialog(Chain& chain, std::string what, const std::function<void(TDialog&, std::string&)>& change,
                    bool cancel = false, bool sourcePages = false) {
        // With `sourcePages` a text whose dialog offers the source pages: none computed elsewhere.
        const auto take = [sourcePages](const TObject& o) {
            return o.Kind == TObject::KindText && (!sourcePages || !o.Var || o.Var->InputType != TVar::FunctionResult);
        };
        if (!SelectSome(chain, Objects(chain.Label(), take), 1, what)) return;
        Properties(
            chain,
            [&](TDialog& d) {
                if (!dynamic_cast<TTextDialog*>(&d)) return;
                change(d, what);
                chain.Steps.push_back(what);
            },
            cancel);
    }

    void TextPages(Chain& chain) {
        TextDialog(chain, "text dialog of", [&](TDialog& d, std::string& what) {
            if (chain.Pick(4) == 0) {
                what += " inverse";
                Click(d, TTextDialog::InverseId);
            } else {
                ChangeSource(chain, d, what);
            }
        });
    }

    // On a text dialog's database page: "Database...", the wizard on the table (a field
    // more or less of a look-up the label has), then one of its fields, and Finish.
    void BindThroughDatabaseButton(Chain& chain, TDialog& d, std::string& what) {
        auto& pages = dynamic_cast<Pages&>(d);
        if (pages.GetCurrentPage() != Pages::DatabasePage) ChooseKind(d, Pages::DatabaseKindId);
        if (pages.GetCurrentPage() != Pages::DatabasePage) return;
        bool existing = false;
        for (const TOperator* function : chain.Label().GetFunctions())
            existing |= function->OperatorKind == TOperator::DatabaseLookup;
        // The field the text shows, when it shows one of the look-up's, else one drawn.
        int field = chain.Pick(3);
        const int chosen = chain.Pick(3);
        if (const TObject* text = chain.Label().GetSelection().empty() ? nullptr : chain.Label().GetSelection()[0])
            for (const TOperator* function : chain.Label().GetFunctions())
                if (const auto* lookup = dynamic_cast<const TSeekOperator*>(function))
                    for (size_t i = 0; text->Var && i < lookup->Fields.size(); ++i)
                        if (lookup->Fields[i].Var == text->Var) field = int(i);
        what += existing ? ", the wizard's field " + std::to_string(field) : ", a new look-up";
        what += ", field " + std::to_string(chosen);
        inner_ = [&](TDialog& opened) {
            auto* driven = dynamic_cast<TDBWizzard*>(&opened);
            if (!driven) return;
            TDBWizzard& wizard = *driven;
            bool toggled = false;
            for (int guard = 0; guard < 8; ++guard) {
                if (wizard.GetCurrentPage() == TDBWizzard::TablePage && !existing)
                    Type(wizard, TDBWizzard::PathId, folder_.file("PARTS.csv"));
                auto* fields = dynamic_cast<TListBox*>(wizard.GetControl(TDBWizzard::FieldListId));
                if (wizard.GetCurrentPage() == TDBWizzard::FieldsPage && existing && !toggled && fields &&
                    field < fields->GetCount()) {
                    const std::vector<int> selected = fields->GetSelIndexes();
                    fields->SetSel(field, std::find(selected.begin(), selected.end(), field) == selected.end());
                    toggled = true;
                }
                if (!wizard.GetButton(TWizzard::NextId)->isEnabled()) break;
                Click(wizard, TWizzard::NextId);
            }
            Click(wizard, TWizzard::FinishId);
        };
        Click(d, Pages::DatabaseButtonId);
        inner_ = nullptr;
        auto* fields = dynamic_cast<TComboBox*>(d.GetControl(Pages::FieldId));
        if (fields && fields->GetCount() > 0) {
            const int index = chosen % fields->GetCount();
            fields->setCurrentIndex(index);
            emit fields->activated(index);
        }
    }

    void DatabaseButtonEdit(Chain& chain) {
        TextDialog(chain, "database button of",
                   [&](TDialog& d, std::string& what) { BindThroughDatabaseButton(chain, d, what); });
    }

    // The wizard run from the dialog, then the dialog left by Cancel: the dialog takes back
    // what the wizard made or changed, and the file is the file before.
    void DatabaseButtonCancelled(Chain& chain) {
        chain.Unchanged = true;
        TextDialog(
            chain, "database button of",
            [&](TDialog& d, std::string& what) {
                BindThroughDatabaseButton(chain, d, what);
                what += ", Cancel";
            },
            true, true);
    }

    // The wizard run from the dialog, then the text made fixed and Finish.
    void DatabaseButtonFixed(Chain& chain) {
        TextDialog(
            chain, "database button of",
            [&](TDialog& d, std::string& what) {
                BindThroughDatabaseButton(chain, d, what);
                what += ", then fixed contents";
                auto& pages = dynamic_cast<Pages&>(d);
                for (int i = 0; i < 3 && pages.GetCurrentPage() != Pages::GeneralPage; ++i) Click(d, TWizzard::BackId);
                Click(d, Pages::FixedId);
                Type(d, TTextDialog::ContentsId, "F" + std::to_string(chain.Pick(1000)));
            },
            false, true);
    }

    void DatabaseButtonInsert(Chain& chain) {
        std::string what = "insert a text by the database button";
        const TPoint at = SomePlace(chain);
        ScopedDialogDriver driver([&](TDialog& d) {
            if (Inner(d) || !dynamic_cast<TTextDialog*>(&d)) return;
            BindThroughDatabaseButton(chain, d, what);
            chain.Steps.push_back(what);
            if (d.isVisible()) ClickButton(d.GetControl(TWizzard::FinishId));
        });
        chain.Label().InsertObject(TObject::KindText, at, true, false, 0);
    }

    // In the engine's dialog: the symbology of that type id, then OK.
    static void ChooseType(TDialog& d, int type) {
        auto* types = dynamic_cast<TComboBox*>(d.GetControl(BarDialog::IDC_TYPE));
        if (!types) return;
        for (int i = 0; i < types->GetCount(); ++i)
            if (int(types->GetItemData(i) & 0xFFFF) == type) {
                types->setCurrentIndex(i);
                emit types->activated(i);
                ClickButton(d.GetControl(platform::IDOK));
                return;
            }
    }

    // The barcode dialog makes its symbol Code 128 or EAN-13 through its definition, with
    // fixed contents that type takes.
    void MakeLinear(TDialog& d, int type) {
        inner_ = [type](TDialog& opened) { ChooseType(opened, type); };
        Click(d, TBarcodeDialog::DefinitionId);
        inner_ = nullptr;
        Type(d, TBarcodeDialog::ContentsId, type == kEan13 ? "400638133393" : "B-200");
    }
    // The same, fixed contents chosen: a symbol that showed a function's output gives it up.
    void MakeLinearFixed(TDialog& d, int type) {
        MakeLinear(d, type);
        Click(d, Pages::FixedId);
        Type(d, TBarcodeDialog::ContentsId, type == kEan13 ? "400638133393" : "B-200");
    }

    // The barcode dialog becomes an SSCC through its definition; the wizard takes the
    // members of the SSCC group as fixed values.
    void MakeSscc(TDialog& d) {
        inner_ = [](TDialog& opened) {
            if (dynamic_cast<BarDialog*>(&opened)) ChooseType(opened, kSscc);
            if (auto* wizard = dynamic_cast<TEanWizzard*>(&opened)) {
                for (const char* value : {"3", "4012345600000001"}) {
                    if (wizard->GetCurrentPage() != TEanWizzard::SourcePage) break;
                    Click(*wizard, TEanWizzard::FixedValueId);
                    Click(*wizard, TWizzard::NextId);
                    Type(*wizard, TEanWizzard::ValueId, value);
                    Click(*wizard, TWizzard::NextId);
                }
                Click(*wizard, TWizzard::FinishId);
            }
        };
        Click(d, TBarcodeDialog::DefinitionId);
        Click(d, TWizzard::NextId);
        inner_ = nullptr;
    }

    void BarcodePages(Chain& chain) {
        std::string what = "barcode dialog of";
        if (!SelectSome(chain, Objects(chain.Label(), [](const TObject& o) { return o.Kind == TObject::KindBarcode; }),
                        1, what))
            return;
        Properties(chain, [&](TDialog& d) {
            if (!dynamic_cast<TBarcodeDialog*>(&d)) return;
            switch (chain.Pick(4)) {
            case 0: {
                const int type = chain.Pick(2) == 0 ? kCode128 : kEan13;
                what += " type " + std::to_string(type);
                MakeLinear(d, type);
                break;
            }
            case 1:
                what += " SSCC";
                MakeSscc(d);
                break;
            default: ChangeSource(chain, d, what);
            }
            chain.Steps.push_back(what);
        });
    }

    // ---------------------------------------------------------------- EAN/UCC-128

    static bool IsEanSymbol(const TObject& object) {
        if (object.Kind != TObject::KindBarcode) return false;
        const int type = static_cast<const TBarcode&>(object).BarcodeData.BarID;
        return type == kEan128 || type == kSscc;
    }
    // The texts that show the human-readable output of an EAN/UCC-128 function.
    static std::vector<TObject*> SymbolTexts(TLabel& label) {
        std::vector<TObject*> texts;
        for (TObject* object : label.GetObjects())
            for (TOperator* function : label.GetFunctions())
                if (auto* ean = dynamic_cast<TEan128Operator*>(function);
                    ean && object->Var && object->Var == ean->HumanOutput && object->Kind == TObject::KindText)
                    texts.push_back(object);
        return texts;
    }

    static void SelectLine(TListBox& list, int line) {
        list.scrollToItem(list.item(line));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(line)).center());
    }
    // On the identifier page: the identifier of that id, then on to the page after it.
    static void PickAppId(TEanWizzard& w, int id) {
        auto* list = dynamic_cast<TListBox*>(w.GetControl(TEanWizzard::AppIdListId));
        for (int line = 0; list && line < list->GetCount(); ++line)
            if (int(list->GetItemData(line)) == id) {
                SelectLine(*list, line);
                Click(w, TWizzard::NextId);
                return;
            }
    }
    // From the page an entry is at: Next up to the source page, a fixed value or a prompt
    // there, on to the list page.
    static void EntrySource(TEanWizzard& w, const std::string& value, bool prompted) {
        for (int i = 0; i < 4 && w.GetCurrentPage() != TEanWizzard::SourcePage &&
                        w.GetCurrentPage() != TEanWizzard::ListPage;
             ++i)
            Click(w, TWizzard::NextId);
        if (w.GetCurrentPage() != TEanWizzard::SourcePage) return;
        Click(w, prompted ? TEanWizzard::PromptedId : TEanWizzard::FixedValueId);
        Click(w, TWizzard::NextId);
        Type(w, prompted ? TEanWizzard::PromptTextId : TEanWizzard::ValueId, value);
        Click(w, TWizzard::NextId);
    }
    // Finish; a wizard that refuses (an SSCC without its "00", an entry on its way) is
    // cancelled, and the dialog with it.
    static void LeaveWizard(TEanWizzard& w) {
        Click(w, TWizzard::FinishId);
        for (int i = 0; i < 4 && w.isVisible(); ++i) Click(w, platform::IDCANCEL);
    }

    // One change in the wizard of a symbol that has its data: an entry edited to a prompt,
    // deleted, added, moved up, or new separators.
    static void ChangeEanData(Chain& chain, TEanWizzard& w, std::string& what) {
        auto& entries = *dynamic_cast<TListBox*>(w.GetControl(TEanWizzard::EntryListId));
        const int count = entries.GetCount();
        const int entry = chain.Pick(count);
        if (count == 0) {
            // A symbol without its data: the wizard starts adding one.
            what += " serial added";
            PickAppId(w, kSerialNumber);
            EntrySource(w, "S1", false);
            return;
        }
        // Deleting or moving takes a second entry.
        switch (count < 2 ? chain.Pick(2) * 2 : chain.Pick(5)) {
        case 0:
            what += " entry " + std::to_string(entry) + " prompted";
            SelectLine(entries, entry);
            Click(w, TEanWizzard::EditId);
            EntrySource(w, "Value " + std::to_string(chain.Pick(100)) + "?", true);
            break;
        case 1:
            what += " entry " + std::to_string(entry) + " deleted";
            SelectLine(entries, entry);
            Click(w, TEanWizzard::DeleteId);
            break;
        case 2: {
            const std::string value = "S" + std::to_string(chain.Pick(1000));
            what += " serial " + value + " added";
            Click(w, TEanWizzard::AddId);
            PickAppId(w, kSerialNumber);
            EntrySource(w, value, false);
            break;
        }
        case 3:
            what += " entry " + std::to_string(entry + 1) + " up";
            SelectLine(entries, std::min(entry + 1, count - 1));
            Click(w, TEanWizzard::UpId);
            break;
        default:
            what += " separators []";
            Type(w, TEanWizzard::LeftSeparatorId, "[");
            Type(w, TEanWizzard::RightSeparatorId, "]");
            break;
        }
    }

    // An EAN/UCC-128 symbol's wizard left without a change, by Finish or by Back and the
    // dialog's Finish: the file is the file before, key for key.
    void EanWizardUnchanged(Chain& chain) {
        std::string what = "EAN/UCC-128 wizard unchanged of";
        if (!SelectSome(chain, Objects(chain.Label(), IsEanSymbol), 1, what)) return;
        const bool back = chain.Pick(2) == 0;
        chain.Steps.push_back(what + (back ? ", Back" : ", Finish"));
        chain.Unchanged = true;
        Properties(chain, [&](TDialog& d) {
            inner_ = [back](TDialog& opened) {
                if (auto* wizard = dynamic_cast<TEanWizzard*>(&opened))
                    Click(*wizard, back ? TWizzard::BackId : TWizzard::FinishId);
            };
            Click(d, TWizzard::NextId);
            inner_ = nullptr;
        });
    }

    void EanWizardChanged(Chain& chain) {
        std::string what = "EAN/UCC-128 wizard of";
        if (!SelectSome(chain, Objects(chain.Label(), IsEanSymbol), 1, what)) return;
        Properties(chain, [&](TDialog& d) {
            inner_ = [&](TDialog& opened) {
                auto* wizard = dynamic_cast<TEanWizzard*>(&opened);
                if (!wizard) return;
                ChangeEanData(chain, *wizard, what);
                LeaveWizard(*wizard);
            };
            Click(d, TWizzard::NextId);
            inner_ = nullptr;
        });
        chain.Steps.push_back(what);
    }

    // A symbol made UCC/EAN-128 with a batch number, or an EAN/UCC-128 symbol made Code 128
    // or EAN-13; their inputs may be shared with other functions, RFID blocks and joins.
    void EanSymbolType(Chain& chain) {
        const auto other = [](const TObject& o) { return o.Kind == TObject::KindBarcode && !IsEanSymbol(o); };
        const std::vector<TObject*> ean = Objects(chain.Label(), IsEanSymbol), others = Objects(chain.Label(), other);
        const bool fromEan = others.empty() || (!ean.empty() && chain.Pick(2) == 0);
        std::string what = fromEan ? "EAN/UCC-128 symbol made another type:" : "symbol made UCC/EAN-128:";
        if (!SelectSome(chain, fromEan ? ean : others, 1, what)) return;
        Properties(chain, [&](TDialog& d) {
            if (fromEan) {
                const int type = chain.Pick(2) == 0 ? kCode128 : kEan13;
                const bool fixed = chain.Pick(2) == 0;
                what += " type " + std::to_string(type) + (fixed ? ", fixed" : "");
                if (fixed)
                    MakeLinearFixed(d, type);
                else
                    MakeLinear(d, type);
                return;
            }
            const std::string batch = "L" + std::to_string(chain.Pick(1000));
            what += " batch " + batch;
            inner_ = [&](TDialog& opened) {
                if (dynamic_cast<BarDialog*>(&opened)) ChooseType(opened, kEan128);
                if (auto* wizard = dynamic_cast<TEanWizzard*>(&opened)) {
                    PickAppId(*wizard, kBatch);
                    EntrySource(*wizard, batch, false);
                    LeaveWizard(*wizard);
                }
            };
            Click(d, TBarcodeDialog::DefinitionId);
            Click(d, TWizzard::NextId);
            inner_ = nullptr;
        });
        chain.Steps.push_back(what);
    }

    // On the linked page: the object of that name added to the parts.
    static void ChooseLinkable(TDialog& d, const std::string& name) {
        auto* choices = dynamic_cast<TComboBox*>(d.GetControl(Pages::LinkableId));
        for (int i = 0; choices && i < choices->GetCount(); ++i)
            if (choices->GetString(i) == name) {
                choices->setCurrentIndex(i);
                emit choices->activated(i);
                Click(d, Pages::AddPartId);
                return;
            }
    }

    // A text made a join over another text: the text under an EAN/UCC-128 symbol where the
    // label has one.
    void JoinOverText(Chain& chain) {
        std::string what = "join in";
        TLabel& label = chain.Label();
        std::vector<TObject*> parts = SymbolTexts(label);
        if (parts.empty()) parts = Objects(label, [](const TObject& o) { return o.Kind == TObject::KindText; });
        // A text whose dialog reaches the linked page: not one of a result computed elsewhere.
        const auto other = [&](const TObject& o) {
            return o.Kind == TObject::KindText && (!o.Var || o.Var->InputType == TVar::Prompted) &&
                   std::find(parts.begin(), parts.end(), &o) == parts.end();
        };
        if (parts.empty() || !SelectSome(chain, Objects(label, other), 1, what)) return;
        const std::string part = parts[size_t(chain.Pick(int(parts.size())))]->Name;
        what += " with " + part;
        chain.Steps.push_back(what);
        Properties(chain, [&](TDialog& d) {
            if (!dynamic_cast<TTextDialog*>(&d)) return;
            ChooseKind(d, Pages::LinkedKindId);
            ChooseLinkable(d, part);
        });
    }

    void BoxPage(Chain& chain) {
        std::string what = "box dialog of";
        if (!SelectSome(chain, Objects(chain.Label(), [](const TObject& o) { return o.Kind == TObject::KindBox; }), 1,
                        what))
            return;
        const std::string thickness = "0." + std::to_string(chain.Between(1, 9));
        chain.Steps.push_back(what + " thickness " + thickness);
        Properties(chain, [&](TDialog& d) {
            Type(d, TRectDialog::ThicknessXId, thickness);
            Type(d, TRectDialog::ThicknessYId, thickness);
        });
    }

    // The file chooser takes one of the corpus' pictures.
    ScopedModalDriver ChoosePicture(Chain& chain, std::string& what) {
        static const char* const pictures[] = {"core16.bmp", "logo.gif", "logo.jpg", "drawing.wmf", "mono.pcx"};
        const std::string picture = folder_.file(pictures[chain.Pick(int(std::size(pictures)))]);
        what += " " + std::filesystem::path(picture).filename().string();
        return ScopedModalDriver([picture](QDialog& dialog) {
            auto* files = dynamic_cast<QFileDialog*>(&dialog);
            if (!files) return;
            files->setDirectory(QFileInfo(QString::fromStdString(picture)).path());
            testing_support::SelectInFileDialog(*files, QString::fromStdString(picture));
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
                for (QAbstractButton* button : buttons->buttons())
                    if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) ClickButton(button);
        });
    }

    void PicturePage(Chain& chain) {
        std::string what = "picture dialog of";
        if (!SelectSome(chain, Objects(chain.Label(), [](const TObject& o) { return o.Kind == TObject::KindPicture; }),
                        1, what))
            return;
        const ScopedModalDriver driver = ChoosePicture(chain, what);
        chain.Steps.push_back(what);
        chain.Label().EditObjectProperties({0, 0}, true, 0);
    }

    TPoint SomePlace(Chain& chain) {
        const TLabel& label = chain.Label();
        const TPoint at(chain.Pick(label.Settings.LabelSizeX * 3 / 4), chain.Pick(label.Settings.LabelSizeY * 3 / 4));
        return chain.Label().GetScreenScale().LabelToDevicePoint(at.x, at.y);
    }

    void InsertText(Chain& chain) {
        const bool withVariable = chain.Pick(2) == 0;
        std::string what = withVariable ? "insert a text showing" : "insert a fixed text";
        const TPoint at = SomePlace(chain);
        ScopedDialogDriver driver([&](TDialog& d) {
            if (!dynamic_cast<TTextDialog*>(&d)) return;
            if (withVariable)
                ChangeSource(chain, d, what);
            else
                Type(d, TTextDialog::ContentsId, "New " + std::to_string(chain.Pick(1000)));
            chain.Steps.push_back(what);
            ClickButton(d.GetControl(TWizzard::FinishId));
        });
        chain.Label().InsertObject(TObject::KindText, at, withVariable, false, 0);
    }

    void InsertBarcode(Chain& chain) {
        const int road = chain.Pick(3);
        std::string what = road == 0 ? "insert an SSCC" : road == 1 ? "insert a barcode showing" : "insert a barcode";
        const TPoint at = SomePlace(chain);
        ScopedDialogDriver driver([&](TDialog& d) {
            if (Inner(d) || !dynamic_cast<TBarcodeDialog*>(&d)) return;
            if (road == 0)
                MakeSscc(d);
            else if (road == 1)
                ChangeSource(chain, d, what);
            else
                Type(d, TBarcodeDialog::ContentsId, "N-" + std::to_string(chain.Pick(1000)));
            chain.Steps.push_back(what);
            if (d.isVisible()) ClickButton(d.GetControl(TWizzard::FinishId));
        });
        chain.Label().InsertObject(TObject::KindBarcode, at, road == 1, false, 0);
    }

    void InsertPicture(Chain& chain) {
        std::string what = "insert a picture";
        const ScopedModalDriver driver = ChoosePicture(chain, what);
        chain.Steps.push_back(what);
        chain.Label().InsertObject(TObject::KindPicture, SomePlace(chain), false, false, 0);
    }

    // A box, line, inverse area or paragraph, drawn out with the mouse; a paragraph is
    // then typed in place.
    void InsertDrawn(Chain& chain) {
        static const uint32_t kinds[] = {TObject::KindBox, TObject::KindLine, TObject::KindInverse,
                                         TObject::KindParagraph};
        const uint32_t kind = kinds[chain.Pick(int(std::size(kinds)))];
        chain.Steps.push_back("draw a new " + std::to_string(kind));
        TLabel& label = chain.Label();
        if (label.InsertObject(int(kind), SomePlace(chain), false, false, 0) != 0) return;
        TSize size(chain.Between(20, 120), chain.Between(10, 60));
        label.ResizeSelection(Tracking(), size);
        label.EndResize(Tracking());
        if (TInPlaceEditor* editor = label.GetInPlaceEditor()) {
            if (chain.Pick(4) != 0)
                for (char c : std::string("Note ") + std::to_string(chain.Pick(100))) editor->HandleKey(c, 0, true);
            editor->HandleKey(Qt::Key_Return, Qt::ControlModifier, false);
            label.SetInPlaceEditor(nullptr);
        }
    }

    void Delete(Chain& chain) {
        std::string what = "delete";
        if (!SelectSome(chain, Objects(chain.Label(), Any), 2, what)) return;
        chain.Steps.push_back(what);
        chain.Label().DeleteSelection();
    }

    // Object > Box Around Selection: a frame of one printer dot around what is selected.
    void BoxAround(Chain& chain) {
        std::string what = "box around";
        if (!SelectSome(chain, Objects(chain.Label(), Any), 3, what)) return;
        chain.Steps.push_back(what);
        TLabel& label = chain.Label();
        const TRect bounds = label.GetSelectionBounds(false);
        label.InsertObject(TObject::KindBox, label.GetScreenScale().LabelToDevicePoint(bounds.left, bounds.top), true,
                           false, 0);
    }

    // The database bar's Delete on the label's first lookup, half the time after the objects
    // that show its fields were deleted in a step of their own: refused, leaving the file as
    // it was, while anything uses one of its fields.
    void DeleteLookup(Chain& chain) {
        TLabel& label = chain.Label();
        TOperator* lookup = nullptr;
        for (TOperator* function : label.GetFunctions())
            if (!lookup && function->OperatorKind == TOperator::DatabaseLookup) lookup = function;
        if (lookup && chain.Pick(2) == 0) {
            std::string what = "delete";
            const auto showsField = [lookup](const TObject& o) {
                return o.Var && std::find(lookup->Outputs.begin(), lookup->Outputs.end(), o.Var) != lookup->Outputs.end();
            };
            if (SelectSome(chain, Objects(label, showsField), 4, what)) {
                chain.Steps.push_back(what);
                label.DeleteSelection();
                Record(chain);
            }
        }
        chain.Steps.push_back("database bar delete");
        chain.Unchanged = !lookup || label.IsFunctionUsed(*lookup);
        // The bar follows the label shown, as the frame's idle pass has it do.
        TCommandEnabler enabler(TDBControlBar::CmRunDatabaseWizardId);
        databaseBar_->DispatchEnabler(enabler);
        databaseBar_->CmDeleteFunction();
    }

    void Cut(Chain& chain) {
        std::string what = "cut";
        if (!SelectSome(chain, Objects(chain.Label(), Any), 2, what)) return;
        chain.Steps.push_back(what);
        chain.Label().Cut();
    }

    void PasteOther(Chain& chain) {
        std::string what = "paste from the other label";
        TLabel& source = *chain.Source->GetLabel();
        // A template keeps no picture of its own: it could not be saved.
        const bool toTemplate = chain.Extension == ".lbt";
        const auto pastable = [toTemplate](const TObject& object) {
            const auto* picture = dynamic_cast<const TGraphics*>(&object);
            return !toTemplate || !picture || !picture->FileName.empty();
        };
        if (!SelectSomeIn(chain, source, Objects(source, pastable), 3, what)) return;
        chain.Steps.push_back(what);
        if (source.Copy()) chain.Label().Paste(nullptr);
    }

    void EditInPlace(Chain& chain) {
        std::string what = "edit in place";
        const auto fixed = [](const TObject& o) { return IsText(o) && !o.Var && !o.LockedPosition; };
        if (!SelectSome(chain, Objects(chain.Label(), fixed), 1, what)) return;
        TLabel& label = chain.Label();
        TObject* object = label.GetSelection()[0];
        // As a click with the text tool starts it.
        label.SetInPlaceEditor(TOnScreenEdit::Make(label, *object, 0, false));
        TInPlaceEditor* editor = label.GetInPlaceEditor();
        if (!editor) return;
        // Emptied, typed, typed over two lines with Enter, typed and taken back with Esc, or
        // left with Esc at once.
        const int road = chain.Pick(6);
        if (road == 0) {
            what += ", emptied";
            for (int i = 0; i < 200; ++i) editor->HandleKey(Qt::Key_Delete, 0, false);
            for (int i = 0; i < 200; ++i) editor->HandleKey(Qt::Key_Backspace, 0, false);
        } else if (road != 5) {
            for (char c : std::string(" x") + std::to_string(chain.Pick(100))) editor->HandleKey(c, 0, true);
        }
        if (road == 2) {
            what += ", Enter";
            editor->HandleKey(Qt::Key_Return, 0, false);
            editor->HandleKey('y', 0, true);
        }
        const bool escaped = road == 1 || road == 5;
        chain.Steps.push_back(what + (road == 5 ? ", Esc at once" : escaped ? ", Esc" : ""));
        // The key that ends the edit; the view then closes the editor.
        if (escaped)
            editor->HandleKey(Qt::Key_Escape, 0, false);
        else
            editor->HandleKey(Qt::Key_Return, Qt::ControlModifier, false);
        label.SetInPlaceEditor(nullptr);
    }

    // The editor reads its lines from what the object holds, each line break a CR LF.
    static std::string EditorText(const TOnScreenEdit& editor) {
        std::string text;
        for (int i = 0; i < editor.GetLineCount(); ++i) {
            if (i > 0) text += "\r\n";
            text.append(editor.GetLine(i).GetText(), size_t(editor.GetLine(i).GetLength()));
        }
        return text;
    }

    // A fixed paragraph, or one drawn small when the page has none, typed into in place far
    // past its box: what it cannot hold is refused and the editor stays with what it holds.
    void TypePastParagraph(Chain& chain) {
        TLabel& label = chain.Label();
        const auto fixed = [](const TObject& o) {
            return o.Kind == TObject::KindParagraph && !o.Var && !o.LockedPosition;
        };
        std::string what = "type past the box of";
        const bool drawn = !SelectSome(chain, Objects(label, fixed), 1, what);
        if (drawn) {
            what = "type past the box of a paragraph drawn";
            if (label.InsertObject(TObject::KindParagraph, SomePlace(chain), false, false, 0) != 0) return;
            TSize size(chain.Between(20, 60), chain.Between(10, 20));
            label.ResizeSelection(Tracking(), size);
            label.EndResize(Tracking());
        } else {
            label.SetInPlaceEditor(TOnScreenEdit::Make(label, *label.GetSelection()[0], 0, false));
        }
        auto* editor = dynamic_cast<TOnScreenEdit*>(label.GetInPlaceEditor());
        if (!editor) return;
        const bool escaped = chain.Pick(3) == 0;
        chain.Steps.push_back(what + (escaped ? ", Esc" : ""));
        const TText& text = *editor->GetText();
        for (char c : std::string(" and keep cool in the shade please, away from the light and the rain")) {
            const std::string before = text.Contents;
            editor->HandleKey(c, 0, true);
            // A value the paragraph does not hold whole is no value it takes.
            if (EditorText(*editor) != text.Contents || (text.Contents != before && text.Status == 1)) {
                ADD_FAILURE() << "the editor's lines \"" << EditorText(*editor) << "\" on \"" << text.Contents
                              << "\", status " << text.Status;
                break;
            }
        }
        if (escaped)
            editor->HandleKey(Qt::Key_Escape, 0, false);
        else
            editor->HandleKey(Qt::Key_Return, Qt::ControlModifier, false);
        label.SetInPlaceEditor(nullptr);
    }

    // View > Variable Values or View > Variable Names, as the frame's command switches every
    // label view: what a label shows for design is only shown, and the file stays as it was.
    void SwitchView(Chain& chain) {
        const int mode = DeskTop().VariableViewMode == 1 ? 0 : 1;
        chain.Steps.push_back(mode == 1 ? "show values" : "show names");
        chain.Unchanged = true;
        ShowVariables(chain, mode);
    }
    static void ShowVariables(Chain& chain, int mode) {
        DeskTop().VariableViewMode = mode;
        for (vordView* view : {chain.View, chain.Source}) {
            if (!view) continue;
            view->ShowLabelStatus(false);
            view->UpdateVariableValues();
        }
    }

    // File > Test Run: the print dialog's OK for a few labels, Next or Restart in the step
    // dialog a few times, then Cancel there and in the print dialog shown again. A test run
    // prints nothing, and the file stays as it was.
    void TestRun(Chain& chain) {
        const int quantity = chain.Between(1, 12);
        int steps = chain.Between(0, 4), printDialogs = 0;
        std::string what = "test run of " + std::to_string(quantity) + ":";
        TakeMessages();
        ScopedDialogDriver driver([&](TDialog& d) {
            if (dynamic_cast<TSimulateDialog*>(&d)) {
                const int button = steps-- <= 0 ? platform::IDCANCEL
                                   : chain.Pick(3) == 0 ? TSimulateDialog::RestartId
                                                        : TSimulateDialog::NextId;
                what += button == platform::IDCANCEL ? " Cancel" : button == TSimulateDialog::NextId ? " Next" : " Restart";
                Click(d, button);
            } else if (!dynamic_cast<APXProdDialog*>(&d)) {
                what += " Cancel in " + d.windowTitle().toStdString();
                Click(d, platform::IDCANCEL);
            } else if (++printDialogs == 1) {
                Type(d, APXProdDialog::QuantityEditId, std::to_string(quantity));
                Click(d, platform::IDOK);
                // A value refused (a required one the label offers empty) keeps the dialog
                // up; it is left, and the label stays as it was.
                if (d.isVisible()) {
                    const std::vector<std::string> said = TakeMessages();
                    what += " refused: " + (said.empty() ? std::string("nothing said") : said.back()) + ", Cancel";
                    EXPECT_EQ(said.size(), 1u) << what;
                    Click(d, platform::IDCANCEL);
                    ++printDialogs;
                }
            } else {
                Click(d, platform::IDCANCEL);
            }
            if (d.isVisible()) {
                ADD_FAILURE() << what << ": the dialog stayed up, saying " << testing::PrintToString(TakeMessages());
                d.reject();
            }
        });
        // The print dialog writes the quantity it was given, the order of its prompts and a
        // lookup's labels per record into the label, as it does for a print: they are put
        // back, so that all else is compared.
        TLabel& label = chain.Label();
        const int32_t defaultQuantity = label.Settings.DefaultQuantity;
        std::map<int, int> promptOrders, lifetimes;
        for (const TVar* var : label.GetVariables()) promptOrders[var->ID] = var->PromptOrder;
        for (TOperator* function : label.GetFunctions())
            if (auto* lookup = dynamic_cast<TSeekOperator*>(function)) lifetimes[lookup->ID] = lookup->Lifetime;
        // The print dialog takes its template from the program's resources.
        const TModule* resources = std::exchange(GoodiesState().defaultModule, module_.get());
        vordClient client;
        client.TestRun(chain.View);
        GoodiesState().defaultModule = resources;
        label.Settings.DefaultQuantity = defaultQuantity;
        for (TVar* var : label.GetVariables()) var->PromptOrder = promptOrders[var->ID];
        for (TOperator* function : label.GetFunctions())
            if (auto* lookup = dynamic_cast<TSeekOperator*>(function)) lookup->Lifetime = lifetimes[lookup->ID];
        EXPECT_EQ(printDialogs, 2) << what;
        chain.Steps.push_back(what);
        chain.Unchanged = true;
    }

    void UndoOne(Chain& chain) {
        chain.Steps.push_back("undo");
        chain.Last = Chain::Move::Undo;
        chain.Answer = chain.Label().Undo(true);
    }

    void RedoOne(Chain& chain) {
        chain.Steps.push_back("redo");
        chain.Last = Chain::Move::Redo;
        chain.Answer = chain.Label().Redo();
    }

    // Undo one to three steps, then Redo up to as many; each move but the last is followed
    // here, the last as every step is.
    void UndoAndRedo(Chain& chain) {
        const int back = chain.Between(1, 3), forward = chain.Between(0, back);
        for (int move = 0; move < back + forward && !HasFailure(); ++move) {
            if (move > 0) Record(chain);
            if (move < back)
                UndoOne(chain);
            else
                RedoOne(chain);
        }
    }

    // A lookup the label has: a field more or less; else a new one on a text table.
    void DatabaseWizard(Chain& chain) {
        TLabel& label = chain.Label();
        bool existing = false;
        for (const TOperator* function : label.GetFunctions()) existing |= function->OperatorKind == TOperator::DatabaseLookup;
        const int field = chain.Pick(3);
        chain.Steps.push_back(existing ? "database wizard, field " + std::to_string(field) : "database wizard, new");
        ScopedDialogDriver driver([&](TDialog& d) {
            auto* wizard = dynamic_cast<TDBWizzard*>(&d);
            if (!wizard) return;
            if (existing) {
                if (wizard->GetCurrentPage() == TDBWizzard::FieldsPage) {
                    auto* fields = dynamic_cast<TListBox*>(wizard->GetControl(TDBWizzard::FieldListId));
                    if (fields && field < fields->GetCount()) {
                        const std::vector<int> selected = fields->GetSelIndexes();
                        const bool on = std::find(selected.begin(), selected.end(), field) != selected.end();
                        fields->SetSel(field, !on);
                    }
                }
            } else {
                Type(*wizard, TDBWizzard::PathId, folder_.file("PARTS.csv"));
                for (int guard = 0; guard < 8 && wizard->GetButton(TWizzard::NextId)->isEnabled(); ++guard)
                    Click(*wizard, TWizzard::NextId);
            }
            Click(*wizard, TWizzard::FinishId);
        });
        TDBSelDialog host(nullptr, &label, TDBSelDialog::TemplateId, module_.get());
        host.RunDatabaseWizard();
    }

    // The chain edits the corpus label of that name, checked as the view checks it once opened.
    bool Begin(Chain& chain, const std::string& name) {
        chain.Extension = std::filesystem::path(name).extension().string();
        chain.View = Open(name);
        if (!chain.View) return false;
        chain.Label().CheckObjects();
        return true;
    }
    static TObject* Named(TLabel& label, const std::string& name) {
        for (TObject* object : label.GetObjects())
            if (object->Name == name) return object;
        return nullptr;
    }
    // Selects the object of that name alone and works its dialog as Properties does.
    void EditNamed(Chain& chain, const std::string& name, const std::function<void(TDialog&)>& work,
                   bool cancel = false) {
        TLabel& label = chain.Label();
        label.DeselectAll();
        TObject* object = Named(label, name);
        ASSERT_NE(object, nullptr) << name;
        label.SelectObject(object, true);
        Properties(chain, work, cancel);
    }
    // The document's file printed by the program, with `lines` after its LABEL line: the
    // text of the PDF, empty when the run printed nothing; the run's status in `status`.
    std::string Printed(Chain& chain, const std::string& lines, int* status = nullptr) {
        const std::string path = folder_.file("printed" + chain.Extension);
        std::filesystem::remove(path);
        auto& document = dynamic_cast<vordDocument&>(chain.View->GetDocument());
        document.SetDocPath(path);
        EXPECT_TRUE(document.Commit(true));
        const std::string job = folder_.file("printed.job");
        const std::string pdf = folder_.file("printed.pdf");
        std::filesystem::remove(pdf);
        testing_support::WriteFile(job, "LABEL " + path + "\nPRINTJOBNAME printed\n" + lines + "PRINT 1\nQUIT\n");
        const testing_support::ProgramResult run =
            testing_support::RunProgram({QString::fromStdString(job)}, folder_.path());
        EXPECT_TRUE(run.finished && run.normalExit) << run.err;
        if (status)
            *status = run.status;
        else
            EXPECT_EQ(run.status, 0) << run.out << run.err;
        return std::filesystem::exists(pdf) ? testing_support::PdfText(pdf) : std::string();
    }

    // The last printed page around the named symbol at 300 dpi, and where that lies on the page.
    std::pair<QImage, QPoint> PrintedAround(TLabel& label, const std::string& name) {
        const QImage page =
            testing_support::RenderPdfPage(folder_.file("printed.pdf"), 300, 1, folder_.file("printed"));
        const TRect r = Named(label, name)->GetRect();
        const double dots = 300 / 2540.0;
        const QRect area(int((label.Settings.LabelOffsetX + r.left) * dots) - 30,
                         int((label.Settings.LabelOffsetY + r.top) * dots) - 30, int(r.Width() * dots) + 60,
                         int(r.Height() * dots) + 60);
        return {page.copy(area), area.topLeft()};
    }
    // The texts ZXing decodes around the named symbol on the last printed page: it reads a
    // page's symbols one by one.
    std::vector<std::string> DecodedOnPrintedPage(TLabel& label, const std::string& name) {
        return testing_support::DecodedTexts(PrintedAround(label, name).first);
    }
    // The ink around the named symbol on the last printed page, in page dots.
    QRect InkOnPrintedPage(TLabel& label, const std::string& name) {
        const auto [around, at] = PrintedAround(label, name);
        return testing_support::InkOf(around).translated(at);
    }

    std::unique_ptr<TLanguageModule> module_ = TLanguageModule::Load(TLanguageModule::EnglishModule);
    TDesignerDialogs designer_;
    TBarDialogs barDialogs_;
    vordDocManager manager_;
    BarFrame frame_;
    ChainApplication app_;
    std::unique_ptr<TTextControlBar> bar_;
    std::unique_ptr<TDBControlBar> databaseBar_;
    TDBWizardLink databaseWizard_;
    std::function<void(TDialog&)> inner_;
    std::map<std::string, int> met_;  // steps recorded, by kind
    testing_support::TempDir folder_;
    testing_support::TempDir saves_;
    testing_support::TempDir system_;
    testing_support::ScopedSettingsFolder settings_;

private:
    size_t formats_ = 0;
    std::vector<std::unique_ptr<TFormat>> engineFormats_;
    std::string systemDir_;
    std::vector<HGLOBAL> savedDefaults_;
};

// Each seed a chain of 30 to 60 steps, Undo and Redo among them, enough seeds that every
// kind of step is recorded many times and some chains run past the ring's size; the
// sanitizers' build runs more (UNDO_CHAIN_DEFAULT_SEEDS).
// UNDO_CHAIN_SEED=n replays the chain of seed n alone; UNDO_CHAIN_SEEDS=n runs seeds 1 to n;
// UNDO_CHAIN_PRINTS=n prints the open label and its saved file after every n-th step (both
// builds after every step: UNDO_CHAIN_PRINT_EVERY).
TEST_F(UndoChainTest, UndoAndRedoGiveBackTheFileOfEveryPoint) {
    if (const char* only = std::getenv("UNDO_CHAIN_SEED")) {
        RunChain(unsigned(std::atoi(only)));
        return;
    }
    const char* seeds = std::getenv("UNDO_CHAIN_SEEDS");
    const unsigned last = seeds ? unsigned(std::atoi(seeds)) : UNDO_CHAIN_DEFAULT_SEEDS;
    for (unsigned seed = 1; seed <= last && !HasFailure(); ++seed)
        RunChain(seed);
    if (HasFailure()) return;
    RecordProperty("steps", testing::PrintToString(met_));
    for (const StepKind& kind : Steps())
        EXPECT_GE(met_[kind.name], 6) << kind.name << " of " << testing::PrintToString(met_);
    for (const char* move : {"undo", "redo"}) EXPECT_GE(met_[move], 6) << move << " between steps";
    EXPECT_GT(met_["past the ring"], 0) << "no chain recorded more steps than the ring holds";
}

// Undo takes back, and Redo puts again, what a dialog or an insert made or removed beside
// its object: the text under an SSCC, a prompted variable, a money variable and its
// conversion. An inserted SSCC stays selected with the text under it.
TEST_F(UndoChainTest, AStepHoldsWhatItsDialogMadeOrRemoved) {
    const auto textShowing = [](TLabel& label, const char* name) -> TObject* {
        for (TObject* object : label.GetObjects())
            if (object->Kind == TObject::KindText && object->Var && object->Var->Name.starts_with(name)) return object;
        return nullptr;
    };
    const auto find = [](TLabel& label, const char* name) -> TObject* {
        for (TObject* object : label.GetObjects())
            if (object->Name == name) return object;
        return nullptr;
    };
    const auto variable = [](TLabel& label, const char* name) { return FindVarByName(label.GetVariables(), name, -1); };
    const struct {
        const char* what;
        const char* file;
        std::function<void(Chain&)> step;
        std::function<void(TLabel&)> after;
        std::function<void(TLabel&)> before;
    } cases[] = {
        {"an SSCC made Code 128", "functions.lbt",
         [&](Chain& chain) {
             chain.Label().SelectObject(find(chain.Label(), "Sscc"), true);
             Properties(chain, [&](TDialog& d) {
                 MakeLinearFixed(d, kCode128);
             });
         },
         [&](TLabel& label) {
             EXPECT_EQ(find(label, "Sscc")->Var, nullptr);
             TObject* text = find(label, "SsccText");
             ASSERT_NE(text, nullptr) << "a text the user placed stays";
             EXPECT_EQ(text->Var, variable(label, "EanV 20"));
         },
         [&](TLabel& label) {
             EXPECT_EQ(find(label, "Sscc")->Var, variable(label, "EanV 19"));
             TObject* text = find(label, "SsccText");
             ASSERT_NE(text, nullptr);
             EXPECT_EQ(text->Var, variable(label, "EanV 20"));
         }},
        {"Code 128 made an SSCC", "objects.lbt",
         [&](Chain& chain) {
             chain.Label().SelectObject(find(chain.Label(), "Code128"), true);
             Properties(chain, [&](TDialog& d) { MakeSscc(d); });
         },
         [&](TLabel& label) { EXPECT_NE(textShowing(label, "TextEAN"), nullptr); },
         [&](TLabel& label) {
             EXPECT_EQ(textShowing(label, "TextEAN"), nullptr);
             EXPECT_EQ(variable(label, "TextEAN"), nullptr);
         }},
        {"a text inserted with a prompted variable", "variables.lbt",
         [&](Chain& chain) {
             ScopedDialogDriver driver([&](TDialog& d) {
                 ChooseKind(d, Pages::PromptKindId);
                 Type(d, Pages::PromptTextId, "Weight?");
                 ClickButton(d.GetControl(TWizzard::FinishId));
             });
             chain.Label().InsertObject(TObject::KindText, SomePlace(chain), true, false, 0);
         },
         [&](TLabel& label) { EXPECT_EQ(label.GetVariables().size(), 11u); },
         [&](TLabel& label) { EXPECT_EQ(label.GetVariables().size(), 10u); }},
        {"a text inserted with a money variable", "variables.lbt",
         [&](Chain& chain) {
             ScopedDialogDriver driver([&](TDialog& d) {
                 ChooseKind(d, Pages::PromptKindId);
                 Type(d, Pages::PromptTextId, "Price?");
                 Click(d, Pages::CurrencyId);
                 ClickButton(d.GetControl(TWizzard::FinishId));
             });
             chain.Label().InsertObject(TObject::KindText, SomePlace(chain), true, false, 0);
         },
         [&](TLabel& label) { EXPECT_EQ(label.GetFunctions().size(), 1u); },
         [&](TLabel& label) {
             EXPECT_EQ(label.GetFunctions().size(), 0u);
             EXPECT_EQ(label.GetVariables().size(), 10u);
         }},
        {"an SSCC inserted", "objects.lbt",
         [&](Chain& chain) {
             ScopedDialogDriver driver([&](TDialog& d) {
                 if (Inner(d)) return;
                 MakeSscc(d);
                 if (d.isVisible()) ClickButton(d.GetControl(TWizzard::FinishId));
             });
             chain.Label().InsertObject(TObject::KindBarcode, SomePlace(chain), false, false, 0);
         },
         [&](TLabel& label) {
             TObject* text = textShowing(label, "TextEAN");
             ASSERT_NE(text, nullptr);
             EXPECT_TRUE(text->IsSelected()) << "the text under the symbol moves with it";
             EXPECT_EQ(label.GetSelection().size(), 2u);
         },
         [&](TLabel& label) { EXPECT_EQ(textShowing(label, "TextEAN"), nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chain chain(0);
        chain.Extension = std::filesystem::path(c.file).extension().string();
        chain.View = Open(c.file);
        ASSERT_NE(chain.View, nullptr);
        TLabel& label = chain.Label();
        const Saved before = Save(chain);
        label.DeselectAll();
        c.step(chain);
        const Saved after = Save(chain);
        ASSERT_NE(FirstDifference(after, before), "");
        c.after(label);
        ASSERT_TRUE(label.Undo(true));
        EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), before), "");
        c.before(label);
        ASSERT_TRUE(label.Redo());
        EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), after), "");
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
    }
}

// A text of a join shared with another text: the pages walked through another kind and
// back to the join, then OK. The other text keeps what it shows, and Undo gives back the
// file as it was.
TEST_F(UndoChainTest, AJoinVisitedThroughAnotherKindLeavesTheOtherTextsOfTheJoin) {
    Chain chain(0);
    chain.Extension = ".lbt";
    chain.View = Open("functions.lbt");
    ASSERT_NE(chain.View, nullptr);
    TLabel& label = chain.Label();
    label.CheckObjects();
    const Saved before = Save(chain);
    TText* a = nullptr;
    TText* b = nullptr;
    for (TObject* object : label.GetObjects()) {
        if (object->Name == "JoinedA") a = static_cast<TText*>(object);
        if (object->Name == "JoinedB") b = static_cast<TText*>(object);
    }
    ASSERT_TRUE(a && b);
    const std::string shown = b->Contents;
    label.DeselectAll();
    label.SelectObject(a, true);
    Properties(chain, [](TDialog& d) {
        auto& pages = dynamic_cast<Pages&>(d);
        ChooseKind(d, Pages::DateKindId);
        EXPECT_EQ(pages.GetCurrentPage(), Pages::DateTimePage);
        ChooseKind(d, Pages::LinkedKindId);
        EXPECT_EQ(pages.GetCurrentPage(), Pages::LinkedPage);
    });
    EXPECT_EQ(b->Contents, shown);
    label.Undo(true);
    EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), before), "");
}

// A fixed text made in its dialog and turned, then another object's counter step changed
// in its dialog: two Undos leave every variable where objects, functions and the RFID
// blocks find it (none read back anew, none freed), and the text's value as it was.
TEST_F(UndoChainTest, UndoKeepsTheVariablesThatObjectsFunctionsAndBindingsHold) {
    Chain chain(0);
    chain.Extension = ".lbt";
    chain.View = Open("functions.lbt");
    ASSERT_NE(chain.View, nullptr);
    TLabel& label = chain.Label();
    TVar* serial = FindVarByName(label.GetVariables(), "Serial", -1);
    ASSERT_NE(serial, nullptr);
    ASSERT_EQ(label.RFID.Blocks.at(1).Var, serial);
    TVar* lot = FindVarByName(label.GetVariables(), "Lot", -1);
    {
        ScopedDialogDriver driver([&](TDialog& d) {
            Type(d, TTextDialog::ContentsId, "Made here");
            ClickButton(d.GetControl(TWizzard::FinishId));
        });
        label.InsertObject(TObject::KindText, SomePlace(chain), false, false, 0);
    }
    const Saved made = Save(chain);
    label.RotateSelection();
    const Saved turned = Save(chain);
    label.DeselectAll();
    for (TObject* object : label.GetObjects())
        if (object->Name == "LotText") label.SelectObject(object, true);
    Properties(chain, [](TDialog& d) {
        ASSERT_EQ(dynamic_cast<Pages&>(d).GetCurrentPage(), Pages::CounterPage);
        Type(d, Pages::StepId, "3");
        // A counter asked for its start needs a prompt once it is changed.
        Type(d, Pages::CounterPromptId, "Start?");
    });
    EXPECT_EQ(lot->Step.StepInt, 3);
    ASSERT_TRUE(label.Undo(true));
    EXPECT_EQ(lot->Step.StepInt, 1) << "the variable itself takes back its step";
    EXPECT_EQ(FirstDifference(Save(chain), turned), "");
    ASSERT_TRUE(label.Undo(true));
    EXPECT_EQ(FirstDifference(Save(chain), made), "");
    EXPECT_EQ(label.CheckIntegrity(), "");
    EXPECT_EQ(FindVarByName(label.GetVariables(), "Serial", -1), serial);
    EXPECT_EQ(label.RFID.Blocks.at(1).Var, serial) << "the block keeps its variable";
    // A dialog opened now reads the variables the objects hold.
    TObject* made_ = nullptr;
    for (TObject* object : label.GetObjects())
        if (object->Kind == TObject::KindText && static_cast<TText*>(object)->Contents == "Made here") made_ = object;
    ASSERT_NE(made_, nullptr) << "the text keeps its value";
    label.DeselectAll();
    label.SelectObject(made_, true);
    Properties(chain, [](TDialog&) {});
    EXPECT_EQ(FirstDifference(Save(chain), made), "");
}

// Every label and template of the suite: Copy, Paste and Undo, then Delete and Undo, save
// the file as it was; Redo saves it as after the paste. None of them breaks the label more
// than it was stored (one names an input its label lacks).
TEST_F(UndoChainTest, PasteAndDeleteUndoneSaveEveryLabelAsItWas) {
    for (const std::string& path : testing_support::SuiteLabelFiles()) {
        SCOPED_TRACE(path);
        Chain chain(0);
        chain.Extension = std::filesystem::path(path).extension().string();
        chain.View = OpenPath(path);
        ASSERT_NE(chain.View, nullptr);
        TLabel& label = chain.Label();
        label.CheckObjects();
        const std::string stored = label.CheckIntegrity();
        const Saved before = Save(chain);
        const auto selectAll = [&](const std::function<bool(const TObject&)>& take) {
            label.DeselectAll();
            for (TObject* object : label.GetObjects())
                if (take(*object)) label.SelectObject(object, true);
            return !label.GetSelection().empty();
        };
        // Embedded objects stay out of the clipboard; a delete takes them too.
        const auto notEmbedded = [](const TObject& object) { return object.Kind != TObject::KindOle; };
        if (selectAll(notEmbedded) && label.Copy() && label.Paste(nullptr)) {
            const Saved after = Save(chain);
            ASSERT_TRUE(label.Undo(true));
            EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), before), stored) << "paste undone";
            ASSERT_TRUE(label.Redo());
            EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), after), stored) << "paste redone";
            ASSERT_TRUE(label.Undo(true));
        }
        // What a deletion may take: objects whose variables feed no function.
        const auto free = [](const TObject& object) {
            return (!object.Var || object.Var->GetFunctions().empty()) &&
                   (!object.AuxVar || object.AuxVar->GetFunctions().empty());
        };
        if (selectAll(free)) {
            label.DeleteSelection();
            ASSERT_TRUE(label.Undo(true));
            EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), before), stored) << "delete undone";
        }
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
    }
}


// The wizard of each EAN/UCC-128 symbol of the corpus (a function of kind 5, one of the
// older kind 10, an SSCC) left with Finish, or with Back and the dialog's Finish, without a
// change: the file is the file before, key for key.
TEST_F(UndoChainTest, TheWizardLeftWithoutAChangeSavesTheFileAsItWas) {
    Chain chain(0);
    ASSERT_TRUE(Begin(chain, "functions.lbt"));
    TLabel& label = chain.Label();
    const Saved before = Save(chain);
    for (const char* symbol : {"Gs1", "Gs1Date", "Sscc"})
        for (const int leave : {TWizzard::FinishId, TWizzard::BackId}) {
            SCOPED_TRACE(std::string(symbol) + (leave == TWizzard::BackId ? ", Back" : ", Finish"));
            EditNamed(chain, symbol, [&](TDialog& d) {
                inner_ = [leave](TDialog& opened) {
                    if (auto* wizard = dynamic_cast<TEanWizzard*>(&opened)) Click(*wizard, leave);
                };
                Click(d, TWizzard::NextId);
                inner_ = nullptr;
            });
            EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), before), "");
        }
}

// A change in the wizard keeps the inputs that stay, with their names and ids, and the
// function's outputs: what else shows or reads them prints as before, and a job still sets
// them by name. Undo gives the file back.
TEST_F(UndoChainTest, AChangeInTheWizardKeepsTheInputsThatStay) {
    const auto entry = [](TEanWizzard& w, int line) {
        SelectLine(*dynamic_cast<TListBox*>(w.GetControl(TEanWizzard::EntryListId)), line);
    };
    const auto variable = [](TLabel& label, const char* name) { return FindVarByName(label.GetVariables(), name, -1); };
    const struct {
        const char* symbol;
        std::function<void(TEanWizzard&)> change;
        // The keys of the file that change, besides what objects show and their places;
        // with an input added, what the label holds then.
        std::optional<std::map<std::string, std::string>> changed;
        std::function<void(TLabel&)> check;
        const char* set;  // SET lines of the job
        std::vector<std::string> printed;
    } cases[] = {
        {"Gs1",
         [](TEanWizzard& w) {
             Type(w, TEanWizzard::LeftSeparatorId, "[");
             Type(w, TEanWizzard::RightSeparatorId, "]");
         },
         {{{"[EAN \"Ean 6\"] LeftSeparator", "91"},
           {"[EAN \"Ean 6\"] RightSeparator", "93"},
           {"[VARIABLE5] Length", "39"},
           {"[VARIABLE6] Length", "42"}}},
         nullptr,
         "",
         {"B-100-000017", "[01]04006381333931[10]000017", "000017"}},
        {"Gs1Date",
         [&](TEanWizzard& w) {
             entry(w, 0);
             Click(w, TEanWizzard::EditId);
             EntrySource(w, "Serial?", true);
         },
         // The check digit over the serial follows its longer input; the outputs of its EAN/UCC-128
         // data take the lengths the function writes, its identifier included.
         {{{"[PROMPTVAR6] Prompt", "\"Serial?\""},
           {"[PROMPTVAR6] Length", "8"},
           {"[VARIABLE11] Length", "9"},
           {"[VARIABLE7] Length", "11"},
           {"[VARIABLE8] Length", "12"}}},
         nullptr,
         "SET Serial=7654321\n",
         {"7654321"}},
        {"Sscc",
         [](TEanWizzard& w) {
             Click(w, TEanWizzard::AddId);
             PickAppId(w, kSerialNumber);
             EntrySource(w, "S1", false);
         },
         std::nullopt,
         [&](TLabel& label) {
             TVar* container = variable(label, "Container");
             ASSERT_NE(container, nullptr);
             EXPECT_EQ(container->ID, 5);
             TVar* serial = variable(label, "Serial numbe");
             ASSERT_NE(serial, nullptr) << "a new input is named after its identifier";
             EXPECT_EQ(serial->ID, 27) << "and takes an id of its own";
         },
         "SET Container=34012345600000002\n",
         {"(00)34012345600000002", "(21)S1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        Chain chain(0);
        ASSERT_TRUE(Begin(chain, "functions.lbt"));
        TLabel& label = chain.Label();
        const Saved before = Save(chain);
        const auto beforeKeys = SavedKeys(saves_.file("saved.lbt"), true);
        EditNamed(chain, c.symbol, [&](TDialog& d) {
            inner_ = [&](TDialog& opened) {
                auto* wizard = dynamic_cast<TEanWizzard*>(&opened);
                if (!wizard) return;
                c.change(*wizard);
                ASSERT_EQ(wizard->GetCurrentPage(), TEanWizzard::ListPage);
                Click(*wizard, TWizzard::FinishId);
            };
            Click(d, TWizzard::NextId);
            inner_ = nullptr;
        });
        EXPECT_EQ(label.CheckIntegrity(), "");
        Save(chain);
        std::map<std::string, std::string> changed =
            ChangedKeys(SavedKeys(saves_.file("saved.lbt"), true), beforeKeys);
        std::erase_if(changed, [](const auto& key) {
            const std::string name = key.first.substr(key.first.find("] ") + 2);
            return name == "Contents" || name.starts_with("Rect") || name == "UX" || name == "UY" || name == "UW" ||
                   name == "UH";
        });
        if (c.changed) {
            EXPECT_EQ(changed, *c.changed);
        }
        if (c.check) c.check(label);
        // A symbol is laid out for its designer text, so a value of another width may not
        // fit its box: the run then says so (status 5) and the texts print all the same.
        int status = -1;
        const std::string printed = Printed(chain, c.set, &status);
        EXPECT_TRUE(status == 0 || status == 5) << status;
        for (const std::string& value : c.printed)
            EXPECT_NE(printed.find(value), std::string::npos) << value << " in " << printed.substr(0, 400);
        ASSERT_TRUE(label.Undo(true));
        EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), before), "");
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
    }
}

// A symbol made another type with fixed contents gives up its function, but what else reads
// its variables keeps them: the check digit and the RFID block read Serial once no text shows
// it, the text under the first symbol keeps its function, and a join that shows the SSCC's
// human-readable text keeps the SSCC's function. Undo and Redo
// give back each file; past the ring's size, when the steps that hold what went are freed,
// the label is whole and prints.
TEST_F(UndoChainTest, ASymbolMadeAnotherTypeKeepsWhatOthersStillRead) {
    Chain chain(0);
    ASSERT_TRUE(Begin(chain, "functions.lbt"));
    TLabel& label = chain.Label();
    const auto code128 = [this](TDialog& d) { MakeLinearFixed(d, kCode128); };
    std::vector<Saved> points{Save(chain)};
    EditNamed(chain, "SerialText", [](TDialog& d) { ChooseKind(d, Pages::DateKindId); });
    points.push_back(Save(chain));
    EditNamed(chain, "Gs1Date", code128);
    points.push_back(Save(chain));
    EditNamed(chain, "CountText", [](TDialog& d) {
        ChooseKind(d, Pages::LinkedKindId);
        ChooseLinkable(d, "SsccText");
    });
    points.push_back(Save(chain));
    EditNamed(chain, "Sscc", code128);
    points.push_back(Save(chain));
    EXPECT_EQ(label.CheckIntegrity(), "");

    TVar* serial = FindVarByName(label.GetVariables(), "Serial", -1);
    ASSERT_NE(serial, nullptr);
    EXPECT_EQ(serial->ID, 6);
    EXPECT_EQ(label.RFID.Blocks.at(1).Var, serial) << "the block keeps its variable";
    TOperator* check = FindOperatorByName(label.GetFunctions(), "Check", -1);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Inputs, std::vector<TVar*>{serial});
    EXPECT_NE(FindOperatorByName(label.GetFunctions(), "Ean 7", -1), nullptr) << "the text under it shows its text";
    EXPECT_NE(Named(label, "Ean7Text"), nullptr);
    EXPECT_NE(FindOperatorByName(label.GetFunctions(), "SSCC 8", -1), nullptr) << "a join shows its text";
    TVar* ssccText = FindVarByName(label.GetVariables(), "EanV 20", -1);
    ASSERT_NE(ssccText, nullptr);
    TObject* count = Named(label, "CountText");
    ASSERT_TRUE(count && count->Var);
    TOperator* join = count->Var->GetSourceFunction();
    ASSERT_NE(join, nullptr);
    EXPECT_TRUE(join->HasInput(ssccText));

    for (size_t at = points.size() - 1; at > 0; --at) {
        ASSERT_TRUE(label.Undo(true));
        EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), points[at - 1]), "") << "undo to " << at - 1;
    }
    for (size_t at = 1; at < points.size(); ++at) {
        ASSERT_TRUE(label.Redo());
        EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), points[at]), "") << "redo to " << at;
    }
    // Past the ring's size: the steps that hold the function and the variables that went are freed.
    label.DeselectAll();
    label.SelectObject(Named(label, "ItemText"), true);
    for (int i = 0; i <= TLabel::UndoSlots; ++i) {
        label.BeginMove();
        label.MoveSelection(Tracking(), TPoint(1, 0), false, false);
        label.EndResize(Tracking());
    }
    EXPECT_EQ(label.CheckIntegrity(), "");
    // The check digit function reads the serial a job sets, the join shows the SSCC's text,
    // and the two symbols print their new type.
    const std::string printed = Printed(chain, "SET Serial=7654321\nSET Container=34012345600000002\n");
    for (const char* value : {"7654321", "B-100/(00)340123456000000026"})
        EXPECT_NE(printed.find(value), std::string::npos) << value << " in " << printed.substr(0, 400);
    for (const char* symbol : {"Gs1Date", "Sscc"})
        EXPECT_EQ(DecodedOnPrintedPage(label, symbol), std::vector<std::string>{"B-200"}) << symbol;
}

// A symbol shows its EAN/UCC-128 or SSCC function's output through other types and, made
// that type again, finds the same function, its data and the text under it: no second
// function or text, and the saved file prints and decodes as it did before the round, its
// bars as high as before whether the types between had bars or were matrices.
TEST_F(UndoChainTest, ASymbolMadeItsTypeAgainKeepsTheFunctionItShows) {
    constexpr int kDataMatrix = 24, kAztec = 27, kQrCode = 28;
    const struct {
        const char* symbol;
        std::vector<int> types;
    } rounds[] = {{"Sscc", {kCode128, kSscc}},
                  {"Gs1Date", {kCode128, kQrCode, kEan128}},
                  {"Gs1Date", {kQrCode, kEan128}},
                  {"Gs1", {kAztec, kCode128, kEan128}},
                  {"Sscc", {kDataMatrix, kSscc}}};
    const std::string values = "SET Serial=7654321\nSET Container=34012345600000002\n";
    for (const auto& round : rounds) {
        std::string trace = round.symbol;
        for (const int type : round.types) trace += " -> " + std::to_string(type);
        SCOPED_TRACE(trace);
        Chain chain(0);
        ASSERT_TRUE(Begin(chain, "functions.lbt"));
        TLabel& label = chain.Label();
        const auto eanFunctions = [&] {
            return std::count_if(label.GetFunctions().begin(), label.GetFunctions().end(),
                                 [](const TOperator* f) { return dynamic_cast<const TEan128Operator*>(f); });
        };
        const size_t objects = label.GetObjects().size();
        const auto functions = eanFunctions();
        TObject* symbol = Named(label, round.symbol);
        ASSERT_TRUE(symbol && symbol->Var);
        TVar* shown = symbol->Var;
        const TRect designed = symbol->GetRect();
        const std::string printed = Printed(chain, values);
        const std::vector<std::string> decoded = DecodedOnPrintedPage(label, round.symbol);
        ASSERT_FALSE(decoded.empty());
        const QRect ink = InkOnPrintedPage(label, round.symbol);
        for (const int type : round.types) {
            EditNamed(chain, round.symbol, [&](TDialog& d) {
                inner_ = [type](TDialog& opened) { ChooseType(opened, type); };
                Click(d, TBarcodeDialog::DefinitionId);
                inner_ = nullptr;
            });
            EXPECT_EQ(static_cast<TBarcode*>(Named(label, round.symbol))->BarcodeData.BarID, type);
            EXPECT_EQ(label.CheckIntegrity(), "") << "type " << type;
            EXPECT_EQ(Named(label, round.symbol)->Var, shown) << "type " << type;
            EXPECT_EQ(eanFunctions(), functions) << "type " << type;
            EXPECT_EQ(label.GetObjects().size(), objects) << "type " << type;
        }
        EXPECT_EQ(Named(label, round.symbol)->GetRect(), designed);
        EXPECT_EQ(Printed(chain, values), printed);
        EXPECT_EQ(DecodedOnPrintedPage(label, round.symbol), decoded);
        EXPECT_EQ(InkOnPrintedPage(label, round.symbol), ink);
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
    }
}

// A text's dialog, "Database...", the wizard on a table (a new look-up, two fields), Finish,
// then Cancel in the text's dialog: the look-up and its variables go with the dialog, the
// file is the file before and the ring holds no step; for a text being inserted too.
TEST_F(UndoChainTest, CancelInATextsDialogTakesBackTheLookUpItsWizardMade) {
    struct Case {
        const char* what;
        bool insert;
    };
    for (const Case c : {Case{"a text's dialog", false}, Case{"a new text's dialog", true}}) {
        SCOPED_TRACE(c.what);
        Chain chain(0);
        ASSERT_TRUE(Begin(chain, "objects.lbt"));
        frame_.View = chain.View;
        TLabel& label = chain.Label();
        const Saved before = Save(chain);
        const int steps = label.GetUndoCount();
        const size_t variables = label.GetVariables().size();
        bool wizardFinished = false;
        std::string what;
        const auto work = [&](TDialog& d) {
            BindThroughDatabaseButton(chain, d, what);
            for (const TOperator* function : label.GetFunctions())
                wizardFinished |= function->OperatorKind == TOperator::DatabaseLookup;
        };
        if (c.insert) {
            ScopedDialogDriver driver([&](TDialog& d) {
                if (Inner(d) || !dynamic_cast<TTextDialog*>(&d)) return;
                work(d);
                if (d.isVisible()) ClickButton(d.GetControl(platform::IDCANCEL));
            });
            label.InsertObject(TObject::KindText, SomePlace(chain), true, false, 0);
        } else {
            EditNamed(chain, "ItemText", work, true);
        }
        ASSERT_TRUE(wizardFinished) << "the wizard made a look-up while the dialog ran: " << what;
        for (const TOperator* function : label.GetFunctions())
            EXPECT_NE(function->OperatorKind, TOperator::DatabaseLookup);
        EXPECT_EQ(label.GetVariables().size(), variables);
        EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), before), "");
        EXPECT_EQ(label.GetUndoCount(), steps) << "a cancelled dialog leaves the ring as it was";
        frame_.View = nullptr;
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
    }
}

// A text showing a look-up's field, its dialog, "Database...", the field unticked in the
// wizard, Finish, Yes to dropping the field's variable and the objects that show it, then
// Cancel or fixed contents. The text goes as the question said once its dialog has closed,
// whichever button closed it: the file saved then prints with status 0 and nothing shows
// an empty field. One Undo brings the text back with its field ticked. Twenty-one steps
// later the ring has freed the dialog's step and the label saves and closes whole.
TEST_F(UndoChainTest, AFieldDroppedWhileItsTextsDialogRunsTakesTheTextWhenTheDialogCloses) {
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed contents" : "Cancel");
        Chain chain(0);
        ASSERT_TRUE(Begin(chain, "functions.lbt"));
        // The frame's database bar runs the wizard for the dialog's button.
        frame_.View = chain.View;
        TLabel& label = chain.Label();
        TVar* price = FindVarByName(label.GetVariables(), "PRICE", -1);
        ASSERT_NE(price, nullptr);
        EditNamed(
            chain, "PriceText",
            [&](TDialog& d) {
                auto& pages = dynamic_cast<Pages&>(d);
                ASSERT_EQ(pages.GetCurrentPage(), Pages::DatabasePage);
                inner_ = [&](TDialog& opened) {
                    auto* wizard = dynamic_cast<TDBWizzard*>(&opened);
                    if (!wizard) return;
                    for (int guard = 0; guard < 8 && wizard->GetCurrentPage() != TDBWizzard::FieldsPage &&
                                        wizard->GetButton(TWizzard::NextId)->isEnabled();
                         ++guard)
                        Click(*wizard, TWizzard::NextId);
                    auto* fields = dynamic_cast<TListBox*>(wizard->GetControl(TDBWizzard::FieldListId));
                    ASSERT_NE(fields, nullptr);
                    ASSERT_EQ(fields->GetString(2), "PRICE");
                    fields->SetSel(2, false);
                    Click(*wizard, TWizzard::FinishId);
                };
                Click(d, Pages::DatabaseButtonId);
                inner_ = nullptr;
                if (!fixed) return;
                for (int i = 0; i < 3 && pages.GetCurrentPage() != Pages::GeneralPage; ++i) Click(d, TWizzard::BackId);
                Click(d, Pages::FixedId);
                Type(d, TTextDialog::ContentsId, "Fixed");
            },
            !fixed);
        EXPECT_EQ(label.CheckIntegrity(), "");
        EXPECT_EQ(Named(label, "PriceText"), nullptr);
        EXPECT_EQ(FindVarByName(label.GetVariables(), "PRICE", -1), nullptr) << "nothing shows it any more";
        EXPECT_EQ(Save(chain).at("template").find("PriceText"), std::string::npos);
        int status = -1;
        Printed(chain, "", &status);
        EXPECT_EQ(status, 0);
        ASSERT_TRUE(label.Undo(true));
        EXPECT_EQ(label.CheckIntegrity(), "");
        TObject* text = Named(label, "PriceText");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(text->Var, nullptr);
        EXPECT_EQ(text->Var->Name, "PRICE");
        EXPECT_TRUE(label.IsVariableFilled(*text->Var)) << "the field is ticked again";
        // The dialog's step leaves the ring.
        TObject* moved = Objects(label, Unlocked).front();
        for (int step = 0; step <= TLabel::UndoSlots; ++step) {
            label.DeselectAll();
            label.SelectObject(moved, true);
            label.BeginMove();
            label.MoveSelection(Tracking(), {0, step % 2 ? 10 : -10}, false, false);
            label.EndResize(Tracking());
        }
        EXPECT_EQ(label.CheckIntegrity(), "");
        const Saved saved = Save(chain);
        EXPECT_NE(saved.at("template").find("Name=\"PriceText\""), std::string::npos);
        EXPECT_NE(saved.at("template").find("FieldSelected3=TRUE"), std::string::npos);
        frame_.View = nullptr;
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
    }
}

// A save while a text is edited in place writes the text as typed so far, where the label
// takes it back: the file the edit writes once it ends.
TEST_F(UndoChainTest, ASaveWhileATextIsEditedInPlaceWritesTheText) {
    Chain chain(0);
    ASSERT_TRUE(Begin(chain, "objects.lbt"));
    TLabel& label = chain.Label();
    const std::vector<TObject*> texts =
        Objects(label, [](const TObject& o) { return o.Kind == TObject::KindText && !o.Var && !o.LockedPosition; });
    ASSERT_FALSE(texts.empty());
    const Saved before = Save(chain);
    vordView& view = *chain.View;
    view.setFocus();
    // As a click with the text tool starts it; the keys are the view's.
    label.SetInPlaceEditor(TOnScreenEdit::Make(label, *texts.front(), 0, false));
    ASSERT_NE(label.GetInPlaceEditor(), nullptr);
    QTest::keyClicks(view.viewport(), "xy");
    const Saved during = Save(chain);
    EXPECT_NE(FirstDifference(during, before), "") << "the text as typed";
    EXPECT_EQ(label.CheckIntegrity(), "");
    QTest::keyClick(view.viewport(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(label.GetInPlaceEditor(), nullptr);
    EXPECT_EQ(FirstDifference(during, Save(chain)), "");
}

// A text partly outside the label showing a prompted value with a sample of its own, and
// its neighbour: what the designer shows of them, and what it did while values showed, is
// no part of the file, and the open label prints as its file prints.
const char* const kOutsideText = R"([GENERAL]
Magic=VordLabel
Version=29
PrnDevice=PDF
PrnResX=300
PrnResY=300
nPromptVariables=1
nTexts=2

[SETTINGS]
LabelSizeX=6000
LabelSizeY=3000
WEBX=1
WEBY=1

[PROMPTVAR1]
ID=1
Name="Price"
InputType=1
Length=8
DefaultValue="4.20"
DefaultType=1

[TEXT1]
Kind=301
Name="PriceText"
RectLeft=-300
RectTop=500
VarID=1
Contents="Sample"
lfFaceName="Arial"
PtSizeY=120

[TEXT2]
Kind=301
Name="Caption"
RectLeft=500
RectTop=2000
Contents="Price"
lfFaceName="Arial"
PtSizeY=120
)";

// Variable Values, a save and a move while values show, Variable Names, Undo: the file each
// point saves is the file as designed, with the text's mark of lying outside the label; a
// lookup whose records a print from the open label went on through, changed in its wizard
// while values show and taken back by Undo, prints from its first record again, as the
// label's file prints it.
TEST_F(UndoChainTest, ViewsUndoAndPrintsLeaveWhatTheFileHolds) {
    testing_support::WriteFile(folder_.file("outside.lbt"), kOutsideText);
    const struct {
        const char* what;
        const char* file;
        std::function<void(Chain&)> road;
        std::function<void(Chain&)> made = nullptr;  // what the label holds before the road
    } roads[] = {
        {"saved while values show", "outside.lbt", [](Chain& chain) { ShowVariables(chain, 1); }},
        {"moved while values show, undone after Variable Names", "outside.lbt",
         [](Chain& chain) {
             ShowVariables(chain, 1);
             TLabel& label = chain.Label();
             label.SelectObject(Named(label, "Caption"), true);
             label.BeginMove();
             label.MoveSelection(Tracking(), TPoint(5, 5), false, false);
             label.EndResize(Tracking());
             ShowVariables(chain, 0);
             ASSERT_TRUE(label.Undo(true));
         }},
        {"a lookup printed from, deleted with its text and undone while values show", "objects.lbt",
         [this](Chain& chain) {
             ShowVariables(chain, 1);
             PrintOne(chain.View->GetDocument(), "before");
             TLabel& label = chain.Label();
             const TOperator* lookup = *label.GetFunctions().begin();
             for (TObject* object : label.GetObjects())
                 if (object->Var && object->Var->GetSourceFunction() == lookup) label.SelectObject(object, true);
             label.DeleteSelection();
             TCommandEnabler enabler(TDBControlBar::CmRunDatabaseWizardId);
             databaseBar_->DispatchEnabler(enabler);
             databaseBar_->CmDeleteFunction();
             ASSERT_TRUE(label.GetFunctions().empty());
             ASSERT_TRUE(label.Undo(true));
             ASSERT_TRUE(label.Undo(true));
         },
         // A text showing a field of a new lookup over a text table, made by its dialog.
         [this](Chain& chain) {
             DatabaseButtonInsert(chain);
             ASSERT_EQ(chain.Label().GetFunctions().size(), 1u);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        DeskTop().VariableViewMode = 0;
        Chain chain(1);
        ASSERT_TRUE(Begin(chain, road.file));
        frame_.View = chain.View;
        if (road.made) road.made(chain);
        const Saved before = Save(chain);
        road.road(chain);
        EXPECT_EQ(chain.Label().CheckIntegrity() + FirstDifference(Save(chain), before), "");
        std::optional<PrintedLabel> fromFile(std::in_place);
        EXPECT_EQ(Reopened(chain, fromFile), "");
        if (fromFile) {
            EXPECT_EQ(PrintsAsItsFile(chain, *fromFile), "");
        }
        if (std::string(road.file) == "outside.lbt") {
            EXPECT_NE(before.at("template").find("Status=1"), std::string::npos) << "the text lies outside";
        }
        frame_.View = nullptr;
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
    }
}

// Every road that takes a variable out asks whether anything still refers to it: a text
// deleted, or given another kind, leaves the variable an RFID block reads in the label, and
// one nothing else reads goes.
TEST_F(UndoChainTest, AVariableAnRfidBlockReadsStaysWhenItsTextLetsGo) {
    const std::string file = R"([GENERAL]
Magic=VordLabel
Version=29
PrnDevice=PDF
PrnResX=300
PrnResY=300
nPromptVariables=2
nTexts=2
bRFIDPresent=TRUE
RFIDID=1
RFIDAntenna=2
RFIDnBlocks=1
RFIDBlockNum1=0
RFIDBlockType1=4
RFIDBlockData1=""
RFIDBlockVarID1=1

[SETTINGS]
LabelSizeX=10000
LabelSizeY=5000
WEBX=1
WEBY=1

[PROMPTVAR1]
ID=1
Name="Tag"
InputType=1
Length=8
DefaultValue="T-1"
DefaultType=1

[PROMPTVAR2]
ID=2
Name="Alone"
InputType=1
Length=8
DefaultValue="A-1"
DefaultType=1

[TEXT1]
Kind=301
Name="TagText"
RectLeft=300
RectTop=300
VarID=1
Contents="T-1"
lfFaceName="Arial"
PtSizeY=120

[TEXT2]
Kind=301
Name="AloneText"
RectLeft=300
RectTop=1500
VarID=2
Contents="A-1"
lfFaceName="Arial"
PtSizeY=120
)";
    testing_support::WriteFile(folder_.file("tag.lbt"), file);
    const struct {
        const char* what;
        std::function<void(Chain&, const char*)> letGo;
    } roads[] = {
        {"deleted",
         [](Chain& chain, const char* text) {
             chain.Label().DeselectAll();
             chain.Label().SelectObject(Named(chain.Label(), text), true);
             chain.Label().DeleteSelection();
         }},
        {"made a date",
         [this](Chain& chain, const char* text) {
             EditNamed(chain, text, [](TDialog& d) { ChooseKind(d, Pages::DateKindId); });
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        Chain chain(0);
        ASSERT_TRUE(Begin(chain, "tag.lbt"));
        TLabel& label = chain.Label();
        TVar* tag = FindVarByName(label.GetVariables(), "Tag", -1);
        ASSERT_NE(tag, nullptr);
        const Saved before = Save(chain);
        road.letGo(chain, "TagText");
        road.letGo(chain, "AloneText");
        EXPECT_EQ(label.CheckIntegrity(), "");
        EXPECT_EQ(FindVarByName(label.GetVariables(), "Tag", -1), tag);
        EXPECT_EQ(label.RFID.Blocks.at(0).Var, tag);
        EXPECT_EQ(FindVarByName(label.GetVariables(), "Alone", -1), nullptr) << "nothing else reads it";
        ASSERT_TRUE(label.Undo(true));
        ASSERT_TRUE(label.Undo(true));
        EXPECT_EQ(label.CheckIntegrity() + FirstDifference(Save(chain), before), "");
        for (TDocument* doc : manager_.GetDocuments()) manager_.CloseDoc(*doc);
    }
}

}  // namespace
