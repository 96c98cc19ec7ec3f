/*
 * Replaces the visible texts of a form's widgets with their translations and repeats this when the
 * dictionary's language changes. Translate visits the form and its descendants, translateWidget
 * picks the texts by widget type, and translateText does the work for one text. The state lies in
 * dynamic properties on the widgets, so a later pass can start from the English again.
 */
#include "TTranslator.h"

#include "TDictionary.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>

#include <functional>

namespace {

// One translated property: its English original and the text last shown are kept on
// the widget under `key`.
void translateText(QWidget* widget, const char* key, const QString& current, const std::function<void(const QString&)>& set) {
    const QByteArray english = QByteArray("installer.en.") + key, shown = QByteArray("installer.shown.") + key;
    QVariant original = widget->property(english.constData());
    // A text that differs from the one last shown was set by other code and becomes the new
    // original. For "Next" shown as "Weiter", an unchanged label is translated from "Next" again;
    // if the form has set "Finish" meanwhile, "Finish" is used.
    if (!original.isValid() || current != widget->property(shown.constData()).toString()) original = current;
    QString translated = Dictionary().Translate(original.toString());
    widget->setProperty(english.constData(), original);
    // Recorded before the setter runs, and even when the text stays the same, because the next
    // pass compares against it.
    widget->setProperty(shown.constData(), translated);
    if (translated != current) set(translated);
}

void translateList(QWidget* widget, const char* key, const QStringList& current,
                   const std::function<void(int, const QString&)>& set) {
    for (int i = 0; i < current.size(); ++i) {
        // The index is part of the property name, so item 2 of a list is remembered under
        // "items.2", apart from its neighbours.
        QByteArray name = QByteArray(key) + "." + QByteArray::number(i);
        translateText(widget, name.constData(), current[i], [&](const QString& text) { set(i, text); });
    }
}

void translateWidget(QWidget* w) {
    if (w->isWindow()) translateText(w, "title", w->windowTitle(), [w](const QString& t) { w->setWindowTitle(t); });
    if (!w->toolTip().isEmpty()) translateText(w, "tip", w->toolTip(), [w](const QString& t) { w->setToolTip(t); });
    if (auto* label = qobject_cast<QLabel*>(w))
        translateText(w, "text", label->text(), [label](const QString& t) { label->setText(t); });
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        translateText(w, "text", button->text(), [button](const QString& t) { button->setText(t); });
    if (auto* group = qobject_cast<QGroupBox*>(w))
        translateText(w, "title", group->title(), [group](const QString& t) { group->setTitle(t); });
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
        translateList(w, "items", items, [list](int i, const QString& t) { list->item(i)->setText(t); });
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        translateList(w, "items", items, [combo](int i, const QString& t) { combo->setItemText(i, t); });
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        QStringList texts;
        for (int i = 0; i < tabs->count(); ++i) texts << tabs->tabText(i);
        translateList(w, "tabs", texts, [tabs](int i, const QString& t) { tabs->setTabText(i, t); });
    }
}

}  // namespace

TTranslator::TTranslator(QWidget* form) : QObject(form), form_(form) {
    // The form is this object's parent, so both go together and the connection ends with them.
    connect(&Dictionary(), &TDictionary::LanguageChanged, this, &TTranslator::Translate);
    Translate();
}

void TTranslator::Translate() {
    if (!form_) return;
    translateWidget(form_);
    // findChildren searches all levels but leaves out the form itself, hence the separate call
    // before it. Widgets added later get their turn at the next pass.
    for (QWidget* child : form_->findChildren<QWidget*>()) translateWidget(child);
}
