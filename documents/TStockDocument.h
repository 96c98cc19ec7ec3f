#pragma once
// The document of a stock (*.stk): one plain file holding the label body of a stock
// label. The whole file is read at open and written whole at commit; a save goes to
// a temporary file renamed over the old one, so a failed save loses nothing and
// leaves the document modified.
#include <string>

#include "documents/TCommonDocData.h"
#include "documents/TDocument.h"

class TStockDocument : public TDocument {
public:
    static constexpr int ModeReadWrite = ofTransacted | ofReadWrite;
    static constexpr int ModeRead = ofTransacted | ofRead;
    // The stock file cannot be read or written; a new stock without a printer.
    static constexpr int MessageStockFile = 1017;
    static constexpr int MessageNoPrinter = 1261;

    TStockDocument();

    TCommonDocData* GetDocData() override { return &data_; }
    TLabel* GetLabel() const { return data_.GetLabel(); }
    // The path and title; the label learns the path too.
    void SetDocPath(const std::string& path) override;

    // False (message 1261 shown) for a new stock while the printer reports that no
    // default printer exists.
    bool InitDoc() override;
    // Reads the stock; TXOwl 1017 when the file cannot be read, false after a reader
    // failure (its message shown).
    bool Open(int mode, const std::string& path = {}) override;
    // Writes the stock; TXOwl 1017 when the file cannot be written, false after a
    // writer failure (its message shown).
    bool Commit(bool force) override;
    bool Revert(bool clear) override;

private:
    TCommonDocData data_;
};
