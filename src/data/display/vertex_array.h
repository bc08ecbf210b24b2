#pragma once
// VertexArrayImp: the element array the node iterators hold: an element
// count and two element readers that subclasses supply. VertexArrayRPA reads
// the elements of a point array (element i is point i; the count is the
// array's size + 1, slot 0 included). The point array is not owned and must
// outlive the vertex array.

#include "frame/iptr.h"
#include "frame/nax_object.h"

class IRealPArray;

class VertexArrayImp : public virtual INaxUnknown {
public:
    static constexpr const char kClassName[] = "VertexArrayImp";
    // The name it is held by (IPtr<VertexArrayImp>).
    static constexpr const char kInterfaceName[] = "VertexArrayImp";

    // Answers "VertexArrayImp" and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    int count() const { return count_; }
    virtual bool getDoubles(int i, double* p) const = 0;
    virtual bool getFloats(int i, float* p) const = 0;

protected:
    int count_ = 0;
};

class VertexArrayRPA : public VertexArrayImp {
public:
    explicit VertexArrayRPA(const IRealPArray* array);

    bool getDoubles(int i, double* p) const override;
    bool getFloats(int i, float* p) const override;
    const IRealPArray* array() const { return array_; }

private:
    const IRealPArray* array_;
};

// A new VertexArrayRPA over the array, stored in `out` (which releases what
// it held).
void makeVertexArray(const IRealPArray* array, IPtr<VertexArrayImp>& out);
