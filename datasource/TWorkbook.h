#pragma once
// A workbook read from its file, read-only: its worksheets' names and, parsed once on
// first use, each worksheet's cells as text. The kind (binary .xls or Office Open XML
// .xlsx) comes from the file's first bytes, not from its name.
#include "datasource/TSheetCells.h"

#include <memory>
#include <string>
#include <vector>

class TWorkbook {
public:
    // Throws EDatabaseError with the reason when the file is no workbook that can be read.
    static std::unique_ptr<TWorkbook> Open(const std::string& nativePath);
    virtual ~TWorkbook();

    // Windows-1252, in the workbook's order; chart sheets are not worksheets.
    const std::vector<std::string>& SheetNames() const { return sheetNames_; }
    // Throws EDatabaseError with the reason when the sheet cannot be read. Its cells hold
    // their texts as the workbook does, in UTF-8.
    std::shared_ptr<const TSheetCells> Sheet(size_t index);

protected:
    virtual TSheetCells ReadSheet(size_t index) = 0;

    std::vector<std::string> sheetNames_;

private:
    std::vector<std::shared_ptr<const TSheetCells>> parsed_;
};
