#pragma once
// Small module-style classes for object-model tests: a base class with one
// interface and a derived class with two more, wired with the query helpers
// exactly as module classes are.

#include <functional>

#include "frame/query_context.h"

class IAlpha : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IAlpha";
    virtual int alpha() = 0;
};

class IBeta : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IBeta";
    virtual int beta() = 0;
};

class IGamma : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGamma";
    virtual int gamma() = 0;
};

// An implementation base: answers "TestBase" and "IAlpha".
class TestBase : public virtual IAlpha {
public:
    static constexpr const char kInterfaceName[] = "TestBase";
    int alpha() override { return 1; }
    bool queryInterface(const char* name, void* context, bool flag) override {
        return queryInterface(name, context, this, flag);
    }
    const char* className() const override { return "TestBase"; }

    static bool queryInterface(const char* name, void* context, TestBase* self, bool) {
        return queryBase(name, context, [&] {
            return queryInterfaceClass(name, context, self, "TestBase") ||
                   matchInterfaceName(name, context, static_cast<IAlpha*>(self),
                                      IAlpha::kInterfaceName);
        });
    }
};

// Derived class: own name, then the base, then IBeta and IGamma. Runs a
// callback from its destructor so tests can look at the count then.
class TestObject : public TestBase, public virtual IBeta, public virtual IGamma {
public:
    static constexpr const char kInterfaceName[] = "TestObject";
    explicit TestObject(std::function<void(TestObject*)> onDestroy = {})
        : onDestroy_(std::move(onDestroy)) {}
    ~TestObject() override {
        if (onDestroy_) onDestroy_(this);
    }
    int beta() override { return 2; }
    int gamma() override { return 3; }
    bool queryInterface(const char* name, void* context, bool flag) override {
        ++queries;
        return queryInterfaceClass(name, context, this, "TestObject") ||
               TestBase::queryInterface(name, context, this, flag) ||
               matchInterfaceName(name, context, static_cast<IBeta*>(this),
                                  IBeta::kInterfaceName) ||
               matchInterfaceName(name, context, static_cast<IGamma*>(this),
                                  IGamma::kInterfaceName);
    }
    const char* className() const override { return "TestObject"; }

    int queries = 0;

private:
    std::function<void(TestObject*)> onDestroy_;
};
