#pragma once
// The cells of one worksheet as text (UTF-8, as the workbook holds it), parsed once: a
// compact store of the non-empty cells sorted by position, with the used range (the
// bounding box of those cells).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TSheetCells {
public:
    // Row and column count from 1; an empty text is no cell.
    void Add(uint32_t row, uint32_t column, std::string_view text);
    // Sorts the cells; of two at one position the later one stays.
    void Finish();

    // The used range; no rows and columns for a sheet without cells.
    uint32_t FirstRow() const { return firstRow_; }
    uint32_t FirstColumn() const { return firstColumn_; }
    uint32_t Rows() const { return rows_; }
    uint32_t Columns() const { return columns_; }
    // The text of the used range's cell at `row` and `column` (from 1); empty when it is empty.
    std::string_view Text(uint32_t row, uint32_t column) const;

private:
    struct Cell {
        uint32_t Row;
        uint32_t Column;
        uint32_t Offset;
        uint32_t Length;
    };

    std::vector<Cell> cells_;
    std::string text_;
    uint32_t firstRow_ = 0;
    uint32_t firstColumn_ = 0;
    uint32_t rows_ = 0;
    uint32_t columns_ = 0;
};
