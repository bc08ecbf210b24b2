#pragma once
// IPointMerger: fills a target host point object from other data placed by
// a 4 x 4 transform: an ordered scan (whole, or its points appended), the
// surface of a mesh (samples), or another point object. Records no undo
// step. Made by the interface name "IPointMerger". Operations in slot
// order; the commands know two of them by other names (noted below).

#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class INaxPoints;
class Matrix4;

class IPointMerger : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointMerger";

    // slot 0: Takes the target point object (not owned). False for null or
    // when a target is already held. (Also setTarget.)
    virtual bool attach(INaxPoints* points) = 0;
    // slot 1: Makes the target a copy of the scan (an object answering
    // "INaxScan"): its positions, one scan-line record per grid cell (line
    // 1, the cell's row and column), normals from the host's grid normal
    // calculator, the scanner record and the selection. False for a null
    // scan, one without data, or without a target.
    virtual bool loadScan(INaxUnknown* scan) = 0;
    // slot 2: Makes the target the points of a mesh (an object answering
    // "INaxMesh") with the mesh's meta information: the vertices of the
    // triangles of its first set (every triangle) or its second (the
    // selected ones), each vertex once, with their colours, plus random
    // points on the large triangles (colours interpolated). With
    // `withNormals` the vertices bring their normals and the random points
    // their triangle's. With `transferSelection` the points of the corners
    // of selected triangles are selected. False for a null mesh, an object
    // that is no mesh, or without a target.
    virtual bool loadMesh(INaxUnknown* mesh, bool firstTriangleSet, bool withNormals,
                          bool transferSelection) = 0;
    // slot 3: Appends `count` points sampled on the mesh's surface (the
    // host's INaxMeshPtCover), placed by the transform, with their normals
    // while the target keeps normals index by index with its positions (an
    // empty target gets a normal array). True.
    virtual bool addMeshSamples(INaxUnknown* mesh, const Matrix4& transform, int count) = 0;
    // slot 4: Appends the scan's points with data (an object answering
    // "INaxScan"), placed by the transform, their colours when the scan has
    // colours, and their normals while the target keeps normals: an empty
    // target gets a normal array when the scan has normals; a scan without
    // normals drops the target's. With a group name the appended points
    // also form a new point group of that name. True. (Also merge.)
    virtual bool addScanPoints(INaxUnknown* scan, const Matrix4& transform,
                               const LumWString* groupName) = 0;
    // slot 5: Appends the source's live points placed by the transform,
    // with their normals while the target keeps normals (an empty target
    // takes a normal array from a source with normals; a source without
    // normals drops the target's; the usable flag holds only while both
    // are usable). True.
    virtual bool addPoints(INaxPoints* source, const Matrix4& transform) = 0;
};
