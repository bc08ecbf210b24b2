#include "host/grid/stand_in_grid_services.h"

#include "host/grid/stand_in_grid_iter.h"
#include "host/grid/stand_in_grid_normal_calculator.h"
#include "host/grid/stand_in_grid_util.h"
#include "host/services/stand_in_hook.h"

namespace {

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

}  // namespace

bool addGridServices(StandInHook& host) {
    const bool walker = host.addServiceFactory(INaxGridIter::kInterfaceName, newGridIter);
    const bool util = host.addServiceFactory(INaxGridUtil::kInterfaceName, newGridUtil);
    const bool normals =
        host.addServiceFactory(IGrid_NormalCalculator::kInterfaceName, newGridNormalCalculator);
    return walker && util && normals;
}
