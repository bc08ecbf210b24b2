#pragma once
// Root classes of every module object. Objects are reference counted; the
// count lives in the object and is kept by the host hook while one is
// installed, so that module and host objects share one counting discipline.
// Interfaces are asked for by name string; there are no numeric identifiers.

// Root of every class: only the virtual destructor.
class NaxObject {
public:
    virtual ~NaxObject() = default;  // [0]
};

// Reference count. A new object starts at 0; its first owner adds the first
// reference. Without a hook, the last release stores -42 in the count and
// deletes the object.
class NaxShared : public NaxObject {
public:
    NaxShared() = default;
    // A copy is a new object with its own count.
    NaxShared(const NaxShared&) {}
    NaxShared& operator=(const NaxShared&) { return *this; }

    virtual void addRef() final;         // [1]
    virtual void release() final;        // [2]
    virtual int refCount() const final;  // [3]

private:
    int refCount_ = 0;
};

// Base of every interface; every interface and implementing class derives it
// virtually, so that an object holds exactly one count.
class INaxUnknown : public NaxShared {
public:
    static constexpr const char kInterfaceName[] = "INaxUnknown";

    // [4] Query mode (name not null): stores the interface pointer found (or
    // null) in the pointer-sized slot `context` points to and answers whether
    // one was found; no reference is added. Enumeration mode (name null):
    // `context` is a QueryContext that receives the class and interface names.
    // `flag` has no meaning in this module; callers pass false.
    virtual bool queryInterface(const char* name, void* context, bool flag) = 0;

    // [5] The class's own name, as a static string.
    virtual const char* className() const = 0;
};
