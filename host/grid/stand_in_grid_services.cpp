/*
 * Registers one factory function per grid interface with the host, under the interface's own name.
 * The local factories share one shape: they create an object with its default constructor, store
 * its interface pointer in the caller's slot and return the same object as INaxUnknown. The
 * objects come out unbound, so the user of a grid walker, utility or projector has to bind it to a
 * scan first. INaxScan is the exception, as its factory is a static member of StandInScanObject.
 */
#include "host/grid/stand_in_grid_services.h"

#include "host/grid/stand_in_grid_edge_set.h"
#include "host/grid/stand_in_grid_iter.h"
#include "host/grid/stand_in_grid_locator.h"
#include "host/grid/stand_in_grid_normal_calculator.h"
#include "host/grid/stand_in_grid_projector.h"
#include "host/grid/stand_in_grid_sub_set.h"
#include "host/grid/stand_in_grid_util.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_gfx_factory.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/services/stand_in_hook.h"

namespace {

// The slot is an untyped void*, so the pointer is cast to the interface before it is stored. With
// virtual bases the interface part may lie at another address than the object, and a caller
// reading the slot as INaxGridIter needs exactly that address. The factories below follow the same
// rule.
INaxUnknown* newGridIter(void** iface) {
    auto* walker = new StandInGridIter;
    *iface = static_cast<INaxGridIter*>(walker);
    return walker;
}

INaxUnknown* newGridUtil(void** iface) {
    auto* util = new StandInGridUtil;
    *iface = static_cast<INaxGridUtil*>(util);
    return util;
}

INaxUnknown* newGridNormalCalculator(void** iface) {
    auto* calculator = new StandInGridNormalCalculator;
    *iface = static_cast<IGrid_NormalCalculator*>(calculator);
    return calculator;
}

INaxUnknown* newEdgeSet(void** iface) {
    auto* set = new StandInGridEdgeSet;
    *iface = static_cast<IGrid_EdgeSet*>(set);
    return set;
}

INaxUnknown* newLocatorCalculator(void** iface) {
    auto* calculator = new StandInGridLocatorCalculator;
    *iface = static_cast<IGrid_LocatorCalculator*>(calculator);
    return calculator;
}

INaxUnknown* newScanGfxFactory(void** iface) {
    auto* factory = new StandInScanGfxFactory;
    *iface = static_cast<INaxScanGfxFactory*>(factory);
    return factory;
}

INaxUnknown* newGridSubSet(void** iface) {
    auto* set = new StandInGridSubSet;
    *iface = static_cast<INaxGridSubSet*>(set);
    return set;
}

// An empty scan data object (the reloader reads a file into it).
INaxUnknown* newScanData(void** iface) {
    auto* scan = new StandInScan;
    *iface = static_cast<IScan*>(scan);
    // The way to INaxUnknown is named explicitly here, through IScan, the same interface that was
    // stored in the slot.
    return static_cast<IScan*>(scan);
}

INaxUnknown* newGridProjector(void** iface) {
    auto* projector = new StandInGridProjector;
    *iface = static_cast<IGrid_Projector*>(projector);
    return projector;
}

}  // namespace

bool addGridServices(StandInHook& host) {
    const bool walker = host.addServiceFactory(INaxGridIter::kInterfaceName, newGridIter);
    const bool util = host.addServiceFactory(INaxGridUtil::kInterfaceName, newGridUtil);
    const bool normals =
        host.addServiceFactory(IGrid_NormalCalculator::kInterfaceName, newGridNormalCalculator);
    const bool edges = host.addServiceFactory(IGrid_EdgeSet::kInterfaceName, newEdgeSet);
    const bool locators =
        host.addServiceFactory(IGrid_LocatorCalculator::kInterfaceName, newLocatorCalculator);
    const bool scans = host.addServiceFactory(INaxScan::kInterfaceName, StandInScanObject::create);
    const bool graphics =
        host.addServiceFactory(INaxScanGfxFactory::kInterfaceName, newScanGfxFactory);
    const bool projectors =
        host.addServiceFactory(IGrid_Projector::kInterfaceName, newGridProjector);
    const bool subsets = host.addServiceFactory(INaxGridSubSet::kInterfaceName, newGridSubSet);
    const bool data = host.addServiceFactory(IScan::kInterfaceName, newScanData);
    // The results are combined only after all the calls were made, so one refusal does not keep
    // the later services from being offered. Services accepted before or after a refusal stay
    // registered.
    return walker && util && normals && edges && locators && scans && graphics && projectors &&
           subsets && data;
}
