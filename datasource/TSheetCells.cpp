/*
 * Stores a sheet's cells as positions that point into one shared text, and finds them by binary
 * search. The calls must come in order: Add for each cell, then Finish once, which sorts, drops
 * duplicates and measures the used range, and only then Text.
 */
#include "TSheetCells.h"

#include "EDatabaseError.h"

#include <algorithm>
#include <limits>

namespace {

bool before(uint32_t rowA, uint32_t columnA, uint32_t rowB, uint32_t columnB) {
    return rowA != rowB ? rowA < rowB : columnA < columnB;
}

}  // namespace

void TSheetCells::Add(uint32_t row, uint32_t column, std::string_view text) {
    if (text.empty()) return;
    // Offsets and lengths are kept in 32 bits, so the joined text may not outgrow them.
    if (text_.size() + text.size() > std::numeric_limits<uint32_t>::max())
        DatabaseError("The sheet holds more text than can be read.");
    // Recorded before the append, while the size of text_ is still the offset where this text will
    // start.
    cells_.push_back({row, column, static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(text.size())});
    text_.append(text);
}

void TSheetCells::Finish() {
    // The sort must be stable: cells at one position keep the order they were added in, which lets
    // the loop below keep the last.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Cell& a, const Cell& b) { return before(a.Row, a.Column, b.Row, b.Column); });
    // Of cells at one position the last added is the one kept.
    std::vector<Cell> unique;
    unique.reserve(cells_.size());
    for (const Cell& cell : cells_) {
        if (!unique.empty() && unique.back().Row == cell.Row && unique.back().Column == cell.Column)
            unique.back() = cell;
        else
            unique.push_back(cell);
    }
    cells_ = std::move(unique);
    cells_.shrink_to_fit();
    if (cells_.empty()) return;
    uint32_t lastRow = 0;
    uint32_t lastColumn = 0;
    // After the sort the first cell has the lowest row, but the lowest column can be in any row
    // and needs the scan.
    firstRow_ = cells_.front().Row;
    firstColumn_ = std::numeric_limits<uint32_t>::max();
    for (const Cell& cell : cells_) {
        firstColumn_ = std::min(firstColumn_, cell.Column);
        lastColumn = std::max(lastColumn, cell.Column);
        lastRow = std::max(lastRow, cell.Row);
    }
    // Cells in rows 3 to 7 give 7 - 3 + 1 = 5 rows; Text then maps row 1 back to sheet row 3.
    rows_ = lastRow - firstRow_ + 1;
    columns_ = lastColumn - firstColumn_ + 1;
}

std::string_view TSheetCells::Text(uint32_t row, uint32_t column) const {
    if (row < 1 || column < 1 || row > rows_ || column > columns_) return {};
    const uint32_t r = firstRow_ + row - 1;
    const uint32_t c = firstColumn_ + column - 1;
    const auto found = std::lower_bound(cells_.begin(), cells_.end(), std::make_pair(r, c),
                                        [](const Cell& cell, const std::pair<uint32_t, uint32_t>& at) {
                                            return before(cell.Row, cell.Column, at.first, at.second);
                                        });
    if (found == cells_.end() || found->Row != r || found->Column != c) return {};
    return std::string_view(text_).substr(found->Offset, found->Length);
}
