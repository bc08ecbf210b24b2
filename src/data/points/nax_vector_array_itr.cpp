/*
 * Walks a caller-owned array of 3-D vectors behind the host's iterator interface. Each constructor
 * fills one of three source pointers, and current() picks the matching read from whichever is set,
 * so a single class serves all three layouts. A null source forces the count to 0, which makes
 * isDone() true from the start.
 */
#include "data/points/nax_vector_array_itr.h"

#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"

NaxVectorArrayItr::NaxVectorArrayItr(const NaxVector* vectors, int count)
    : vectors_(vectors), count_(vectors ? count : 0) {
    if (!vectors) naxAssert("v_", "naxitr", 285);
}

NaxVectorArrayItr::NaxVectorArrayItr(const float* triples, int count)
    : floats_(triples), count_(triples ? count : 0) {
    if (!triples) naxAssert("f_", "naxitr", 292);
}

NaxVectorArrayItr::NaxVectorArrayItr(const double* triples, int count)
    : doubles_(triples), count_(triples ? count : 0) {
    if (!triples) naxAssert("d_", "naxitr", 299);
}

bool NaxVectorArrayItr::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxVectorItr*>(this),
                              INaxVectorItr::kInterfaceName);
}

void NaxVectorArrayItr::current(NaxVector* out) {
    if (!vectors_ && !floats_ && !doubles_) {
        naxAssert("0", "naxitr", 330);
        return;
    }
    if (!out || index_ < 0 || index_ >= count_) return;
    // Triples lie end to end: element 2 is read from values 6, 7 and 8.
    const long k = index_;
    if (vectors_)
        *out = vectors_[k];
    else if (floats_)
        out->set(floats_[3 * k], floats_[3 * k + 1], floats_[3 * k + 2]);
    else
        out->set(doubles_[3 * k], doubles_[3 * k + 1], doubles_[3 * k + 2]);
}
