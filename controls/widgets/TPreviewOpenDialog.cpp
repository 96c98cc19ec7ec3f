/*
 * Adds a preview pane to the file dialog and fills it as the selection changes. A selection change
 * or a click on the box leads to SetControls or ResetControls, depending on PreviewOn. SetControls
 * has the subclass read the file, and both end in ShowTexts, which writes the texts and requests a
 * repaint of the picture frame. That frame paints by calling back DrawPicture, so PreviewText and
 * PreviewPicture are the state shared between reading and drawing.
 */
#include "TPreviewOpenDialog.h"

#include "picture_fit.h"

#include "platform/TControl.h"
#include "platform/TDialog.h"
#include "platform/codepage.h"
#include "platform/control_windows.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

namespace {

// The frame 104 the template places: it draws the dialog's picture.
class PictureFrame : public QWidget, public TControl {
public:
    PictureFrame(QWidget* pane, const TPreviewOpenDialog& owner)
        : QWidget(pane), TControl(this, TPreviewOpenDialog::IDC_PICTURE), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        owner_.DrawPicture(painter, rect());
    }

private:
    // A plain reference: the frame must not outlive the dialog, which holds as the frame is a
    // child of the pane.
    const TPreviewOpenDialog& owner_;
};

// The extension template's controls, a part of the file dialog rather than a window.
class PreviewPane : public TDialog {
public:
    PreviewPane(TPreviewOpenDialog& owner, const TResId& templateId, TModule* module,
                std::function<void()> previewClicked)
        : TDialog(&owner, templateId, module) {
        // Qt::Widget makes the pane an embedded child instead of a window of its own, so the grid
        // can hold it.
        setWindowFlags(Qt::Widget);
        new PictureFrame(this, owner);
        OnCommand(TPreviewOpenDialog::IDC_PREVIEW, std::move(previewClicked));
    }

protected:
    // Enter and Escape belong to the file dialog.
    void keyPressEvent(QKeyEvent* event) override { event->ignore(); }
};

QAbstractButton* previewBox(const TDialog* pane) {
    return pane ? qobject_cast<QAbstractButton*>(pane->GetControl(TPreviewOpenDialog::IDC_PREVIEW)) : nullptr;
}

}  // namespace

TPreviewOpenDialog::TPreviewOpenDialog(TWindow* parent, TData& data, const TResId& templateId, const char* title,
                                       TModule* module, int previewOn)
    : TFileOpenDialog(parent, data, title ? title : ""), PreviewOn(previewOn) {
    auto* pane = new PreviewPane(*this, templateId, module, [this] { PreviewClicked(); });
    pane_ = pane;
    pane->Create();
    // The template's size: the pane has no layout of its own to ask.
    pane->setFixedSize(pane->size());
    // The pane takes a new column at the right over all rows: with 3 columns it goes to index 3.
    // Under another kind of layout it is not placed in one.
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
    // Wider by the pane: the file list keeps the room it has without one.
    resize(width() + pane->width(), height());
    pane->show();
    if (QAbstractButton* box = previewBox(pane)) box->setChecked(PreviewOn);
    // Nothing is selected yet, so the preview starts empty even when the box is on.
    ResetControls();
    connect(this, &QFileDialog::currentChanged, this, &TPreviewOpenDialog::SelectionChanged);
}

TPreviewOpenDialog::~TPreviewOpenDialog() = default;

int TPreviewOpenDialog::DoExecute() { return TFileOpenDialog::Execute(); }

int TPreviewOpenDialog::DisplayHelp() { return 1; }

void TPreviewOpenDialog::SelectionChanged(const QString& path) {
    // Remembered even while the preview is off, so that switching it on can read the file at once.
    selection_ = path;
    if (PreviewOn)
        SetControls(path);
    else
        ResetControls();
}

void TPreviewOpenDialog::PreviewClicked() {
    const QAbstractButton* box = previewBox(pane_);
    // A template without the box counts as off.
    SetPreview(box && box->isChecked());
}

void TPreviewOpenDialog::SetPreview(int on) {
    if (QAbstractButton* box = previewBox(pane_)) box->setChecked(on);
    // Any nonzero value is stored as 1.
    PreviewOn = on ? 1 : 0;
    if (PreviewOn)
        SetControls(selection_);
    else
        ResetControls();
}

void TPreviewOpenDialog::SetControls(const QString& path) {
    if (path.isEmpty() || QFileInfo(path).isDir()) {
        ResetControls();
        return;
    }
    // The pointer belongs to a temporary string that dies after this call; an implementation of
    // ReadPreviewInfo must copy the path if it needs it later.
    ReadPreviewInfo(path.toStdString().c_str());
    ShowTexts();
}

void TPreviewOpenDialog::ResetControls() {
    PreviewText = {};
    PreviewPicture.reset();
    ShowTexts();
}

void TPreviewOpenDialog::ShowTexts() {
    if (!pane_) return;
    // The order matches the indexes of PreviewText: the third text goes to 105, because 104 is the
    // picture.
    const int ids[] = {IDC_TEXT1, IDC_TEXT2, IDC_TEXT3};
    for (size_t i = 0; i < PreviewText.size(); ++i)
        if (QWidget* text = pane_->GetControl(ids[i]))
            platform::SetControlText(text, platform::AnsiToUnicode(PreviewText[i]));
    if (QWidget* frame = pane_->GetControl(IDC_PICTURE)) frame->update();
}

void TPreviewOpenDialog::DrawPicture(QPainter& painter, const QRect& area) const {
    if (!PreviewPicture) return;
    const QSize picture(PreviewPicture->Width(), PreviewPicture->Height());
    // Both sides must be strictly smaller to be centred: 50 by 40 in a 100 by 80 area is centred,
    // while 100 by 40 goes to FittedRect.
    const bool smaller = picture.width() < area.width() && picture.height() < area.height();
    const QRect target = smaller ? CentredRect(picture, area.size()) : FittedRect(picture, area.size());
    if (target.isEmpty()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The target was worked out from the area's size alone, so it still has to be moved to the
    // area's corner.
    painter.drawImage(target.translated(area.topLeft()), PreviewPicture->GetImage());
}
