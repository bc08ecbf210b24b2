#include "grid/grid_resampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

namespace {

// A corner whose weight is at most this is left out (rounding in x += s
// leaves such weights on a corner that should have none).
constexpr double kNoWeight = 1e-9;

// How far (in rows) the running sample row may lie from the last grid row
// and still be taken as lying on it (rounding in y += s).
constexpr double kOnRow = 1e-6;

}  // namespace

bool Grid_Resampler::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_Resampler*>(this),
                              IGrid_Resampler::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_Resampler::setScan(INaxUnknown* scan) {
    if (!bindScan(scan)) return false;
    mask_ = scan_->validPoints();
    takeScanProgress();
    return true;
}

int Grid_Resampler::walk(double s, Samples* out, int enough) {
    // A step below 1 would give at most one sample per column and divide by
    // zero at 0; an infinite one would cut every point.
    if (!scan_ || !std::isfinite(s) || s < 1) return -1;
    GridWalk window(grid_, mask_, 2);
    if (!window.ok() || grid_->size() == 0) return -1;
    int rmin = 0, rmax = 0, cmin = 0, cmax = 0;
    grid_->rowRange(rmin, rmax);
    grid_->columnRange(cmin, cmax);
    const double rowSpan = rmax - rmin;
    const double columnSpan = cmax - cmin;
    double y = rmin + (rowSpan - s * std::floor(rowSpan / s));
    const double x0 = columnSpan - s * std::floor(columnSpan / s);

    const bool colours = out && realArray(points_) && points_->hasColors();
    int samples = 0;
    int row = 0;
    for (window->begin(0); !window->atEnd(0); window->next(1)) {
        const int g = window->rowNumber(0);
        // The last sample row falls on the last grid row itself
        // (y + s nR = rmax): it is taken from that row alone. With s = 1 the
        // last window position thus gives two sample rows.
        for (;;) {
            const bool onLastRow = g == rmax && std::fabs(y - g) <= kOnRow;
            if (!(g > y) && !onLastRow) break;
            const double fy = onLastRow ? 0.0 : g - y;
            const int length = window->rowLength();
            const int* lower = window->row(0);
            const int* upper = window->row(1);
            double x = x0;
            int column = 0;
            for (int i = 0; i < length; ++i) {
                if (!(i + 1 > x)) continue;
                const double fx = x - i;
                x += s;
                const int corners[4] = {lower[i], i + 1 < length ? lower[i + 1] : 0, upper[i],
                                        i + 1 < length ? upper[i + 1] : 0};
                const double weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy,
                                           fx * fy};
                bool complete = true;
                for (int c = 0; c < 4; ++c)
                    if (weights[c] > kNoWeight && (corners[c] <= 0 || !mask_->isSet(corners[c])))
                        complete = false;
                if (!complete) {
                    ++column;
                    continue;
                }
                ++samples;
                if (!out) {
                    if (samples >= enough) return samples;
                    ++column;
                    continue;
                }
                double p[3] = {0, 0, 0};
                float q[3] = {0, 0, 0};
                for (int c = 0; c < 4; ++c) {
                    if (weights[c] <= kNoWeight) continue;
                    double xyz[3];
                    points_->getDoubles(corners[c], xyz);
                    for (int k = 0; k < 3; ++k)
                        p[k] += weights[c] * xyz[k];
                    if (colours) {
                        float colour[3];
                        points_->getColorFloats(corners[c], colour);
                        for (int k = 0; k < 3; ++k)
                            q[k] += static_cast<float>(weights[c]) * colour[k];
                    }
                }
                out->positions.insert(out->positions.end(), p, p + 3);
                if (colours)
                    for (float v : q)
                        out->rgb.push_back(std::clamp(v, 0.0f, 1.0f));
                out->cells.emplace_back(row, column++);
            }
            ++row;
            y += s;
        }
    }
    return samples;
}

int Grid_Resampler::sampleCount(double s) {
    return std::max(walk(s, nullptr), 0);
}

bool Grid_Resampler::keepsAPoint(double s) {
    return walk(s, nullptr, 1) > 0;
}

void Grid_Resampler::resample(double s) {
    Samples out;
    if (walk(s, &out) < 0) return;
    RealPArray* real = realArray(points_);
    const bool colours = !out.rgb.empty();
    const int count = static_cast<int>(out.cells.size());
    const int held = points_->size();
    for (int j = 1; j <= count; ++j) {
        const double* p = &out.positions[3 * static_cast<size_t>(j - 1)];
        if (j <= held)
            points_->setDoubles(j, p);
        else
            points_->appendDoubles(p);
        if (colours) real->setColorFloats(j, &out.rgb[3 * static_cast<size_t>(j - 1)]);
        grid_->set(j, out.cells[static_cast<size_t>(j - 1)]);
    }
    points_->setSize(count);
    if (normals_ && normals_->size() > count) normals_->setSize(count);
    grid_->setSize(count);
    grid_->setIndexInvalid(true);
    grid_->buildIndex();
    scan_->gridChanged();
    scan_->pointsWithData(*mask_);
}
