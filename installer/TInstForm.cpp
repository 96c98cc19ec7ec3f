/*
 * Builds the frame shared by the wizard's pages and turns button clicks into a next page and a
 * modal result. The page loop calls SetPageIndex first, then Execute; showing the page runs
 * FormShow, which sets the buttons from the page table and records the page in the history. A
 * click goes through Handle to a virtual handler, which chooses nextPage_ and leaves a result, and
 * done() then ends the dialog. The loop reads nextPage_ afterwards, where -1 means leaving the
 * wizard.
 */
#include "TInstForm.h"

#include "MyMessage.h"
#include "TTranslator.h"
#include "install_engine.h"
#include "install_macros.h"
#include "install_texts.h"
#include "modal_gate.h"
#include "wizard_pages.h"
#include "wizard_pictures.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>
#include <vector>

namespace {

constexpr int kButtonWidth = 75, kButtonHeight = 25, kButtonTop = 10;

}  // namespace

TInstForm::TInstForm(QWidget* parent) : QDialog(parent) {
    // With CustomizeWindowHint only the hints named here apply, so the frame asks for a title but
    // no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ClientWidth, ClientHeight);
    setFont(InstallerFont());

    Panel3 = new QFrame(this);
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(0, 0, ClientWidth, HeaderHeight);
    Panel3->setAutoFillBackground(true);
    QPalette white = Panel3->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel3->setPalette(white);
    Panel3->setFrameShape(QFrame::StyledPanel);
    lblBoldText = new QLabel(Panel3);
    lblBoldText->setObjectName("lblBoldText");
    lblBoldText->setGeometry(16, 8, 400, 18);
    QFont bold = font();
    bold.setBold(true);
    lblBoldText->setFont(bold);
    lblNormalText = new QLabel(Panel3);
    lblNormalText->setObjectName("lblNormalText");
    lblNormalText->setGeometry(32, 28, 380, 28);
    lblNormalText->setWordWrap(true);
    Image2 = new QLabel(Panel3);
    Image2->setObjectName("Image2");
    Image2->setGeometry(ClientWidth - 56, 4, 52, 52);
    Image2->setPixmap(HeaderPicture(Image2->size()));

    // 358 - 46 = 312, so the content panel below the header band is 312 - 60 = 252 high.
    const int contentHeight = ClientHeight - ButtonBandHeight;
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, SideWidth, contentHeight);
    Image1->setScaledContents(true);
    Image1->setPixmap(SidePicture(Image1->size()));
    Image1->hide();
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setGeometry(0, 0, SideWidth, contentHeight);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->hide();

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, HeaderHeight, ClientWidth, contentHeight - HeaderHeight);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(0, contentHeight, ClientWidth, ButtonBandHeight);
    // The band's edge line runs along its top, above the buttons.
    auto* edge = new QFrame(Panel2);
    edge->setGeometry(0, 0, ClientWidth, 2);
    edge->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto button = [this](const char* name, const QString& text, int left) {
        auto* b = new QPushButton(text, Panel2);
        b->setObjectName(name);
        b->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
        // An auto-default button takes the Enter key while it has the focus. Turning this off
        // keeps Enter on Next, the default button.
        b->setAutoDefault(false);
        return b;
    };
    bExit = button("bExit", QStringLiteral("&Exit"), 8);
    bHelp = button("bHelp", QStringLiteral("&Help"), 88);
    bHelp->hide();
    bPrev = button("bPrev", QStringLiteral("< &Previous"), 334);
    bNext = button("bNext", QStringLiteral("&Next >"), 414);
    bNext->setDefault(true);
    // The handlers are virtual and called at the click, so a page's override runs even though the
    // connection is made in the base constructor.
    connect(bExit, &QPushButton::clicked, this, [this] { Handle([this] { bExitClick(); }); });
    connect(bHelp, &QPushButton::clicked, this, [this] { Handle([this] { bHelpClick(); }); });
    connect(bPrev, &QPushButton::clicked, this, [this] { Handle([this] { bPrevClick(); }); });
    connect(bNext, &QPushButton::clicked, this, [this] { Handle([this] { bNextClick(); }); });
}

bool TInstForm::PageApplies() { return true; }

void TInstForm::UpdateButtons() {
    const TPageEntry* entry = GetPageForm(pageIndex_);
    if (entry) {
        const std::pair<QPushButton*, int> buttons[] = {
            {bExit, BUTTON_EXIT}, {bPrev, BUTTON_PREV}, {bNext, BUTTON_NEXT}};
        for (auto [b, bit] : buttons) {
            b->setVisible(entry->Shown & ButtonBit(bit));
            b->setEnabled(entry->Enabled & ButtonBit(bit));
        }
    }
    // Visibility is asked relative to the page, so the answer does not depend on the page's
    // parent, which is never shown.
    if (bNext->isVisibleTo(this) && bNext->isEnabled())
        bNext->setFocus();
    else if (bExit->isVisibleTo(this) && bExit->isEnabled())
        bExit->setFocus();
    // The page enters the history before the history is asked for an earlier one. Previous stays
    // enabled only if the answer is not -1.
    PushPageHistory(entry, pageIndex_);
    if (bPrev->isEnabled()) bPrev->setEnabled(PopPageHistory(false) != -1);
}

void TInstForm::SetPageIndex(int page) {
    pageIndex_ = page;
    // This default is what the page loop follows when the page is skipped without being shown.
    nextPage_ = page + 1;
}

int TInstForm::Execute() { return RunModalDialog(*this); }

void TInstForm::bNextClick() {
    // Capped so that the last page leads to itself and not to a number outside the page table.
    nextPage_ = std::min(pageIndex_ + 1, PAGE_COUNT);
    CloseOk();
}

void TInstForm::bPrevClick() {
    nextPage_ = PopPageHistory(true);
    // Without a history the page before is used: page 5 goes to 4, and page 1 stays at 1.
    if (nextPage_ == -1) nextPage_ = pageIndex_ > 1 ? pageIndex_ - 1 : pageIndex_;
    CloseOk();
}

void TInstForm::bExitClick() {
    // The result is still OK; it is the -1 that makes the page loop close the main form, which may
    // then ask whether to leave.
    nextPage_ = -1;
    CloseOk();
}

void TInstForm::bHelpClick() { ShowInfo(TextWizardHelp); }

void TInstForm::FormShow() {
    setWindowTitle(QString::fromStdString(GetScriptTitle()));
    // Each showing resets the phase, so a page that marks the set-up as finished must do so after
    // this base step, or its phase is lost.
    SetSetupPhase(0);
    ExpandLabelMacros(this);
    UpdateButtons();
    raise();
    activateWindow();
}

QLabel* TInstForm::AddText(const char* name, const QString& text, int top, int height) {
    auto* label = new QLabel(text, Panel1);
    label->setObjectName(name);
    label->setGeometry(8, top, Panel1->width() - 16, height);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void TInstForm::SetHeader(const QString& bold, const QString& normal) {
    lblBoldText->setText(bold);
    lblNormalText->setText(normal);
}

void TInstForm::UseSidePicture() {
    Panel3->hide();
    Image1->show();
    Bevel1->show();
    // The content area becomes 497 - 160 - 16 = 321 wide, starts at 168, and takes over the height
    // of the hidden header.
    Panel1->setGeometry(SideWidth + 8, 0, ClientWidth - SideWidth - 16, ClientHeight - ButtonBandHeight);
}

void TInstForm::Handle(const std::function<void()>& handler) {
    // Cleared so that a result left by an earlier handler cannot close the page. The page ends
    // only after the handler has returned, and a result of 0 keeps it open.
    modalResult_ = 0;
    handler();
    if (modalResult_ != 0) done(modalResult_);
}

void TInstForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising. Running
    // FormShow for them would reset the phase and push the page into the history again.
    if (event->spontaneous()) return;
    FormShow();
    FitButtons();
}

void TInstForm::FitButtons() {
    constexpr int kPadding = 16, kGap = 5;
    const auto needed = [](QPushButton* b) {
        // The "&" marks the shortcut key and is not drawn, so it is not measured. The result is
        // never below the current width, so buttons only grow.
        return std::max(b->width(), b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + kPadding);
    };
    // Those at the left grow to the right; those at the right keep their right edge and
    // push the ones left of them along.
    std::vector<QPushButton*> right;
    for (QPushButton* b : {bExit, bHelp, bPrev, bNext}) {
        // The side is judged by the button's middle: Exit (45) and Help (125) lie left of 248,
        // Previous (371) and Next (451) right of it.
        if (b->x() + b->width() / 2 < ClientWidth / 2)
            b->resize(needed(b), b->height());
        else
            right.push_back(b);
    }
    // Rightmost first, because each button's limit comes from the one to its right.
    std::sort(right.begin(), right.end(), [](QPushButton* a, QPushButton* b) { return a->x() > b->x(); });
    int limit = ClientWidth;
    for (QPushButton* b : right) {
        const int width = needed(b);
        // If Next needs 95, its right edge stays at 489 and it starts at 394. Previous, 75 wide,
        // then ends at 394 - 5 = 389 instead of 409 and starts at 314.
        const int rightEdge = std::min(b->x() + b->width(), limit - kGap);
        b->setGeometry(rightEdge - width, b->y(), width, b->height());
        // A hidden button does not move the limit, so it leaves no gap in the row.
        if (b->isVisibleTo(this)) limit = b->x();
    }
}

// QDialog's reject() ends here with 0, so Escape is caught as well as the results passed on by
// Handle.
void TInstForm::done(int result) {
    // Any end but OK (the close box, Escape) leaves the wizard.
    if (result != MyMessage::mrOk) nextPage_ = -1;
    QDialog::done(result);
}
