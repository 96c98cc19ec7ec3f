// A tabbed property dialog of 14 pages and about 150 controls, the size of the
// barcode dialog: made from its module's templates, set up (every page's controls
// made and filled) and closed; and the module's templates read from their text.
#include "controls/widgets/TMultiPage.h"

#include "platform/TEdit.h"
#include "platform/TModule.h"
#include "platform/message_service.h"

#include "bench/support/bench_support.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace {

// The module's string table and dialog templates are generated as text, and TModule::FromText
// reads them. Fixture keeps that text, the module and the page descriptions together, and
// BigDialog is built on them with one bound edit per page. OpenAndClose reuses one module and
// times only the dialog, while ReadTemplates times the reading of the text. The control numbers
// made in makeModuleText and those used in BigDialog have to agree.
constexpr int kPages = 14;
constexpr int kControlsPerPage = 11;

std::string pageName(int page) { return "PAGE" + std::to_string(page); }

// Per page: a label, an edit, a check box, a radio pair, a list, a combo, a group box,
// a push button and two more labels.
void makeModuleText(std::string& table, std::string& templates) {
    // The 4 in the header is the number of control lines before END. The title and the three
    // buttons marked @ have their texts in the table under DBIG.0, DBIG.1, DBIG.2 and DBIG.9.
    templates = "DIALOG BIG 4 0 0 320 220 WS_POPUP|WS_CAPTION|DS_SETFONT @ 8 MS Sans Serif\n"
                "Button 3000 BS_OWNERDRAW|WS_VISIBLE 0 6 30 308 164 -\n"
                "0x80 1 BS_DEFPUSHBUTTON|WS_VISIBLE|WS_TABSTOP 0 160 200 45 14 @\n"
                "0x80 2 WS_VISIBLE|WS_TABSTOP 0 210 200 45 14 @\n"
                "0x80 9 WS_VISIBLE|WS_TABSTOP 0 260 200 45 14 @\n"
                "END\n";
    table = "DBIG.0\tBarcode\nDBIG.1\tOK\nDBIG.2\tCancel\nDBIG.9\t&Help\n";
    // With the frame's 4 controls this makes 14 * 11 + 4 = 158 controls.
    for (int page = 0; page < kPages; ++page) {
        const std::string name = pageName(page);
        // Page 0 uses the numbers 100 to 110 and page 13 uses 1400 to 1410. Steps of 100 keep the
        // pages apart as long as a page has at most 100 controls.
        const int id = 100 * (page + 1);
        // Page titles take the plain keys 1000 to 1013. Page 9 has controls from 1000 on as well,
        // but their keys begin with DPAGE9, so the entries do not clash.
        table += std::to_string(1000 + page) + "\tPage " + std::to_string(page) + "\n";
        for (int control = 0; control < kControlsPerPage; ++control)
            table += "D" + name + "." + std::to_string(id + control) + "\tText " + std::to_string(control) + "\n";
        // The count in the header must equal the number of control lines written below, so adding
        // a control means raising kControlsPerPage too.
        templates += "DIALOG " + name + " " + std::to_string(kControlsPerPage) + " 0 0 300 160 WS_CHILD -\n";
        const std::string i = std::to_string(id);
        templates += "0x82 " + i + " SS_LEFT|WS_VISIBLE 0 8 8 60 8 @\n";
        // This edit, number 101 on page 0, is the one BigDialog attaches its TEdit to.
        templates += "0x81 " + std::to_string(id + 1) + " WS_VISIBLE|WS_TABSTOP|WS_BORDER 0 70 6 80 12 -\n";
        templates += "0x80 " + std::to_string(id + 2) + " BS_AUTOCHECKBOX|WS_VISIBLE|WS_TABSTOP 0 8 24 80 10 @\n";
        templates += "0x80 " + std::to_string(id + 3) + " BS_AUTORADIOBUTTON|WS_VISIBLE|WS_GROUP 0 8 38 60 10 @\n";
        templates += "0x80 " + std::to_string(id + 4) + " BS_AUTORADIOBUTTON|WS_VISIBLE 0 70 38 60 10 @\n";
        templates += "0x83 " + std::to_string(id + 5) + " WS_VISIBLE|WS_TABSTOP|LBS_NOTIFY 0 160 8 120 50 -\n";
        templates += "0x85 " + std::to_string(id + 6) + " CBS_DROPDOWNLIST|WS_VISIBLE|WS_TABSTOP 0 160 64 120 60 -\n";
        templates += "0x80 " + std::to_string(id + 7) + " BS_GROUPBOX|WS_VISIBLE 0 4 56 150 60 @\n";
        templates += "0x80 " + std::to_string(id + 8) + " WS_VISIBLE|WS_TABSTOP 0 8 70 60 14 @\n";
        templates += "0x82 " + std::to_string(id + 9) + " SS_LEFT|WS_VISIBLE 0 8 90 100 8 @\n";
        templates += "0x82 " + std::to_string(id + 10) + " SS_LEFT|WS_VISIBLE 0 8 102 100 8 @\n";
        templates += "END\n";
    }
}

// Each category points into the text of its name, so the names must not change after the
// constructor, and a copied Fixture would still point into the original. The dialog takes pointers
// to the categories and the module, so the fixture has to outlive it.
struct Fixture {
    Fixture() {
        makeModuleText(table, templates);
        module = TModule::FromText("BIG.dll", table, templates);
        for (int page = 0; page < kPages; ++page) {
            names[page] = pageName(page);
            // 1000 + page is the key of the page's title in the string table.
            categories[page] = {page, names[page].c_str(), 1000 + page, 0, 0, 0, 0};
        }
    }
    std::string table, templates;
    std::unique_ptr<TModule> module;
    std::array<std::string, kPages> names;
    std::array<tagCATEGORYDEF, kPages> categories{};
};

// The dialog holds an edit object per page bound to a text field, as property dialogs do.
class BigDialog : public TMultiPage {
public:
    explicit BigDialog(Fixture& fixture)
        : TMultiPage(nullptr, fixture.categories.data(), kPages, 1, "BIG", fixture.module.get()) {
        for (int page = 0; page < kPages; ++page) {
            // The number repeats the formula of makeModuleText, base plus 1. The length 32 matches
            // the size of the field bound on the next line; change both together.
            auto* edit = new TEdit(this, 100 * (page + 1) + 1, 32);
            Bind(edit, fields[page].data());
        }
    }
    std::array<std::array<char, 32>, kPages> fields{};
};

void OpenAndClose(benchmark::State& state) {
    // Made outside the loop, so reading the templates does not count towards opening the dialog.
    Fixture fixture;
    for (auto _ : state) {
        BigDialog dialog(fixture);
        dialog.Create();
        dialog.CloseWindow(platform::IDOK);
        benchmark::DoNotOptimize(dialog.result());
    }
}

void ReadTemplates(benchmark::State& state) {
    Fixture fixture;
    for (auto _ : state) {
        auto module = TModule::FromText("BIG.dll", fixture.table, fixture.templates);
        // PAGE13 is the last of the 14 pages, so finding it requires the whole template text to
        // have been read. Its name must follow kPages.
        benchmark::DoNotOptimize(module->FindTemplate("PAGE13"));
    }
}

}  // namespace

BENCHMARK(OpenAndClose)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTemplates)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return bench_support::Program(argc, argv).Run(); }
