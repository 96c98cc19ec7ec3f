/*
 * Adds up the space the selected items need on each drive, writes the summary and reports drives
 * that are too small. FormShow runs the three steps in this order under one TCopyCostsScope,
 * because the summary and the check both read the costs charged first, and these are freed when
 * FormShow returns. What remains is shortOfSpace_, by which bNextClick turns Next into a step
 * back.
 */
#include "TInstFormPreCopy.h"

#include "MyMessage.h"
#include "TDictionary.h"
#include "TTranslator.h"
#include "install_engine.h"
#include "install_paths.h"
#include "install_texts.h"
#include "install_tree.h"
#include "script_values.h"
#include "system_info.h"
#include "wizard_pages.h"

#include <QPlainTextEdit>

#include <algorithm>

namespace {

// Costs are freed however the show ends.
struct TCopyCostsScope {
    TCopyCostsScope() { ResetCopyCosts(); }
    ~TCopyCostsScope() { FreeCopyCosts(); }
};

std::string translated(const char* text) { return Dictionary().Translate(std::string(text)); }

// The format itself is translated before the arguments go in, so a translation has to keep the
// same placeholders in the same order.
std::string formatted(const char* format, const TMessageArgs& args) {
    return FormatMessageText(translated(format), args);
}

}  // namespace

TInstFormPreCopy::TInstFormPreCopy(QWidget* parent) : TInstForm(parent) {
    setObjectName("InstFormPreCopy");
    SetHeader(QStringLiteral("Install Options Overview"),
              QStringLiteral("Take a look at summary of selected install options before proceeding."));
    MemoText = new QPlainTextEdit(Panel1);
    MemoText->setObjectName("MemoText");
    MemoText->setReadOnly(true);
    MemoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoText->setGeometry(12, 8, Panel1->width() - 24, Panel1->height() - 16);
    // The summary's columns line up in a fixed-pitch font.
    QFont fixed = font();
    fixed.setFamily(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    MemoText->setFont(fixed);
    new TTranslator(this);
}

void TInstFormPreCopy::FormShow() {
    TInstForm::FormShow();
    shortOfSpace_ = false;
    TCopyCostsScope costs;
    ChargeDrives();
    FillSummary();
    CheckSpace();
}

void TInstFormPreCopy::ChargeDrives() {
    const TInstallEngine& e = Engine();
    if (e.InstallKind != INSTALLKIND_SERVER) AddCopyCost(false, GetWindowsDrive(), 10);
    TItemNode* root = GetInstallTree();
    if (!root) return;
    WalkTree(root, [&e](TInstallNode* node) {
        TItemNode* item = AsItem(node);
        // Items that have child items are not charged themselves; the walk reaches the children on
        // their own. In a workstation set-up, items that are not local take no space here.
        if (!item || !item->Selected || HasItemChildren(item)) return;
        if (e.InstallKind == INSTALLKIND_WORKSTATION && !IsLocalNode(item)) return;
        TRootSplit split;
        if (!SplitRootPath(GetItemDestPath(item), split)) return;
        // Bytes become whole KB, rounded down for each item: 1536 bytes count as 1 KB. A negative
        // need counts as 0, so it cannot lower what other items charge to the drive.
        AddCopyCost(split.IsShare, split.Root + split.Rest, std::max<int64_t>(0, item->BytesNeeded / 1024));
    });
}

void TInstFormPreCopy::FillSummary() {
    const TInstallEngine& e = Engine();
    QStringList lines;
    auto add = [&lines](const std::string& line) { lines << QString::fromStdString(line); };
    add(translated("User information"));
    add(formatted("     Name: %s", {e.DefaultUserName}));
    add(formatted("  Company: %s", {e.DefaultCompany}));
    add(translated("System information"));
    // PlatformName takes a bit mask, so the platform number becomes a single bit: 2 gives 4.
    add(formatted("        Platform: %s", {PlatformName(1u << e.Platform)}));
    add(formatted("  Windows folder: %s", {e.WindowsDir}));
    add(formatted("   System folder: %s", {e.SystemDir}));
    const std::vector<TCopyCost>* costs = GetCopyCosts();
    if (costs && !costs->empty()) {
        add(translated("Drive space requirements"));
        for (const TCopyCost& cost : *costs) {
            add(formatted("  Drive %-15s", {cost.Root}));
            add(formatted("    needed: %9d KB", {cost.NeededKB}));
            add(formatted("      free: %9d KB", {cost.FreeKB}));
        }
    }
    add(translated("Install location"));
    add("  " + GetDestinationDir());
    MemoText->setPlainText(lines.join('\n'));
}

void TInstFormPreCopy::CheckSpace() {
    const std::vector<TCopyCost>* costs = GetCopyCosts();
    if (!costs) return;
    std::string drives;
    for (const TCopyCost& cost : *costs) {
        // Exactly enough is enough: 500 KB free for 500 KB needed passes.
        if (cost.FreeKB >= cost.NeededKB) continue;
        if (!drives.empty()) drives += ", ";
        drives += cost.Root;
    }
    if (drives.empty()) return;
    // The finished text goes in as an argument, so a percent sign in it is not read as a
    // placeholder.
    ShowError("%s", {translated(TextInsufficientSpace) + drives});
    shortOfSpace_ = true;
}

void TInstFormPreCopy::bNextClick() {
    TInstForm::bNextClick();
    // The step back comes after the base handler's Next and so decides the direction.
    if (shortOfSpace_) bPrevClick();
}

void TInstFormPreCopy::bPrevClick() {
    TInstForm::bPrevClick();
    // A reinstallation goes back to the type page, whether the user chose Prev or the space ran
    // short.
    if (GetSetupMode() == SETUPMODE_REINSTALL) SetNextPage(PAGE_TYPE);
}
