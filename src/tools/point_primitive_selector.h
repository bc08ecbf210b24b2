#pragma once
// PointPrimitiveSelector: the operation class of IPointPrimitiveSelector.
// Registered; made by the interface name "IPointPrimitiveSelector".
#include <memory>

#include "tools/ipoint_primitive_selector.h"

class Complex0D_PrimitiveSelector;
class INaxPoints;

class PointPrimitiveSelector : public virtual IPointPrimitiveSelector {
public:
    static constexpr const char kClassName[] = "PointPrimitiveSelector";

    PointPrimitiveSelector();
    PointPrimitiveSelector(const PointPrimitiveSelector&) = delete;
    PointPrimitiveSelector& operator=(const PointPrimitiveSelector&) = delete;
    ~PointPrimitiveSelector() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* points, bool refine) override;
    bool begin() override;
    bool finish() override;
    bool cancel() override;
    LumGeomPrimitive* fitSet(BitVector* set) override;
    bool fitSelection() override;

    Complex0D_PrimitiveSelector* selector() const { return selector_.get(); }

private:
    // Ends a run: the selector and the kept copy go, the notices follow.
    void end();

    INaxPoints* pointSet_ = nullptr;  // not owned
    std::unique_ptr<BitVector> savedSelection_;
    std::unique_ptr<Complex0D_PrimitiveSelector> selector_;
    bool refine_ = false;
};
