#pragma once
// The document of a stock (*.stk): one plain file holding the label body of a stock
// label. The whole file is read at open and written whole at commit; a save goes to
// a temporary file renamed over the old one, so a failed save loses nothing and
// leaves the document modified.
#include <string>

#include "documents/TCommonDocData.h"

class TStockDocument {
public:
    static constexpr unsigned ModeReadWrite = 0x1003;
    static constexpr unsigned ModeRead = 0x1001;
    // The stock file cannot be read or written; a new stock without a printer.
    static constexpr int MessageStockFile = 1017;
    static constexpr int MessageNoPrinter = 1261;

    TStockDocument();

    TCommonDocData& GetDocData() { return data_; }
    TLabel* GetLabel() const { return data_.GetLabel(); }
    void SetDocPath(const std::string& path);
    const std::string& GetDocPath() const { return path_; }
    void SetReadOnlyRequest(bool readOnly) { readOnlyRequest_ = readOnly; }
    unsigned GetOpenMode() const { return openMode_; }
    bool IsDirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

    // False (message 1261 shown) for a new stock while the printer reports that no
    // default printer exists.
    bool InitDoc();
    // Reads the stock; TXOwl 1017 when the file cannot be read, false after a reader
    // failure (its message shown).
    bool Open(int mode, const char* path);
    // Writes the stock; TXOwl 1017 when the file cannot be written, false after a
    // writer failure (its message shown).
    bool Commit(bool force);
    bool Revert(bool clear);

private:
    TCommonDocData data_;
    std::string path_;
    bool readOnlyRequest_ = false;
    bool dirty_ = false;
    unsigned openMode_ = ModeReadWrite;
};
