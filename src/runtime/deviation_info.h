#pragma once
// DeviationInfo: statistics of signed deviations, kept separately for the
// values above and below zero, stored as the chunk "basic-deviation-info"
// (its type comes from the chunk-type table): version 0, holding nine chunks
// of version 0, types 1 to 9, each with one value: count, positive count,
// negative count (32-bit ints), minimum, maximum, sum, positive sum,
// negative sum and sum of squares (doubles).

#include "runtime/idistribution_info.h"

class BinInput;
class BinOutput;

class IDeviationInfo : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IDeviationInfo";

    // slot 0: adds another DeviationInfo's values (nothing for another class).
    virtual void merge(INaxUnknown* other) = 0;
    // slots 1 to 9.
    virtual int count() const = 0;
    virtual int positiveCount() const = 0;
    virtual int negativeCount() const = 0;
    virtual double minimum() const = 0;  // DBL_MAX when empty
    virtual double maximum() const = 0;  // -DBL_MAX when empty
    virtual double average() const = 0;  // 0 when empty
    virtual double positiveAverage() const = 0;
    virtual double negativeAverage() const = 0;
    virtual double stdDev() const = 0;
    // slot 10: reads the chunk. False when the next chunk is not a
    // deviation chunk of version 0, or is broken; the values change only
    // when it was read whole (and are reset otherwise). Inner chunks of
    // unknown types are skipped.
    virtual bool read(BinInput& in) = 0;
    // slot 11: writes the chunk; true when the writer and the stream stayed good.
    virtual bool write(BinOutput& out) const = 0;
};

class DeviationInfo : public virtual IDistributionInfo, public virtual IDeviationInfo {
public:
    static constexpr const char kClassName[] = "DeviationInfo";
    // Values at or beyond this magnitude are not deviations and are ignored.
    static constexpr double kLimit = 1e12;

    DeviationInfo() { reset(); }

    // Answers "DeviationInfo", "INaxUnknown", "IDistributionInfo", "IDeviationInfo".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Ignores values outside (-1e12, 1e12) (and NaN); 0 counts only in count.
    void add(double value) override;
    void reset() override;

    void merge(INaxUnknown* other) override;
    int count() const override { return count_; }
    int positiveCount() const override { return positiveCount_; }
    int negativeCount() const override { return negativeCount_; }
    double minimum() const override { return minimum_; }
    double maximum() const override { return maximum_; }
    double average() const override;
    double positiveAverage() const override;
    double negativeAverage() const override;
    double stdDev() const override;
    bool read(BinInput& in) override;
    bool write(BinOutput& out) const override;

    double sum() const { return sum_; }
    double positiveSum() const { return positiveSum_; }
    double negativeSum() const { return negativeSum_; }
    double sumSq() const { return sumSq_; }

private:
    int count_ = 0;
    int positiveCount_ = 0;
    int negativeCount_ = 0;
    double maximum_ = 0.0;
    double minimum_ = 0.0;
    double sum_ = 0.0;
    double positiveSum_ = 0.0;
    double negativeSum_ = 0.0;
    double sumSq_ = 0.0;
};
