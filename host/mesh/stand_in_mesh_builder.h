#pragma once
// The stand-in host's mesh builder ("INaxMeshBuilder", a new one per
// look-up, count 0): vertices are merged with the ones added before when
// they lie closer than the tolerance (a hash of cells of the tolerance's
// size, the 27 cells around a vertex searched); finish makes a StandInMesh
// of the merged vertices and the triangles with three distinct corners.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "host_api/inax_mesh_builder.h"

class StandInMeshBuilder : public virtual INaxMeshBuilder {
public:
    static constexpr const char kClassName[] = "StandInMeshBuilder";

    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool start(int kind, double tolerance, int flags) override;
    void vertex(double x, double y, double z, int flags) override;
    INaxUnknown* finish(int flags, double tolerance) override;

private:
    int merged(const double* p);

    double tolerance_ = 0;
    std::vector<double> positions_;
    std::vector<std::int32_t> corners_;  // per vertex added: its merged index
    std::unordered_map<std::uint64_t, std::vector<std::int32_t>> cells_;
};
