#pragma once
// ToleranceMap: the value range of a colour scale for signed deviations,
// four doubles in this order: the outer limits of the scale (min, max) and
// the inner band about zero that counts as within tolerance (minZero,
// maxZero). A distance command builds (-h, -0, 0, h) and hands it to the
// host's spectrum service, so the four doubles and their order are fixed.
// Valid when min <= minZero <= maxZero <= max; the default (1, 1, -1, -1)
// is not valid and marks a map that has not been set.
//
// Binary form (big-endian, 36 bytes): the int tag 0x00A89100 (type 0xA891,
// version 0 in the low byte), then min, minZero, maxZero and max as
// doubles.

class BinInput;
class BinOutput;

class ToleranceMap {
public:
    static constexpr int kTag = 0x00A89100;

    // (1, 1, -1, -1).
    ToleranceMap() = default;
    // Stored without checks.
    ToleranceMap(double min, double minZero, double maxZero, double max)
        : min_(min), minZero_(minZero), maxZero_(maxZero), max_(max) {}
    ToleranceMap(const ToleranceMap&) = default;
    ToleranceMap& operator=(const ToleranceMap&) = default;
    ~ToleranceMap() = default;

    // Exact comparison of the four doubles.
    bool operator==(const ToleranceMap& o) const;
    bool operator!=(const ToleranceMap& o) const { return !(*this == o); }

    // Stores the four values. With check, each order that fails is reported
    // through naxAssert (source "tolerancemap": "min <= minZero" line 66,
    // "minZero <= maxZero" line 67, "maxZero <= max" line 68) and the values
    // are stored all the same.
    void set(double min, double minZero, double maxZero, double max, bool check);
    void get(double& min, double& minZero, double& maxZero, double& max) const;

    double min() const { return min_; }
    double* minZero() { return &minZero_; }
    const double* minZero() const { return &minZero_; }
    double* maxZero() { return &maxZero_; }
    const double* maxZero() const { return &maxZero_; }
    double* max() { return &max_; }
    const double* max() const { return &max_; }

    // minZero >= min, minZero <= maxZero and maxZero <= max.
    bool isValid() const;

    // The tag and the four doubles; true when every write was taken and the
    // stream is still good.
    bool write(BinOutput& out) const;
    // False, reading nothing more, for a negative tag, another type or a
    // version above 0; false on a short read. The map changes only when all
    // four values were read.
    bool read(BinInput& in);

private:
    double min_ = 1.0;
    double minZero_ = 1.0;
    double maxZero_ = -1.0;
    double max_ = -1.0;
};
