/*
 * Packs an index and a version into one word, keeping the version's low three bits and reporting a
 * version above 7.
 */
#include "data/arrays/or_patch.h"

#include "frame/host_hook.h"

OrPatch::OrPatch(uint32_t index, uint32_t version) : word_(index << 3 | (version & 7u)) {
    if (version > 7) naxAssert("version <= 7", "orpatch", 32);
}
