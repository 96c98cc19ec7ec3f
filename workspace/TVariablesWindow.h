#pragma once
// The frame's variables window: a tool window listing the variables of the active
// label (name, kind, current value). It follows the active view through the enabler of
// its refresh command, which the frame asks in its idle pass, and on its show command
// selects the variable that the label's selected object shows.
#include "services/TCommandTarget.h"

#include <QWidget>

#include <string>
#include <vector>

class QTreeWidget;
class TCommandEnabler;
class TControlBarFrame;
class TLabel;
class TVar;

class TVariablesWindow : public QWidget, public TCommandTarget {
public:
    static constexpr int CmRefreshId = 402, CmShowSelectedId = 403;
    // The caption and the column titles.
    static constexpr int CaptionText = 7960, NameText = 7961, KindText = 7962, ValueText = 7963;

    TVariablesWindow(TControlBarFrame* frame, QWidget* parent);

    // Fills the list again when the active label or its variables changed; enabled
    // while a label view is active.
    void CeRefresh(TCommandEnabler& enabler);
    // Selects the variable of the first selected object that shows one.
    void CmShowSelected();

    QTreeWidget& GetList() const { return *List; }
    // The variable of the list's current row, or null.
    TVar* GetSelectedVariable() const;

    bool DispatchCommand(int id) override;
    bool DispatchEnabler(TCommandEnabler& enabler) override;

private:
    struct TRow {
        TVar* Var;
        std::string Name;
        int Kind;
        std::string Value;
        bool operator==(const TRow&) const = default;
    };

    TLabel* ActiveLabel() const;
    static std::vector<TRow> RowsOf(TLabel* label);
    static std::string KindName(int kind);
    void Fill(std::vector<TRow> rows);

    TControlBarFrame* Frame;
    QTreeWidget* List;
    TLabel* Label = nullptr;
    std::vector<TRow> Rows;
};
