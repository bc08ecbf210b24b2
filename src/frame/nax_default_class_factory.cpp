/*
 * Looks class factories up by identifier to create objects, name classes and list those of a
 * category. A factory has to be registered before a lookup can find it; the table keeps the
 * pointer, not a copy, so the factory must outlive its use here.
 */
#include "frame/nax_default_class_factory.h"

#include <cstring>

#include "frame/nax_item_factory.h"

NaxDefaultClassFactory::NaxDefaultClassFactory() : iterator_(&table_) {}

NaxDefaultClassFactory* NaxDefaultClassFactory::instance() {
    // Never destroyed: factories of other translation units may still point
    // into it while static destructors run.
    static NaxDefaultClassFactory* registry = new NaxDefaultClassFactory;
    return registry;
}

void NaxDefaultClassFactory::registerFactory(NaxItemFactory* factory) {
    if (!factory) return;
    *table_.findOrCreate(factory->id()) = factory;
}

int NaxDefaultClassFactory::createInstance(const NaxID& id, INaxUnknown** out) {
    FactoryNode* node = table_.find(id);
    if (!node || !node->factory) return 0;
    // Stays 0, the same answer as for an unknown identifier, unless the factory sets it.
    int status = 0;
    INaxUnknown* object = node->factory->create(&status);
    if (out) *out = object;
    return status;
}

const char* NaxDefaultClassFactory::factoryName(const NaxID& id) {
    FactoryNode* node = table_.find(id);
    return node && node->factory ? node->factory->name() : nullptr;
}

void NaxDefaultClassFactory::findIdsByName(const char* name, IterStack<NaxID>* out) const {
    if (!name || !out) return;
    // A walk of its own leaves the position of the first/next enumeration in iterator_
    // undisturbed.
    FactoryIterator walk(&table_);
    NaxID id;
    for (bool more = walk.first(&id); more; more = walk.next(&id)) {
        NaxItemFactory* factory = walk.currentFactory();
        const char* category = factory ? factory->category() : nullptr;
        if (category && std::strcmp(category, name) == 0) out->push(id);
    }
}
