#pragma once
// An Office Open XML workbook (.xlsx), read with libzip and QXmlStreamReader: the
// workbook part and its relationships for the sheets' names and order, shared and
// inline strings, the cell types n, s, str, inlineStr, b, e and d, and the styles that
// tell date cells from numbers.
#include "datasource/TWorkbook.h"

#include <string>
#include <vector>

typedef struct zip zip_t;

class TXlsxWorkbook : public TWorkbook {
public:
    explicit TXlsxWorkbook(const std::string& nativePath);
    ~TXlsxWorkbook() override;

protected:
    TSheetCells ReadSheet(size_t index) override;

private:
    void ReadWorkbook(const std::string& part);
    void ReadSharedStrings(const std::string& part);
    void ReadStyles(const std::string& part);

    zip_t* zip_ = nullptr;
    bool date1904_ = false;
    std::vector<std::string> sheetParts_;
    std::vector<std::string> sharedStrings_;  // Windows-1252
    std::vector<bool> dateStyles_;            // by cell format index
};
