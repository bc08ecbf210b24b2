/*
 * Prints a grid cell as text and passes it to and from binary streams as two ints, row first.
 */
#include "data/grid/nax_grid_point.h"

#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"

std::ostream& operator<<(std::ostream& out, const NaxGridPoint& p) {
    return out << '(' << p.row << "; " << p.col << ") ";
}

bool writeGridPoint(BinOutput& out, const NaxGridPoint& p) {
    const int values[2] = {p.row, p.col};
    out.writeInts(values, 2);
    return out.isGood();
}

bool readGridPoint(BinInput& in, NaxGridPoint& p) {
    int values[2];
    if (!in.readInts(values, 2)) return false;
    // Assigned only once both ints have arrived, so no half-read cell results.
    p = NaxGridPoint(static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1]));
    return true;
}
