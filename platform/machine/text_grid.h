// The character grid of the screen in force: which character was last written to each cell since
// the last clear, and the text cursor. Pixels are the machine's business; this is what a `text`
// dump shows and what scrolls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pwisp {

class TextGrid {
public:
    TextGrid() = default;
    TextGrid(int rows, int columns) { reset(rows, columns); }

    void reset(int rows, int columns);
    void clear();

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // 1-based; 0 means nothing was written there since the last clear.
    std::uint8_t at(int row, int column) const;
    void put(int row, int column, std::uint8_t code);
    // Moves rows 2..lastRow up by one and empties lastRow (the scrolling window's bottom row).
    void scrollUp(int lastRow);

    // Each row as UTF-8, blank where nothing was written, code 18 as U+2195.
    std::vector<std::string> dumpRows() const;

private:
    int rows_ = 0;
    int columns_ = 0;
    std::vector<std::uint8_t> cells_;
};

} // namespace pwisp
