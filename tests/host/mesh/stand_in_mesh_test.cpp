// The stand-in host's meshes: a triangulation built by point indices, the
// mesh built from it (faces, vertices, neighbours), the mesh object, a
// document object of type "Polygon", its undo and its saved files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_object_updater.h"
#include "host/grid/stand_in_scan.h"
#include "host/io/scan_file.h"
#include "host/mesh/stand_in_complex2d.h"
#include "host/mesh/stand_in_mesh.h"
#include "host/mesh/stand_in_trist.h"
#include "host/points/stand_in_point_extra_info.h"
#include "host/services/stand_in_phase_service.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"
#include "support/point_fingerprint.h"
#include "support/temp_files.h"

namespace {

class MeshTest : public PagedTest {};

// Points 1..4 of a unit square at z = 0 (colours and normals when asked),
// point 5 far away and named by no triangle.
IPtr<DoublePArray> squarePoints(bool colours) {
    IPtr<DoublePArray> points(new DoublePArray(8));
    for (const NaxVector& p : {NaxVector(0, 0, 0), NaxVector(1, 0, 0), NaxVector(1, 1, 0),
                               NaxVector(0, 1, 0), NaxVector(9, 9, 9)})
        points->append(p);
    if (colours) {
        if (!points->enableColors(true)) {
            auto* store = new StandInPointExtraInfo();
            points->setColorInfo(store);
            store->resize(points->size());
        }
        for (int i = 1; i <= 5; ++i)
            points->setColorRGB(i, 0.25 * (i - 1), 0.5, 1.0);
    }
    return points;
}

// Two triangles of the square joined along the diagonal 1-3, one with a
// corner 0 joined to the first (ignored).
IPtr<StandInTrist> squareTrist(IRealPArray* points, IRealPArray* normals) {
    IPtr<StandInTrist> trist(new StandInTrist);
    trist->setPoints(points, normals);
    const int a = trist->addTriangle(1, 2, 3);  // edge 2 runs 3 -> 1
    const int b = trist->addTriangle(1, 3, 4);  // edge 0 runs 1 -> 3
    const int c = trist->addTriangle(4, 3, 0);
    trist->join(trist->previousEdge(a) ^ 1, b);  // 1 -> 3 both
    trist->join(b + 2, c ^ 1);                   // 3 -> 4 both, but c names point 0
    return trist;
}

IPtr<StandInMesh> squareMesh(bool colours) {
    IPtr<DoublePArray> points = squarePoints(colours);
    IPtr<DoublePArray> normals(new DoublePArray(8));
    for (int i = 1; i <= 5; ++i)
        normals->append(NaxVector(0, 0, 1));
    IPtr<StandInTrist> trist = squareTrist(points.get(), normals.get());
    IPtr<StandInComplex2D> built(new StandInComplex2D);
    EXPECT_TRUE(built->build(trist.get(), 2, nullptr, nullptr));
    built->finalize(0, 0, 1, 1, 0);
    IPtr<StandInMesh> mesh(new StandInMesh);
    EXPECT_TRUE(mesh->takeTriangulation(built.get(), 0, 1));
    EXPECT_EQ(built->triangleCount(), 0) << "the data moved to the mesh";
    return mesh;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(MeshTest, EdgeCodesWalkRoundTheTriangleBothWays) {
    IPtr<StandInTrist> trist(new StandInTrist);
    const int t = trist->addTriangle(4, 5, 6);
    EXPECT_EQ(t, 8) << "handles from 1, edge 0 in its own direction";
    EXPECT_EQ(trist->addTriangle(1, 2, 3), 16);
    const int next[6] = {2, 5, 4, 1, 0, 3};
    const int previous[6] = {4, 3, 0, 5, 2, 1};
    for (int low = 0; low < 6; ++low) {
        EXPECT_EQ(trist->nextEdge(t + low), t + next[low]);
        EXPECT_EQ(trist->previousEdge(t + low), t + previous[low]);
        EXPECT_EQ(trist->previousEdge(trist->nextEdge(t + low)), t + low);
    }
    EXPECT_EQ(trist->edgeEnds(t), std::make_pair(4, 5));
    EXPECT_EQ(trist->edgeEnds(t + 1), std::make_pair(5, 4)) << "bit 0 reverses";
    EXPECT_EQ(trist->edgeEnds(trist->nextEdge(t)), std::make_pair(5, 6));
    std::unique_ptr<BitVector> bits(trist->newBitVector());
    ASSERT_TRUE(bits);
    EXPECT_EQ(bits->getNumSet(), 0);
}

TEST_F(MeshTest, BuildKeepsTrianglesWithoutPointZeroAndTheirPointsInOrder) {
    IPtr<StandInMesh> mesh = squareMesh(true);
    const MeshData& data = mesh->data();
    ASSERT_EQ(data.faceCount(), 2u) << "the triangle naming point 0 is dropped";
    ASSERT_EQ(data.vertexCount(), 4u) << "point 5 is named by no face";
    EXPECT_EQ(data.faces, (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(data.positions[3 * 2 + 0], 1.0);
    EXPECT_EQ(data.positions[3 * 2 + 1], 1.0);
    ASSERT_EQ(data.normals.size(), 12u);
    EXPECT_EQ(data.normals[2], 1.0);
    ASSERT_EQ(data.colours.size(), 12u);
    EXPECT_FLOAT_EQ(data.colours[3 * 3], 0.75f);
    // The diagonal is joined both ways; the join to the dropped triangle is not.
    EXPECT_EQ(data.neighbours, (std::vector<std::int32_t>{-1, -1, 3, 2, -1, -1}));
    EXPECT_EQ(mesh->box().min.x, 0.0);
    EXPECT_EQ(mesh->box().max.y, 1.0);

    // Joins whose edges do not run between the same points are ignored.
    IPtr<DoublePArray> points = squarePoints(false);
    IPtr<StandInTrist> trist(new StandInTrist);
    trist->setPoints(points.get(), nullptr);
    const int a = trist->addTriangle(1, 2, 3);
    const int b = trist->addTriangle(1, 3, 4);
    trist->join(a, b);
    IPtr<StandInComplex2D> built(new StandInComplex2D);
    ASSERT_TRUE(built->build(trist.get(), 2, nullptr, nullptr));
    EXPECT_EQ(built->data().neighbours, std::vector<std::int32_t>(6, -1));
    EXPECT_TRUE(built->data().colours.empty());
    EXPECT_TRUE(built->data().normals.empty());
    EXPECT_FALSE(built->build(nullptr, 2, nullptr, nullptr));
}

// Told the scan of its points, the build turns the faces round, all alike
// and their neighbours with them, when they face away from its scanner:
// the square's faces face +z, so a scanner below turns them.
TEST_F(MeshTest, BuildTurnsTheFacesToFaceTheScannerOfTheirScan) {
    struct Case {
        double scannerZ;
        std::vector<std::int32_t> faces, neighbours;
    };
    const Case cases[] = {
        {5.0, {0, 1, 2, 0, 2, 3}, {-1, -1, 3, 2, -1, -1}},
        // (0, 2, 1) and (0, 3, 2): the diagonal 0-2 is edge 0 of the one and
        // edge 2 of the other.
        {-5.0, {0, 2, 1, 0, 3, 2}, {5, -1, -1, -1, -1, 0}},
    };
    for (const Case& c : cases) {
        IPtr<DoublePArray> points = squarePoints(false);
        IPtr<StandInTrist> trist = squareTrist(points.get(), nullptr);
        IPtr<StandInScan> scan(new StandInScan);
        scan->setScanType(1);
        scan->setCentre(NaxVector(0.5, 0.5, c.scannerZ));
        trist->setScan(scan.get());
        IPtr<StandInComplex2D> built(new StandInComplex2D);
        ASSERT_TRUE(built->build(trist.get(), 2, nullptr, nullptr));
        EXPECT_EQ(built->data().faces, c.faces) << c.scannerZ;
        EXPECT_EQ(built->data().neighbours, c.neighbours) << c.scannerZ;
    }
}

TEST_F(MeshTest, PolygonObjectIsTypedAndReplacedWithUndo) {
    IPtr<StandInScanObject> scan(new StandInScanObject);
    scan->scan().addPoint(0, 0, NaxVector(0, 0, 0));
    scan->scan().addPoint(0, 1, NaxVector(1, 0, 0));
    StandInDocument document;
    StandInDocObject* object = document.add("scan.ply", scan.get());
    EXPECT_TRUE(object->isType(LumCString::borrowed("Scan")));

    IPtr<StandInPhaseService> phases(new StandInPhaseService);
    IPtr<StandInObjectUpdater> updater(new StandInObjectUpdater);
    IPtr<StandInMesh> mesh = squareMesh(false);
    document.beginStep();
    EXPECT_TRUE(object->removeModel(LumCString::borrowed("ScanModel")));
    EXPECT_FALSE(object->removeModel(LumCString::borrowed("ScanModel")));
    object->setObjectPhase(phases->polygonPhase());
    EXPECT_FALSE(updater->replaceModel(object, static_cast<INaxScan*>(scan.get())))
        << "only a mesh replaces a model here";
    EXPECT_TRUE(updater->replaceModel(object, static_cast<INaxMesh*>(mesh.get())));
    updater->setPhase(object, phases->polygonPhase());
    updater->finish();
    ASSERT_TRUE(document.endStep());
    EXPECT_EQ(object->endChanges(), 1);
    EXPECT_EQ(updater->calls(),
              (std::vector<std::string>{"replaceModel scan.ply", "replaceModel scan.ply",
                                        "setPhase scan.ply Polygon", "finish"}));

    EXPECT_STREQ(object->type(), "Polygon");
    EXPECT_TRUE(object->isType(LumCString::borrowed("Polygon")));
    EXPECT_FALSE(object->isType(LumCString::borrowed("Scan")));
    EXPECT_EQ(object->modelPart(LumCString::borrowed("ScanModel")), nullptr);
    EXPECT_EQ(object->modelPart(LumCString::borrowed("GenModel")),
              static_cast<INaxMesh*>(mesh.get()));
    EXPECT_EQ(object->phase(), phases->polygonPhase());
    EXPECT_EQ(object->liveCount(), 4);
    EXPECT_FALSE(object->isEmpty());

    ASSERT_TRUE(document.undo());
    EXPECT_STREQ(object->type(), "Scan");
    EXPECT_EQ(&object->scanObject(), scan.get());
    EXPECT_EQ(object->phase(), nullptr);
    EXPECT_EQ(object->liveCount(), 2);
    ASSERT_TRUE(document.redo());
    EXPECT_EQ(&object->mesh(), mesh.get());
    ASSERT_TRUE(document.dropLastStep());
    EXPECT_EQ(&object->scanObject(), scan.get());
}

TEST_F(MeshTest, SavedPlyHoldsVerticesAndFacesXyzTheVertices) {
    StandInDocument document;
    IPtr<StandInMesh> mesh = squareMesh(true);
    StandInDocObject* object = document.add("mesh", mesh.get());
    std::string error;
    const std::string ply = tempPath("stand_in_mesh_test.ply");
    ASSERT_TRUE(StandInDocument::save(*object, ply, error)) << error;
    const std::string text = fileText(ply);
    const size_t end = text.find("end_header\n");
    ASSERT_NE(end, std::string::npos);
    const std::string header = text.substr(0, end);
    EXPECT_NE(header.find("format binary_little_endian 1.0"), std::string::npos);
    EXPECT_NE(header.find("element vertex 4\n"), std::string::npos);
    EXPECT_NE(header.find("property uchar red"), std::string::npos);
    EXPECT_NE(header.find(" nz\n"), std::string::npos);
    EXPECT_NE(header.find("element face 2\nproperty list uchar int vertex_indices\n"),
              std::string::npos);
    EXPECT_LT(header.find("element vertex"), header.find("element face"));
    // Vertices of x, y, z, nx, ny, nz (float: they hold every coordinate) and
    // three colour bytes, then the faces.
    const size_t vertexBytes = header.find("property float x") != std::string::npos ? 27 : 51;
    const size_t faces = end + 11 + 4 * vertexBytes;
    ASSERT_EQ(text.size(), faces + 2 * 13);
    const std::int32_t expected[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; ++f) {
        EXPECT_EQ(static_cast<unsigned char>(text[faces + 13 * f]), 3);
        for (int k = 0; k < 3; ++k) {
            std::int32_t v;
            std::memcpy(&v, text.data() + faces + 13 * f + 1 + 4 * k, 4);
            EXPECT_EQ(v, expected[f][k]);
        }
    }
    std::vector<ScanCloud> clouds;
    ASSERT_TRUE(readScanFile(ply, clouds, error)) << error;
    ASSERT_EQ(clouds.size(), 1u);
    EXPECT_EQ(clouds[0].size(), 4u);

    const std::string xyz = tempPath("stand_in_mesh_test.xyz");
    ASSERT_TRUE(StandInDocument::save(*object, xyz, error)) << error;
    std::istringstream lines(fileText(xyz));
    std::string line;
    int count = 0;
    while (std::getline(lines, line))
        count += !line.empty() && line[0] != '#';
    EXPECT_EQ(count, 4);
    std::remove(ply.c_str());
    std::remove(xyz.c_str());

    // An object without a model has nothing to save.
    EXPECT_TRUE(object->removeModel(LumCString::borrowed("GenModel")));
    EXPECT_FALSE(StandInDocument::save(*object, xyz, error));
    EXPECT_NE(error.find("holds no points"), std::string::npos) << error;
}

// The mesh's triangle structure and selection: triangles and vertices from
// 1, validity, normals, the scratch pool and the selection's vertex handle.
TEST_F(MeshTest, TriangleStructureAndSelectionNumberFromOne) {
    IPtr<StandInMesh> mesh(new StandInMesh);
    MeshData data;
    // A unit square in z = 0 (faces 1, 2), a face with a repeated corner (3)
    // and one naming a vertex beyond the array (4).
    data.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 5, 5};
    data.colours = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    data.faces = {0, 1, 2, 0, 2, 3, 1, 1, 4, 2, 3, 7};
    mesh->setData(data);
    INaxMeshTriangles* triangles = mesh->triangleStructure();
    INaxTriangleSelection* selection = mesh->triangleSelection();
    ASSERT_TRUE(triangles && selection);
    EXPECT_EQ(triangles->triangles()->getNumSet(), 4);
    EXPECT_EQ(triangles->cornerVertex(2 * 8 + 4), 4);
    EXPECT_EQ(triangles->cornerVertex(2 * 8 + 1), 0) << "no corner";
    EXPECT_EQ(triangles->cornerVertex(5 * 8), 0) << "no triangle";
    const bool valid[] = {true, true, false, false};
    for (int t = 1; t <= 4; ++t)
        EXPECT_EQ(triangles->isValid(t), valid[t - 1]) << t;

    double n[3] = {7, 7, 7};
    EXPECT_TRUE(triangles->normal(1 * 8, 1, n));
    EXPECT_EQ(n[2], 1.0);
    double untouched[3] = {7, 7, 7};
    EXPECT_FALSE(triangles->normal(1 * 8, 0, untouched)) << "kind 1 only";
    EXPECT_FALSE(triangles->normal(3 * 8, 1, untouched)) << "invalid";
    EXPECT_EQ(untouched[0], 7.0);

    RealPArray* vertices = triangles->vertices();
    ASSERT_EQ(vertices->size(), 5);
    EXPECT_EQ(vertices->point(3).y, 1.0);
    ASSERT_TRUE(vertices->colorsInUse());
    double r = 0, g = 0, blue = 0;
    ASSERT_TRUE(vertices->getColorRGB(4, r, g, blue));
    EXPECT_FLOAT_EQ(blue, 1.0);

    // Scratch vectors are lent, reused once back, and only the pool's return.
    auto* own = dynamic_cast<StandInMeshTriangles*>(triangles);
    ASSERT_TRUE(own);
    BitVector* a = triangles->takeScratch();
    BitVector* b = triangles->takeScratch();
    EXPECT_NE(a, b);
    a->set(3);
    EXPECT_TRUE(triangles->giveBackScratch(a));
    EXPECT_FALSE(triangles->giveBackScratch(a)) << "not on loan any more";
    BitVector foreign;
    EXPECT_FALSE(triangles->giveBackScratch(&foreign));
    BitVector* again = triangles->takeScratch();
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->getNumSet(), 0);
    EXPECT_EQ(own->scratchOnLoan(), 2);

    // The selection keeps only the mesh's triangles; its handle gives the
    // vertices of its valid triangles.
    BitVector wanted;
    wanted.set(2);
    wanted.set(3);
    wanted.set(9);
    selection->set(wanted);
    EXPECT_TRUE(selection->isSelected(2));
    EXPECT_FALSE(selection->isSelected(9));
    EXPECT_EQ(selection->handle(4, 0, 0, 0), nullptr);
    const BitVector* handle = selection->handle(4, 1, 0, 0);
    ASSERT_TRUE(handle);
    BitVector picked;
    triangles->addVerticesOf(handle, picked);
    EXPECT_EQ(picked.getNumSet(), 3) << "1, 3 and 4 of triangle 2; triangle 3 is invalid";
    EXPECT_TRUE(picked.isSet(1) && picked.isSet(3) && picked.isSet(4));
    selection->selectAll();
    EXPECT_EQ(handle->getNumSet(), 4) << "the handle follows the selection";
    selection->clear();
    EXPECT_FALSE(selection->isSelected(1));

    selection->selectAll();
    mesh->setData(MeshData());
    EXPECT_EQ(handle->getNumSet(), 0) << "new data select nothing";
    EXPECT_EQ(triangles->triangles()->getNumSet(), 0);
    EXPECT_EQ(triangles->vertices()->size(), 0);
}

TEST_F(MeshTest, TriangleSetsMetaInformationAndVertexNormals) {
    IPtr<StandInMesh> mesh(new StandInMesh);
    MeshData data;
    // A unit square in z = 0 (faces 1, 2), a triangle in x = 0 sharing
    // vertex 1 (face 3) and a lone vertex 6 of no face.
    data.positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 7, 7, 7};
    data.faces = {0, 1, 2, 0, 2, 3, 0, 3, 4};
    mesh->setData(data);
    INaxMesh* object = mesh.get();

    // Kind 3 is every triangle, kind 4 the selection (and follows it).
    ASSERT_TRUE(object->triangleSet(3) && object->triangleSet(4));
    EXPECT_EQ(bitMembers(object->triangleSet(3)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(object->triangleSet(4)->getNumSet(), 0);
    BitVector two;
    two.set(2);
    object->triangleSelection()->set(two);
    EXPECT_EQ(bitMembers(object->triangleSet(4)), (std::vector<int>{2}));
    EXPECT_EQ(object->triangleSet(1), nullptr);

    // Without normals of their own, a vertex's is the area-weighted mean of
    // its faces' (faces 1 and 2 face +z, face 3 faces +x).
    IRealPArray* normals = object->vertexNormals();
    ASSERT_EQ(normals->size(), 6);
    NaxVector n;
    normals->get(3, n);
    EXPECT_NEAR((n - NaxVector(0, 0, 1)).length(), 0.0, 1e-12);
    normals->get(1, n);
    EXPECT_NEAR(n.length(), 1.0, 1e-12);
    EXPECT_NEAR(n.z, 2 / std::sqrt(5.0), 1e-12) << "two faces of area 1/2, one of 1/2 facing +x";
    EXPECT_GT(n.x, 0.0);
    normals->get(6, n);
    EXPECT_EQ(n, NaxVector()) << "no face";
    // Normals of their own are answered as they are.
    data.normals.assign(18, 0.0);
    for (int v = 0; v < 6; ++v)
        data.normals[3 * v + 1] = 1.0;
    NaxPointsInfo meta;
    meta.setSampleRatio(0.25);
    meta.setTransform(Matrix4::translation(NaxVector(3, 0, 0)));
    mesh->setMetaInfo(meta);
    mesh->setData(data);
    normals = object->vertexNormals();
    normals->get(6, n);
    EXPECT_EQ(n, NaxVector(0, 1, 0));

    // The meta information stays when the data are replaced.
    ASSERT_TRUE(object->metaInfo());
    EXPECT_EQ(object->metaInfo()->sampleRatio(), 0.25);
    EXPECT_EQ(object->metaInfo()->transform(), meta.transform());
    EXPECT_EQ(IPtr<StandInMesh>(new StandInMesh)->metaInfo()->sampleRatio(), 1.0);
}

}  // namespace
