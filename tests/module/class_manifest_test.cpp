/*
 * Checks the class manifest against names and identifiers written out here, so that a changed,
 * moved or lost entry shows up as a difference. expectList compares one list entry by entry with
 * its expected names, while allEntries gathers the four lists for the checks that must hold across
 * them. The tests only read the manifest and share no changing state, so they do not depend on
 * their order. A deliberate change to the manifest needs the same change here, in the names and in
 * the counts.
 */
#include "module/class_manifest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The registration lists, in order.
const std::vector<std::string> kCommands = {
    "GenGridSampleCmd",
    "GenDeleteGridQuadsCmd",
    "GenEraseGridQuadsCmd",
    "GenCropGridQuadsCmd",
    "GenFillPointGridSimpleHolesCmd",
    "GenFillPointGridHolesCmd",
    "GenFilterPointGridCmd",
    "GenPointGridDataSelectorCmd",
    "GenCombinePointGridsCmd",
    "GenMergePointGridsCmd",
    "GenFlipPointGridNormalsCmd",
    "GenAnalyzePointGridCmd",
    "GenSlicePointGridCmd",
    "GenProjectPointGridCmd",
    "GenAlignPointGridCmd",
    "GenGridEnvelCmd",
    "GenEvaluatePointGridCmd",
    "GenSubdividePointGridCmd",
    "GenResamplePointGridCmd",
    "GenScanInfoCmd",
    "GenReloadScansCmd",
    "GenWriteACCmd",
    "GenAddNoiseCmd",
    "GenAddPtCmd",
    "GenPointFrameInfoCmd",
    "GenComputeDistanceCmd",
    "GenPointNormalInfoCmd",
    "GenDisplayNormalsCmd",
    "GenRecomputeNormalsCmd",
    "GenReloadPointsCmd",
    "GenResamplePointsCmd",
    "GenInterpolatePointsCmd",
    "GenOrderPointsCmd",
    "GenMergePointsDebugCmd",
    "GenWriteCWKCmd",
    "GenWriteQPXCmd",
    "GenOrientNormalsCmd",
    "GenFillPointHolesAutoCmd",
    "GenFitToPlaneCmd",
    "GenFitToCylinderCmd",
    "GenMergePointsCmd",
    "GenOffsetPointsCmd",
    "GenPerturbCmd",
    "GenRepairPointNormalsCmd",
    "GenSelectPrimitiveCmd",
    "GenCropCmd",
    "GenDeleteCmd",
    "GenEraseCmd",
    "GenShadePointsCmd",
    "GenUnshadePointsCmd",
    "GenFlipPointNormalsCmd",
    "GenRemoveOrientedPointNormalsCmd",
    "GenRemoveUnorientedPointNormalsCmd",
    "GenRandomSampleCmd",
    "GenCurvatureSampleCmd",
    "GenSelectOutliersCmd",
    "GenSelectDisconnectedComponentsCmd",
    "GenSweepSampleCmd",
    "GenScanLineInfoCmd",
    "GenMeshScanLinesCmd",
    "GenSmoothScanLinesCmd",
    "GenCleanScanLinesCmd",
    "GenRemoveOutliersScanLinesCmd",
    "GenShadeScanLinesCmd",
    "GenSplitScanLinesCmd",
    "GenSelectOverlapCmd",
    "GenUniformSampleCmd",
    "GenDebugSphericalScanCmd",
    "GenProximityFilterOrdCmd",
    "GenProximityFilterUnordCmd",
};
// Order counts as much as content: the entry at index i must have position i + 1. Octaplex, at
// index 38, has to be position 39, and a name put in before it shifts each later position.
const std::vector<std::string> kAlgorithms = {
    "Grid_Sampler",
    "Grid_BoundarySelector",
    "Grid_SimpleHoleFiller",
    "Grid_HoleFiller",
    "Grid_AngleFilter",
    "Grid_Smoother",
    "Grid_SliverSelector",
    "Grid_AreaSelector",
    "Grid_Evaluator",
    "Grid_DataSelector",
    "Grid_Subdivider",
    "Grid_CurvatureSampler",
    "Grid_Resampler",
    "Grid_Reloader",
    "Grid_CurvatureCalculator",
    "Grid_AttributeDither",
    "Grid_Flipper",
    "Grid_SphereRemover",
    "Grid_Enveler",
    "Complex0D_Modifier",
    "Complex0D_NoiseCalculator",
    "Complex0D_CreaseCalculator",
    "Complex0D_CurvatureCalculator",
    "Complex0D_Smoother",
    "Complex0D_Perturber",
    "Complex0D_UniformSampler",
    "Complex0D_CurvatureSampler",
    "Complex0D_RefPointSampler",
    "Complex0D_OutlierSelector",
    "Complex0D_OverlapDetector",
    "Complex0D_LocalViewer",
    "Complex0D_BoundaryDetector",
    "Complex0D_BoundarySharpener",
    "Complex0D_NormalFixer",
    "Complex0D_Offsetter",
    "Complex0D_NormalRepairer",
    "Complex0D_SphereRemover",
    "Complex0D_ComponentModifier",
    "Octaplex",
    "ScanLine_Converter",
    "ScanLine_Interpolator",
    "ScanLineSimulator_Complex0D",
    "SweepSampler_Input_RealPArray",
    "SweepSampler_Output_RealPArray",
    "SweepSampler",
    "Scan_VertAttribute",
    "Scan_VertAttributeFiller",
    "Point_Attribute",
    "Point_AttributeFiller",
};
// The same order rule holds here. The 21 PointGrid names come first, so PointAdder must be
// position 22.
const std::vector<std::string> kOperations = {
    "PointGridAligner",
    "PointGridAngleFilter",
    "PointGridAreaSelector",
    "PointGridBoundarySelector",
    "PointGridCurvatureSampler",
    "PointGridDataSelector",
    "PointGridDistanceCalculator",
    "PointGridEvaluator",
    "PointGridFlipper",
    "PointGridHoleFiller",
    "PointGridReloader",
    "PointGridResampler",
    "PointGridSampler",
    "PointGridSimpleEditor",
    "PointGridSimpleHoleFiller",
    "PointGridSliverSelector",
    "PointGridSmoother",
    "PointGridSphereRemover",
    "PointGridSubdivider",
    "PointGridEnveler",
    "PointGridSelector",
    "PointAdder",
    "PointBoundaryDetector",
    "PointComponentSelector",
    "PointCurvatureSampler",
    "PointNormalCalculator",
    "PointNormalFixer",
    "PointNormalOrienter",
    "PointNormalRepairer",
    "PointOffsetter",
    "PointOutlierSelector",
    "PointRandomSampler",
    "PointReloader",
    "PointResampler",
    "PointPairAligner",
    "PointSimpleEditor",
    "PointSmoother",
    "PointOverlapFinder",
    "PointSphereRemover",
    "PointSweepSampler",
    "PointUniformSampler",
    "PointComponentFinder",
    "PointSphereEvaluator",
    "PointSegmenter",
    "PointDataSelector",
    "PointPrimitiveSelector",
    "EnvelRotAxisTransDirFitter",
    "PointHoleFiller",
    "PointCreaseCalculator",
    "PointNoiseCalculator",
    "PointDistanceCalculator",
    "PointReloadSampler",
    "PointFeatureSnapper",
    "PointComponentModifier",
    "PointMerger",
    "PointRegionHandlerFactory",
    "PointColorModifier",
    "PointEraser",
    "PointLocalViewer",
    "PointHistoryState",
    "PointHistoryMove",
    "ScanHistoryMove",
    "PointLineSmoother",
    "PointLineCleaner",
    "PointLineOutlierRemover",
    "PointLineMesher",
    "PointLineShader",
    "PointLineInterpolator",
    "PointLineHandler",
    "PointLineSplitter",
};

// Identifiers fixed by the classes' own descriptions; they keep their values.
const std::pair<const char*, const char*> kFixedIds[] = {
    {"Complex0D_Modifier", "{a5ef555a-a457-4f9e-aa3c-b9bb8d6a9bbe}"},
    {"Complex0D_UniformSampler", "{f3ea7412-c6f6-4b29-b404-93f022af1ea0}"},
    {"Complex0D_CurvatureSampler", "{96fc7f9f-8963-46f1-8e48-bdb750dd6110}"},
    {"Complex0D_NoiseCalculator", "{2513661f-ea2e-472d-a996-18c82c46052f}"},
    {"Complex0D_CurvatureCalculator", "{e234a5ec-ca08-4176-a453-7c4538753fa4}"},
    {"Complex0D_CreaseCalculator", "{2b9274eb-9d80-46fd-8f04-0c55cf8c56c7}"},
    {"Complex0D_RefPointSampler", "{7a5b680b-7504-43b7-b5c6-1e4c3f370dca}"},
    {"Complex0D_Perturber", "{3ef1ba01-0e7b-4e02-b3cb-40291ebd0fd6}"},
    {"Octaplex", "{854b20f6-51b9-4f07-9832-8fb20660217a}"},
    {"Complex0D_OutlierSelector", "{d8db903a-f80a-4c6d-82f4-96ea3c1e2eb6}"},
    {"Complex0D_NormalRepairer", "{f952f551-b4c0-4ba3-bc6a-e255c858ea37}"},
    {"Complex0D_NormalFixer", "{5ea42d79-655f-40bf-a268-e1a7bda3896a}"},
    {"Complex0D_Offsetter", "{359a7ae3-d899-4bfc-9455-3e9fe6d325e9}"},
    {"Complex0D_BoundaryDetector", "{c199cd73-191f-4351-be85-094502117692}"},
    {"Complex0D_BoundarySharpener", "{8077fcd7-0462-4068-8d5b-15567a0e521a}"},
    {"Complex0D_OverlapDetector", "{ffd5e894-c405-46de-b4bc-b9002aa952c8}"},
    {"Complex0D_LocalViewer", "{dae5d029-f837-4aec-aae0-5f56d19270d3}"},
    {"Complex0D_ComponentModifier", "{807b6b59-ead5-4fdd-b940-7c789dc11f52}"},
    {"Complex0D_SphereRemover", "{6a4152c9-7dad-4506-b426-f76d7e59d00d}"},
};

// Passes only when size, order, list tag and position agree. The fatal size check returns from
// this helper alone, so the calling test still goes on to its next list.
void expectList(ClassList list, const std::vector<std::string>& expected) {
    const std::span<const ManifestEntry> entries = classManifest(list);
    // Must be fatal: with fewer expected names than entries, expected[i] below would read past the
    // end of the vector.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].list, list);
        // Positions count from 1, while the index counts from 0.
        EXPECT_EQ(entries[i].position, static_cast<int>(i + 1));
        EXPECT_EQ(entries[i].name, expected[i]) << "position " << i + 1;
    }
}

// Collects pointers to the manifest's own entries, list after list, with the component entry last.
// The loop variable has to stay a reference: with a copy, the pointers would refer to a local that
// is gone after each pass.
std::vector<const ManifestEntry*> allEntries() {
    std::vector<const ManifestEntry*> all;
    for (ClassList list :
         {ClassList::command, ClassList::algorithm, ClassList::operation, ClassList::component})
        for (const ManifestEntry& entry : classManifest(list))
            all.push_back(&entry);
    return all;
}

TEST(ClassManifest, ListsHoldTheRegisteredClassesInOrder) {
    // These three check the lists in this file, so that a name lost both here and in the manifest
    // cannot pass unnoticed.
    EXPECT_EQ(kCommands.size(), 70u);
    EXPECT_EQ(kAlgorithms.size(), 49u);
    EXPECT_EQ(kOperations.size(), 70u);
    expectList(ClassList::command, kCommands);
    expectList(ClassList::algorithm, kAlgorithms);
    expectList(ClassList::operation, kOperations);
    // Fatal because the next line reads element 0.
    ASSERT_EQ(classManifest(ClassList::component).size(), 1u);
    EXPECT_STREQ(classManifest(ClassList::component)[0].name, "CloudOpsComponent");
    // A lookup by an unlisted name must answer null, not a similar entry such as
    // GenProximityFilterOrdCmd.
    EXPECT_EQ(findManifestEntry("GenProximityFilterCmd"), nullptr)
        << "the common base of the distance filters has no factory";
}

// An entry holds its identifier twice, as text and as numeric fields, and the two are compared in
// both directions. A slip in either form makes them disagree.
TEST(ClassManifest, IdentifiersAreDistinctVersion4AndMatchTheirText) {
    const std::vector<const ManifestEntry*> all = allEntries();
    // 70 commands, 49 algorithms, 70 operations and 1 component make 190.
    ASSERT_EQ(all.size(), 190u);
    // Sets of std::string compare contents. Sets of the raw char pointers would compare addresses
    // and could miss two equal texts stored apart.
    std::set<std::string> texts;
    std::set<std::string> names;
    for (const ManifestEntry* entry : all) {
        SCOPED_TRACE(entry->name);
        const NaxID id = entry->id.toId();
        // Formatting the fields must give the stored text exactly, including the braces and the
        // letter case.
        EXPECT_EQ(std::string(id.toText().c_str()), entry->text);
        EXPECT_EQ(NaxID::fromText(entry->text), id);
        // The version is the top four bits of the third field. Complex0D_Modifier has 4f9e there,
        // and 0x4f9e >> 12 = 4.
        EXPECT_EQ(id.data3() >> 12, 4) << "version 4";
        // Keeps the top two bits, which must be binary 10. Complex0D_Modifier has 0xaa in this
        // byte, and 0xaa & 0xc0 = 0x80; a byte whose first hex digit is 8, 9, a or b passes.
        EXPECT_EQ(id.data4(0) & 0xc0, 0x80) << "RFC 4122 variant";
        texts.insert(entry->text);
        names.insert(entry->name);
    }
    // A set drops repeats, so a size below 190 means that two entries share a text or, on the next
    // line, a name. Names must differ across the lists too, since the lookup by name is not told
    // which list to search.
    EXPECT_EQ(texts.size(), 190u);
    EXPECT_EQ(names.size(), 190u);
}

// Ties each name to a literal text, which the round trip above cannot do: an identifier changed in
// both of its forms at once would still pass there.
TEST(ClassManifest, FixedIdentifiersKeepTheirValues) {
    for (const auto& [name, text] : kFixedIds) {
        const ManifestEntry* entry = findManifestEntry(name);
        // Fatal because the checks that follow read through entry.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_STREQ(entry->text, text) << name;
        EXPECT_EQ(entry->list, ClassList::algorithm);
        // The lookup by identifier must reach the same entry as the lookup by name; the two are
        // compared by address.
        EXPECT_EQ(findManifestEntry(NaxID::fromText(text)), entry);
    }
}

}  // namespace
