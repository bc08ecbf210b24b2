/*
 * Gathers running statistics of signed values and stores them as a nested chunk. add and merge
 * update counts, sums, extremes and the sum of squares; the averages and the standard deviation
 * are computed from those on request, so the values themselves are not kept. read fills a scratch
 * object and copies it over only once the chunk proved good, while write emits the same fields
 * under the types read switches on.
 */
#include "runtime/deviation_info.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"
#include "data/io/lum_file_magic.h"
#include "frame/query_context.h"

namespace {

constexpr const char kChunkName[] = "basic-deviation-info";

// Inner chunk types of the deviation chunk.
enum Field {
    // Order matters: write adds an array index to kCount or kMinimum to get a type, and read takes
    // types up to kNegativeCount as 4-byte ints.
    kCount = 1,
    kPositiveCount,
    kNegativeCount,
    kMinimum,
    kMaximum,
    kSum,
    kPositiveSum,
    kNegativeSum,
    kSumSq
};

DeviationInfo* asDeviationInfo(INaxUnknown* object) {
    if (!object) return nullptr;
    void* found = nullptr;
    // INaxUnknown is a virtual base, which static_cast cannot cast down from, so the object itself
    // is asked for its DeviationInfo address.
    object->queryInterface(DeviationInfo::kClassName, &found, false);
    return static_cast<DeviationInfo*>(found);
}

}  // namespace

bool DeviationInfo::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IDistributionInfo*>(this),
                              IDistributionInfo::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IDeviationInfo*>(this),
                              IDeviationInfo::kInterfaceName);
}

void DeviationInfo::add(double value) {
    // A negated range test, so that NaN, for which both comparisons are false, is turned away too.
    if (!(value > -kLimit && value < kLimit)) return;
    ++count_;
    sum_ += value;
    if (value > 0) {
        ++positiveCount_;
        positiveSum_ += value;
    } else if (value < 0) {
        ++negativeCount_;
        negativeSum_ += value;
    }
    // Zero gets here as well: after 3, -1 and 0 the count is 3, each signed count 1, the minimum
    // -1, the maximum 3 and sumSq_ 10.
    maximum_ = std::max(maximum_, value);
    minimum_ = std::min(minimum_, value);
    sumSq_ += value * value;
}

void DeviationInfo::reset() {
    count_ = positiveCount_ = negativeCount_ = 0;
    // The extremes start inverted so that the first value added replaces both, and merging an
    // empty object leaves them alone.
    maximum_ = -DBL_MAX;
    minimum_ = DBL_MAX;
    sum_ = positiveSum_ = negativeSum_ = sumSq_ = 0.0;
}

void DeviationInfo::merge(INaxUnknown* other) {
    const DeviationInfo* o = asDeviationInfo(other);
    if (!o) return;
    // Taken first: `other` may be this object.
    const int counts[3] = {o->count_, o->positiveCount_, o->negativeCount_};
    const double sums[4] = {o->sum_, o->positiveSum_, o->negativeSum_, o->sumSq_};
    minimum_ = std::min(minimum_, o->minimum_);
    maximum_ = std::max(maximum_, o->maximum_);
    count_ += counts[0];
    positiveCount_ += counts[1];
    negativeCount_ += counts[2];
    sum_ += sums[0];
    positiveSum_ += sums[1];
    negativeSum_ += sums[2];
    sumSq_ += sums[3];
}

double DeviationInfo::average() const {
    return count_ > 0 ? sum_ / count_ : 0.0;
}

// Divides by the positive count alone: 3, -1 and 0 give 3 here, against 2/3 from average().
double DeviationInfo::positiveAverage() const {
    return positiveCount_ > 0 ? positiveSum_ / positiveCount_ : 0.0;
}

double DeviationInfo::negativeAverage() const {
    return negativeCount_ > 0 ? negativeSum_ / negativeCount_ : 0.0;
}

// Population form, dividing by n, from the expanded square: values 1 and 3 give a = 2, sumSq_ = 10
// and v = (10 - 16 + 8) / 2 = 1.
double DeviationInfo::stdDev() const {
    if (count_ == 0) return 0.0;
    const double n = count_;
    const double a = average();
    const double v = (sumSq_ - 2.0 * a * sum_ + a * a * n) / n;
    // Rounding can push v slightly below zero when the values are nearly equal, and sqrt would
    // then give NaN.
    return v < 0.0 ? 0.0 : std::sqrt(v);
}

bool DeviationInfo::read(BinInput& in) {
    reset();
    // The reader ends the outer chunk when it goes, skipping what was not read.
    ChunkFileReader reader(&in);
    if (!reader.expectChunk(lumChunkType(kChunkName))) return false;
    if (reader.chunkVersion() != 0) return false;
    // Starts empty, so a field whose chunk is absent keeps its reset value; a repeated type keeps
    // the last one read.
    DeviationInfo read;
    while (!reader.atChunkEnd()) {
        if (!reader.beginChunk()) break;
        const int type = reader.chunkType();
        const int64_t size = type >= kCount && type <= kNegativeCount ? 4 : 8;
        // A known field too short for its value marks the reader bad; unknown types are exempt, as
        // nothing is read from them.
        if (type >= kCount && type <= kSumSq && reader.bytesLeft() < size) reader.setBad();
        switch (type) {
            case kCount:
                reader.readInt(read.count_);
                break;
            case kPositiveCount:
                reader.readInt(read.positiveCount_);
                break;
            case kNegativeCount:
                reader.readInt(read.negativeCount_);
                break;
            case kMinimum:
                reader.readDouble(read.minimum_);
                break;
            case kMaximum:
                reader.readDouble(read.maximum_);
                break;
            case kSum:
                reader.readDouble(read.sum_);
                break;
            case kPositiveSum:
                reader.readDouble(read.positiveSum_);
                break;
            case kNegativeSum:
                reader.readDouble(read.negativeSum_);
                break;
            case kSumSq:
                reader.readDouble(read.sumSq_);
                break;
            default:
                break;  // unknown: skipped by endChunk
        }
        reader.endChunk();
    }
    if (!reader.isGood()) return false;
    count_ = read.count_;
    positiveCount_ = read.positiveCount_;
    negativeCount_ = read.negativeCount_;
    minimum_ = read.minimum_;
    maximum_ = read.maximum_;
    sum_ = read.sum_;
    positiveSum_ = read.positiveSum_;
    negativeSum_ = read.negativeSum_;
    sumSq_ = read.sumSq_;
    return true;
}

bool DeviationInfo::write(BinOutput& out) const {
    ChunkFileWriter writer(&out, false);
    writer.beginChunk(lumChunkType(kChunkName), 0);
    const int ints[3] = {count_, positiveCount_, negativeCount_};
    for (int i = 0; i < 3; ++i) {
        writer.beginChunk(kCount + i, 0);
        writer.writeInt(ints[i]);
        writer.endChunk();
    }
    const double doubles[6] = {minimum_, maximum_, sum_, positiveSum_, negativeSum_, sumSq_};
    for (int i = 0; i < 6; ++i) {
        // Gives types 4 to 9, so the array must follow the enum's order: doubles[5] is sumSq_,
        // written as kSumSq.
        writer.beginChunk(kMinimum + i, 0);
        writer.writeDouble(doubles[i]);
        writer.endChunk();
    }
    writer.endChunk();
    return writer.isGood();
}
