#pragma once
// The stand-in host's projector of points onto a source object
// ("IGlobalAlignerProjector"; see its header). Points and scans are
// indexed as clouds (IcpCloud); a mesh by its vertices, a point's nearest
// point on the mesh being the nearest over the triangles around its
// kNearVertices nearest vertices (exact wherever the triangles are not much
// larger than the gaps between vertices). Once the program is interrupted
// (the host's user stop) no source is gathered and the source's index stops
// building: setting the source then answers false and every projection
// fails. A projection
// asks the user stop every kStopCheckEvery points and, once asked to stop,
// answers false with nothing projected.

#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "host/registration/icp_cloud.h"
#include "host_api/iglobal_aligner_projector.h"

class StandInGlobalAlignerProjector : public virtual IGlobalAlignerProjector {
public:
    static constexpr const char kClassName[] = "StandInGlobalAlignerProjector";
    static constexpr int kNearVertices = 8;
    static constexpr int kStopCheckEvery = 1024;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setPoints(INaxPoints* points, int flags, double maxDistance) override;
    bool setScan(INaxScan* scan, double maxDistance) override;
    bool setMesh(INaxMesh* mesh, double maxDistance) override;
    bool project(NaxVectorArray* points, NaxVectorArray* projections, BitVector* hits) override;

private:
    // Drops the source; false once the program is interrupted, so that no
    // new source is gathered then.
    bool dropSource();
    // Indexes the source's points (IcpCloud::build); false, with no
    // cloud, when the user stopped the build.
    bool buildCloud(std::vector<double> xyz, double maxDistance);
    // The nearest point of the source to p; false when there is none.
    bool nearest(const NaxVector& p, NaxVector& out) const;

    std::unique_ptr<IcpCloud> cloud_;
    std::vector<int> faces_;                     // three 1-based vertices each
    std::vector<std::vector<int>> vertexFaces_;  // the faces at each vertex (0-based)
    double maxDistance_ = 0.0;
};
