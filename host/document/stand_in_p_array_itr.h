#pragma once
// The stand-in host's display iterator over a point array
// ("INaxPArrayItr", a new one per look-up): one primitive of points (type
// 0) holding the bound array's points 1..n as they are at the traversal;
// nothing without an array or for an empty one. It keeps the mode it was
// bound with (the stand-in draws every mode as plain points).

#include "data/display/nax_itr.h"
#include "host_api/inax_p_array_itr.h"

class StandInPArrayItr : public NaxItr, public virtual INaxPArrayItr {
public:
    static constexpr const char kClassName[] = "StandInPArrayItr";
    // The primitive type of single points.
    static constexpr int kPoints = 0;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // A new iterator (count 0, interface in *iface).
    static INaxUnknown* create(void** iface);

    void bind(IRealPArray* array, int mode) override;
    void reset(int arg) override;
    bool nextPrimitive(int* primitiveType) override;
    bool hasVertex(int* index) override;
    bool vertex(NaxVector* out) override;

    // The mode given to bind (0 before).
    int mode() const { return mode_; }
    const IRealPArray* array() const { return array_; }

private:
    IRealPArray* array_ = nullptr;  // the caller's
    int mode_ = 0;
    bool primitiveDone_ = false;
    int next_ = 1;
};
