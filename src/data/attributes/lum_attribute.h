#pragma once
// LumAttribute: the module's per-point attribute (see INaxAttribute): a
// point count, a paged array of floats indexed from 1 (element 0 unused),
// an optional selection and an optional name.
//
// Selection ownership. A selection handed in by a caller (constructor,
// init, setSelection) stays the caller's: it is neither counted nor freed
// here, and the caller keeps it alive while the attribute uses it. A
// selection that an attribute makes itself (the scan and point attributes)
// is shared by count: the attribute holds a reference on it, and so does
// every clone that shares it, so a clone can outlive the attribute it was
// made from.

#include <cfloat>

#include "data/attributes/inax_attribute.h"

class LumAttribute : public virtual INaxLargeDataFloatAttribute {
public:
    static constexpr const char kClassName[] = "LumAttribute";
    // The value of a point without a value.
    static constexpr float kUnset = -FLT_MAX;
    // The value the fillers give a point whose neighbours hold no usable
    // value.
    static constexpr float kInvalid = 3.4e+38f;

    // No points, no selection, a value array of one element.
    LumAttribute();
    // count points, all unset; the selection stays the caller's.
    LumAttribute(int count, BitVector* selection);
    // The same count, values and name; the same selection pointer (a counted
    // selection gets one more reference).
    LumAttribute(const LumAttribute& other);
    LumAttribute& operator=(const LumAttribute&) = delete;
    ~LumAttribute() override;

    // Answers "LumAttribute", "INaxAttribute", "INaxLargeDataFloatAttribute"
    // and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    // The chain for subclasses, within queryBase.
    static bool queryInterface(const char* name, void* context, LumAttribute* self, bool flag);
    const char* className() const override { return kClassName; }

    // count points, all unset (earlier values are lost); the selection is
    // the caller's. Answers true.
    virtual bool init(int count, BitVector* selection);

    LumAttribute* clone() const override;
    int size() const override { return count_; }
    bool resize(int n) override;
    float value(int i) const override { return values_.get(i); }
    float sum(int* countOut) const override;
    void setValue(int i, float v) override { values_.setGrow(i, v); }
    void fill(float v) override;
    void unset(int i) override { values_.setGrow(i, kUnset); }
    void unsetAll() override { fill(kUnset); }
    bool isSet(int i) const override { return values_.get(i) != kUnset; }
    bool allSet() const override;
    bool isSelected(int i) const override;
    bool isUsable(int i) const override;
    BitVector* selection() const override { return selection_; }
    void setSelection(BitVector* selection) override;
    void setName(const LumWString& name) override;
    const LumWString& name() const override;

    FloatValues& values() override { return values_; }
    const FloatValues& values() const override { return values_; }

    // Whether the attribute holds a reference on its selection.
    bool sharesSelection() const { return selectionCounted_; }

protected:
    // Makes a selection the attribute holds a reference on (null: none).
    void shareSelection(BitVector* selection);

private:
    // Drops the reference on a counted selection.
    void dropSelection();
    // Elements first..last take v.
    void fillRange(int first, int last, float v);
    // Calls f(i) for every selected index in 1..count_, in increasing order;
    // f answers false to stop. Answers false when stopped.
    template <class F>
    bool forEachSelected(F f) const;

    int count_ = 0;
    BitVector* selection_ = nullptr;
    FloatValues values_;
    LumWString* name_ = nullptr;
    bool selectionCounted_ = false;
};
