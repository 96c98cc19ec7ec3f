#pragma once
// Translates one form through the dictionary: its caption, the texts of its labels,
// buttons and group boxes, every hint, the items of its lists and combo boxes, and its
// tabs. Each English original stays on its widget, so a change of language translates
// from the English again; a text the form's own code has set since is taken as it stands.
// Owned by the form it translates.
#include <QObject>
#include <QPointer>
#include <QWidget>

class TTranslator : public QObject {
    Q_OBJECT

public:
    // Translates the form at once, and again whenever the dictionary's language changes.
    explicit TTranslator(QWidget* form);

    void Translate();

private:
    QPointer<QWidget> form_;
};
