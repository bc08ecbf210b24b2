#pragma once
// NaxGridPoint: the grid cell (row, column) in which one point of an ordered
// scan was measured, 1-based, 16 bits each. A default cell is (32767, 32767),
// the value for "no cell"; storage that was never written reads as (0, 0).
// Cells are ordered by row, then by column.
//
// Binary form of one cell: row, then column, each a big-endian signed 32-bit
// integer (sign-extended when written, cut to 16 bits when read).

#include <cstdint>
#include <iosfwd>

class BinInput;
class BinOutput;
class ProgressCallbackBase;

class NaxGridPoint {
public:
    static constexpr int16_t kNone = 32767;

    int16_t row = kNone;
    int16_t col = kNone;

    constexpr NaxGridPoint() = default;
    constexpr NaxGridPoint(int r, int c)
        : row(static_cast<int16_t>(r)), col(static_cast<int16_t>(c)) {}

    bool operator==(const NaxGridPoint& o) const { return row == o.row && col == o.col; }
    bool operator!=(const NaxGridPoint& o) const { return !(*this == o); }
    bool operator<(const NaxGridPoint& o) const {
        return row < o.row || (row == o.row && col < o.col);
    }

    // The cell packed into one word (row in the high half): the form the
    // grid array keeps in its paged storage, where zero is the cell (0, 0).
    constexpr uint32_t packed() const {
        return static_cast<uint32_t>(static_cast<uint16_t>(row)) << 16 | static_cast<uint16_t>(col);
    }
    static constexpr NaxGridPoint unpack(uint32_t word) {
        return NaxGridPoint(static_cast<int16_t>(word >> 16), static_cast<int16_t>(word & 0xFFFFu));
    }
};

static_assert(sizeof(NaxGridPoint) == 4, "a grid cell is 4 bytes");

// "(row; col) ".
std::ostream& operator<<(std::ostream& out, const NaxGridPoint& p);

// One cell in its binary form; the stream's isGood.
bool writeGridPoint(BinOutput& out, const NaxGridPoint& p);
// One cell; false (p unchanged) on a short read.
bool readGridPoint(BinInput& in, NaxGridPoint& p);
