#pragma once
// INaxVectorItr: a simple host-facing iterator over 3-D vectors, and
// NaxVectorArrayItr, its implementation over a plain array the caller keeps
// alive: NaxVectors, or x, y, z triples of floats or of doubles.

#include "frame/nax_object.h"

class NaxVector;

class INaxVectorItr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxVectorItr";

    virtual void reset() = 0;                  // [0] back to the first element
    virtual void next() = 0;                   // [1]
    virtual bool isDone() = 0;                 // [2] past the last element
    virtual void current(NaxVector* out) = 0;  // [3] the current element
};

class NaxVectorArrayItr : public virtual INaxVectorItr {
public:
    static constexpr const char kClassName[] = "NaxVectorArrayItr";

    // A null source is reported ("v_", "f_" or "d_") and iterates nothing.
    NaxVectorArrayItr(const NaxVector* vectors, int count);
    NaxVectorArrayItr(const float* triples, int count);
    NaxVectorArrayItr(const double* triples, int count);

    // Answers "NaxVectorArrayItr", "INaxVectorItr" and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void reset() override { index_ = 0; }
    void next() override { ++index_; }
    bool isDone() override { return index_ >= count_; }
    // Element index into out (floats widened); without a source the
    // assertion "0" is reported. Outside the elements out stays unchanged.
    void current(NaxVector* out) override;

private:
    const NaxVector* vectors_ = nullptr;
    const double* doubles_ = nullptr;
    const float* floats_ = nullptr;
    int count_ = 0;
    int index_ = 0;
};
