#pragma once
// A binary workbook (.xls), read with libfreexl. Boolean and error cells, which libfreexl
// reads as numbers, are told apart by one pass over the sheet's own records.
#include "datasource/TWorkbook.h"

#include <cstdint>
#include <string>
#include <vector>

class TXlsWorkbook : public TWorkbook {
public:
    explicit TXlsWorkbook(const std::string& nativePath);
    ~TXlsWorkbook() override;

protected:
    TSheetCells ReadSheet(size_t index) override;

private:
    // Boolean and error cells of the sheet whose records begin at `offset` of the stream.
    void ReadBooleansAndErrors(uint32_t offset, TSheetCells& cells) const;

    const void* handle_ = nullptr;
    bool date1904_ = false;
    std::string stream_;                 // the workbook stream
    std::vector<uint32_t> sheetOffsets_;  // where each worksheet's records begin; none when unknown
};
