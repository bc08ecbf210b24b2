/*
 * Holds the table that ties class names to the functions that create their factories, and looks
 * names up in it. Taking the address of registerFactoryOnce for a class instantiates it with that
 * class's own static factory, which is why the class headers are included here. Building the table
 * creates no factory; that happens when a registrar is called. Registration code takes the table
 * as a span, finds the row for a manifest name and calls its registrar with the manifest's
 * identifier. A class therefore needs both a row here and a manifest entry of the same name to be
 * registered.
 */
#include "module/class_binding.h"
#include "commands/gen_fit_to_prim_cmds.h"
#include "commands/gen_grid_resample_cmds.h"
#include "commands/gen_grid_sample_cmd.h"
#include "commands/gen_offset_points_cmd.h"
#include "grid/grid_resampler.h"
#include "grid/grid_subdivider.h"
#include "modifiers/complex0d_component_modifier.h"
#include "modifiers/complex0d_offsetter.h"
#include "modifiers/complex0d_perturber.h"
#include "modifiers/complex0d_sphere_remover.h"
#include "tools/point_grid_resampler.h"
#include "tools/point_grid_sampler.h"
#include "tools/point_grid_subdivider.h"

#include <cstring>
#include <iterator>

#include "analysis/complex0d_normal_repairer.h"
#include "analysis/point_attribute_filler.h"
#include "commands/gen_add_noise_cmd.h"
#include "commands/gen_add_pt_cmd.h"
#include "commands/gen_compute_distance_cmd.h"
#include "commands/gen_curvature_sample_cmd.h"
#include "commands/gen_display_normals_cmd.h"
#include "commands/gen_evaluate_point_grid_cmd.h"
#include "commands/gen_fill_point_grid_holes_cmd.h"
#include "commands/gen_fill_point_grid_simple_holes_cmd.h"
#include "commands/gen_fill_point_holes_auto_cmd.h"
#include "commands/gen_filter_point_grid_cmd.h"
#include "commands/gen_grid_edit_cmds.h"
#include "commands/gen_grid_envel_cmd.h"
#include "commands/gen_orient_normals_cmd.h"
#include "commands/gen_perturb_cmd.h"
#include "commands/gen_point_edit_cmds.h"
#include "commands/gen_point_frame_info_cmd.h"
#include "commands/gen_point_normal_info_cmd.h"
#include "commands/gen_random_sample_cmd.h"
#include "commands/gen_recompute_normals_cmd.h"
#include "commands/gen_repair_point_normals_cmd.h"
#include "commands/gen_select_disconnected_components_cmd.h"
#include "commands/gen_select_outliers_cmd.h"
#include "commands/gen_select_overlap_cmd.h"
#include "commands/gen_select_primitive_cmd.h"
#include "commands/gen_uniform_sample_cmd.h"
#include "data/attributes/point_attribute.h"
#include "data/attributes/scan_vert_attribute.h"
#include "data/attributes/scan_vert_attribute_filler.h"
#include "grid/grid_angle_filter.h"
#include "grid/grid_area_selector.h"
#include "grid/grid_attribute_dither.h"
#include "grid/grid_boundary_selector.h"
#include "grid/grid_curvature_calculator.h"
#include "grid/grid_curvature_sampler.h"
#include "grid/grid_enveler.h"
#include "grid/grid_evaluator.h"
#include "grid/grid_hole_filler.h"
#include "grid/grid_sampler.h"
#include "grid/grid_simple_hole_filler.h"
#include "grid/grid_sliver_selector.h"
#include "grid/grid_smoother.h"
#include "grid/grid_sphere_remover.h"
#include "modifiers/complex0d_boundary_detector.h"
#include "modifiers/complex0d_boundary_sharpener.h"
#include "modifiers/complex0d_crease_calculator.h"
#include "modifiers/complex0d_curvature_calculator.h"
#include "modifiers/complex0d_curvature_sampler.h"
#include "modifiers/complex0d_local_viewer.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/complex0d_noise_calculator.h"
#include "modifiers/complex0d_normal_fixer.h"
#include "modifiers/complex0d_outlier_selector.h"
#include "modifiers/complex0d_overlap_detector.h"
#include "modifiers/complex0d_ref_point_sampler.h"
#include "modifiers/complex0d_smoother.h"
#include "modifiers/complex0d_uniform_sampler.h"
#include "modifiers/octaplex.h"
#include "tools/envel_rot_axis_trans_dir_fitter.h"
#include "tools/point_adder.h"
#include "tools/point_boundary_detector.h"
#include "tools/point_color_modifier.h"
#include "tools/point_component_finder.h"
#include "tools/point_component_modifier.h"
#include "tools/point_component_selector.h"
#include "tools/point_curvature_sampler.h"
#include "tools/point_data_selector.h"
#include "tools/point_distance_calculator.h"
#include "tools/point_eraser.h"
#include "tools/point_feature_snapper.h"
#include "tools/point_grid_angle_filter.h"
#include "tools/point_grid_area_selector.h"
#include "tools/point_grid_boundary_selector.h"
#include "tools/point_grid_distance_calculator.h"
#include "tools/point_grid_enveler.h"
#include "tools/point_grid_evaluator.h"
#include "tools/point_grid_hole_filler.h"
#include "tools/point_grid_selector.h"
#include "tools/point_grid_simple_editor.h"
#include "tools/point_grid_simple_hole_filler.h"
#include "tools/point_grid_sliver_selector.h"
#include "tools/point_grid_smoother.h"
#include "tools/point_grid_sphere_remover.h"
#include "tools/point_history_move.h"
#include "tools/point_history_state.h"
#include "tools/point_hole_filler.h"
#include "tools/point_local_viewer.h"
#include "tools/point_measures.h"
#include "tools/point_normal_calculator.h"
#include "tools/point_normal_fixer.h"
#include "tools/point_normal_orienter.h"
#include "tools/point_normal_repairer.h"
#include "tools/point_offsetter.h"
#include "tools/point_outlier_selector.h"
#include "tools/point_overlap_finder.h"
#include "tools/point_primitive_selector.h"
#include "tools/point_random_sampler.h"
#include "tools/point_region_handler_factory.h"
#include "tools/point_reload_sampler.h"
#include "tools/point_segmenter.h"
#include "tools/point_simple_editor.h"
#include "tools/point_smoother.h"
#include "tools/point_sphere_remover.h"
#include "tools/point_uniform_sampler.h"
#include "tools/scan_history_move.h"

namespace {

// One line per built class, {"Name", &registerFactoryOnce<Name>}, in any
// order: registration follows the manifest. The end marker stays last.
const ClassBinding kBindings[] = {
    {"Scan_VertAttribute", &registerFactoryOnce<Scan_VertAttribute>},
    {"Scan_VertAttributeFiller", &registerFactoryOnce<Scan_VertAttributeFiller>},
    {"Point_Attribute", &registerFactoryOnce<Point_Attribute>},
    {"Point_AttributeFiller", &registerFactoryOnce<Point_AttributeFiller>},
    {"Complex0D_Modifier", &registerFactoryOnce<Complex0D_Modifier>},
    {"Complex0D_UniformSampler", &registerFactoryOnce<Complex0D_UniformSampler>},
    {"Complex0D_NormalFixer", &registerFactoryOnce<Complex0D_NormalFixer>},
    {"Complex0D_NormalRepairer", &registerFactoryOnce<Complex0D_NormalRepairer>},
    {"Grid_Sampler", &registerFactoryOnce<Grid_Sampler>},
    {"Grid_BoundarySelector", &registerFactoryOnce<Grid_BoundarySelector>},
    {"Grid_AngleFilter", &registerFactoryOnce<Grid_AngleFilter>},
    {"Grid_SliverSelector", &registerFactoryOnce<Grid_SliverSelector>},
    {"Grid_AreaSelector", &registerFactoryOnce<Grid_AreaSelector>},
    {"Grid_Smoother", &registerFactoryOnce<Grid_Smoother>},
    {"Grid_Evaluator", &registerFactoryOnce<Grid_Evaluator>},
    {"Grid_CurvatureCalculator", &registerFactoryOnce<Grid_CurvatureCalculator>},
    {"Grid_AttributeDither", &registerFactoryOnce<Grid_AttributeDither>},
    {"Grid_CurvatureSampler", &registerFactoryOnce<Grid_CurvatureSampler>},
    {"Complex0D_LocalViewer", &registerFactoryOnce<Complex0D_LocalViewer>},
    {"PointAdder", &registerFactoryOnce<PointAdder>},
    {"PointSimpleEditor", &registerFactoryOnce<PointSimpleEditor>},
    {"PointColorModifier", &registerFactoryOnce<PointColorModifier>},
    {"PointEraser", &registerFactoryOnce<PointEraser>},
    {"PointLocalViewer", &registerFactoryOnce<PointLocalViewer>},
    {"Complex0D_NoiseCalculator", &registerFactoryOnce<Complex0D_NoiseCalculator>},
    {"Complex0D_CreaseCalculator", &registerFactoryOnce<Complex0D_CreaseCalculator>},
    {"Complex0D_CurvatureCalculator", &registerFactoryOnce<Complex0D_CurvatureCalculator>},
    {"Complex0D_CurvatureSampler", &registerFactoryOnce<Complex0D_CurvatureSampler>},
    {"Complex0D_RefPointSampler", &registerFactoryOnce<Complex0D_RefPointSampler>},
    {"Complex0D_Smoother", &registerFactoryOnce<Complex0D_Smoother>},
    {"Complex0D_OutlierSelector", &registerFactoryOnce<Complex0D_OutlierSelector>},
    {"Complex0D_OverlapDetector", &registerFactoryOnce<Complex0D_OverlapDetector>},
    {"Complex0D_BoundaryDetector", &registerFactoryOnce<Complex0D_BoundaryDetector>},
    {"Complex0D_BoundarySharpener", &registerFactoryOnce<Complex0D_BoundarySharpener>},
    {"PointNormalCalculator", &registerFactoryOnce<PointNormalCalculator>},
    {"PointNormalFixer", &registerFactoryOnce<PointNormalFixer>},
    {"PointNormalOrienter", &registerFactoryOnce<PointNormalOrienter>},
    {"PointNormalRepairer", &registerFactoryOnce<PointNormalRepairer>},
    {"Octaplex", &registerFactoryOnce<Octaplex>},
    {"PointRandomSampler", &registerFactoryOnce<PointRandomSampler>},
    {"PointCurvatureSampler", &registerFactoryOnce<PointCurvatureSampler>},
    {"PointReloadSampler", &registerFactoryOnce<PointReloadSampler>},
    {"PointUniformSampler", &registerFactoryOnce<PointUniformSampler>},
    {"PointOutlierSelector", &registerFactoryOnce<PointOutlierSelector>},
    {"PointOverlapFinder", &registerFactoryOnce<PointOverlapFinder>},
    {"PointSmoother", &registerFactoryOnce<PointSmoother>},
    {"PointCreaseCalculator", &registerFactoryOnce<PointCreaseCalculator>},
    {"PointNoiseCalculator", &registerFactoryOnce<PointNoiseCalculator>},
    {"PointDistanceCalculator", &registerFactoryOnce<PointDistanceCalculator>},
    {"PointComponentSelector", &registerFactoryOnce<PointComponentSelector>},
    {"PointComponentFinder", &registerFactoryOnce<PointComponentFinder>},
    {"PointSphereEvaluator", &registerFactoryOnce<PointSphereEvaluator>},
    {"PointSegmenter", &registerFactoryOnce<PointSegmenter>},
    {"PointPrimitiveSelector", &registerFactoryOnce<PointPrimitiveSelector>},
    {"PointBoundaryDetector", &registerFactoryOnce<PointBoundaryDetector>},
    {"PointDataSelector", &registerFactoryOnce<PointDataSelector>},
    {"PointHistoryState", &registerFactoryOnce<PointHistoryState>},
    {"PointGridAngleFilter", &registerFactoryOnce<PointGridAngleFilter>},
    {"PointGridAreaSelector", &registerFactoryOnce<PointGridAreaSelector>},
    {"PointGridBoundarySelector", &registerFactoryOnce<PointGridBoundarySelector>},
    {"PointGridSimpleEditor", &registerFactoryOnce<PointGridSimpleEditor>},
    {"PointGridSliverSelector", &registerFactoryOnce<PointGridSliverSelector>},
    {"PointGridSelector", &registerFactoryOnce<PointGridSelector>},
    {"PointGridSmoother", &registerFactoryOnce<PointGridSmoother>},
    {"PointGridEvaluator", &registerFactoryOnce<PointGridEvaluator>},
    {"PointGridDistanceCalculator", &registerFactoryOnce<PointGridDistanceCalculator>},
    {"ScanHistoryMove", &registerFactoryOnce<ScanHistoryMove>},
    {"PointHistoryMove", &registerFactoryOnce<PointHistoryMove>},
    {"EnvelRotAxisTransDirFitter", &registerFactoryOnce<EnvelRotAxisTransDirFitter>},
    {"GenDeleteGridQuadsCmd", &registerFactoryOnce<GenDeleteGridQuadsCmd>},
    {"GenEraseGridQuadsCmd", &registerFactoryOnce<GenEraseGridQuadsCmd>},
    {"GenCropGridQuadsCmd", &registerFactoryOnce<GenCropGridQuadsCmd>},
    {"GenFilterPointGridCmd", &registerFactoryOnce<GenFilterPointGridCmd>},
    {"PointHoleFiller", &registerFactoryOnce<PointHoleFiller>},
    {"GenRandomSampleCmd", &registerFactoryOnce<GenRandomSampleCmd>},
    {"GenEvaluatePointGridCmd", &registerFactoryOnce<GenEvaluatePointGridCmd>},
    {"GenCurvatureSampleCmd", &registerFactoryOnce<GenCurvatureSampleCmd>},
    {"GenUniformSampleCmd", &registerFactoryOnce<GenUniformSampleCmd>},
    {"GenPointNormalInfoCmd", &registerFactoryOnce<GenPointNormalInfoCmd>},
    {"GenRecomputeNormalsCmd", &registerFactoryOnce<GenRecomputeNormalsCmd>},
    {"GenOrientNormalsCmd", &registerFactoryOnce<GenOrientNormalsCmd>},
    {"GenRepairPointNormalsCmd", &registerFactoryOnce<GenRepairPointNormalsCmd>},
    {"GenDisplayNormalsCmd", &registerFactoryOnce<GenDisplayNormalsCmd>},
    {"GenPointFrameInfoCmd", &registerFactoryOnce<GenPointFrameInfoCmd>},
    {"GenAddPtCmd", &registerFactoryOnce<GenAddPtCmd>},
    {"GenAddNoiseCmd", &registerFactoryOnce<GenAddNoiseCmd>},
    {"GenPerturbCmd", &registerFactoryOnce<GenPerturbCmd>},
    {"GenCropCmd", &registerFactoryOnce<GenCropCmd>},
    {"GenDeleteCmd", &registerFactoryOnce<GenDeleteCmd>},
    {"GenEraseCmd", &registerFactoryOnce<GenEraseCmd>},
    {"GenShadePointsCmd", &registerFactoryOnce<GenShadePointsCmd>},
    {"GenUnshadePointsCmd", &registerFactoryOnce<GenUnshadePointsCmd>},
    {"GenFlipPointNormalsCmd", &registerFactoryOnce<GenFlipPointNormalsCmd>},
    {"GenRemoveOrientedPointNormalsCmd", &registerFactoryOnce<GenRemoveOrientedPointNormalsCmd>},
    {"GenRemoveUnorientedPointNormalsCmd",
     &registerFactoryOnce<GenRemoveUnorientedPointNormalsCmd>},
    {"GenSelectOutliersCmd", &registerFactoryOnce<GenSelectOutliersCmd>},
    {"GenSelectDisconnectedComponentsCmd",
     &registerFactoryOnce<GenSelectDisconnectedComponentsCmd>},
    {"GenSelectOverlapCmd", &registerFactoryOnce<GenSelectOverlapCmd>},
    // Offsetting and shaping.
    {"Complex0D_Offsetter", &registerFactoryOnce<Complex0D_Offsetter>},
    {"Complex0D_SphereRemover", &registerFactoryOnce<Complex0D_SphereRemover>},
    {"Complex0D_ComponentModifier", &registerFactoryOnce<Complex0D_ComponentModifier>},
    {"Complex0D_Perturber", &registerFactoryOnce<Complex0D_Perturber>},
    {"PointOffsetter", &registerFactoryOnce<PointOffsetter>},
    {"PointSphereRemover", &registerFactoryOnce<PointSphereRemover>},
    {"PointFeatureSnapper", &registerFactoryOnce<PointFeatureSnapper>},
    {"PointComponentModifier", &registerFactoryOnce<PointComponentModifier>},
    {"PointRegionHandlerFactory", &registerFactoryOnce<PointRegionHandlerFactory>},
    {"GenOffsetPointsCmd", &registerFactoryOnce<GenOffsetPointsCmd>},
    {"GenFitToPlaneCmd", &registerFactoryOnce<GenFitToPlaneCmd>},
    {"GenFitToCylinderCmd", &registerFactoryOnce<GenFitToCylinderCmd>},
    {"GenSelectPrimitiveCmd", &registerFactoryOnce<GenSelectPrimitiveCmd>},
    {"GenFillPointHolesAutoCmd", &registerFactoryOnce<GenFillPointHolesAutoCmd>},
    {"GenComputeDistanceCmd", &registerFactoryOnce<GenComputeDistanceCmd>},
    // Grid hole filling.
    {"Grid_SimpleHoleFiller", &registerFactoryOnce<Grid_SimpleHoleFiller>},
    {"Grid_HoleFiller", &registerFactoryOnce<Grid_HoleFiller>},
    {"PointGridSimpleHoleFiller", &registerFactoryOnce<PointGridSimpleHoleFiller>},
    {"GenFillPointGridSimpleHolesCmd", &registerFactoryOnce<GenFillPointGridSimpleHolesCmd>},
    {"GenFillPointGridHolesCmd", &registerFactoryOnce<GenFillPointGridHolesCmd>},
    {"PointGridHoleFiller", &registerFactoryOnce<PointGridHoleFiller>},
    // Grid meshing and sphere removal.
    {"Grid_Enveler", &registerFactoryOnce<Grid_Enveler>},
    {"Grid_SphereRemover", &registerFactoryOnce<Grid_SphereRemover>},
    {"PointGridEnveler", &registerFactoryOnce<PointGridEnveler>},
    {"PointGridSphereRemover", &registerFactoryOnce<PointGridSphereRemover>},
    {"GenGridEnvelCmd", &registerFactoryOnce<GenGridEnvelCmd>},
    // Grid resampling.
    {"Grid_Subdivider", &registerFactoryOnce<Grid_Subdivider>},
    {"Grid_Resampler", &registerFactoryOnce<Grid_Resampler>},
    {"PointGridSampler", &registerFactoryOnce<PointGridSampler>},
    {"PointGridResampler", &registerFactoryOnce<PointGridResampler>},
    {"PointGridSubdivider", &registerFactoryOnce<PointGridSubdivider>},
    {"GenGridSampleCmd", &registerFactoryOnce<GenGridSampleCmd>},
    {"GenSubdividePointGridCmd", &registerFactoryOnce<GenSubdividePointGridCmd>},
    {"GenResamplePointGridCmd", &registerFactoryOnce<GenResamplePointGridCmd>},
    {"GenScanInfoCmd", &registerFactoryOnce<GenScanInfoCmd>},
    {nullptr, nullptr},
};

}  // namespace

// Gives a view of the static table, not a copy, so the span and pointers to its rows stay valid
// for as long as the module is loaded. The rows are const and hold only literals and function
// addresses, so they are initialised without running code at load, and the view can be used from
// other start-up code.
std::span<const ClassBinding> classBindings() {
    // The subtraction leaves out the closing null row: two classes and the marker make an array of
    // 3 and a span of 2. The count follows the array, so a new row needs no change here, but it
    // must go above the marker. If the marker were removed or followed by another row, the last
    // real class would fall outside the span and be skipped without any error.
    return {kBindings, std::size(kBindings) - 1};
}

// Compares names one by one from the front, so the match is exact and case-sensitive, and the
// first of two rows with the same name wins. A second row under a repeated name would never be
// reached. The result points into the caller's span and is valid only while that storage lives. A
// linear scan is enough for a table this size, and it lets rows stand in any order; a sorted
// search would add an ordering rule to the table.
const ClassBinding* findBinding(std::span<const ClassBinding> bindings, const char* name) {
    // strcmp must not be given a null pointer, so a null name is answered as not found before the
    // loop starts.
    if (!name) return nullptr;
    // Rows are taken by reference because the address of the matching row is returned; a copy
    // would leave the caller with a pointer to a dead local. The test of binding.name allows a
    // span that still includes the null end row: such a row is passed over and the search goes on,
    // rather than ending there. An empty span skips the loop.
    for (const ClassBinding& binding : bindings)
        if (binding.name && std::strcmp(binding.name, name) == 0) return &binding;
    // Null is an ordinary answer here, not an error: it means that the class has no row, and
    // registerManifestList skips the entry. A misspelt name in the table looks just the same, so a
    // class that fails to appear in the registry calls for comparing its row with the manifest
    // name letter by letter.
    return nullptr;
}
