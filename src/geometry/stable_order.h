#pragma once
// The stable bubble sort of an index permutation that the eigen and
// singular value routines use to order their results: passes exchange
// neighbours while `before(order[k], order[k - 1])` holds, until a pass
// exchanges nothing, so equal keys keep their relative order.

template <class Before>
void stableBubbleOrder(int* order, int from, int to, Before before) {
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int k = from + 1; k < to; ++k) {
            if (before(order[k], order[k - 1])) {
                const int t = order[k];
                order[k] = order[k - 1];
                order[k - 1] = t;
                exchanged = true;
            }
        }
    }
}
