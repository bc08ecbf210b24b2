#pragma once
// Class factories: one per registered class, holding its identifier and
// registered name and making new objects of the class. A factory enters
// itself in the class registry when it is constructed and never leaves it.

#include <new>

#include "frame/nax_id.h"
#include "frame/nax_object.h"

class NaxDefaultClassFactory;

class NaxItemFactory {
public:
    // Stores the name and category (not copied: literals of the module),
    // copies the identifier and registers the factory under it in `registry`
    // (the module's registry when null). A second factory with an equal
    // identifier takes the first one's place there.
    NaxItemFactory(const NaxID& id, const char* name, const char* category,
                   NaxDefaultClassFactory* registry = nullptr);
    NaxItemFactory(const NaxItemFactory&) = delete;
    NaxItemFactory& operator=(const NaxItemFactory&) = delete;

    // [0] Does not take the factory out of the registry.
    virtual ~NaxItemFactory() = default;
    // [1] Stores 1 through `status` and answers a new object's INaxUnknown
    // part with count 0, or null when memory for it cannot be had.
    virtual INaxUnknown* create(int* status) = 0;
    // [2] The registered name.
    virtual const char* name() const { return name_; }
    // [3] The category; null for every registered class.
    virtual const char* category() const { return category_; }

    const NaxID& id() const { return id_; }

private:
    const char* name_;
    const char* category_;
    NaxID id_;
};

// The factory of class T, made with T's default constructor.
template <class T>
class NaxTClassItemFactory : public NaxItemFactory {
public:
    using NaxItemFactory::NaxItemFactory;

    INaxUnknown* create(int* status) override {
        if (status) *status = 1;
        // A constructor that throws frees the memory and passes the exception on.
        T* object = new (std::nothrow) T();
        return object ? static_cast<INaxUnknown*>(object) : nullptr;
    }
};
