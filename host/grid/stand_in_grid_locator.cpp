/*
 * Answers interface queries for the locators and passes a calculation on to the scan itself, which
 * does the work. A scan must be set before computing.
 */
#include "host/grid/stand_in_grid_locator.h"

#include "host/grid/stand_in_scan.h"

bool StandInGridLocator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxGridLocator*>(this),
                              INaxGridLocator::kInterfaceName);
}

bool StandInGridLocatorCalculator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGrid_LocatorCalculator*>(this),
                              IGrid_LocatorCalculator::kInterfaceName);
}

// A null scan is refused and the one set earlier stays in use.
bool StandInGridLocatorCalculator::setScan(IScan* scan) {
    if (!scan) return false;
    scan_ = scan;
    return true;
}

bool StandInGridLocatorCalculator::compute(int kind) {
    if (!scan_ || (kind != 0 && kind != INaxGridLocator::kPlanar)) return false;
    // Asking by class name reaches the concrete scan behind the interface; if the pointer stays
    // null, the scan is of another kind and the request fails.
    void* found = nullptr;
    scan_->queryInterface(StandInScan::kClassName, &found, false);
    auto* scan = static_cast<StandInScan*>(found);
    if (!scan) return false;
    return kind == 0 ? scan->makeLinePlanes() : scan->makePlanarLocators();
}
