#pragma once
// NaxGridAttribute: INaxGridAttribute over a paged byte array (8192 codes
// per page). Code k stands for min + step * k with step = (max - min) / 255,
// so code 0 is min and code 255 is max. A fresh attribute holds code 0
// everywhere; there is no separate "unset" marker. NaN quantises to code 0.
//
// The scan is held without a reference: the host keeps it alive for as long
// as the attribute is used.

#include <cstdint>

#include "data/grid/inax_grid_attribute.h"
#include "runtime/nax_mm_array.h"

class NaxGridAttribute : public virtual INaxGridAttribute {
public:
    static constexpr const char kClassName[] = "NaxGridAttribute";

    // No scan, room for 129 codes, count 0, range and step 0.
    NaxGridAttribute();
    // Attached to the scan (its point count read through its point array),
    // count + 2 codes, all 0.
    NaxGridAttribute(IScan* scan, float min, float max);
    NaxGridAttribute(const NaxGridAttribute& other);
    NaxGridAttribute& operator=(const NaxGridAttribute&) = delete;
    ~NaxGridAttribute() override = default;

    // Answers "NaxGridAttribute", "INaxGridAttribute" and "INaxUnknown"; the
    // derived attributes answer the same names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool init(IScan* scan, float min, float max) override;
    int size() const override { return count_; }
    float value(int i) const override { return min_ + step_ * static_cast<float>(code(i)); }
    void setValue(int i, float v) override;
    void markPoint(int i) override { setCode(i, 1); }
    bool add(const INaxGridAttribute& other) override;
    void scale(float factor) override;
    bool multiply(const INaxGridAttribute& other) override;
    void clamp(float lo, float hi) override;
    void fill(float v) override;
    IScan* scan() const override { return scan_; }
    IScan* attachedScan() const override { return scan_; }
    bool pageIn() override { return codes_.load(); }
    bool releasePages() override { return codes_.release(); }
    bool isResident() const override { return codes_.isLoaded(); }

    // The stored code of point i (0 outside the storage).
    uint8_t code(int i) const { return i >= 0 && i <= count_ ? codes_.get(i) : 0; }
    // The code a value quantises to in this attribute's range.
    uint8_t quantise(float v) const;
    float minimum() const { return min_; }
    float maximum() const { return max_; }
    float step() const { return step_; }

protected:
    // The point count of a scan: the size of its point array (0 for none).
    static int pointCountOf(IScan* scan);
    void setCode(int i, uint8_t c) {
        if (i >= 1 && i <= count_) codes_.set(i, c);
    }
    void setRange(float min, float max);

private:
    using CodeStore = NaxMM::Array<uint8_t, NaxMM::Splitter<uint8_t>>;

    IScan* scan_ = nullptr;
    CodeStore codes_;
    int count_ = 0;
    float min_ = 0.0f;
    float max_ = 0.0f;
    float step_ = 0.0f;
};
