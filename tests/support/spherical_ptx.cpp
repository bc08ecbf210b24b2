/*
 * Computes the cells of a made-up spherical scan and prints them as PTX text. text() walks the
 * cells and takes each coordinate from point(), which turns the ray of localDirection() into the
 * world. Nothing is random, so a test can call point() for the value that text() printed.
 */
#include "support/spherical_ptx.h"

#include <algorithm>
#include <cmath>
#include <sstream>

NaxVector SphericalPtx::localDirection(int row, int column) const {
    const double a = azimuth0 + azimuthStep * (column - 1);
    const double e = elevation0 + elevationStep * (row - 1);
    return NaxVector(std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e));
}

NaxVector SphericalPtx::point(int row, int column) const {
    // The range runs from 2 to 3 in quarters: cell (1, 1) gives 10 % 5 = 0 and range 2, cell (1,
    // 2) gives 13 % 5 = 3 and 2.75.
    const double range = 2 + 0.25 * ((7 * row + 3 * column) % 5);
    return scanner + axes.transformVector(localDirection(row, column) * range);
}

bool SphericalPtx::hasReturn(int column) const {
    return std::find(emptyColumns.begin(), emptyColumns.end(), column) == emptyColumns.end();
}

std::string SphericalPtx::text() const {
    std::ostringstream out;
    out.precision(17);
    out << columns << "\n" << rows << "\n";
    out << scanner.x << " " << scanner.y << " " << scanner.z << "\n";
    for (int k = 0; k < 3; ++k) {
        const NaxVector axis = axes.column(k);
        out << axis.x << " " << axis.y << " " << axis.z << "\n";
    }
    out << "1 0 0 0\n0 1 0 0\n0 0 1 0\n0 0 0 1\n";
    // Column after column, each from the first row to the last.
    for (int column = 1; column <= columns; ++column)
        for (int row = 1; row <= rows; ++row) {
            // An empty column still writes one line per row, so that the body keeps columns x rows
            // lines.
            if (!hasReturn(column)) {
                out << "0 0 0 0.5\n";
                continue;
            }
            const NaxVector p = point(row, column);
            out << p.x << " " << p.y << " " << p.z << " 0.5\n";
        }
    return out.str();
}
