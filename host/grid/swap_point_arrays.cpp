/*
 * Tries the float kind, then the double kind, and falls back to exchanging the owners' pointers
 * when neither fits both arrays.
 */
#include "host/grid/swap_point_arrays.h"

#include <utility>

#include "data/points/typed_p_arrays.h"

namespace {

template <class A>
bool swapTyped(RealPArray& a, RealPArray& b) {
    auto* x = dynamic_cast<A*>(&a);
    auto* y = dynamic_cast<A*>(&b);
    if (!x || !y) return false;
    const int nx = x->size();
    const int ny = y->size();
    x->storage().swap(y->storage());
    // The counts follow the storage crosswise: from 5 and 8 points, x ends with 8 and y with 5.
    x->setSize(ny);
    y->setSize(nx);
    // The colour stores change places through a spare slot.
    INaxPointExtraInfo* spare = nullptr;
    y->swapColorInfo(spare);
    x->swapColorInfo(spare);
    y->swapColorInfo(spare);
    return true;
}

}  // namespace

void swapPointArrays(IPtr<RealPArray>& a, IPtr<RealPArray>& b) {
    if (a && b && (swapTyped<FloatPArray>(*a, *b) || swapTyped<DoublePArray>(*a, *b))) return;
    std::swap(a, b);
}
