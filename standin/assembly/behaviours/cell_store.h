// A worksheet's cells as the workbook's file keeps them (the store itself
// is cells.cpp's): each cell that holds a value, in row and column
// order, and a sheet's store filled again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assembly/classes/classes.h"

namespace standin {

struct CellValue {
    int64_t row, column;
    Arg value;
};

// The cells of the sheet's store that hold a value (none when the sheet's
// cells were never asked for).
std::vector<CellValue> sheet_cells(const std::shared_ptr<Object>& sheet);
// The value of one cell of the sheet's store (null when it holds none).
Arg sheet_cell_value(const std::shared_ptr<Object>& sheet, int64_t row, int64_t column);
// Gives the sheet a store holding the values, each in its cell.
void put_sheet_cells(const std::shared_ptr<Object>& sheet, const std::vector<CellValue>& cells);
// The A1 name of a cell ("C2" for row 1, column 2).
std::string cell_name(int64_t row, int64_t column);

}  // namespace standin
