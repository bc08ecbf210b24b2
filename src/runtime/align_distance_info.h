#pragma once
// AlignDistanceInfo: a DistanceInfo that also sums vectors (the offsets an
// alignment measured). It answers with the class name of DistanceInfo.

#include "geometry/nax_vector.h"
#include "runtime/distance_info.h"

class AlignDistanceInfo : public DistanceInfo {
public:
    AlignDistanceInfo() = default;

    void addVector(const NaxVector& v) {
        vectorSum_ += v;
        ++vectorCount_;
    }
    // The mean of the vectors added; their (zero) sum when there are none.
    NaxVector averageVector() const {
        return vectorCount_ == 0 ? vectorSum_ : vectorSum_ / double(vectorCount_);
    }
    const NaxVector& vectorSum() const { return vectorSum_; }
    int vectorCount() const { return vectorCount_; }

private:
    NaxVector vectorSum_;
    int vectorCount_ = 0;
};
