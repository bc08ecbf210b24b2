#include "modifiers/complex0d_uniform_sampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "data/points/real_p_array.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "host_api/icomplex0d.h"
#include "runtime/bit_vector.h"

namespace {

// Initial length of the index list.
constexpr int kInitialIndices = 1001;
// The sort reports its progress in this many steps.
constexpr double kSortSteps = 70.0;
constexpr float kSortStepFraction = 0.014285714f;  // 1 / 70
// The largest cell index per axis: 1 / spacing may not pass it.
constexpr double kMaxCellIndex = 4611686018427387904.0;  // 2^62

// The number of bits that hold v (0 for 0).
int bitWidth(uint64_t v) {
    return static_cast<int>(std::bit_width(v));
}

// v << s, 0 for a shift of 64 (a zero-width field above a full key).
uint64_t shiftLeft(uint64_t v, int s) {
    return s >= 64 ? 0 : v << s;
}

// Restores the progress range of a run on every way out.
class SavedRange {
public:
    explicit SavedRange(ProgressCallbackBase& progress) : progress_(progress) {
        int last = 0;
        progress_.getRaw(start_, end_, last);
    }
    ~SavedRange() {
        int start = 0, end = 0, last = 0;
        progress_.getRaw(start, end, last);
        progress_.setRaw(start_, end_, last);
    }
    SavedRange(const SavedRange&) = delete;
    SavedRange& operator=(const SavedRange&) = delete;

private:
    ProgressCallbackBase& progress_;
    int start_ = 0;
    int end_ = 0;
};

}  // namespace

Complex0D_UniformSampler::Complex0D_UniformSampler() : cellIndices_(kInitialIndices) {}

Complex0D_UniformSampler::~Complex0D_UniformSampler() = default;

bool Complex0D_UniformSampler::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_UniformSampler*>(this),
                              IComplex0D_UniformSampler::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_UniformSampler::setInput(INaxUnknown* object, BitVector* candidates) {
    if (input_ || !object) return false;
    QueryCast<IComplex0D> set(object);
    if (!set) return false;
    input_ = set.get();
    reloadInput();
    inPoints_ = input_->writablePoints();
    outPoints_ = inPoints_;
    inExclusion_ = static_cast<const IComplex0D*>(input_)->exclusion();
    outExclusion_ = input_->writableExclusion();
    userSelection_ = candidates;
    outUserSelection_ = candidates;
    return true;
}

// ---- cells ---------------------------------------------------------------------------

int64_t Complex0D_UniformSampler::cellIndex(double coordinate, int axis) const {
    const double t = (coordinate - corner_[axis]) * cellScale_[axis];
    // Points of the box give t >= 0, so truncation is the floor; NaN counts
    // as cell 0, and the bound on the spacing keeps t below 2^63.
    if (!(t > 0.0)) return 0;
    if (t >= 9.2e18) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(t);
}

void Complex0D_UniformSampler::cellOf(int point, int64_t* cell) const {
    double p[3] = {0.0, 0.0, 0.0};
    inPoints_->getDoubles(point, p);
    for (int k = 0; k < 3; ++k)
        cell[k] = cellIndex(p[k], k);
}

void Complex0D_UniformSampler::cellCentre(const int64_t* cell, double* centre) const {
    for (int k = 0; k < 3; ++k) {
        // One cell around points without extent: their common position, the
        // corner itself.
        centre[k] =
            cellScale_[k] == 0.0 ? 0.0 : (static_cast<double>(cell[k]) + 0.5) / cellScale_[k];
    }
}

int Complex0D_UniformSampler::compareCells(int a, int b, bool counting) {
    double pa[3] = {0.0, 0.0, 0.0};
    double pb[3] = {0.0, 0.0, 0.0};
    inPoints_->getDoubles(a, pa);
    inPoints_->getDoubles(b, pb);
    if (counting) {
        const int previous = sortCount_++;
        if (previous > sortStep_) {
            if (!reportFraction(sortFraction_)) sortAborted_ = 1;
            sortFraction_ += kSortStepFraction;
            sortCount_ -= sortStep_;
        }
    }
    for (int k = 0; k < 3; ++k) {
        const int64_t ca = cellIndex(pa[k], k);
        const int64_t cb = cellIndex(pb[k], k);
        if (ca < cb) return -1;
        if (ca > cb) return 1;
    }
    return 0;
}

void Complex0D_UniformSampler::fitCellGrid(double spacing) {
    Box3 box;
    box.addPoints(*inPoints_, workingSelection_.get(), false);
    double extent = 0.0;
    for (int k = 0; k < 3; ++k) {
        corner_[k] = box.isEmpty() ? 0.0 : box.min[k];
        extent = std::max(extent, box.max[k] - box.min[k]);
    }
    // Without extent (all live points at one position), or with an infinite
    // one, every point is in cell (0, 0, 0).
    const double scale = extent > 0.0 && std::isfinite(extent) ? (1.0 / spacing) / extent : 0.0;
    for (int k = 0; k < 3; ++k) {
        cellScale_[k] = scale;
        cellMax_[k] = box.isEmpty() ? 0 : cellIndex(box.max[k], k);
    }
}

// ---- sorting -------------------------------------------------------------------------

void Complex0D_UniformSampler::siftDownIndices(int n, int b) {
    for (int64_t c = 2 * static_cast<int64_t>(b) + 1; c < n; c = 2 * static_cast<int64_t>(b) + 1) {
        int child = static_cast<int>(c);
        if (child < n - 1 &&
            compareCells(cellIndices_.get(child), cellIndices_.get(child + 1), true) < 0)
            ++child;
        const int parentIndex = cellIndices_.get(b);
        const int childIndex = cellIndices_.get(child);
        if (compareCells(parentIndex, childIndex, true) >= 0) return;
        cellIndices_.set(b, childIndex);
        cellIndices_.set(child, parentIndex);
        b = child;
    }
}

bool Complex0D_UniformSampler::heapSortIndices(int n) {
    for (int b = (n - 1) / 2; b >= 0; --b)
        siftDownIndices(n, b);
    if (n - 1 <= 0) return !sortAborted_;
    for (int k = n - 1; k >= 1; --k) {
        const int top = cellIndices_.get(0);
        cellIndices_.set(0, cellIndices_.get(k));
        siftDownIndices(k, 0);
        cellIndices_.set(k, top);
        if (sortAborted_) return false;
    }
    return true;
}

bool Complex0D_UniformSampler::sortByCellKeys(int n, bool* fits) {
    *fits = false;
    keys_.clear();
    // Bits per axis for the largest cell index, that of the box's max corner
    // (cells grow with the coordinate); the largest point number is the last
    // of the ascending list.
    int* bits = keyBits_;
    for (int k = 0; k < 3; ++k)
        bits[k] = bitWidth(static_cast<uint64_t>(cellMax_[k]));
    const int lastPoint = n > 0 ? cellIndices_.get(n - 1) : 0;
    const int keyBits = bits[0] + bits[1] + bits[2];
    if (keyBits > 64) return false;
    *fits = true;

    const int pointBits = bitWidth(static_cast<uint64_t>(lastPoint));
    const auto keyOf = [&](int point) {
        int64_t cell[3];
        cellOf(point, cell);
        return shiftLeft(static_cast<uint64_t>(cell[0]), bits[1] + bits[2]) |
               shiftLeft(static_cast<uint64_t>(cell[1]), bits[2]) | static_cast<uint64_t>(cell[2]);
    };
    if (keyBits + pointBits <= 64) {
        // One word per point: key above, point number below.
        lastSort_ = SortUsed::PackedKeys;
        keyShift_ = pointBits;
        keys_.resize(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j) {
            const int point = cellIndices_.get(j);
            keys_[static_cast<size_t>(j)] =
                (keyOf(point) << keyShift_) | static_cast<uint64_t>(point);
        }
        if (!reportFraction(0.3f)) return false;
        std::sort(keys_.begin(), keys_.end());
        if (!reportFraction(0.9f)) return false;
        const uint64_t pointMask = keyShift_ >= 64 ? ~0ull : (1ull << keyShift_) - 1;
        for (int j = 0; j < n; ++j)
            cellIndices_.set(j, static_cast<int>(keys_[static_cast<size_t>(j)] & pointMask));
        return reportFraction(1.0f);
    }

    // Key and point side by side; the group pass then compares cells.
    struct Record {
        uint64_t key;
        int point;
    };
    lastSort_ = SortUsed::KeyRecords;
    std::vector<Record> records(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        const int point = cellIndices_.get(j);
        records[static_cast<size_t>(j)] = {keyOf(point), point};
    }
    if (!reportFraction(0.3f)) return false;
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
        return a.key != b.key ? a.key < b.key : a.point < b.point;
    });
    if (!reportFraction(0.9f)) return false;
    for (int j = 0; j < n; ++j)
        cellIndices_.set(j, records[static_cast<size_t>(j)].point);
    return reportFraction(1.0f);
}

void Complex0D_UniformSampler::cellOfKey(uint64_t key, int64_t* cell) const {
    const auto field = [](uint64_t v, int width) {
        return static_cast<int64_t>(width >= 64 ? v : v & ((1ull << width) - 1));
    };
    cell[2] = field(key, keyBits_[2]);
    key = keyBits_[2] >= 64 ? 0 : key >> keyBits_[2];
    cell[1] = field(key, keyBits_[1]);
    key = keyBits_[1] >= 64 ? 0 : key >> keyBits_[1];
    cell[0] = field(key, keyBits_[0]);
}

// ---- groups ----------------------------------------------------------------------------

void Complex0D_UniformSampler::keepClosest(int first, int last, const double* centre) {
    if (!input_) return;
    if (last <= first) {
        naxAssert("last > first", kSource, 1674);
        return;
    }
    const bool colours = inPoints_->hasColors();
    double best = std::numeric_limits<double>::infinity();
    int bestPosition = -1;
    int firstCandidate = -1;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    int summed = 0;
    for (int j = first; j < last; ++j) {
        const int point = cellIndices_.get(j);
        if (!userSelection_ || !userSelection_->isSet(point)) continue;
        if (firstCandidate < 0) firstCandidate = j;
        double p[3] = {0.0, 0.0, 0.0};
        inPoints_->getDoubles(point, p);
        if (colours) {
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            if (inPoints_->getColorFloats(point, rgb)) {
                for (int k = 0; k < 3; ++k)
                    sum[k] += rgb[k];
                ++summed;
            }
        }
        // Relative to the corner, as the cell and its centre are.
        const double dx = (p[0] - corner_[0]) - centre[0];
        const double dy = (p[1] - corner_[1]) - centre[1];
        const double dz = (p[2] - corner_[2]) - centre[2];
        const double d = dx * dx + dy * dy + dz * dz;
        if (best > d) {
            best = d;
            bestPosition = j;
        }
    }
    if (firstCandidate < 0) return;  // no candidate: the cell stays as it is
    // Candidates whose distance is not a number keep the first of them.
    if (bestPosition < 0) bestPosition = firstCandidate;

    for (int j = first; j < last; ++j) {
        if (j == bestPosition) continue;
        const int point = cellIndices_.get(j);
        if (!userSelection_->isSet(point)) continue;
        if (outExclusion_) outExclusion_->set(point);
        if (outUserSelection_) outUserSelection_->clear(point);
    }
    if (colours && summed > 0 && outPoints_) {
        const float mean[3] = {sum[0] / summed, sum[1] / summed, sum[2] / summed};
        outPoints_->setColorFloats(cellIndices_.get(bestPosition), mean);
    }
}

bool Complex0D_UniformSampler::processGroups(int n) {
    const bool packed = !keys_.empty();
    for (int h = 0; h < n;) {
        int i = h + 1;
        if (packed) {
            const uint64_t key = keys_[static_cast<size_t>(h)] >> keyShift_;
            while (i < n && (keys_[static_cast<size_t>(i)] >> keyShift_) == key)
                ++i;
        } else {
            const int head = cellIndices_.get(h);
            while (i < n && compareCells(head, cellIndices_.get(i), false) == 0)
                ++i;
        }
        int64_t cell[3];
        if (packed)
            cellOfKey(keys_[static_cast<size_t>(h)] >> keyShift_, cell);
        else
            cellOf(cellIndices_.get(h), cell);
        double centre[3];
        cellCentre(cell, centre);
        keepClosest(h, i, centre);
        if (!reportFraction(static_cast<float>(static_cast<double>(i) / n))) return false;
        h = i;
    }
    return true;
}

// ---- sampling ----------------------------------------------------------------------------

bool Complex0D_UniformSampler::sample(double spacing) {
    if (!input_) return false;
    if (!(spacing > 0.0) || !std::isfinite(spacing) || 1.0 / spacing > kMaxCellIndex) {
        if (outExclusion_ && workingSelection_) outExclusion_->andNot(*workingSelection_);
        return false;
    }
    int n = workingSelection_ ? workingSelection_->getNumSet() : 0;
    lastSort_ = SortUsed::None;
    if (n == 0) return true;
    if (cellIndices_.size() <= n) cellIndices_.setSize(n + 1, -1, true);

    SavedRange saved(*this);
    int start = 0, end = 0;
    getRangePercent(start, end);
    setRangePercent(start, (end + 9 * start) / 10);

    // Collect the live points in increasing index order.
    int stored = 0;
    int counter = 0;
    const int tenth = n / 10;
    bool going = true;
    workingSelection_->forEachMember(1, [&](int point) {
        if (stored >= n) return false;
        cellIndices_.set(stored++, point);
        if (counter++ > tenth) {
            counter -= tenth;
            if (!report(stored, n)) {
                going = false;
                return false;
            }
        }
        return true;
    });
    if (!going) return false;
    if (stored != n) naxAssert("last == count", kSource, 1759);
    n = std::min(n, stored);

    fitCellGrid(spacing);

    // The sort.
    setRangePercent((end + 9 * start) / 10, (start + 4 * end) / 5);
    keys_.clear();
    bool sorted = false;
    bool done = false;
    if (sortMethod_ == SortMethod::CellKeys) {
        bool fits = false;
        sorted = sortByCellKeys(n, &fits);
        done = fits;
    }
    if (!done) {
        sortCount_ = 0;
        sortStep_ = static_cast<int>(std::log(static_cast<double>(n)) * 1.5 * n / kSortSteps);
        sortFraction_ = 0.0f;
        sortAborted_ = 0;
        lastSort_ = SortUsed::Heap;
        sorted = heapSortIndices(n);
    }
    if (!sorted) {
        std::vector<uint64_t>().swap(keys_);
        return false;  // nothing removed yet
    }

    // The groups.
    setRangePercent((start + 4 * end) / 5, end);
    const bool finished = processGroups(n);
    std::vector<uint64_t>().swap(keys_);
    if (!finished) return false;
    endReport();
    return true;
}
