/*
 * Stores the values in a plain vector whose length is the point count, so resize, setValue and
 * keep can all change what pointCount reports.
 */
#pragma once
// The stand-in host's extra per-point data (INaxPointExtraData): one double
// per point, entry i for point i.

#include <vector>

#include "host_api/inax_point_extra_data.h"

class StandInPointExtraData : public virtual INaxPointExtraData {
public:
    static constexpr const char kClassName[] = "StandInPointExtraData";

    StandInPointExtraData() = default;
    // The virtual bases are default-constructed, not copied; the values alone carry over into a
    // clone.
    StandInPointExtraData(const StandInPointExtraData& other)
        : INaxUnknown(), INaxPointExtraData(), values_(other.values_) {}
    StandInPointExtraData& operator=(const StandInPointExtraData&) = delete;
    ~StandInPointExtraData() override = default;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxPointExtraData* clone() const override { return new StandInPointExtraData(*this); }
    int pointCount() const override { return static_cast<int>(values_.size()); }
    void resize(int n) override;
    double value(int i) const override;
    void setValue(int i, double v) override;
    void keep(const BitVector& kept) override;

private:
    std::vector<double> values_;  // point i at [i - 1]
};
