/*
 * Snapshots bit vectors and later trades the snapshots with the originals; kept_[k] belongs to
 * live_[k] throughout.
 */
#include "host/points/bit_vector_step.h"

#include "frame/query_context.h"

BitVectorStep::BitVectorStep(const std::vector<BitVector*>& live) : live_(live) {
    kept_.reserve(live_.size());
    for (BitVector* set : live_)
        kept_.push_back(*set);
}

bool BitVectorStep::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

// The direction is ignored: a second swap restores what the first one replaced.
bool BitVectorStep::swap(bool) {
    for (size_t k = 0; k < live_.size(); ++k)
        live_[k]->swap(kept_[k]);
    return true;
}
