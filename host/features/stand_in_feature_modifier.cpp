/*
 * Answers queries for the feature modifier and counts its runs; a run reads none of its arguments
 * and reports that nothing was edited.
 */
#include "host/features/stand_in_feature_modifier.h"

#include "frame/query_context.h"

bool StandInFeatureModifier::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxFeatureModifier*>(this),
                              INaxFeatureModifier::kInterfaceName);
}

bool StandInFeatureModifier::run(BitVector*, int, int, int) {
    ++runs_;
    return false;
}
