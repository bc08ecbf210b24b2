/*
 * Picks a concrete point array class, either from the first word of a stream or from a small kind
 * number, and offers that choice to a host together with the colour store. The arrays are created
 * with a capacity only; filling them is left to the caller.
 */
#include "host/points/stand_in_real_p_array_factory.h"

#include "data/points/lum_normal2_array.h"
#include "data/points/lum_normal4_array.h"
#include "data/points/nax_vector_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/points/stand_in_point_extra_info.h"
#include "host/services/stand_in_hook.h"

bool StandInRealPArrayFactory::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IRealPArrayFactory*>(this),
                              IRealPArrayFactory::kInterfaceName);
}

// The tests run in order and the first match decides. The last one compares only the upper 24
// bits, so words differing just in their low byte all give a LumNormal2Array; the unsigned cast
// keeps a negative word from shifting in sign bits.
IRealPArray* StandInRealPArrayFactory::arrayForWord(int word, int capacity) {
    RealPArray* array = nullptr;
    if (word == FloatPArray::currentTag() || word == FloatPArray::olderTag())
        array = new FloatPArray(capacity);
    else if (word == DoublePArray::currentTag() || word == DoublePArray::olderTag())
        array = new DoublePArray(capacity);
    else if (word == IntPArray::currentTag())
        array = new IntPArray(capacity);
    else if (NaxVectorArray::isVectorArrayHeader(word))
        array = new NaxVectorArray(capacity);
    else if (word == LumNormal4Array::kTypeTag)
        array = new LumNormal4Array(capacity);
    else if (static_cast<uint32_t>(word) >> 8 == LumNormal2Array::kTypeTag)  // its outer chunk
        array = new LumNormal2Array(capacity);
    // A word that matches no test gives null, not a default array.
    return array ? static_cast<IRealPArray*>(array) : nullptr;
}

IRealPArray* StandInRealPArrayFactory::create(int kind, int capacity) {
    if (capacity < 0) capacity = 0;
    if (kind == 0) return static_cast<IRealPArray*>(new FloatPArray(capacity));
    if (kind == 1) return static_cast<IRealPArray*>(new DoublePArray(capacity));
    return nullptr;
}

bool addPointArrayServices(StandInHook& host) {
    // Each result is stored before the two are combined, so a refused colour store does not keep
    // the factory from being offered. The colour store goes in as a creating function, the factory
    // as one ready object without fields of its own.
    const bool colours =
        host.addServiceFactory(INaxPointExtraInfo::kInterfaceName, newStandInPointExtraInfo);
    const bool factory = host.addService(IRealPArrayFactory::kInterfaceName,
                                         static_cast<INaxUnknown*>(new StandInRealPArrayFactory));
    return colours && factory;
}
