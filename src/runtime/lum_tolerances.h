#pragma once
// The module-wide tolerance block read by the geometry solvers: seven
// doubles, at positions 1 to 7:
//   1 linear tolerance                       1e-6
//   2 angular tolerance (radians)            0.0034906585 (0.2 degrees)
//   3 square of the linear tolerance         1e-12
//   4 sine of the angular tolerance          0.0034906514
//   5 the value read by the line solvers     1000.0
//   6 sixth value                            0.0001
//   7 seventh value (radians)                0.0087266463 (0.5 degrees)
// The setters of the linear and angular tolerance keep positions 3 and 4 in
// step; lumSetTolerances stores all seven as given. Not locked: the block
// is set up before the solvers run.

constexpr int kLumToleranceCount = 7;

// Position 1 := t, position 3 := t * t.
void lumSetLinearTolerance(double t);
// Position 2 := a, position 4 := sin(a).
void lumSetAngularTolerance(double a);
void lumSetFifthTolerance(double v);
void lumSetSixthTolerance(double v);
void lumSetSeventhTolerance(double v);

// Copies the seven values out (positions 1..7 into out[0..6]).
void lumGetTolerances(double out[kLumToleranceCount]);
// Copies the seven values in as given; nothing is recomputed.
void lumSetTolerances(const double in[kLumToleranceCount]);

// Single values for the solvers.
double lumLinearTolerance();
double lumAngularTolerance();
// Position 1..7; 0 for any other position.
double lumTolerance(int position);
