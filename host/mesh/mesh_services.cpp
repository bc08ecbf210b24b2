/*
 * Registers the create function of six mesh classes with the host, each under the name of the
 * interface it serves, and reports whether the host took them all.
 */
#include "host/mesh/mesh_services.h"

#include "host/mesh/stand_in_complex2d.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/mesh/stand_in_mesh_builder.h"
#include "host/mesh/stand_in_mesh_pt_cover.h"
#include "host/mesh/stand_in_point_enveler.h"
#include "host/mesh/stand_in_trist.h"
#include "host/services/stand_in_hook.h"

bool addMeshServices(StandInHook& host) {
    // Each result is kept in a variable first: calls chained with && would stop at the first
    // refusal and leave the later names without a factory.
    const bool trist = host.addServiceFactory(ITrist::kInterfaceName, StandInTrist::create);
    const bool built = host.addServiceFactory(IComplex2D::kInterfaceName, StandInComplex2D::create);
    const bool mesh = host.addServiceFactory(INaxMesh::kInterfaceName, StandInMesh::create);
    const bool builder =
        host.addServiceFactory(INaxMeshBuilder::kInterfaceName, StandInMeshBuilder::create);
    const bool cover =
        host.addServiceFactory(INaxMeshPtCover::kInterfaceName, StandInMeshPtCover::create);
    const bool enveler =
        host.addServiceFactory(IPointEnveler::kInterfaceName, StandInPointEnveler::create);
    return trist && built && mesh && builder && cover && enveler;
}
