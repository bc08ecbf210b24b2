#pragma once
// PointComponentSelector: the operation class of the component selection
// (IPointComponentSelector), with its own operation prepare. Registered;
// made by the interface name "IPointComponentSelector".

#include <memory>

#include "tools/ipoint_component_selector.h"

class Complex0D_ComponentSelector;
class INaxPoints;

class PointComponentSelector : public virtual IPointComponentSelector {
public:
    static constexpr const char kClassName[] = "PointComponentSelector";

    PointComponentSelector();
    PointComponentSelector(const PointComponentSelector&) = delete;
    PointComponentSelector& operator=(const PointComponentSelector&) = delete;
    ~PointComponentSelector() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    void selectBySize(double d, double limit) override;
    void selectComponents(INaxUnknown* region) override;
    void reserved3() override {}
    void dropChange() override;

    // Narrows the selector to the object's selection (when it has members)
    // and builds its search. Nothing when not attached.
    virtual void prepare();

    Complex0D_ComponentSelector* selector() const { return selector_.get(); }

private:
    INaxPoints* points_ = nullptr;  // not owned
    std::unique_ptr<Complex0D_ComponentSelector> selector_;
};
