/*
 * Keeps running statistics of measured values in five numbers, without storing the values. add and
 * merge feed these numbers, and average and stdDev derive their results from them on demand. merge
 * and copyFrom first ask the other object for its DistanceInfo by name, because they read its
 * fields directly. The binary form carries the five numbers as they are, whereas a summary record
 * splits them over two sides of zero.
 */
#include "runtime/distance_info.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_magic.h"
#include "data/io/bin_output.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "runtime/distance_summary.h"

// The casts matter because the answer travels through an untyped pointer: the virtual bases may
// lie at other addresses than the object itself.
bool DistanceInfo::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IDistributionInfo*>(this),
                              IDistributionInfo::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IDistanceInfo*>(this),
                              IDistanceInfo::kInterfaceName);
}

void DistanceInfo::add(double value) {
    if (count_ == 0 || value < minimum_) minimum_ = value;
    // The first value gets in here through the -DBL_MAX that reset leaves, without a test of the
    // count.
    if (value > maximum_) maximum_ = value;
    ++count_;
    sum_ += value;
    sumSq_ += value * value;
}

void DistanceInfo::reset() {
    count_ = 0;
    maximum_ = -DBL_MAX;
    minimum_ = DBL_MAX;
    sum_ = 0.0;
    sumSq_ = 0.0;
}

namespace {

// Goes through queryInterface because a static_cast cannot lead down from a virtual base. found
// starts null, so an object that leaves it untouched yields null, as a null object does.
DistanceInfo* asDistanceInfo(INaxUnknown* object) {
    if (!object) return nullptr;
    void* found = nullptr;
    object->queryInterface(DistanceInfo::kClassName, &found, false);
    return static_cast<DistanceInfo*>(found);
}

}  // namespace

void DistanceInfo::merge(INaxUnknown* other) {
    const DistanceInfo* o = asDistanceInfo(other);
    if (!o) return;
    // Taken first: `other` may be this object.
    const int count = o->count_;
    const double minimum = o->minimum_, maximum = o->maximum_, sum = o->sum_, sumSq = o->sumSq_;
    // An empty object takes over the other's extremes outright; otherwise an empty other leaves
    // them alone.
    if (count_ == 0 || (count > 0 && minimum < minimum_)) minimum_ = minimum;
    if (count_ == 0 || (count > 0 && maximum > maximum_)) maximum_ = maximum;
    count_ += count;
    sum_ += sum;
    sumSq_ += sumSq;
}

double DistanceInfo::average() const {
    if (count_ == 0) return 0.0;
    if (sum_ == 0.0) return 1e-40;
    return sum_ / count_;
}

// Divides by n, not n - 1. For the values 1 and 3: sum 4, sumSq 10, a = 2, so v = (10 - 16 + 8) /
// 2 = 1 and the result is 1.
double DistanceInfo::stdDev() const {
    if (count_ == 0) return 0.0;
    const double n = count_;
    const double a = average();
    const double v = (sumSq_ - 2.0 * a * sum_ + a * a * n) / n;
    return v < 0.0 ? 0.0 : std::sqrt(v);
}

bool DistanceInfo::read(BinInput& in) {
    BinMagic magic(kBinaryWord);
    if (!magic.read(in)) return false;
    // Everything is read into locals first, so a short stream leaves the fields untouched.
    int count = 0;
    double values[4] = {0, 0, 0, 0};
    if (!in.readInts(&count, 1) || !in.readDoubles(values, 4)) return false;
    count_ = count;
    maximum_ = values[0];
    minimum_ = values[1];
    sum_ = values[2];
    sumSq_ = values[3];
    return in.isGood();
}

bool DistanceInfo::write(BinOutput& out) const {
    const BinMagic magic(kBinaryWord);
    // The order must match the indices used in read: maximum before minimum.
    const double values[4] = {maximum_, minimum_, sum_, sumSq_};
    const bool ok = magic.write(out) && out.writeInts(&count_, 1) && out.writeDoubles(values, 4);
    return ok && out.isGood();
}

// For the values -1 and 3: one count per side, low -1, high 3, a = 1, lowMean -1, highMean 1, mean
// 0 and deviation sqrt(10 / 2), about 2.236. Both counts leave as -1.
bool DistanceInfo::exportSummary(DistanceSummary& record) const {
    record.reset();
    record.lowCount = count_ / 2;
    record.highCount = count_ - record.lowCount;
    if (minimum_ < 0.0) record.low = minimum_;
    if (maximum_ > 0.0) record.high = maximum_;
    // Not average(), which would answer 1e-40 for a sum of 0.
    const double a = count_ ? sum_ / count_ : 0.0;
    record.lowMean = std::max(record.low, -a);
    record.highMean = std::min(record.high, a);
    record.mean = 0.0;
    if (record.lowCount == 0)
        record.mean = record.lowMean;
    else if (record.highCount == 0)
        record.mean = record.highMean;
    if (count_ > 0)
        record.deviation = std::sqrt(std::fabs(sumSq_ / count_ - record.mean * record.mean));
    record.lowCount = -record.lowCount;
    record.highCount = -record.highCount;
    return true;
}

bool DistanceInfo::importSummary(const DistanceSummary& record) {
    reset();
    // Widened before adding, so that two large counts cannot overflow an int. Counts of -1 and -1
    // give n = 2.
    const long long n = -(static_cast<long long>(record.lowCount) + record.highCount);
    if (n < 0 || n > INT32_MAX) {
        count_ = 0;
        return true;
    }
    count_ = static_cast<int>(n);
    maximum_ = record.high;
    minimum_ = record.low;
    sum_ =
        std::fabs(record.lowCount * record.highMean) + std::fabs(record.highCount * record.lowMean);
    // Reverses the root mean square: a deviation of sqrt(5) with mean 0 and n = 2 gives back 10.
    sumSq_ = (record.deviation * record.deviation + record.mean * record.mean) * double(n);
    return true;
}

bool DistanceInfo::copyFrom(INaxUnknown* other) {
    const DistanceInfo* o = asDistanceInfo(other);
    if (!o) return false;
    count_ = o->count_;
    maximum_ = o->maximum_;
    minimum_ = o->minimum_;
    sum_ = o->sum_;
    sumSq_ = o->sumSq_;
    return true;
}

// The values 1 and 3 scaled by 2 give sum 8 and sumSq 40, hence a standard deviation of 2 instead
// of 1.
bool DistanceInfo::scale(double f) {
    maximum_ *= f;
    minimum_ *= f;
    sum_ *= f;
    sumSq_ *= f * f;
    return true;
}

std::ostream& operator<<(std::ostream& out, const IDistanceInfo& info) {
    out << "Distance Info:" << '\n';
    out << " minimum: " << info.minimum() << '\n';
    out << " average: " << info.average() << '\n';
    out << " maximum: " << info.maximum() << '\n';
    out << " std-dev: " << info.stdDev() << '\n';
    out << " samples: " << info.count() << '\n';
    return out;
}
