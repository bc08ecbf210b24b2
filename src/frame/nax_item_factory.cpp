/*
 * Fills in a factory's name, category and identifier first, then registers it, so the registry
 * receives them already set.
 */
#include "frame/nax_item_factory.h"

#include "frame/nax_default_class_factory.h"

NaxItemFactory::NaxItemFactory(const NaxID& id, const char* name, const char* category,
                               NaxDefaultClassFactory* registry)
    : name_(name), category_(category), id_(id) {
    (registry ? registry : NaxDefaultClassFactory::instance())->registerFactory(this);
}
