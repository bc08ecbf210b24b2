/*
 * Colours the points of a host scan by a quality score. attach only remembers the scan; evaluate
 * builds the score attribute and the evaluator afresh on each call, lets the evaluator fill the
 * attribute, and then copies the scores into the point colours.
 */
#include "tools/point_grid_evaluator.h"

#include "data/grid/nax_grid_attribute.h"
#include "data/points/real_p_array.h"
#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "grid/igrid_attribute_algorithms.h"
#include "host_api/inax_scan.h"
#include "tools/grid_tool_frame.h"

bool PointGridEvaluator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridEvaluator*>(this),
                              IPointGridEvaluator::kInterfaceName);
}

bool PointGridEvaluator::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    return true;
}

void PointGridEvaluator::evaluate(int boundary, int normalQuality, int levels) {
    if (!scan_) return;
    IScan* data = scanDataOf(scan_);
    RealPArray* points = scan_->points();
    if (!data || !points) return;
    // The attribute is made before the evaluator because setScan needs it as the place to write
    // the scores.
    IPtr<NaxGridAttribute> score(new NaxGridAttribute(data, 0.0f, 1.0f));
    IPtr<IGrid_Evaluator> evaluator = newHostObject<IGrid_Evaluator>();
    if (!evaluator || !evaluator->setScan(scan_->scanData(), score.get())) return;
    evaluator->evaluate(boundary != 0, normalQuality != 0, levels);
    // A cancelled evaluation colours nothing (the scan's undo step puts
    // back what the command changed).
    if (QueryCast<INaxProgressObject> progress(evaluator.get()); progress && progress->isAborted())
        return;
    // Colours are switched on only after the abort check, so a cancelled run does not leave a scan
    // with colours enabled but not filled.
    points->enableColors(true);
    const int n = points->size();
    // Points are numbered from 1 to n inclusive.
    for (int i = 1; i <= n; ++i) {
        const float x = score->value(i);
        // Equal channels make a grey: a score of 0 gives black, 0.5 a middle grey and 1 white.
        const float grey[3] = {x, x, x};
        points->setColorFloats(i, grey);
    }
}
