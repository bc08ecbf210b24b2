#pragma once
// DistanceInfo: count, extremes, sum and sum of squares of measured values,
// enough for minimum, maximum, average and standard deviation, with a
// binary form and a text printout.
//
// Binary form (big-endian): the word 0x0B1C5100 (type 0xB1C51, version 0),
// the count as a 32-bit int, then maximum, minimum, sum and sum of squares
// as doubles: 40 bytes.

#include <iosfwd>

#include "runtime/idistribution_info.h"

class BinInput;
class BinOutput;
class DistanceSummary;

class IDistanceInfo : public virtual IDistributionInfo {
public:
    static constexpr const char kInterfaceName[] = "IDistanceInfo";

    // slot 0: adds another DistanceInfo's values (nothing for another class).
    virtual void merge(INaxUnknown* other) = 0;
    // slots 1 to 5.
    virtual int count() const = 0;
    virtual double minimum() const = 0;  // 0 when empty
    virtual double maximum() const = 0;  // 0 when empty
    // 0 when empty; sum / count, but 1e-40 when the sum is exactly 0.
    virtual double average() const = 0;
    // sqrt((sumSq - 2 a sum + a^2 n) / n) with a = average(); 0 when empty
    // or when rounding makes the variance negative.
    virtual double stdDev() const = 0;
    // slot 6: reads the binary form. False (nothing else read) when the
    // word's type is not 0xB1C51, false when a field falls short; the values
    // change only when all were read.
    virtual bool read(BinInput& in) = 0;
    // slot 7: writes the binary form; true when the stream took it all.
    virtual bool write(BinOutput& out) const = 0;
    // slots 8, 9: to and from a two-sided summary record.
    virtual bool exportSummary(DistanceSummary& record) const = 0;
    virtual bool importSummary(const DistanceSummary& record) = 0;
    // slot 10: copies another DistanceInfo; false for another class.
    virtual bool copyFrom(INaxUnknown* other) = 0;
    // slot 11: scales the values by f (the sum of squares by f^2); true.
    virtual bool scale(double f) = 0;
};

class DistanceInfo : public virtual IDistanceInfo {
public:
    static constexpr const char kClassName[] = "DistanceInfo";
    static constexpr int kBinaryType = 0xB1C51;
    static constexpr int kBinaryWord = kBinaryType << 8;  // version 0

    DistanceInfo() { reset(); }

    // Answers "DistanceInfo", "INaxUnknown", "IDistributionInfo", "IDistanceInfo".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void add(double value) override;
    void reset() override;

    void merge(INaxUnknown* other) override;
    int count() const override { return count_; }
    double minimum() const override { return count_ ? minimum_ : 0.0; }
    double maximum() const override { return count_ ? maximum_ : 0.0; }
    double average() const override;
    double stdDev() const override;
    bool read(BinInput& in) override;
    bool write(BinOutput& out) const override;
    // Half the count (rounded down) below zero, the rest above: low the
    // minimum when below 0, high the maximum when above 0, the side means
    // clamped to them, mean 0 (or the side mean when a side is empty) and
    // deviation the root mean square about it; both counts negated.
    bool exportSummary(DistanceSummary& record) const override;
    // The inverse of exportSummary. A record whose counts are not negative
    // (not made by an export) leaves this empty.
    bool importSummary(const DistanceSummary& record) override;
    bool copyFrom(INaxUnknown* other) override;
    bool scale(double f) override;

    double sum() const { return sum_; }
    double sumSq() const { return sumSq_; }

private:
    int count_ = 0;
    double maximum_ = 0.0;
    double minimum_ = 0.0;
    double sum_ = 0.0;
    double sumSq_ = 0.0;
};

// "Distance Info:", then " minimum: ", " average: ", " maximum: ",
// " std-dev: " and " samples: " lines, each ending with a line end.
std::ostream& operator<<(std::ostream& out, const IDistanceInfo& info);
