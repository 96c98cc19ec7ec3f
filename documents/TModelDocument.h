#pragma once
// A label or stock document (vordDocument, TStockDocument) as the document manager
// keeps it: the manager's document object forwards the file operations to the label
// document and keeps what the manager and the views need beside them (template,
// title, views). A label document made by the text-form template reads and writes
// the text form.
#include "TDocTemplate.h"
#include "TDocument.h"
#include "vordDocManager.h"
#include "app/messages.h"
#include "label/TLabel.h"
#include "platform/TXOwl.h"

#include <string>
#include <utility>

template <class D>
class TModelDocument : public TDocument {
public:
    D& GetModel() { return Model; }

    bool InitDoc() override {
        if constexpr (requires(D& d) { d.SetTextForm(true); }) {
            if (GetTemplate() && GetTemplate()->GetId() == vordDocManager::TextLabelTemplateId) Model.SetTextForm(true);
        }
        Model.SetReadOnlyRequest(GetDocManager() && GetDocManager()->IsReadOnlyRequested());
        const bool ready = Model.InitDoc();
        SetOpenMode(int(Model.GetOpenMode()));
        return ready;
    }
    bool Open(int mode, const std::string& path) override {
        return Guarded([&] { return Model.Open(mode, path.empty() ? nullptr : path.c_str()); });
    }
    bool Commit(bool force) override {
        const bool written = Guarded([&] { return Model.Commit(force); });
        if (written) NotifyCommitted();
        return written;
    }
    bool Revert(bool clear) override { return Model.Revert(clear); }
    void SetDocPath(const std::string& path) override {
        TDocument::SetDocPath(path);
        Model.SetDocPath(path);
    }
    bool IsDirty() const override { return Model.IsDirty(); }
    void SetDirty(bool dirty) override { Model.SetDirty(dirty); }
    TCommonDocData* GetDocData() override { return &Model.GetDocData(); }
    void SetTextForm(bool textForm) override {
        if constexpr (requires(D& d) { d.SetTextForm(textForm); }) Model.SetTextForm(textForm);
    }

private:
    // A file that cannot be read or written is reported by its message; the operation fails.
    template <class F>
    bool Guarded(F operation) {
        try {
            return operation();
        } catch (const TXOwl& failure) {
            ShowMessageById(GetMainWindow(), failure.TextId());
            return false;
        }
    }

    D Model;
};
