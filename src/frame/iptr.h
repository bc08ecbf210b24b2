#pragma once
// Owning pointers to interfaces. IPtr holds one reference for as long as it
// points at an object; SPtr fills itself with the host service named like its
// interface; QueryCast asks an object for one interface and holds no reference.

#include "frame/host_hook.h"
#include "frame/lum_cstring.h"
#include "frame/nax_object.h"

// The name a type is looked up or asked for by: its kInterfaceName. The host
// memory manager and the neighbourhood result define theirs as
// "INaxMManager" and "IComplex0D_Locator::Nbhd".
template <class I>
constexpr const char* interfaceNameOf() {
    return I::kInterfaceName;
}

template <class I>
class IPtr {
public:
    IPtr() = default;
    IPtr(I* object) { assign(object); }  // NOLINT: implicit like a raw pointer
    IPtr(const IPtr& other) { assign(other.raw_); }
    IPtr(IPtr&& other) noexcept : raw_(other.raw_), counted_(other.counted_) {
        other.raw_ = nullptr;
        other.counted_ = nullptr;
    }
    virtual ~IPtr() { release(); }

    IPtr& operator=(I* object) {
        if (object != raw_) assign(object);
        return *this;
    }
    IPtr& operator=(const IPtr& other) {
        if (other.raw_ != raw_) assign(other.raw_);
        return *this;
    }
    IPtr& operator=(IPtr&& other) noexcept {
        if (this != &other) {
            release();
            raw_ = other.raw_;
            counted_ = other.counted_;
            other.raw_ = nullptr;
            other.counted_ = nullptr;
        }
        return *this;
    }

    // Drops the held reference; the pointer is empty afterwards.
    void release() {
        INaxUnknown* counted = counted_;
        raw_ = nullptr;
        counted_ = nullptr;
        if (counted) counted->release();
    }

    // Adds the new reference before dropping the old one, so that assigning
    // the object already held is safe even when it holds the last reference.
    void assign(I* object) {
        INaxUnknown* counted = object ? static_cast<INaxUnknown*>(object) : nullptr;
        if (counted) counted->addRef();
        release();
        raw_ = object;
        counted_ = counted;
    }

    I* get() const { return raw_; }
    I* operator->() const { return raw_; }
    I& operator*() const { return *raw_; }
    explicit operator bool() const { return raw_ != nullptr; }
    INaxUnknown* unknown() const { return counted_; }

protected:
    I* raw_ = nullptr;
    INaxUnknown* counted_ = nullptr;
};

// A pointer to the host service named like the interface, resolved when built.
template <class I>
class SPtr : public IPtr<I> {
public:
    SPtr() { resolve(); }

    // Looks the service up again; answers the look-up's status (0 without a hook).
    int resolve() {
        this->release();
        const LumCString name = LumCString::borrowed(interfaceNameOf<I>());
        void* out = nullptr;
        const int status = lookupHostService(&name, &out);
        if (out) this->assign(static_cast<I*>(out));
        return status;
    }
};

// Asks an object for one interface by name; holds no reference and must not
// outlive the object.
template <class I>
class QueryCast {
public:
    template <class U>
    explicit QueryCast(U* object) {
        if (!object) return;
        void* found = nullptr;
        object->queryInterface(interfaceNameOf<I>(), &found, false);
        raw_ = static_cast<I*>(found);
    }

    I* get() const { return raw_; }
    I* operator->() const { return raw_; }
    explicit operator bool() const { return raw_ != nullptr; }

private:
    I* raw_ = nullptr;
};

// Looks up a host object by interface name and hands over one reference to
// the caller, who must release it.
template <class I>
I* fetchWithReference() {
    const LumCString name = LumCString::borrowed(interfaceNameOf<I>());
    void* out = nullptr;
    lookupHostService(&name, &out);
    I* object = static_cast<I*>(out);
    if (object) static_cast<INaxUnknown*>(object)->addRef();
    return object;
}

// A new host object made by interface name ("IComplex0D", "INaxGridUtil",
// "IGrid_EdgeSet", ...): every look-up of such a name gives a new object
// that belongs to the caller. The answer holds the caller's reference, so
// the object goes when the pointer does; it is empty when the host has no
// object of that name.
template <class I>
IPtr<I> newHostObject() {
    const LumCString name = LumCString::borrowed(interfaceNameOf<I>());
    void* out = nullptr;
    lookupHostService(&name, &out);
    return IPtr<I>(static_cast<I*>(out));
}
