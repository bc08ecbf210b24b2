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

// The key sort's work between two progress reports (a mask of the count).
constexpr int kCheckMask = (1 << 16) - 1;

// In-place most-significant-digit radix sort (American flag sort) of n
// records by the low `bits` bits of key(record), 8 bits a digit: the
// records of a run are counted by digit, moved into their buckets along
// cycles, and each bucket is sorted by the next digit. Runs of at most 32
// records, and runs whose sort bits are used up (equal keys), are finished
// with `less`, which must order by those bits first. progress(k) is told
// that k more records are in place, and is asked at least every 2^16
// records moved; a false answer stops the sort (false; the order is then
// any).
template <class Record, class Key, class Less, class Progress>
bool radixSort(Record* records, int n, int bits, Key key, Less less, Progress progress) {
    constexpr int kDigit = 8;
    constexpr size_t kSmallRun = 32;
    struct Run {
        Record* first;
        size_t size;
        int bits;  // sort bits left
    };
    std::vector<Run> runs;
    if (n > 1) runs.push_back({records, static_cast<size_t>(n), bits});
    int placed = n > 1 ? 0 : n;  // in place, not yet told
    int moved = 0;
    const auto tell = [&](size_t k) {
        placed += static_cast<int>(k);
        if (placed <= kCheckMask) return true;
        const int told = placed;
        placed = 0;
        return progress(told);
    };
    while (!runs.empty()) {
        const Run run = runs.back();
        runs.pop_back();
        if (run.size <= kSmallRun || run.bits <= 0) {
            if (run.size <= kSmallRun) {
                for (size_t i = 1; i < run.size; ++i) {
                    Record r = run.first[i];
                    size_t j = i;
                    for (; j > 0 && less(r, run.first[j - 1]); --j)
                        run.first[j] = run.first[j - 1];
                    run.first[j] = r;
                }
            } else {
                std::sort(run.first, run.first + run.size, less);
            }
            if (!tell(run.size)) return false;
            continue;
        }
        const int shift = std::max(0, run.bits - kDigit);
        const uint64_t mask = (uint64_t{1} << (run.bits - shift)) - 1;
        const auto digit = [&](const Record& r) {
            return static_cast<size_t>((key(r) >> shift) & mask);
        };
        size_t head[size_t{1} << kDigit] = {};
        size_t tail[size_t{1} << kDigit] = {};
        for (size_t i = 0; i < run.size; ++i)
            ++head[digit(run.first[i])];
        const size_t buckets = static_cast<size_t>(mask) + 1;
        size_t offset = 0;
        for (size_t b = 0; b < buckets; ++b) {
            const size_t count = head[b];
            head[b] = offset;
            offset += count;
            tail[b] = offset;
        }
        for (size_t b = 0; b < buckets; ++b) {
            while (head[b] < tail[b]) {
                Record r = run.first[head[b]];
                for (size_t d = digit(r); d != b; d = digit(r))
                    std::swap(r, run.first[head[d]++]);
                run.first[head[b]++] = r;
                if ((++moved & kCheckMask) == 0 && !progress(0)) return false;
            }
        }
        size_t begin = 0;
        for (size_t b = 0; b < buckets; ++b) {
            const size_t size = tail[b] - begin;
            if (size > 1)
                runs.push_back({run.first + begin, size, shift});
            else if (size == 1 && !tell(1))
                return false;
            begin = tail[b];
        }
    }
    return placed == 0 || progress(placed);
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
    if (!bindInputObject(object)) return false;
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
            sortReported_ = sortFraction_;
            sortFraction_ += kSortStepFraction;
            sortCount_ -= sortStep_;
        } else if ((++sortPolls_ & (kCheckMask >> 1)) == 0 && !reportFraction(sortReported_)) {
            // Between the reports, a look at whether the user cancelled
            // (every 2^16 points read, two a comparison).
            sortAborted_ = 1;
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

void Complex0D_UniformSampler::fitCellGrid(double spacing, const Box3& box) {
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
        if (sortAborted_) return;
        const int parentIndex = cellIndices_.get(b);
        const int childIndex = cellIndices_.get(child);
        if (compareCells(parentIndex, childIndex, true) >= 0 || sortAborted_) return;
        cellIndices_.set(b, childIndex);
        cellIndices_.set(child, parentIndex);
        b = child;
    }
}

bool Complex0D_UniformSampler::heapSortIndices(int n) {
    for (int b = (n - 1) / 2; b >= 0 && !sortAborted_; --b)
        siftDownIndices(n, b);
    if (sortAborted_) return false;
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
    packed_.clear();
    wide_.clear();
    // Bits per axis for the largest cell index, that of the box's max corner
    // (cells grow with the coordinate); the largest point number is the last
    // of the ascending list.
    int bits[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        bits[k] = bitWidth(static_cast<uint64_t>(cellMax_[k]));
    const int lastPoint = n > 0 ? cellIndices_.get(n - 1) : 0;
    const int keyBits = bits[0] + bits[1] + bits[2];
    if (keyBits > 64) return false;
    *fits = true;
    const int pointBits = bitWidth(static_cast<uint64_t>(lastPoint));
    const bool packed = keyBits + pointBits <= 64;
    lastSort_ = packed ? SortUsed::PackedKeys : SortUsed::KeyRecords;
    keyShift_ = packed ? pointBits : 0;

    // The records, in ascending point order: key and squared distance to
    // the cell's centre, from one read of each point.
    if (packed)
        packed_.resize(static_cast<size_t>(n));
    else
        wide_.resize(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        const int point = cellIndices_.get(j);
        double p[3] = {0.0, 0.0, 0.0};
        inPoints_->getDoubles(point, p);
        int64_t cell[3];
        double centre[3];
        for (int k = 0; k < 3; ++k)
            cell[k] = cellIndex(p[k], k);
        cellCentre(cell, centre);
        const double distance = squaredDistanceToCentre(p, centre);
        const uint64_t key = shiftLeft(static_cast<uint64_t>(cell[0]), bits[1] + bits[2]) |
                             shiftLeft(static_cast<uint64_t>(cell[1]), bits[2]) |
                             static_cast<uint64_t>(cell[2]);
        if (packed)
            packed_[static_cast<size_t>(j)] = {(key << keyShift_) | static_cast<uint64_t>(point),
                                               distance};
        else
            wide_[static_cast<size_t>(j)] = {key, distance, point};
        if ((j & kCheckMask) == kCheckMask && !reportFraction(0.3f * j / n)) return false;
    }
    if (!reportFraction(0.3f)) return false;

    // The sort: by key, then point number (the packed word holds both).
    int sorted = 0;
    const auto progress = [&](int done) {
        sorted += done;
        return reportFraction(0.3f + 0.6f * static_cast<float>(sorted) / n);
    };
    const bool finished =
        packed ? radixSort(
                     packed_.data(), n, keyBits + pointBits,
                     [](const PackedRecord& r) { return r.word; },
                     [](const PackedRecord& a, const PackedRecord& b) { return a.word < b.word; },
                     progress)
               : radixSort(
                     wide_.data(), n, keyBits, [](const WideRecord& r) { return r.key; },
                     [](const WideRecord& a, const WideRecord& b) {
                         return a.key != b.key ? a.key < b.key : a.point < b.point;
                     },
                     progress);
    // The index list takes the sorted order in the group pass.
    return finished && reportFraction(1.0f);
}

// ---- groups ----------------------------------------------------------------------------

double Complex0D_UniformSampler::squaredDistanceToCentre(const double* p,
                                                         const double* centre) const {
    // Relative to the corner, as the cell and its centre are.
    const double dx = (p[0] - corner_[0]) - centre[0];
    const double dy = (p[1] - corner_[1]) - centre[1];
    const double dz = (p[2] - corner_[2]) - centre[2];
    return dx * dx + dy * dy + dz * dz;
}

template <class PointAt, class DistanceAt>
void Complex0D_UniformSampler::keepNearest(int first, int last, PointAt pointAt,
                                           DistanceAt distanceAt) {
    const bool colours = inPoints_->hasColors();
    double best = std::numeric_limits<double>::infinity();
    int bestPosition = -1;
    int firstCandidate = -1;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    int summed = 0;
    for (int j = first; j < last; ++j) {
        const int point = pointAt(j);
        if (!userSelection_ || !userSelection_->isSet(point)) continue;
        if (firstCandidate < 0) firstCandidate = j;
        if (colours) {
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            if (inPoints_->getColorFloats(point, rgb)) {
                for (int k = 0; k < 3; ++k)
                    sum[k] += rgb[k];
                ++summed;
            }
        }
        const double d = distanceAt(j, point);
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
        const int point = pointAt(j);
        if (!userSelection_->isSet(point)) continue;
        if (outExclusion_) outExclusion_->set(point);
        if (outUserSelection_) outUserSelection_->clear(point);
    }
    if (colours && summed > 0 && outPoints_) {
        const float mean[3] = {sum[0] / summed, sum[1] / summed, sum[2] / summed};
        outPoints_->setColorFloats(pointAt(bestPosition), mean);
    }
}

void Complex0D_UniformSampler::keepClosest(int first, int last, const double* centre) {
    if (!input_) return;
    if (last <= first) {
        naxAssert("last > first", kSource, 1674);
        return;
    }
    keepNearest(
        first, last, [this](int j) { return cellIndices_.get(j); },
        [this, centre](int, int point) {
            double p[3] = {0.0, 0.0, 0.0};
            inPoints_->getDoubles(point, p);
            return squaredDistanceToCentre(p, centre);
        });
}

uint64_t Complex0D_UniformSampler::recordKey(int j) const {
    return packed_.empty() ? wide_[static_cast<size_t>(j)].key
                           : packed_[static_cast<size_t>(j)].word >> keyShift_;
}

int Complex0D_UniformSampler::recordPoint(int j) const {
    if (packed_.empty()) return wide_[static_cast<size_t>(j)].point;
    const uint64_t mask = keyShift_ >= 64 ? ~0ull : (1ull << keyShift_) - 1;
    return static_cast<int>(packed_[static_cast<size_t>(j)].word & mask);
}

double Complex0D_UniformSampler::recordDistance(int j) const {
    return packed_.empty() ? wide_[static_cast<size_t>(j)].distance
                           : packed_[static_cast<size_t>(j)].distance;
}

bool Complex0D_UniformSampler::processGroups(int n) {
    const bool records = !packed_.empty() || !wide_.empty();
    // Reports about every thousandth of the pass, and at least every 2^16
    // points.
    const int reportStep = std::clamp(n / 1000, 1, kCheckMask + 1);
    int nextReport = 0;
    for (int h = 0; h < n;) {
        int i = h + 1;
        if (records) {
            // Sorted records: a cell's points are those of one key, each
            // with its distance to the centre. The index list takes their
            // order.
            const uint64_t key = recordKey(h);
            while (i < n && recordKey(i) == key)
                ++i;
            for (int j = h; j < i; ++j)
                cellIndices_.set(j, recordPoint(j));
            keepNearest(
                h, i, [this](int j) { return recordPoint(j); },
                [this](int j, int) { return recordDistance(j); });
        } else {
            const int head = cellIndices_.get(h);
            while (i < n && compareCells(head, cellIndices_.get(i), false) == 0)
                ++i;
            int64_t cell[3];
            cellOf(head, cell);
            double centre[3];
            cellCentre(cell, centre);
            keepClosest(h, i, centre);
        }
        if (i >= nextReport || i == n) {
            if (!reportFraction(static_cast<float>(static_cast<double>(i) / n))) return false;
            nextReport = i + reportStep;
        }
        h = i;
    }
    return true;
}

void Complex0D_UniformSampler::releaseRecords() {
    std::vector<PackedRecord>().swap(packed_);
    std::vector<WideRecord>().swap(wide_);
}

// ---- sampling ----------------------------------------------------------------------------

bool Complex0D_UniformSampler::acceptsSpacing(double spacing) {
    return spacing > 0.0 && std::isfinite(spacing) && !(1.0 / spacing > kMaxCellIndex);
}

bool Complex0D_UniformSampler::sample(double spacing) {
    if (!input_) return false;
    if (!acceptsSpacing(spacing)) {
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

    // Collect the live points in increasing index order, and their box (as
    // Box3::addPoints over the working selection makes it, read here in the
    // same walk so that the walk reports as it goes).
    int stored = 0;
    int counter = 0;
    const int step = std::min(n / 10, kCheckMask + 1);
    bool going = true;
    Box3 box;
    workingSelection_->forEachMember(1, [&](int point) {
        if (stored >= n) return false;
        cellIndices_.set(stored++, point);
        double p[3] = {0.0, 0.0, 0.0};
        inPoints_->getDoubles(point, p);
        box.extend(NaxVector(p[0], p[1], p[2]));
        if (counter++ > step) {
            counter -= step;
            if (!report(stored, n)) {
                going = false;
                return false;
            }
        }
        return true;
    });
    if (!going || !report(stored, n)) return false;
    if (stored != n) naxAssert("last == count", kSource, 1759);
    n = std::min(n, stored);

    fitCellGrid(spacing, box);

    // The sort.
    setRangePercent((end + 9 * start) / 10, (start + 4 * end) / 5);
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
        sortReported_ = 0.0f;
        sortPolls_ = 0;
        sortAborted_ = 0;
        lastSort_ = SortUsed::Heap;
        sorted = heapSortIndices(n);
    }
    if (!sorted) {
        releaseRecords();
        return false;  // nothing removed yet
    }

    // The groups.
    setRangePercent((start + 4 * end) / 5, end);
    const bool finished = processGroups(n);
    releaseRecords();
    if (!finished) return false;
    endReport();
    return true;
}
