#include "analysis/complex0d_hole_filler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/nearest_point_grid.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "host_api/itq_nurb_surface.h"
#include "runtime/report_clock.h"

namespace {

// Distances at or below this are the same point.
constexpr double kSamePoint = 1e-10;
// A sample closer than this many spacings to an existing point (in the
// plane) is left out.
constexpr double kRejectFactor = 0.7;
// The first spacing measure reports after this many points (and as time
// passes).
constexpr int kFillerReportEvery = 1024;
// Colours are taken from more than this many list entries (two per point).
constexpr int kColourEntries = 64;

// trunc(x + 0.5), 0 for what is not a non-negative finite number, capped
// far below the int range.
int nearest(double x) {
    if (!(x >= 0.0)) return 0;
    const double r = std::floor(x + 0.5);
    return r > 1e9 ? 1000000000 : static_cast<int>(r);
}

// The points a fill must also keep its distance from that the octree does
// not hold (the input's points added after it was built: earlier fills),
// in cubic cells of the search radius, so that a sample looks at the 27
// cells around it instead of at every such point.
class LaterPoints {
public:
    LaterPoints(const RealPArray& points, int first, int last, const BitVector* excluded,
                double radius)
        : points_(points), radius_(radius) {
        for (int q = first; q <= last; ++q) {
            if (excluded && excluded->isSet(q)) continue;
            NaxVector p;
            points_.get(q, p);
            if (radius_ > 0.0 && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
                cells_[keyOf(p, 0, 0, 0)].push_back(q);
            else
                loose_.push_back(q);
        }
    }

    // The points within the radius of s (as |p - s| <= radius), ascending.
    void within(const NaxVector& s, std::vector<int>& out) const {
        out.clear();
        const auto offer = [&](int q) {
            NaxVector p;
            points_.get(q, p);
            if (!((p - s).length() > radius_)) out.push_back(q);
        };
        for (int q : loose_)
            offer(q);
        if (!cells_.empty() && radius_ > 0.0)
            for (int a = -1; a <= 1; ++a)
                for (int b = -1; b <= 1; ++b)
                    for (int c = -1; c <= 1; ++c) {
                        const auto found = cells_.find(keyOf(s, a, b, c));
                        if (found == cells_.end()) continue;
                        for (int q : found->second)
                            offer(q);
                    }
        std::sort(out.begin(), out.end());
    }

private:
    struct Key {
        long long x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            using U = unsigned long long;
            return static_cast<std::size_t>(static_cast<U>(k.x) * 73856093ULL ^
                                            static_cast<U>(k.y) * 19349663ULL ^
                                            static_cast<U>(k.z) * 83492791ULL);
        }
    };
    Key keyOf(const NaxVector& p, int a, int b, int c) const {
        const auto cell = [this](double t) {
            const double f = std::floor(t / radius_);
            return f > 4e18 || f < -4e18 || !std::isfinite(f) ? 0LL : static_cast<long long>(f);
        };
        return {cell(p.x) + a, cell(p.y) + b, cell(p.z) + c};
    }

    const RealPArray& points_;
    double radius_;
    std::unordered_map<Key, std::vector<int>, KeyHash> cells_;
    std::vector<int> loose_;  // without a cell (no radius, or not finite)
};

// The length of the polygon through the control points of one row.
double rowPolygon(const ITQNurbSurface& s, int row) {
    double length = 0.0;
    for (int k = 1; k < s.rowLength(row); ++k)
        length += (s.controlPoint(row, k) - s.controlPoint(row, k - 1)).length();
    return length;
}

// The length of the polygon through the first (or the last) control point
// of every row.
double acrossRows(const ITQNurbSurface& s, bool last) {
    const auto pointOf = [&](int row) {
        return s.controlPoint(row, last ? s.rowLength(row) - 1 : 0);
    };
    double length = 0.0;
    for (int row = 1; row < s.rowCount(); ++row)
        length += (pointOf(row) - pointOf(row - 1)).length();
    return length;
}

// One colour source of a sample: a point and its colour.
struct ColourSource {
    NaxVector position;
    float rgb[3];
};

}  // namespace

Complex0D_HoleFiller::Complex0D_HoleFiller() {
    cellU_.reserve(1025);
    cellV_.reserve(1025);
}

Complex0D_HoleFiller::~Complex0D_HoleFiller() = default;

bool Complex0D_HoleFiller::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_HoleFiller::setInput(IComplex0D* input, INaxUnknown* regionHandler) {
    if (!Complex0D_Modifier::setInput(input)) return false;
    regionHandler_ = regionHandler;
    return true;
}

void Complex0D_HoleFiller::setHoleSelection(const BitVector* set, bool drop) {
    boundaryStale_ = true;
    spacingStale_ = true;
    hole_.clearAll();
    if (set) hole_ = *set;
    hole_.clear(0);
    holePoints_.clear();
    hole_.forEachMember(1, [&](int i) {
        holePoints_.push_back(i);
        return true;
    });
    holeCount_ = static_cast<int>(holePoints_.size());
    // The base's selection is the hole selection: the working selection is
    // made again (the live points of it) without dropping the octree.
    userSelection_ = &hole_;
    outUserSelection_ = nullptr;
    if (std::unique_ptr<BitVector> working = livePoints()) {
        *working &= hole_;
        workingSelection_ = std::move(working);
    }
    if (drop) parameterizer_.reset();
    if (parameterizer_) return;
    parameterizer_ = std::make_unique<Complex0D_PlaneParameterizer>();
    if (inPoints_ && !parameterizer_->positions()) parameterizer_->setPositions(inPoints_);
    copySettings(parameterizer_.get());
    parameterizer_->initialize(&hole_);
}

bool Complex0D_HoleFiller::spacingUsable() const {
    return spacing_ > 0.0 && std::isfinite(spacing_);
}

void Complex0D_HoleFiller::updateSpacing() {
    if (!spacingStale_) return;
    spacingStale_ = false;
    if (firstSpacing_) {
        bool finished = true;
        spacing_ = spacingFromOctree(finished);
        if (!finished) {
            // Cancelled: no spacing, so nothing is filled; a later call
            // measures again.
            spacing_ = 0.0;
            spacingStale_ = true;
            boundaryStale_ = true;
            return;
        }
    } else {
        spacing_ = spacingWithinSelection();
    }
    firstSpacing_ = false;
    updateLengths();
}

double Complex0D_HoleFiller::spacingFromOctree(bool& finished) {
    finished = true;
    if (!buildOctree() || !octree()) return 0.0;
    indexedPoints_ = inPoints_ ? inPoints_->size() : 0;
    setUsualRadii();
    IPtNbhd* list = nbhd(3);
    if (!list || !inPoints_) return 0.0;
    double sum = 0.0;
    int found = 0;
    // A million hole points take a while: the measure reports (into the
    // filler's part of the display) and stops on a cancel, also one that
    // came while the octree was built (no report of its own).
    ReportClock clock;
    const int total = static_cast<int>(holePoints_.size());
    if (!report(0, total)) {
        setAborted(true);
        finished = false;
        return 0.0;
    }
    int passed = 0;
    for (int p : holePoints_) {
        const bool due = ++passed % kFillerReportEvery == 0 || clock.due();
        if (due && !report(passed, total)) {
            setAborted(true);
            finished = false;
            return 0.0;
        }
        const int count = list->centre(p);
        if (count < 2) continue;
        NaxVector at;
        inPoints_->get(p, at);
        double best = std::numeric_limits<double>::infinity();
        for (int j = 1; j <= count; ++j) {
            const int q = list->member(j);
            if (q == p) continue;
            NaxVector other;
            inPoints_->get(q, other);
            const double d = (at - other).length();
            if (d > kSamePoint && d < best) best = d;
        }
        if (std::isfinite(best)) {
            sum += best;
            ++found;
        }
    }
    return found == 0 ? 0.0 : sum / found;
}

double Complex0D_HoleFiller::spacingWithinSelection() {
    if (!inPoints_) return 0.0;
    std::vector<NaxVector> points(holePoints_.size());
    for (std::size_t k = 0; k < holePoints_.size(); ++k)
        inPoints_->get(holePoints_[k], points[k]);
    const NearestPointGrid grid(std::move(points));
    double sum = 0.0;
    int found = 0;
    for (int k = 0; k < grid.size(); ++k) {
        const double d = grid.nearestBeyond(k, kSamePoint);
        if (d < 0.0) continue;
        sum += d;
        ++found;
    }
    return found == 0 ? 0.0 : sum / found;
}

void Complex0D_HoleFiller::updateLengths() {
    lengthU_ = 0.0;
    lengthV_ = 0.0;
    ITQNurbSurface* surface = parameterizer_ ? parameterizer_->surface() : nullptr;
    if (!surface || surface->rowCount() < 1) return;
    // Along u: the polygons through the first and the last control point of
    // every row; along v: the first and the last row.
    lengthU_ = 0.5 * (acrossRows(*surface, false) + acrossRows(*surface, true));
    lengthV_ = 0.5 * (rowPolygon(*surface, 0) + rowPolygon(*surface, surface->rowCount() - 1));
}

void Complex0D_HoleFiller::layCells() {
    const double h = cellFactor_ * spacing_;
    uCells_ = std::max(1, nearest(lengthU_ / h));
    vCells_ = std::max(1, nearest(lengthV_ / h));
}

int Complex0D_HoleFiller::cellOf(double t, int cells) const {
    if (!(t > 0.0)) return 0;
    const double c = std::floor(t * cells);
    return c >= cells ? cells - 1 : static_cast<int>(c);
}

const BitVector* Complex0D_HoleFiller::holeSelection() {
    if (boundaryStale_) updateBoundary();
    return &borderPoints_;
}

void Complex0D_HoleFiller::updateBoundary() {
    borderPoints_.clearAll();
    holeCells_.clearAll();
    boundaryStale_ = false;
    updateSpacing();
    if (!spacingUsable() || !parameterizer_) return;
    layCells();
    const int cells = uCells_ * vCells_;

    // Each point's cell, and the points of each cell (a start table over
    // the local indices sorted by cell).
    const int n = holeCount_;
    cellU_.assign(static_cast<std::size_t>(n), 0);
    cellV_.assign(static_cast<std::size_t>(n), 0);
    std::vector<int> start(static_cast<std::size_t>(cells) + 1, 0);
    for (int k = 0; k < n; ++k) {
        double u = 0.0;
        double v = 0.0;
        parameterizer_->parametersOfPoint(holePoints_[static_cast<std::size_t>(k)], u, v);
        cellU_[static_cast<std::size_t>(k)] = cellOf(u, uCells_);
        cellV_[static_cast<std::size_t>(k)] = cellOf(v, vCells_);
        ++start[static_cast<std::size_t>(cellU_[static_cast<std::size_t>(k)] * vCells_ +
                                         cellV_[static_cast<std::size_t>(k)]) +
                1];
    }
    for (int c = 0; c < cells; ++c)
        start[static_cast<std::size_t>(c) + 1] += start[static_cast<std::size_t>(c)];
    std::vector<int> sorted(static_cast<std::size_t>(n));
    {
        std::vector<int> next(start.begin(), start.end() - 1);
        for (int k = 0; k < n; ++k) {
            const int c =
                cellU_[static_cast<std::size_t>(k)] * vCells_ + cellV_[static_cast<std::size_t>(k)];
            sorted[static_cast<std::size_t>(next[static_cast<std::size_t>(c)]++)] = k;
        }
    }
    const auto occupied = [&](int c) {
        return start[static_cast<std::size_t>(c) + 1] > start[static_cast<std::size_t>(c)];
    };

    // The filled region: the occupied cells, then twice every gap between
    // occupied cells along a row (fixed u-cell) and along a column.
    for (int c = 0; c < cells; ++c)
        if (occupied(c)) holeCells_.set(c);
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < uCells_; ++i) {
            int first = -1;
            int last = -1;
            for (int j = 0; j < vCells_; ++j)
                if (holeCells_.isSet(i * vCells_ + j)) {
                    if (first < 0) first = j;
                    last = j;
                }
            for (int j = first + 1; first >= 0 && j < last; ++j)
                holeCells_.set(i * vCells_ + j);
        }
        for (int j = 0; j < vCells_; ++j) {
            int first = -1;
            int last = -1;
            for (int i = 0; i < uCells_; ++i)
                if (holeCells_.isSet(i * vCells_ + j)) {
                    if (first < 0) first = i;
                    last = i;
                }
            for (int i = first + 1; first >= 0 && i < last; ++i)
                holeCells_.set(i * vCells_ + j);
        }
    }

    // The border: the points of the 3 x 3 block around every empty cell.
    for (int c = 0; c < cells; ++c) {
        if (occupied(c)) continue;
        for (int row = -1; row <= 1; ++row) {
            const int from = std::max(0, c + row * vCells_ - 1);
            const int to = std::min(cells - 1, c + row * vCells_ + 1);
            for (int b = from; b <= to; ++b)
                for (int s = start[static_cast<std::size_t>(b)];
                     s < start[static_cast<std::size_t>(b) + 1]; ++s)
                    borderPoints_.set(
                        holePoints_[static_cast<std::size_t>(sorted[static_cast<std::size_t>(s)])]);
        }
    }
}

void Complex0D_HoleFiller::meanHoleColour(float rgb[3]) const {
    double sum[3] = {0.0, 0.0, 0.0};
    int n = 0;
    for (int p : holePoints_) {
        float c[3];
        if (!inPoints_ || !inPoints_->getColorFloats(p, c)) continue;
        for (int a = 0; a < 3; ++a)
            sum[a] += c[a];
        ++n;
    }
    for (int a = 0; a < 3; ++a)
        rgb[a] = n == 0 ? 1.0f : static_cast<float>(sum[a] / n);
}

int Complex0D_HoleFiller::fillHole(RealPArray* points, RealPArray* normals) {
    visited_ = 0;
    Complex0D_PlaneParameterizer* param = parameterizer_.get();
    ITQNurbSurface* surface = param ? param->surface() : nullptr;
    if (!surface || !points || !inPoints_) return 0;
    bool colours = inPoints_->hasColors();
    if (colours && !points->hasColors())
        colours = points->enableColors(true) || points->hasColors();
    if (boundaryStale_) updateBoundary();
    updateSpacing();
    if (!spacingUsable()) return 0;

    const int nU = nearest(lengthU_ / spacing_);
    const int nV = nearest(lengthV_ / spacing_);
    const long long width = nU + 2LL;
    const long long height = nV + 2LL;
    const long long total = width * height;
    const double uRange = param->uScale();
    const double vRange = param->vScale();
    const double reject = kRejectFactor * spacing_;
    IPtNbhd* list = nbhd(1);
    const double radius = list ? list->radius() : 0.0;
    const bool orient = normals && input() && input()->hasNormals() && inNormals_;
    std::vector<int> table;
    if (colours) table.assign(static_cast<std::size_t>(total), -1);
    float meanColour[3] = {1.0f, 1.0f, 1.0f};
    bool meanKnown = false;
    double orientation = 0.0;
    std::vector<ColourSource> sources;

    // Whether an existing point q lies too close to the sample in the
    // plane; with colours, the others are kept as colour sources.
    const auto tooClose = [&](int q, const NaxVector& n, double u, double v) {
        double uq = 0.0;
        double vq = 0.0;
        if (!param->parametersOfPoint(q, uq, vq)) return false;
        const double du = (u - uq) * uRange;
        const double dv = (v - vq) * vRange;
        if (std::sqrt(du * du + dv * dv) < reject) {
            if (orient) {
                NaxVector nq;
                inNormals_->get(q, nq);
                orientation += n.x * nq.x + n.y * nq.y + n.z * nq.z;
            }
            return true;
        }
        if (colours) {
            ColourSource source;
            inPoints_->get(q, source.position);
            if (!inPoints_->getColorFloats(q, source.rgb)) return false;
            sources.push_back(source);
        }
        return false;
    };

    const LaterPoints later(*inPoints_, indexedPoints_ + 1, inPoints_->size(), inExclusion_,
                            radius);
    std::vector<int> nearLater;
    long long visited = 0;
    int appended = 0;
    const auto visit = [&](int I, int J) {
        ++visited;
        const double u = static_cast<double>(I) / (nU + 1);
        const double v = static_cast<double>(J) / (nV + 1);
        if (!holeCells_.isSet(cellOf(u, uCells_) * vCells_ + cellOf(v, vCells_))) return;
        NaxVector s;
        NaxVector n;
        surface->evaluate(u, v, s, n);
        sources.clear();
        const double at[3] = {s.x, s.y, s.z};
        const int count = list ? list->centreAt(at) : 0;
        for (int j = 1; j <= count; ++j)
            if (tooClose(list->member(j), n, u, v)) return;
        // Points the input gained after the octree was built (earlier
        // fills) are not in it.
        later.within(s, nearLater);
        for (int q : nearLater)
            if (tooClose(q, n, u, v)) return;

        const int k = points->append(s);
        if (normals) normals->append(n);
        ++appended;
        if (!colours) return;
        // Earlier samples around (I, J), ring by ring, until more than 32
        // colour sources are held.
        const int rings = static_cast<int>(std::max(nU + 1, nV + 1) / 2);
        const auto take = [&](long long a, long long b) {
            if (a < 0 || b < 0 || a >= width || b >= height) return;
            const int sample = table[static_cast<std::size_t>(a * height + b)];
            if (sample < 0) return;
            ColourSource source;
            points->get(sample, source.position);
            points->getColorFloats(sample, source.rgb);
            sources.push_back(source);
        };
        for (int r = 1; r <= rings && 2 * static_cast<int>(sources.size()) <= kColourEntries; ++r) {
            // The ring's bottom and top rows, then its sides between them.
            for (long long a = I - r; a <= I + r; ++a) {
                take(a, J - r);
                take(a, J + r);
            }
            for (long long b = J - r + 1; b <= J + r - 1; ++b) {
                take(I - r, b);
                take(I + r, b);
            }
        }
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        if (sources.empty()) {
            if (!meanKnown) meanHoleColour(meanColour);
            meanKnown = true;
            std::copy(meanColour, meanColour + 3, rgb);
        } else {
            double distances = 0.0;
            for (const ColourSource& c : sources)
                distances += (c.position - s).length();
            double weights = 0.0;
            double sum[3] = {0.0, 0.0, 0.0};
            for (const ColourSource& c : sources) {
                const double w =
                    distances > 0.0 ? 1.0 - (c.position - s).length() / distances : 0.0;
                weights += w;
                for (int a = 0; a < 3; ++a)
                    sum[a] += w * c.rgb[a];
            }
            if (!(weights > 0.0)) {
                // One source, or all at the sample itself: equal weights.
                weights = static_cast<double>(sources.size());
                sum[0] = sum[1] = sum[2] = 0.0;
                for (const ColourSource& c : sources)
                    for (int a = 0; a < 3; ++a)
                        sum[a] += c.rgb[a];
            }
            for (int a = 0; a < 3; ++a)
                rgb[a] = static_cast<float>(sum[a] / weights);
        }
        points->setColorFloats(k, rgb);
        table[static_cast<std::size_t>(I * height + J)] = k;
    };

    // The spiral from the outside in: ring after ring its bottom edge (I
    // up), right edge (J up), top edge (I down) and left edge (J down),
    // every position once; a ring without positions ends it.
    bool going = true;
    const auto step = [&](int I, int J) {
        if (!going) return;
        visit(I, J);
        going = reportFraction(static_cast<float>(static_cast<double>(visited) / total));
    };
    for (long long r = 0; going; ++r) {
        const long long i0 = r, i1 = width - 1 - r;
        const long long j0 = r, j1 = height - 1 - r;
        if (i0 > i1 || j0 > j1) break;
        for (long long I = i0; I <= i1; ++I)
            step(static_cast<int>(I), static_cast<int>(j0));
        for (long long J = j0 + 1; J <= j1; ++J)
            step(static_cast<int>(i1), static_cast<int>(J));
        if (j1 > j0)
            for (long long I = i1 - 1; I >= i0; --I)
                step(static_cast<int>(I), static_cast<int>(j1));
        if (i1 > i0)
            for (long long J = j1 - 1; J > j0; --J)
                step(static_cast<int>(i0), static_cast<int>(J));
    }
    visited_ = visited;
    if (!going) setAborted(true);

    if (normals && orientation < 0.0) {
        for (int k = 1; k <= normals->size(); ++k) {
            NaxVector n;
            normals->get(k, n);
            normals->set(k, NaxVector(-n.x, -n.y, -n.z));
        }
    }
    return appended;
}
