/*
 * Binds an attribute to a point array, once. attach builds a bit vector of the array's size, keeps
 * one reference to it until destruction, and gives the same vector to the base attribute after
 * init has sized that.
 */
#include "data/attributes/point_attribute.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "runtime/bit_vector.h"

Point_Attribute::~Point_Attribute() {
    if (ownedSelection_) ownedSelection_->release();
}

bool Point_Attribute::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPoint_Attribute*>(this),
                              IPoint_Attribute::kInterfaceName) ||
           LumAttribute::queryInterface(name, context, static_cast<LumAttribute*>(this), flag);
}

bool Point_Attribute::attach(RealPArray* points, BitVector* selection, bool invert) {
    if (!points || points_) return false;
    const int n = points->size();
    ownedSelection_ = new BitVector(n);
    ownedSelection_->addRef();
    if (!selection) {
        ownedSelection_->setAll(n);
    } else if (invert) {
        // Everything except the given selection: of 4 points with 2 selected, 1, 3 and 4 remain.
        // Without a selection, invert has no effect.
        ownedSelection_->setAll(n);
        ownedSelection_->andNot(*selection);
    } else {
        *ownedSelection_ = *selection;
    }
    init(n, nullptr);
    shareSelection(ownedSelection_);
    points_ = points;
    return true;
}
