#pragma once
// Working vectors and matrices of the numerical routines, on the stack for
// the small problems they serve (a vector of up to 32 elements, a matrix of
// up to 256 elements and 16 rows) and on the small-block pool beyond. Their
// elements start uninitialised.

#include "geometry/matrix.h"
#include "geometry/scratch_array.h"
#include "geometry/vector.h"

class ScratchVector {
public:
    explicit ScratchVector(int dim) : data_(dim), vector_(dim, data_.data()) {}
    Vector& vector() { return vector_; }

private:
    ScratchDoubles data_;
    Vector vector_;
};

class ScratchMatrix {
public:
    ScratchMatrix(int m, int n)
        : data_(m * n), rows_(m), matrix_(m, n, data_.data(), rows_.data()) {}
    Matrix& matrix() { return matrix_; }

private:
    ScratchArray<double, 256> data_;
    ScratchArray<double*, 16> rows_;
    Matrix matrix_;
};
