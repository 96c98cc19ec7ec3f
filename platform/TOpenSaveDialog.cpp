#include "TOpenSaveDialog.h"

#include "codepage.h"
#include "message_service.h"
#include "modal_dialogs.h"
#include "paths.h"

#include <QComboBox>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeView>

#include <algorithm>

QStringList NameFilters(const std::string& filter) {
    // A name that shows its masks ("ASCII (*.TXT)") shows them once, as the type takes them:
    // Qt's dialog reads the masks from the last parentheses of the text it shows.
    static const QRegularExpression shownMasks(QStringLiteral("\\s*\\((\\s*\\*[^()]*)\\)\\s*$"));
    const QStringList parts = platform::AnsiToUnicode(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        // "*.*" meant every file, names without a dot included.
        for (QString& pattern : patterns)
            if (pattern.trimmed() == u"*.*") pattern = QStringLiteral("*");
        QString name = parts[i];
        name.remove(shownMasks);
        filters << QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
    }
    return filters;
}

namespace {

// The filter list of Qt's own file dialog.
QComboBox* FilterList(const QFileDialog& dialog) {
    return dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
}

}  // namespace

int SelectedFilterRow(const QFileDialog& dialog) {
    if (const QComboBox* list = FilterList(dialog)) return list->currentIndex();
    return int(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
}

void SelectFilterRow(QFileDialog& dialog, int row) {
    const QStringList filters = dialog.nameFilters();
    if (row < 0 || row >= filters.size()) return;
    // The text applies the filter's patterns, the same for filters that read the same.
    dialog.selectNameFilter(filters[row]);
    if (QComboBox* list = FilterList(dialog)) list->setCurrentIndex(row);
}

void FitFileColumns(QFileDialog& dialog) {
    auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details) return;
    // Name, size, type, date: sizes and dates whole, a long type cut at its end.
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Interactive);
    header->resizeSection(2, header->defaultSectionSize());
    details->setTextElideMode(Qt::ElideRight);
}

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data, const std::string& title)
    : QFileDialog(parent), data_(data) {
    setOption(QFileDialog::DontUseNativeDialog);
    if (!title.empty()) setWindowTitle(platform::AnsiToUnicode(title));
    Init();
}

void TOpenSaveDialog::Init() {
    const QStringList filters = NameFilters(data_.Filter);
    if (!filters.isEmpty()) {
        setNameFilters(filters);
        // The record counts its filters from 1; 0 is the custom filter, here the first.
        SelectFilterRow(*this, std::max(0, data_.FilterIndex - 1));
    }
    if (!data_.InitialDir.empty()) setDirectory(QString::fromStdString(platform::NativePath(data_.InitialDir)));
    if (!data_.DefExt.empty()) setDefaultSuffix(platform::AnsiToUnicode(data_.DefExt));
    if (!data_.FileName.empty()) selectFile(QString::fromStdString(platform::NativePath(data_.FileName)));
}

int TOpenSaveDialog::Execute() {
    data_.Error = 0;
    FitFileColumns(*this);
    if (platform::ExecModal(*this) != QDialog::Accepted || selectedFiles().isEmpty()) return platform::IDCANCEL;
    data_.FileName = selectedFiles().front().toStdString();
    data_.FilterIndex = SelectedFilterRow(*this) + 1;
    return platform::IDOK;
}
