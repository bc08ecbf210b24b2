/*
 * Reorders elements in place so that position x receives the element its order entry names. The
 * overloads differ in how an order entry is read and how one element is moved; each hands those
 * two operations to applyOrderCycles, which does the walk. The byte versions share applyBytes,
 * which supplies the spare element, while the callback and QuickSort_Assign versions rely on the
 * caller's mover to hold it.
 */
#include "data/arrays/apply_order.h"

#include "runtime/lum_alloc.h"

namespace {

template <class Order>
bool applyBytes(void* base, int stride, int bytes, Order order, int first, int last) {
    if (!base || stride <= 0 || last < first) return true;
    // Copying fewer bytes than the stride leaves the rest of each slot where it was: with stride
    // 16 and bytes 12, the last 4 bytes of a slot do not travel with its element.
    const size_t copied = bytes > 0 ? static_cast<size_t>(bytes) : static_cast<size_t>(stride);
    char* spare = nullptr;
    lumMallocT(spare, static_cast<int>(copied));
    sorting_detail::ByteMover mover{static_cast<char*>(base), static_cast<size_t>(stride), copied,
                                    spare};
    sorting_detail::applyOrderCycles(first, last, order, mover);
    lumFree(spare);
    return true;
}

}  // namespace

bool applyOrder(void* base, int stride, int bytes, const NaxMM::IntArray& order, int first,
                int last) {
    return applyBytes(
        base, stride, bytes, [&](int x) { return order.get(x); }, first, last);
}

bool applyOrder(void* base, int stride, int bytes, const int* order, int first, int last) {
    if (!order) return true;
    return applyBytes(
        base, stride, bytes, [&](int x) { return order[x]; }, first, last);
}

bool applyOrder(void* base, int stride, int bytes, const PagedArray<int>& order, int first,
                int last) {
    // Entries outside the table read as 0. In a range that starts at 1, a 0 ends the cycle, so the
    // element in the spare goes back into the range.
    return applyBytes(
        base, stride, bytes, [&](int x) { return x >= 0 && x < order.count() ? order.get(x) : 0; },
        first, last);
}

bool applyOrder(ApplyOrderMove move, void* context, const NaxMM::IntArray& order, int first,
                int last) {
    if (!move) return true;
    sorting_detail::applyOrderCycles(
        first, last, [&](int x) { return order.get(x); },
        [&](int src, int dst) { move(context, src, dst); });
    return true;
}

bool applyOrder(QuickSort_Assign& assign, const NaxMM::IntArray& order, int n) {
    sorting_detail::applyOrderCycles(
        1, n, [&](int x) { return order.get(x); },
        [&](int src, int dst) { assign.assign(src, dst); });
    return true;
}
