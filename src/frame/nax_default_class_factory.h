#pragma once
// NaxDefaultClassFactory: the module's class registry, the table from class
// identifier to class factory through which the host enumerates the module's
// classes and creates objects. Factories enter it when they are constructed;
// nothing leaves it. One instance per module, made on first use and kept
// until the process ends. Not locked: registration runs once, when the host
// attaches the component, before any object is created.

#include "frame/factory_table.h"
#include "host_api/inax_class_factory.h"
#include "runtime/iter_stack.h"

class NaxItemFactory;

class NaxDefaultClassFactory : public INaxClassFactory {
public:
    // An empty registry of its own (the module uses instance()).
    NaxDefaultClassFactory();
    NaxDefaultClassFactory(const NaxDefaultClassFactory&) = delete;
    NaxDefaultClassFactory& operator=(const NaxDefaultClassFactory&) = delete;

    // The module's registry, made with an empty table on the first call.
    static NaxDefaultClassFactory* instance();

    // Registers a non-null factory under its identifier; a second factory
    // with the same identifier replaces the first.
    void registerFactory(NaxItemFactory* factory);

    int createInstance(const NaxID& id, INaxUnknown** out) override;
    int count() override { return table_.count(); }
    // One enumeration per registry: `first` restarts it.
    bool first(NaxID* out) override { return iterator_.first(out); }
    bool next(NaxID* out) override { return iterator_.next(out); }
    const char* factoryName(const NaxID& id) override;

    // Appends, in iteration order, the identifier of every factory whose
    // category equals `name`; factories without a category never match.
    void findIdsByName(const char* name, IterStack<NaxID>* out) const;

    unsigned bucketCount() const { return table_.bucketCount(); }

private:
    FactoryTable table_;
    FactoryIterator iterator_;
};
