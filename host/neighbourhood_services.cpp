/*
 * Registers one factory per interface name with the host. Only the create functions are handed
 * over, so no object is made here; an interface's own name constant is the key, which keeps
 * registration and look-up on the same string.
 */
#include "host/neighbourhood_services.h"

#include "host/stand_in_complex0d.h"
#include "host/stand_in_dist_tree.h"
#include "host/stand_in_host.h"
#include "host/stand_in_locator.h"
#include "host/stand_in_nbhd.h"
#include "host/stand_in_octree.h"

void addNeighbourhoodServices(StandInHost& host) {
    host.addServiceFactory(IComplex0D::kInterfaceName, StandInComplex0D::create);
    host.addServiceFactory(IOctree::kInterfaceName, StandInOctree::create);
    host.addServiceFactory(IComplex0D_Locator::kInterfaceName, StandInLocator::create);
    host.addServiceFactory(IComplex0D_Locator::Nbhd::kInterfaceName, StandInLocatorNbhd::create);
    host.addServiceFactory(INbhd::kInterfaceName, StandInNbhd::create);
    host.addServiceFactory(IDistTree::kInterfaceName, StandInDistTree::create);
}
