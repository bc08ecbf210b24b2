#include "data/grid/nax_grid_attribute_blur.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "data/grid/inax_grid_array.h"
#include "data/grid/inax_grid_attribute.h"
#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "host_api/inax_grid_iter.h"
#include "host_api/iscan.h"

namespace {

// The line number a radius below 1 is reported with: a fixed number, not its
// place in this file.
constexpr int kLineRadius = 36;

// Rows of the walk between two questions to the stop test.
constexpr int kBlurStopEvery = 8;

}  // namespace

NaxGridAttributeBlur::NaxGridAttributeBlur(int radius) : radius_(radius) {
    if (radius_ < 1) return;
    const int side = 2 * radius_ + 1;
    kernel_.resize(static_cast<size_t>(side) * side);
    double sum = 0.0;
    for (int i = -radius_; i <= radius_; ++i)
        for (int k = -radius_; k <= radius_; ++k) {
            const float w = 1.0f - static_cast<float>(std::abs(i) + std::abs(k)) /
                                       static_cast<float>(2 * radius_);
            kernel_[static_cast<size_t>((i + radius_) * side + (k + radius_))] = w;
            sum += w;
        }
    for (float& w : kernel_)
        w = static_cast<float>(w / sum);
}

float NaxGridAttributeBlur::weight(int i, int k) const {
    if (radius_ < 1 || std::abs(i) > radius_ || std::abs(k) > radius_) return 0.0f;
    const int side = 2 * radius_ + 1;
    return kernel_[static_cast<size_t>((i + radius_) * side + (k + radius_))];
}

bool NaxGridAttributeBlur::apply(INaxGridAttribute& attribute, const std::function<bool()>& stop) {
    if (radius_ < 1) {
        naxAssert("radius_ >= 1", "gridattribute", kLineRadius);
        return true;
    }
    IScan* scan = attribute.scan();
    INaxGridArray* grid = scan ? scan->grid() : nullptr;
    if (!grid) return true;
    SPtr<INaxGridIter> walker;
    if (!walker) return true;

    const int r = radius_;
    const int rows = 2 * r + 1;
    if (!walker->init(grid, nullptr, rows, r, 1, 1)) return true;
    const int firstRow = grid->rowMin();
    const int length = walker->rowLength();
    // Ring of r + 1 rows of results, one per column.
    std::vector<std::vector<float>> ring(static_cast<size_t>(r + 1),
                                         std::vector<float>(static_cast<size_t>(length), 0.0f));
    std::vector<const int*> window(static_cast<size_t>(rows));
    std::vector<double> kernel(static_cast<size_t>(rows) * rows);
    for (int j = 0; j < rows; ++j)
        for (int k = -r; k <= r; ++k)
            kernel[static_cast<size_t>(j * rows + k + r)] = weight(r - j, k);
    // The window's values and presence (1 where a cell holds a point, else
    // 0 with value 0), one slot per grid row (the row number modulo the
    // window's height), and per column the running sums. A row is read
    // from the attribute once, as it enters the window: its results are
    // written only after it has left every window, so every mean reads
    // values before the blur without a copy of the attribute. Each
    // column's sums add the same terms in the same order (window row, then
    // column offset) as one point at a time would; a missing cell adds +0,
    // which changes no sum, so all columns run in one vectorisable loop.
    const auto cells = static_cast<size_t>(rows) * static_cast<size_t>(length);
    std::vector<double> values(cells), presence(cells);
    std::vector<int> slotRow(static_cast<size_t>(rows), INT_MIN);  // the grid row in each slot
    std::vector<const double*> rowValues(static_cast<size_t>(rows));
    std::vector<const double*> rowPresence(static_cast<size_t>(rows));
    std::vector<double> sums(static_cast<size_t>(length)), weights(static_cast<size_t>(length));
    int step = 0;
    for (walker->begin(r); !walker->atEnd(2 * r); walker->next(1), ++step) {
        if (stop && step % kBlurStopEvery == kBlurStopEvery - 1 && stop()) return false;
        for (int j = 0; j < rows; ++j) {
            const int* line = walker->row(j);
            window[static_cast<size_t>(j)] = line;
            const int gridRow = walker->rowNumber(j);
            const auto slot = static_cast<size_t>(((gridRow % rows) + rows) % rows);
            double* v = &values[slot * static_cast<size_t>(length)];
            double* m = &presence[slot * static_cast<size_t>(length)];
            rowValues[static_cast<size_t>(j)] = v;
            rowPresence[static_cast<size_t>(j)] = m;
            if (slotRow[slot] == gridRow) continue;
            slotRow[slot] = gridRow;
            for (int c = 0; c < length; ++c) {
                const int q = line ? line[c] : 0;
                v[c] = q != 0 ? attribute.value(q) : 0.0;
                m[c] = q != 0 ? 1.0 : 0.0;
            }
        }
        std::vector<float>& results = ring[static_cast<size_t>(step % (r + 1))];
        const int* centre = window[static_cast<size_t>(r)];
        if (centre) {
            std::fill(sums.begin(), sums.end(), 0.0);
            std::fill(weights.begin(), weights.end(), 0.0);
            double* sum = sums.data();
            double* weightSum = weights.data();
            for (int j = 0; j < rows; ++j) {
                // Window row j lies j rows before window row 0; the centre
                // row is r, so its row offset is r - j.
                const double* v = rowValues[static_cast<size_t>(j)];
                const double* m = rowPresence[static_cast<size_t>(j)];
                for (int k = -r; k <= r; ++k) {
                    const double w = kernel[static_cast<size_t>(j * rows + k + r)];
                    for (int c = r; c < length - r; ++c) {
                        sum[c] += w * v[c + k];
                        weightSum[c] += w * m[c + k];
                    }
                }
            }
            for (int c = r; c < length - r; ++c)
                if (centre[c] != 0)
                    results[static_cast<size_t>(c)] = static_cast<float>(sum[c] / weightSum[c]);
        }
        if (walker->rowNumber(0) - firstRow >= 2 * r) {
            // The row held longest (window row 2r) has left every later window.
            const std::vector<float>& done = ring[static_cast<size_t>((step + 1) % (r + 1))];
            const int* line = window[static_cast<size_t>(2 * r)];
            for (int c = r; line && c < length - r; ++c)
                if (line[c] != 0) attribute.setValue(line[c], done[static_cast<size_t>(c)]);
        }
    }
    return true;
}
