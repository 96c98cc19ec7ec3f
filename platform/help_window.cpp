#include "help_window.h"

#include "help.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {
namespace {

// The page a page stands for: a topic's page only sends the reader on to the section
// that holds the topic, by the refresh a browser follows.
QUrl followRefresh(const QUrl& page) {
    if (!page.isLocalFile()) return page;
    QFile file(page.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) return page;
    static const QRegularExpression refresh(R"re(http-equiv="refresh"\s+content="\d+;\s*url=([^"]+)")re",
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = refresh.match(QString::fromUtf8(file.read(4096)));
    return match.hasMatch() ? page.resolved(QUrl(match.captured(1))) : page;
}

class THelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
        QTextBrowser::doSetSource(followRefresh(name), type);
    }
};

class THelpWindow : public QWidget {
public:
    explicit THelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
        setAttribute(Qt::WA_DeleteOnClose);
        Browser = new THelpBrowser(this);
        Browser->setOpenExternalLinks(true);
        auto* back = new QPushButton(tr("&Back"), this);
        auto* forward = new QPushButton(tr("&Forward"), this);
        auto* contents = new QPushButton(tr("&Contents"), this);
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(back, &QPushButton::clicked, Browser, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
        connect(contents, &QPushButton::clicked, this, [this] {
            Browser->setSource(QUrl::fromLocalFile(QString::fromStdString(HelpPageWanted(HELP_FINDER, 0))));
        });
        connect(Browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
        connect(Browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
        connect(Browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(Browser->documentTitle()); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addWidget(contents);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(Browser);
        resize(720, 640);
    }
    void Show(const std::string& page) {
        Browser->setSource(QUrl::fromLocalFile(QString::fromStdString(page)));
        show();
        raise();
        activateWindow();
    }

private:
    QTextBrowser* Browser;
};

QPointer<THelpWindow> helpWindow;

// The window the help window belongs to: the requesting window's, else the active one.
// A help window of a modal dialog's takes input while the dialog runs.
QWidget* ownerOf(QWidget* window) { return window ? window->window() : QApplication::activeWindow(); }

bool showPage(const std::string& page, QWidget* window) {
    QWidget* owner = ownerOf(window);
    if (helpWindow && helpWindow->parentWidget() != owner) helpWindow->setParent(owner, Qt::Window);
    if (!helpWindow) helpWindow = new THelpWindow(owner);
    helpWindow->Show(page);
    return true;
}

void closeWindow() {
    if (helpWindow) helpWindow->close();
}

}  // namespace

void InstallHelpWindow() { SetHelpViewer({showPage, closeWindow}); }

QWidget* GetHelpWindow() { return helpWindow; }

}  // namespace platform
