// Printouts of Matrix to the standard output (debug listings of fits and
// factorisations).

#include <cstdio>

#include "geometry/matrix.h"

namespace {

void printRows(const Matrix& a, const char* title, int group, bool adaptive) {
    std::printf("%s\n", title);
    for (int i = 0; i < a.m(); ++i) {
        for (int j = 0; j < a.n(); ++j) {
            const double x = a[i][j];
            const double square = x * x;
            if (adaptive) {
                if (square > 0.01 && square < 1e8)
                    std::printf(" %10.4f", x);
                else
                    std::printf(" %10.3g", x);
            } else if (square < 1e-12) {
                std::printf("      .0   ");
            } else {
                std::printf(" %10.4f", x);
            }
            if (group > 0 && (j + 1) % group == 0) std::printf(" ");
        }
        std::printf("\n");
        if (group > 0 && (i + 1) % group == 0) std::printf("\n");
    }
    std::printf("\n");
}

}  // namespace

void Matrix::print(const char* title, int group) const {
    printRows(*this, title, group, false);
}

void Matrix::printAdaptive(const char* title, int group) const {
    printRows(*this, title, group, true);
}

// A packed factor (L strictly below the diagonal, U on and above it) as a
// staircase of n + 2 lines: line i holds row i-2 of L up to its diagonal
// (the given unit diagonal, or the stored one when `diagonal` is 0), then
// row i of U from its diagonal on.
void Matrix::printFactor(const char* title, double diagonal) const {
    std::printf("%s\n", title);
    const int n = m_;
    for (int i = 0; i <= n + 1; ++i) {
        for (int j = 0; j <= i - 3; ++j)
            std::printf("% 10.4f ", rows_[i - 2][j]);
        if (i > 1) std::printf("% 10.4f ", diagonal != 0.0 ? diagonal : rows_[i - 2][i - 2]);
        if (i > 0) std::printf("           ");
        for (int j = i; j < n; ++j)
            std::printf("% 10.4f ", rows_[i][j]);
        std::printf("\n");
    }
    std::printf("\n");
}
