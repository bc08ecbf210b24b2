#include "host/search/neighbourhood_services.h"

#include "host/search/stand_in_complex0d.h"
#include "host/search/stand_in_dist_tree.h"
#include "host/search/stand_in_fast_enveler.h"
#include "host/search/stand_in_locator.h"
#include "host/search/stand_in_nbhd.h"
#include "host/search/stand_in_octree.h"
#include "host/search/stand_in_scan_line_util.h"
#include "host/services/stand_in_hook.h"

void addNeighbourhoodServices(StandInHook& host) {
    // The key is read from the interface class, not typed out, so registration follows that
    // class's own constant if it changes.
    host.addServiceFactory(IComplex0D::kInterfaceName, StandInComplex0D::create);
    host.addServiceFactory(IOctree::kInterfaceName, StandInOctree::create);
    host.addServiceFactory(IComplex0D_Locator::kInterfaceName, StandInLocator::create);
    host.addServiceFactory(IComplex0D_Locator::Nbhd::kInterfaceName, StandInLocatorNbhd::create);
    host.addServiceFactory(INbhd::kInterfaceName, StandInNbhd::create);
    host.addServiceFactory(IDistTree::kInterfaceName, StandInDistTree::create);
    host.addServiceFactory(IScanLineUtil::kInterfaceName, StandInScanLineUtil::create);
    host.addServiceFactory(IComplex2D_FastEnveler::kInterfaceName, StandInFastEnveler::create);
    host.addServiceFactory(IFaceToEdgeConverter::kInterfaceName,
                           StandInFaceToEdgeConverter::create);
}
