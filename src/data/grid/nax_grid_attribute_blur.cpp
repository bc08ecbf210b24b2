#include "data/grid/nax_grid_attribute_blur.h"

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

void NaxGridAttributeBlur::apply(INaxGridAttribute& attribute) {
    if (radius_ < 1) {
        naxAssert("radius_ >= 1", "gridattribute", kLineRadius);
        return;
    }
    IScan* scan = attribute.scan();
    INaxGridArray* grid = scan ? scan->grid() : nullptr;
    if (!grid) return;
    SPtr<INaxGridIter> walker;
    if (!walker) return;

    const int r = radius_;
    const int rows = 2 * r + 1;
    if (!walker->init(grid, nullptr, rows, r, 1, 1)) return;
    const int firstRow = grid->rowMin();
    const int length = walker->rowLength();
    // Ring of r + 1 rows of results, one per column.
    std::vector<std::vector<float>> ring(static_cast<size_t>(r + 1),
                                         std::vector<float>(static_cast<size_t>(length), 0.0f));
    std::vector<const int*> window(static_cast<size_t>(rows));
    int step = 0;
    for (walker->begin(r); !walker->atEnd(2 * r); walker->next(1), ++step) {
        for (int j = 0; j < rows; ++j)
            window[static_cast<size_t>(j)] = walker->row(j);
        std::vector<float>& results = ring[static_cast<size_t>(step % (r + 1))];
        const int* centre = window[static_cast<size_t>(r)];
        for (int c = r; c < length - r; ++c) {
            if (!centre || centre[c] == 0) continue;
            double sum = 0.0, weights = 0.0;
            for (int j = 0; j < rows; ++j) {
                const int* line = window[static_cast<size_t>(j)];
                if (!line) continue;
                // Window row j lies j rows before window row 0; the centre
                // row is r, so its row offset is r - j.
                for (int k = -r; k <= r; ++k) {
                    const int q = line[c + k];
                    if (q == 0) continue;
                    const double w = weight(r - j, k);
                    sum += w * attribute.value(q);
                    weights += w;
                }
            }
            results[static_cast<size_t>(c)] = static_cast<float>(sum / weights);
        }
        if (walker->rowNumber(0) - firstRow >= 2 * r) {
            // The row held longest (window row 2r) has left every later window.
            const std::vector<float>& done = ring[static_cast<size_t>((step + 1) % (r + 1))];
            const int* line = window[static_cast<size_t>(2 * r)];
            for (int c = r; line && c < length - r; ++c)
                if (line[c] != 0) attribute.setValue(line[c], done[static_cast<size_t>(c)]);
        }
    }
}
