#pragma once
// PointMerger: fills a target host point object from scans, mesh surfaces
// and other point objects (see ipoint_merger.h). The merging commands make
// an empty host point object, attach the merger and call it once per
// source.
//
// Positions and normals stay aligned index by index: normals are appended
// only while the target keeps a normal array that runs beside its
// positions. A target that already holds points without normals never gets
// a normal array from a later source, and a source without normals drops
// the target's.
//
// A mesh loaded whole becomes its vertices (each once, in the order the
// triangles first reach them) and random points on its large triangles:
// those whose doubled area is at least three times the squared mean edge
// length get about that ratio of points, from a generator seeded alike on
// every call. Without such a length (no triangles, or all corners at one
// place) only the vertices are added.
//
// Registered; made by the interface name "IPointMerger".

#include "tools/ipoint_merger.h"

class PointMerger : public virtual IPointMerger {
public:
    static constexpr const char kClassName[] = "PointMerger";
    // The seed of the random points loadMesh places on large triangles.
    static constexpr int kMeshSeed = 450229;

    PointMerger() = default;
    PointMerger(const PointMerger&) = delete;
    PointMerger& operator=(const PointMerger&) = delete;
    ~PointMerger() override = default;

    // Answers "PointMerger", "IPointMerger", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxPoints* points) override;
    bool loadScan(INaxUnknown* scan) override;
    bool loadMesh(INaxUnknown* mesh, bool firstTriangleSet, bool withNormals,
                  bool transferSelection) override;
    bool addMeshSamples(INaxUnknown* mesh, const Matrix4& transform, int count) override;
    bool addScanPoints(INaxUnknown* scan, const Matrix4& transform,
                       const LumWString* groupName) override;
    bool addPoints(INaxPoints* source, const Matrix4& transform) override;

    INaxPoints* target() const { return points_; }

private:
    INaxPoints* points_ = nullptr;  // not owned
};
