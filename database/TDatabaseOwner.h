#pragma once
// The label that owns a database connection, as the connection sees it: the file
// version being read or written, the document whose folder is searched for moved
// tables, and the window that parents the connection's questions.
#include <string>

class QWidget;

class TDatabaseOwner {
public:
    virtual ~TDatabaseOwner() = default;

    // The label file version being read or written (29 for a new label).
    virtual int GetVersion() const = 0;
    // The label's document file; empty without one.
    virtual const std::string& GetDocumentPath() const {
        static const std::string none;
        return none;
    }
    // The parent of the connection's prompts and questions; null: none.
    virtual QWidget* GetParentWidget() const { return nullptr; }
};
