/*
 * Answers questions about single points from arrays it only points to, and keeps named regions as
 * bit vectors of its own. Until init has supplied a point array, position and normal return false,
 * while regions can be built at any time. Points and regions are both numbered from 1, so region k
 * is stored at index k - 1. The arrays must stay alive as long as the handler is asked about them.
 */
#include "host/points/stand_in_region_handler.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"

bool StandInRegionHandler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointRegionHandler*>(this),
                              IPointRegionHandler::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxRegionHandler*>(this),
                              INaxRegionHandler::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxInitRegionHandler*>(this),
                              INaxInitRegionHandler::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxPointSetInterface*>(this),
                              INaxPointSetInterface::kInterfaceName);
}

// Replaces the whole set of arrays and settings at once but leaves the regions and scan-line
// records as they were.
void StandInRegionHandler::init(RealPArray* points, int value, int parameter, RealPArray* normals,
                                int normalsUsable, BitVector* mask) {
    points_ = points;
    value_ = value;
    parameter_ = parameter;
    normals_ = normals;
    normalsUsable_ = normalsUsable;
    mask_ = mask;
    ++inits_;
}

// The returned count is also the new region's number: with two regions present it gives 3. Growing
// the vector may move the regions, so pointers from regionBits or regionMembers must be fetched
// again afterwards.
int StandInRegionHandler::addRegion() {
    regions_.emplace_back();
    return regionCount();
}

void StandInRegionHandler::setRegionName(int i, const LumWString& name) {
    if (i >= 1 && i <= regionCount()) regions_[i - 1].name = name;
}

BitVector* StandInRegionHandler::regionBits(int i) {
    return i >= 1 && i <= regionCount() ? &regions_[i - 1].members : nullptr;
}

bool StandInRegionHandler::initRegion(INaxDSRSet<int>* members, int region) {
    if (!members || region < 1) return false;
    // Gaps are filled with unnamed, empty regions: asking for region 4 when one exists adds 2, 3
    // and 4.
    while (regionCount() < region)
        addRegion();
    BitVector& bits = regions_[region - 1].members;
    // The new members replace the old ones instead of joining them.
    bits.clearAll();
    // The walk moves the set's own cursor, so a caller must not be in the middle of iterating it.
    // Members below 1 are skipped because they are no point numbers.
    for (members->first(); !members->isDone(); members->next())
        if (members->current() >= 1) bits.set(members->current());
    return true;
}

// A set mask bit leaves the point out; a null mask leaves out none.
bool StandInRegionHandler::usable(int i) const {
    return points_ && i >= 1 && i <= points_->size() && !(mask_ && mask_->isSet(i));
}

// Masked points are counted too, so a loop over 1..pointCount must expect position to refuse some
// numbers.
int StandInRegionHandler::pointCount() const {
    return points_ ? points_->size() : 0;
}

bool StandInRegionHandler::position(int i, double* xyz) const {
    return usable(i) && points_->getDoubles(i, xyz);
}

// The normals have their own length check, since usable only compares the number with the points.
bool StandInRegionHandler::normal(int i, double* xyz) const {
    return usable(i) && normals_ && normalsUsable_ && i <= normals_->size() &&
           normals_->getDoubles(i, xyz);
}

const BitVector* StandInRegionHandler::regionMembers(int k) const {
    return k >= 1 && k <= regionCount() ? &regions_[k - 1].members : nullptr;
}

// The cast comes before the conversion to void*, because the receiver can only turn that pointer
// back into the exact interface type stored.
INaxUnknown* StandInRegionHandler::create(void** iface) {
    auto* handler = new StandInRegionHandler;
    *iface = static_cast<IPointRegionHandler*>(handler);
    return static_cast<IPointRegionHandler*>(handler);
}
