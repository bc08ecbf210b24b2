#pragma once
// PointRegionHandlerFactory: makes host region handlers for point objects
// (IPointRegionHandlerFactory). It has no state.
//
// Registered; made by the interface name "IPointRegionHandlerFactory".

#include "tools/ipoint_region_handler_factory.h"

class PointRegionHandlerFactory : public virtual IPointRegionHandlerFactory {
public:
    static constexpr const char kClassName[] = "PointRegionHandlerFactory";

    PointRegionHandlerFactory() = default;

    // Answers "PointRegionHandlerFactory", "IPointRegionHandlerFactory",
    // "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxRegionHandler* createRegionHandler(INaxPoints* points, bool useNormals,
                                           int parameter) override;
};
