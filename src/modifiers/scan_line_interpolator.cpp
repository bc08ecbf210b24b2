#include "modifiers/scan_line_interpolator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/local_origin.h"
#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/iscan_line_util.h"
#include "runtime/bit_vector.h"

namespace {

bool isFloat(const NaxVector& p) {
    for (int k = 0; k < 3; ++k)
        if (static_cast<double>(static_cast<float>(p[k])) != p[k]) return false;
    return true;
}

// Half the step of a float at v: how far a coordinate held as a float
// there may lie from the value it stands for.
double halfFloatStep(double v) {
    const float f = static_cast<float>(std::fabs(v));
    return 0.5 * (static_cast<double>(std::nextafter(f, FLT_MAX)) - static_cast<double>(f));
}

// How far the length d of the gap from p to q may be off from the way its
// ends are held: each coordinate's rounding at both ends, weighed by how
// much of the gap runs along that axis (a coordinate the ends share adds
// nothing). A coordinate is rounded to a double, and to a float as well:
// from zero when both ends are floats (a float file, an object of floats),
// else from the origin (the float copies the results are held in).
double gapRounding(const NaxVector& p, const NaxVector& q, double d, const NaxVector& origin) {
    const NaxVector from = isFloat(p) && isFloat(q) ? NaxVector() : origin;
    double rounding = 0;
    for (int k = 0; k < 3; ++k) {
        const double ends = halfFloatStep(p[k] - from[k]) + halfFloatStep(q[k] - from[k]) +
                            DBL_EPSILON * (std::fabs(p[k]) + std::fabs(q[k]));
        rounding += std::fabs(q[k] - p[k]) / d * ends;
    }
    return rounding;
}

// The points the gap from p to q gets: floor(d / step) for a length d
// longer than the step and at most maxGap, so that the spacing made stays
// below the step; none otherwise. The last of them is left out when it
// would land within the rounding of the gap's ends (gapRounding) of its far
// end: a gap of a whole number of steps keeps the step, so lines already
// spaced at the step stay as they are.
double gapPoints(const NaxVector& p, const NaxVector& q, double step, double maxGap,
                 const NaxVector& origin) {
    const double d = (q - p).length();
    if (!(d <= maxGap) || !(d > step)) return 0;
    double n = std::floor(d / step);
    if (n >= 1 && d - n * step <= gapRounding(p, q, d, origin)) n -= 1;
    return n;
}

// The points a line holds once its gaps are filled: its own and those of
// every gap.
double linePoints(IScanLineRecord* line, double step, double maxGap, const NaxVector& origin) {
    const int n = line->pointCount();
    double total = n;
    for (int j = 1; j < n; ++j)
        total += gapPoints(line->point(j), line->point(j + 1), step, maxGap, origin);
    return total;
}

}  // namespace

ScanLine_Interpolator::ScanLine_Interpolator() = default;

ScanLine_Interpolator::~ScanLine_Interpolator() = default;

bool ScanLine_Interpolator::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScanLine_Interpolator*>(this),
                              IScanLine_Interpolator::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool ScanLine_Interpolator::setPoints(INaxUnknown* object) {
    return bindInputObject(object);
}

IPtr<IScanLineUtil> ScanLine_Interpolator::prepare(double step, double maxGap, NaxVector& origin) {
    if (!input_ || !std::isfinite(step) || !std::isfinite(maxGap) || !(step > 0) ||
        !input_->points())
        return IPtr<IScanLineUtil>();
    IPtr<IScanLineUtil> util = newHostObject<IScanLineUtil>();
    if (!util || !util->bind(input_, nullptr)) return IPtr<IScanLineUtil>();
    // The new positions are held relative to the live points' local origin.
    origin = localOrigin(*input_->points(), input_->exclusion());
    return util;
}

bool ScanLine_Interpolator::onNoLine(int i) const {
    const BitVector* exclusion = input_->exclusion();
    const INaxScanLineArray* records = input_->scanLines();
    return !(exclusion && exclusion->isSet(i)) &&
           !(i <= records->pointCount() && records->pointLine(i) != 0);
}

bool ScanLine_Interpolator::interpolate(double step, double maxGap) {
    NaxVector origin;
    IPtr<IScanLineUtil> util = prepare(step, maxGap, origin);
    if (!util) return false;
    const RealPArray* source = input_->points();
    const bool colours = source->colorsInUse();
    IPtr<FloatPArray> points(new FloatPArray(16));
    IPtr<NaxScanLineArray> lines(new NaxScanLineArray());
    std::vector<float> rgbs;  // the colours, given to the array at the end
    auto add = [&](const NaxVector& p, const float* rgb) {
        points->append(p - origin);
        if (colours) rgbs.insert(rgbs.end(), rgb, rgb + 3);
    };
    for (int i = 1; i <= util->lineCount(); ++i) {
        IScanLineRecord* line = util->line(i);
        const int n = line->pointCount();
        if (n < 1) continue;
        const int scan = line->scanNumber(), number = line->lineNumber();
        // The line's points first counted: a line of more than 65535 points
        // has no positions left.
        if (linePoints(line, step, maxGap, origin) > 65535) return false;
        int g = 1;
        for (int j = 1; j <= n; ++j) {
            const NaxVector p = line->point(j);
            float c[3] = {0, 0, 0};
            if (colours) source->getColorFloats(line->pointIndex(j), c);
            add(p, c);
            lines->append(scan, number, g++);
            if (j == n) break;
            const NaxVector q = line->point(j + 1);
            // At most 65535 by the count above.
            const int e = static_cast<int>(gapPoints(p, q, step, maxGap, origin)) + 1;
            if (e < 2) continue;
            float cq[3] = {0, 0, 0};
            if (colours) source->getColorFloats(line->pointIndex(j + 1), cq);
            for (int f = 1; f < e; ++f) {
                const double t = static_cast<double>(f) / e;
                float blend[3];
                for (int k = 0; k < 3; ++k)
                    blend[k] = static_cast<float>((1 - t) * c[k] + t * cq[k]);
                add(q * t + p * (1 - t), blend);
                lines->append(scan, number, g++);
            }
        }
        const NaxVector view = line->viewDirection();
        if (view.length() > 0) lines->appendLineDirection(scan, number, view);
    }
    // The live points on no line (scan 0, or beyond the records) follow as
    // they are: filling the lines' gaps takes nothing else away.
    for (int i = 1; i <= source->size(); ++i) {
        if (!onNoLine(i)) continue;
        NaxVector p;
        source->get(i, p);
        float c[3] = {0, 0, 0};
        if (colours) source->getColorFloats(i, c);
        add(p, c);
        lines->appendZero();
    }
    if (colours && points->enableColors(true)) {
        for (int i = 1; i <= points->size(); ++i)
            points->putColorFloats(i, &rgbs[3 * static_cast<size_t>(i - 1)]);
    }
    points_ = points;
    lines_ = lines;
    origin_ = origin;
    return true;
}

NaxVector ScanLine_Interpolator::resultOrigin() const {
    return origin_;
}

bool ScanLine_Interpolator::count(double step, double maxGap, double& total, double& longest) {
    total = longest = 0.0;
    NaxVector origin;
    IPtr<IScanLineUtil> util = prepare(step, maxGap, origin);
    if (!util) return false;
    for (int i = 1; i <= util->lineCount(); ++i) {
        IScanLineRecord* line = util->line(i);
        if (line->pointCount() < 1) continue;
        const double onLine = linePoints(line, step, maxGap, origin);
        total += onLine;
        longest = std::max(longest, onLine);
    }
    for (int i = 1; i <= input_->points()->size(); ++i)
        total += onNoLine(i) ? 1.0 : 0.0;
    return true;
}

FloatPArray* ScanLine_Interpolator::takeFirstResult() {
    if (!input_ || !points_) return nullptr;
    FloatPArray* taken = points_.get();
    taken->addRef();
    points_.release();
    return taken;
}

NaxScanLineArray* ScanLine_Interpolator::takeSecondResult() {
    if (!input_ || !lines_) return nullptr;
    NaxScanLineArray* taken = lines_.get();
    taken->addRef();
    lines_.release();
    return taken;
}
