#include "TVariablesWindow.h"

#include "TControlBarFrame.h"

#include "services/TCommandEnabler.h"
#include "services/messages.h"
#include "documents/vordView.h"
#include "label/TLabel.h"
#include "label/TObject.h"
#include "platform/codepage.h"
#include "variables/TVar.h"
#include "variables/TVars.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The names of kinds 1 to 5 as the variable dialog shows them; 7 is a database field.
constexpr int KindTextFirst = 7524, DatabaseFieldText = 7529;
constexpr int kWidth = 320, kHeight = 240;

QString Text(int id) { return platform::AnsiToUnicode(LoadResString(id)); }

}  // namespace

TVariablesWindow::TVariablesWindow(TControlBarFrame* frame, QWidget* parent)
    : QWidget(parent, Qt::Tool), Frame(frame), List(new QTreeWidget(this)) {
    setWindowTitle(Text(CaptionText));
    List->setColumnCount(3);
    List->setHeaderLabels({Text(NameText), Text(KindText), Text(ValueText)});
    List->setRootIsDecorated(false);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(List);
    resize(kWidth, kHeight);
}

TLabel* TVariablesWindow::ActiveLabel() const {
    auto* view = Frame ? dynamic_cast<vordView*>(Frame->GetActiveView()) : nullptr;
    return view ? view->GetLabel() : nullptr;
}

std::string TVariablesWindow::KindName(int kind) {
    if (kind >= TVar::Prompted && kind <= TVar::FunctionResult) return LoadResString(KindTextFirst + kind - 1);
    if (kind == TVar::DatabaseField) return LoadResString(DatabaseFieldText);
    return std::to_string(kind);
}

std::vector<TVariablesWindow::TRow> TVariablesWindow::RowsOf(TLabel* label) {
    std::vector<TRow> rows;
    if (!label) return rows;
    for (TVar* var : label->GetVariables()) {
        // The variable that holds a fixed text's contents is kept as a prompted one that
        // is never asked: it is listed as the fixed value it is.
        const bool fixedValue = std::any_of(label->GetObjects().begin(), label->GetObjects().end(),
                                            [var](const TObject* object) { return object->AuxVar == var; });
        rows.push_back({var, var->Name, fixedValue ? TVar::DialogValue : var->InputType, var->Value});
    }
    return rows;
}

void TVariablesWindow::Fill(std::vector<TRow> rows) {
    TVar* current = Label == ActiveLabel() ? GetSelectedVariable() : nullptr;
    Rows = std::move(rows);
    List->clear();
    for (const TRow& row : Rows) {
        auto* item =
            new QTreeWidgetItem(List, {platform::AnsiToUnicode(row.Name), platform::AnsiToUnicode(KindName(row.Kind)),
                                       platform::AnsiToUnicode(row.Value)});
        if (row.Var == current) List->setCurrentItem(item);
    }
    List->resizeColumnToContents(0);
    List->resizeColumnToContents(1);
}

void TVariablesWindow::CeRefresh(TCommandEnabler& enabler) {
    TLabel* label = ActiveLabel();
    std::vector<TRow> rows = RowsOf(label);
    if (label != Label || rows != Rows) {
        Fill(std::move(rows));
        Label = label;
    }
    enabler.Enable(label != nullptr);
}

void TVariablesWindow::CmShowSelected() {
    TLabel* label = ActiveLabel();
    if (!label || label != Label) return;
    for (TObject* object : label->GetSelection()) {
        if (!object->Var) continue;
        for (size_t i = 0; i < Rows.size(); ++i)
            if (Rows[i].Var == object->Var) {
                QTreeWidgetItem* item = List->topLevelItem(static_cast<int>(i));
                List->setCurrentItem(item);
                List->scrollToItem(item);
                return;
            }
    }
}

TVar* TVariablesWindow::GetSelectedVariable() const {
    const int index = List->indexOfTopLevelItem(List->currentItem());
    return index >= 0 && static_cast<size_t>(index) < Rows.size() ? Rows[static_cast<size_t>(index)].Var : nullptr;
}

bool TVariablesWindow::DispatchCommand(int id) {
    if (id != CmShowSelectedId) return false;
    CmShowSelected();
    return true;
}

bool TVariablesWindow::DispatchEnabler(TCommandEnabler& enabler) {
    if (enabler.GetId() != CmRefreshId) return false;
    CeRefresh(enabler);
    return true;
}
