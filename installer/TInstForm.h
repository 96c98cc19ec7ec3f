#pragma once
// The base of every wizard page: a fixed 497 x 358 dialog with a white header band, an
// optional side picture, the page's content area and a band of four buttons (Exit,
// Help, Previous, Next). The page loop sets its index, asks whether it applies, shows it
// modally and reads its next page (-1 leaves the wizard) and modal result.
#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

class TInstForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 497, ClientHeight = 358;
    static constexpr int HeaderHeight = 60, ButtonBandHeight = 46, SideWidth = 160;

    explicit TInstForm(QWidget* parent = nullptr);

    virtual bool PageApplies();
    virtual void UpdateButtons();

    void SetPageIndex(int page);
    int PageIndex() const { return pageIndex_; }
    int GetNextPage() const { return nextPage_; }
    void SetNextPage(int page) { nextPage_ = page; }

    // Runs the page through the modal gate; its modal result.
    int Execute();
    // A word-wrapped text of the content area, from its left margin to its right one.
    QLabel* AddText(const char* name, const QString& text, int top, int height);
    // Any end but OK leaves the wizard.
    void done(int result) override;
    // Hides the header band and shows the side picture; the content area moves right of it.
    void UseSidePicture();

    QFrame* Panel3;
    QLabel* lblBoldText;
    QLabel* lblNormalText;
    QLabel* Image2;
    QLabel* Image1;
    QFrame* Bevel1;
    QWidget* Panel1;
    QWidget* Panel2;
    QPushButton* bExit;
    QPushButton* bHelp;
    QPushButton* bPrev;
    QPushButton* bNext;

protected:
    virtual void bNextClick();
    virtual void bPrevClick();
    virtual void bExitClick();
    virtual void bHelpClick();
    // The page's show step; pages that add to it call it first.
    virtual void FormShow();

    // The header band's two texts.
    void SetHeader(const QString& bold, const QString& normal);
    // The modal result a handler leaves: the page closes with it after the handler,
    // unless it is 0.
    void SetModalResult(int result) { modalResult_ = result; }
    void CloseOk() { SetModalResult(1); }
    // Runs a handler of a control of the page, then closes the page with the modal
    // result the handler left.
    void Handle(const std::function<void()>& handler);

    void showEvent(QShowEvent* event) override;

private:
    // Widens the wizard's buttons to their captions, in whatever language.
    void FitButtons();

    int pageIndex_ = 0;
    int nextPage_ = 1;
    int modalResult_ = 0;
};
