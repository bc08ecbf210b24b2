#pragma once
// Matrix3: nine doubles in row order, element (r, c) at position 3 r + c.
// As a scatter matrix it is symmetric; as a frame its three rows are unit
// axes (row 0 the first axis) and it maps a world direction d to frame
// coordinates R d.

struct Matrix3 {
    double a[9];

    double& operator()(int r, int c) { return a[3 * r + c]; }
    double operator()(int r, int c) const { return a[3 * r + c]; }
    double* row(int r) { return a + 3 * r; }
    const double* row(int r) const { return a + 3 * r; }
};
