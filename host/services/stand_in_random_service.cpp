/*
 * Makes a generator, returned both as its INaxRandom interface and as INaxUnknown.
 */
#include "host/services/stand_in_random_service.h"

#include "runtime/lum_random.h"

INaxUnknown* newStandInRandom(void** iface) {
    auto* generator = new LumRandom(0);
    *iface = static_cast<INaxRandom*>(generator);
    return generator;
}
