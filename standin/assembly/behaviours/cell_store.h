// A worksheet's cells as the workbook's file keeps them (the store itself
// is cells.cpp's): each cell that holds a value or a formula, in row and
// column order, and a sheet's store filled again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assembly/classes/classes.h"

namespace standin {

// The sheet's rows and columns: every cell lies inside them.
constexpr int64_t kSheetRows = 1048576, kSheetColumns = 16384;
inline bool in_sheet(int64_t row, int64_t column) {
    return row >= 0 && row < kSheetRows && column >= 0 && column < kSheetColumns;
}

struct CellValue {
    int64_t row, column;
    Arg value;
    Arg formula;  // its text; null: none
};

// The cells of the sheet's store that hold a value or a formula (none when
// the sheet's cells were never asked for).
std::vector<CellValue> sheet_cells(const std::shared_ptr<Object>& sheet);
// Whether the sheet's store has a cell at the place.
bool sheet_has_cell(const std::shared_ptr<Object>& sheet, int64_t row, int64_t column);
// The value of one cell of the sheet's store (null when it holds none).
Arg sheet_cell_value(const std::shared_ptr<Object>& sheet, int64_t row, int64_t column);
// Gives the sheet a store holding the values and formulas, each in its cell.
void put_sheet_cells(const std::shared_ptr<Object>& sheet, const std::vector<CellValue>& cells);
// Gives the sheet's cell the formula, its value left as it is.
void put_sheet_formula(const std::shared_ptr<Object>& sheet, int64_t row, int64_t column, const Arg& formula);
// The A1 name of a cell ("C2" for row 1, column 2).
std::string cell_name(int64_t row, int64_t column);

}  // namespace standin
