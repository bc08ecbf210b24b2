#pragma once
// Line geometry for surfaces swept by a rigid motion. All normal lines of a
// surface swept by a rotation, a helical (screw) motion or a translation
// belong to one linear line complex: the lines whose reciprocal product
// with a fixed six-vector is zero. Three small polymorphic value classes
// (no reference count, no interface; copied by value) carry that geometry:
// - LinearComplex: a direction part d and a moment part m. A line through
//   p with direction u is stored as d = u, m = p x u; a complex (k, k')
//   contains the line (d, m) when k . m + k' . d = 0.
// - AffineHelical: the same six-vector read as a helical motion; its
//   converting constructor scales d to unit length, so d is the unit axis
//   direction, d . m the pitch, m - (d . m) d the moment of the axis line
//   and d x m the axis point nearest the origin.
// - AffineLine: a line with unit direction d and moment m = p x d.
// The fitting system orders the six components moment first
// (`component`): 0..2 the moment part, 3..5 the direction part.
//
// Virtual operations in slot order: 0 the destructor, 1 LinearComplex
// assignment, 2 isNonZero, 3 hasAxis, 4 hasZeroPitch, 5 isRotation,
// 6 isTranslation; AffineHelical adds 7 its assignment, 8 axisMoment,
// 9 axisPoint, 10 pitch; AffineLine overrides 8 and 10 and adds 11 its
// assignment.

#include "geometry/nax_vector.h"

class LinearComplex {
public:
    // 2^-104: the smallest squared length counted as a direction.
    static constexpr double kDirectionFloor = 4.930380657631324e-32;
    // 2^-52.
    static constexpr double kEpsilon = 2.220446049250313e-16;

    LinearComplex() = default;
    LinearComplex(const NaxVector& direction, const NaxVector& moment)
        : d_(direction), m_(moment) {}
    // A null pointer gives a zero part.
    LinearComplex(const NaxVector* direction, const NaxVector* moment);
    LinearComplex(const LinearComplex& other) = default;
    virtual ~LinearComplex() = default;  // slot 0
    // slot 1: copies the six doubles unless self.
    virtual LinearComplex& operator=(const LinearComplex& other);
    // slot 2: |d|^2 + |m|^2 > eps^2.
    virtual bool isNonZero(double eps) const;
    // slot 3: !isTranslation(ratio), through the table.
    virtual bool hasAxis(double ratio) const;
    // slot 4: |d . m| < eps max(|d|^2, 2^-104): the pitch (d . m) / |d|^2
    // below eps in magnitude.
    virtual bool hasZeroPitch(double eps) const;
    // slot 5: hasZeroPitch(eps), through the table.
    virtual bool isRotation(double eps) const;
    // slot 6: |m|^2 >= ratio^2 |d|^2: the direction part below 1/ratio of
    // the moment part (the zero six-vector included); the moment part is
    // then the translation direction.
    virtual bool isTranslation(double ratio) const;

    const NaxVector& direction() const { return d_; }
    const NaxVector& momentPart() const { return m_; }
    NaxVector& direction() { return d_; }
    NaxVector& momentPart() { return m_; }
    // Coordinate i in system order: i > 2 gives d[i - 3], otherwise m[i].
    double component(int i) const { return i > 2 ? d_[i - 3] : m_[i]; }
    double* componentAddress(int i) { return i > 2 ? &d_[i - 3] : &m_[i]; }
    // The address of the moment part.
    NaxVector* moment() { return &m_; }

    double normSquared() const { return d_.lengthSquared() + m_.lengthSquared(); }
    // |d|^2 > 2^-104.
    bool hasDirection() const { return d_.lengthSquared() > kDirectionFloor; }
    // m / |m|, or zero when |m| <= 2^-52.
    NaxVector unitMoment() const;
    // d . other.m + m . other.d: zero when two lines meet or are parallel,
    // and when a line belongs to a complex.
    double reciprocalProduct(const LinearComplex& other) const;
    // The ratio every caller passes to isTranslation: 1000.
    static double translationRatio() { return 1000.0; }

protected:
    NaxVector d_;
    NaxVector m_;
};

class AffineHelical : public LinearComplex {
public:
    AffineHelical() = default;
    // The six doubles copied unchanged.
    AffineHelical(const AffineHelical& other) = default;
    // K scaled by 1 / |K.d| when |K.d| >= 2^-52; otherwise zero.
    explicit AffineHelical(const LinearComplex& k);
    // slot 7: copies unless self.
    virtual AffineHelical& operator=(const AffineHelical& other);
    // slot 8: m - (d . m) d.
    virtual NaxVector axisMoment() const;
    // slot 9: d x m.
    virtual NaxVector axisPoint() const;
    // slot 10: d . m.
    virtual double pitch() const;

    // A distance-like measure between this axis and a line. power >= 1:
    // |reciprocal product|. Otherwise (power clamped to at least 0), with
    // s2 = |d x line.d|^2: for parallel directions (s2 below |line.d| |d|
    // 2^-52) the distance of the two axis points times s2^power (just the
    // distance for power 0); else |reciprocal product| / s2^(1 - power).
    // For unit directions and power 0.5: the distance of two skew lines.
    double lineDistance(const AffineHelical& line, double power) const;
    // The sine of the angle between this direction and the line's, signed
    // by (d x line.d) . reference, or by its z without a reference; 0 when
    // |d|^2 |line.d|^2 <= 2^-52.
    double signedSine(const AffineHelical& line, const NaxVector* reference = nullptr) const;
};

class AffineLine : public AffineHelical {
public:
    AffineLine() = default;
    AffineLine(const AffineLine& other) = default;
    // The line through `point` with the direction normalised; zero when
    // |direction| <= 2^-52.
    AffineLine(const double* direction, const NaxVector& point);
    AffineLine(const NaxVector& direction, const NaxVector& point);
    // Null pointers read as the zero vector.
    AffineLine(const NaxVector* direction, const NaxVector* point);
    // The axis of a motion: the normalised copy of h, its pitch removed.
    explicit AffineLine(const AffineHelical& h);
    // The normalised copy of k, taken as the line without removing the pitch.
    explicit AffineLine(const LinearComplex& k);
    // slot 11: copies unless self.
    virtual AffineLine& operator=(const AffineLine& other);
    // slot 8: m unchanged.
    NaxVector axisMoment() const override { return m_; }
    // slot 10: 0.
    double pitch() const override { return 0.0; }
};
