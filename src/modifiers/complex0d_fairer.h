#pragma once
// Complex0D_Fairer: smooths (fairs) a host point set by moving each working
// point part of the way towards the mean of its nearest neighbours, the
// neighbour positions read from a separate reference array, so that one
// pass reads unchanged positions while it writes new ones; each move is
// limited to a largest distance. Built directly over a writable point set;
// not registered. Single-threaded.
//
// A pass: neighbourhoods of about 15 points (the radius of scale 2 of the
// counts 5, 10, 15, 20); a point whose neighbourhood holds fewer than 5
// entries stays; otherwise the neighbourhood is cut to its 10 nearest
// entries (with the set's normals given, entries whose normal points
// against the point's are dropped first), mean := the mean of their
// reference positions (the point's own included), and the point x moves to
// y = (1 - a) x + a mean, or to x + b (y - x) / |y - x| when y is farther
// than b.

#include "modifiers/complex0d_modifier.h"

class Complex0D_Fairer : public Complex0D_Modifier {
public:
    // Entries a neighbourhood must hold for its point to move, and the
    // entries the mean is taken over.
    static constexpr int kFewestEntries = 5;
    static constexpr int kNearest = 10;

    // Bound to the point set for reading and writing; `reference` (kept,
    // not owned) holds a position for every point of the set.
    Complex0D_Fairer(IComplex0D* input, RealPArray* reference);
    ~Complex0D_Fairer() override;

    // One pass with weight a and largest move b. Answers 1 after a
    // completed pass, -1 when the host gives no point neighbourhood
    // (nothing moved).
    int fair(double a, double b);

private:
    RealPArray* reference_;  // not owned
};
