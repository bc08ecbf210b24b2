#pragma once
// Point_Attribute: a per-point attribute (LumAttribute) attached to a point
// array. Attaching makes the attribute's own selection, which it shares by
// count with any clone; the array itself is held without a reference, so
// the host keeps it alive while it uses the attribute.

#include "data/attributes/ipoint_attribute.h"
#include "data/attributes/lum_attribute.h"

class Point_Attribute : public virtual IPoint_Attribute, public LumAttribute {
public:
    static constexpr const char kClassName[] = "Point_Attribute";

    Point_Attribute() = default;
    Point_Attribute(const Point_Attribute&) = delete;
    Point_Attribute& operator=(const Point_Attribute&) = delete;
    ~Point_Attribute() override;

    // Answers "Point_Attribute", "IPoint_Attribute", what LumAttribute
    // answers and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(RealPArray* points, BitVector* selection, bool invert) override;
    RealPArray* points() override { return points_; }
    RealPArray* points() const override { return points_; }

    BitVector* ownedSelection() const { return ownedSelection_; }

private:
    RealPArray* points_ = nullptr;         // not counted
    BitVector* ownedSelection_ = nullptr;  // one reference held
};
