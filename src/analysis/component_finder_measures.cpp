// Complex0D_ComponentFinder: the density and direction passes that score
// points and directions, the curvature range, and the six selection modes
// that turn scores into the selected set.
#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/complex0d_component_finder.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "modifiers/octaplex.h"

namespace {

// Squared cosines below this count as perpendicular.
constexpr double kPerpendicular = 0.001;
// Each bin spans 1/64 of a cosine's magnitude, so bin 32 takes magnitudes from 0.5 up to 33/64.
constexpr int kBins = 64;

// The octree's float array sized to hold entries 0..n.
NaxMM::Array<float>& valuesOf(IOctree& octree, int n) {
    NaxMM::Array<float>& values = *octree.curvatureArray();
    // Points and directions are numbered from 1, so entry n needs n + 1 slots. An array that is
    // already large enough is left as it is, old scores included, so a pass that needs zeros must
    // write them itself.
    if (values.size() < n + 1) values.resize(n + 1, true);
    return values;
}

// Calls f(point) for every point of the octree in cell order.
template <class F>
void forEachInCellOrder(IOctree& octree, F f) {
    const int count = octree.pointCount();
    for (int i = 0; i < count; ++i)
        f(octree.pointAt(i));
}

// For scores stored as log(1 + count), dividing by this brings them into the range 0 to 1. A
// maximum of 0 gives 0, which is why the callers test x > 0 before they divide.
double logScale(double max) {
    return std::log(1.0 + max);
}

}  // namespace

// One density pass over an image octree: each point of the mask and the
// rest of its cell get the cell's count (its logarithm for normals).
static double densityPass(IOctree* octree, const BitVector& mask, int inputCount, bool logarithmic,
                          const RealPArray* vectors) {
    double max = 0.0;
    if (!octree) return max;
    const int count = octree->pointCount();
    NaxMM::Array<float>& values = valuesOf(*octree, inputCount);
    int i = 0;
    while (i < count) {
        const int p = octree->pointAt(i);
        // Points outside the mask are stepped over one at a time, so a run starts at the first
        // masked point of its cell. A cell without any masked point keeps its old values.
        if (!mask.isSet(p)) {
            ++i;
            continue;
        }
        const int code = octree->cellCode(p);
        int end = i + 1;
        while (end < count && octree->cellCode(octree->pointAt(end)) == code)
            ++end;
        // The count covers the whole cell, not just the run. If a cell fills positions 10 to 14
        // and its first masked point is at 12, then end is 15 and k is 5, while only positions 12
        // to 14 are written below.
        int k = end - octree->firstInCell(code);
        if (vectors) {
            NaxVector v;
            vectors->get(p, v);
            // Only the first masked point of the cell is tested. A zero vector there scores the
            // whole run 0 and leaves the maximum alone.
            if (v.x == 0.0 && v.y == 0.0 && v.z == 0.0) k = 0;
        }
        // The maximum stays a plain count even when the stored values are logarithms; logScale
        // converts it later.
        max = std::max(max, double(k));
        const float value = static_cast<float>(logarithmic ? std::log(1.0 + k) : double(k));
        for (int j = i; j < end; ++j) {
            const int q = octree->pointAt(j);
            if (q <= inputCount) values.set(q, value);
        }
        i = end;
    }
    return max;
}

// measureMax_ is shared by the density and direction passes, and each overwrites it. A selection
// must therefore run before another pass replaces the maximum that belongs to its scores.
void Complex0D_ComponentFinder::computeMeasureMax() {
    measureMax_ = densityPass(normalOctree_.get(), *mask_, pointCount(), true, nullptr);
}

void Complex0D_ComponentFinder::computeAxisMeasureMax() {
    measureMax_ = densityPass(axisOctree_.get(), *mask_, pointCount(), false, estimatedNormals());
}

// Appends to two parallel lists, so normals[k] belongs to point seeds[k]. The lists are not
// cleared here; callers pass empty ones.
void Complex0D_ComponentFinder::seedNormals(const BitVector& set, std::vector<int>& seeds,
                                            std::vector<NaxVector>& normals) const {
    set.forEachMember(1, [&](int p) {
        seeds.push_back(p);
        normals.push_back(normalOf(p));
        return true;
    });
}

void Complex0D_ComponentFinder::storeDirectionScores(std::vector<double>& score) {
    // Scores of the first half as logarithms, each mirrored to the opposite
    // direction at N + 1 - j.
    const int n = directions_.size();
    NaxMM::Array<float>& scores = valuesOf(*directionOctree_, n);
    for (int j = 1; j <= n / 2; ++j) {
        // A reference on purpose: the caller's raw counts become the stored logarithms, and the
        // second loops of both direction passes read them in that form. The maximum has to be
        // taken first, while the entry is still a count. With N = 10, direction 1 is mirrored to
        // 10 and direction 5 to 6.
        double& raw = score[static_cast<size_t>(j)];
        measureMax_ = std::max(measureMax_, raw);
        raw = static_cast<float>(std::log(1.0 + raw));
        scores.set(j, static_cast<float>(raw));
        scores.set(n + 1 - j, static_cast<float>(raw));
    }
}

// Both direction passes start here, so every score from an earlier pass is replaced by 0 before
// new ones are stored. On false the caller must stop, since there may be no direction octree to
// hold scores.
bool Complex0D_ComponentFinder::buildDirectionTable() {
    Octaplex table;
    directions_.clear();
    if (!table.build(5, &directions_)) return false;
    buildImage(&directions_, 8, 1, directionImage_, directionOctree_);
    if (!directionOctree_) return false;
    NaxMM::Array<float>& scores = valuesOf(*directionOctree_, directions_.size());
    for (int j = 0; j <= directions_.size(); ++j)
        scores.set(j, 0.0f);
    return true;
}

// Scores a direction by how many normals of setA_ are perpendicular to it, as the normals of a
// cylinder are to its axis. Each seed then receives the best score among those directions. An
// early return leaves measureMax_ at 0, so the measure selections that follow select nothing.
void Complex0D_ComponentFinder::findDominantDirections() {
    measureMax_ = 0.0;
    if (!buildDirectionTable() || !normalOctree_) return;
    const int n = directions_.size();
    const int half = n / 2;
    std::vector<NaxVector> d(static_cast<size_t>(half) + 1);
    for (int j = 1; j <= half; ++j)
        directions_.get(j, d[static_cast<size_t>(j)]);
    std::vector<int> seeds;
    std::vector<NaxVector> normals;
    seedNormals(setA_, seeds, normals);
    const int total = static_cast<int>(seeds.size());
    std::vector<double> score(static_cast<size_t>(half) + 1, 0.0);
    // At least 1, so the remainder test below never divides by zero when there are fewer than 500
    // seeds.
    const int step = std::max(1, total / 500);
    for (int k = 0; k < total; ++k) {
        const NaxVector& np = normals[static_cast<size_t>(k)];
        for (int j = 1; j <= half; ++j) {
            const double c = dotProduct(np, d[static_cast<size_t>(j)]);
            // Squaring ignores which way the normal points. The limit 0.001 admits cosines up to
            // about 0.032, which is within about 1.8 degrees of perpendicular.
            if (c * c < kPerpendicular) score[static_cast<size_t>(j)] += 1.0;
        }
        if ((k + 1) % step == 0) reportFraction(static_cast<float>((k + 1) * 0.5 / total));
    }
    storeDirectionScores(score);
    // Each seed point takes the best score of the directions it is across.
    NaxMM::Array<float>& values = valuesOf(*normalOctree_, pointCount());
    // The members are visited in rising order, so the last seed is the highest number and clearing
    // up to it covers all seeds. Values of later points are not touched.
    const int last = setA_.getNumSet() > 0 ? seeds.back() : 0;
    for (int p = 1; p <= last; ++p)
        values.set(p, 0.0f);
    const int dirStep = std::max(1, total / 500);
    for (int j = 1; j <= half; ++j) {
        const float s = static_cast<float>(score[static_cast<size_t>(j)]);
        for (int k = 0; k < total; ++k) {
            const double c = dotProduct(normals[static_cast<size_t>(k)], d[static_cast<size_t>(j)]);
            const int p = seeds[static_cast<size_t>(k)];
            if (c * c < kPerpendicular && values.get(p) < s) values.set(p, s);
        }
        if (j % dirStep == 0) reportFraction(static_cast<float>(0.5 + double(j) / n));
    }
    endReport();
}

// The bin of a cosine's magnitude (a magnitude of 1 counts in the last bin).
static int binOf(double c) {
    return std::min(static_cast<int>(std::fabs(c) * kBins), kBins - 1);
}

// Looks for directions that many normals of setB_ meet at one common angle, as the normals of a
// cone do with its axis. For each direction it keeps the fullest cosine bin as the mode and a
// score for how concentrated the cosines are, then passes the best matching score to each seed.
void Complex0D_ComponentFinder::buildDirectionHistogram() {
    measureMax_ = 0.0;
    if (!buildDirectionTable() || !normalOctree_) return;
    const int n = directions_.size();
    const int half = n / 2;
    std::vector<int> seeds;
    std::vector<NaxVector> normals;
    seedNormals(setB_, seeds, normals);
    directionModes_.assign(static_cast<size_t>(half) + 1, 0);
    std::vector<double> score(static_cast<size_t>(half) + 1, 0.0);
    std::vector<NaxVector> d(static_cast<size_t>(half) + 1);
    const int step = std::max(1, n / 500);
    for (int j = 1; j <= half; ++j) {
        directions_.get(j, d[static_cast<size_t>(j)]);
        std::array<int, kBins> bins{};
        for (const NaxVector& np : normals) {
            const int b = binOf(dotProduct(np, d[static_cast<size_t>(j)]));
            // Bins 0 to 3, magnitudes below 0.0625, are left out, so normals nearly perpendicular
            // to the direction do not count towards its score.
            if (b > 3) ++bins[static_cast<size_t>(b)];
        }
        int mode = 0;
        int best = 0;
        for (int k = 1; k < kBins; ++k) {
            if (bins[static_cast<size_t>(k)] > best) {
                best = bins[static_cast<size_t>(k)];
                mode = k;
            }
        }
        directionModes_[static_cast<size_t>(j)] = mode;
        // Sorting destroys the link between index and angle, so the mode must already be known.
        // The score is the sum of the four fullest bins, which need not be neighbours.
        std::sort(bins.begin(), bins.end());
        score[static_cast<size_t>(j)] =
            bins[kBins - 1] + bins[kBins - 2] + bins[kBins - 3] + bins[kBins - 4];
        if (j % step == 0) reportFraction(static_cast<float>(j * 0.5 / n));
    }
    storeDirectionScores(score);
    // Each seed point takes the best score of the directions whose common
    // angle (signed) it keeps within one bin.
    NaxMM::Array<float>& values = valuesOf(*normalOctree_, pointCount());
    for (int p = 0; p <= pointCount(); ++p)
        values.set(p, 0.0f);
    const int seedStep = std::max(1, static_cast<int>(seeds.size()) / 500);
    for (int j = 1; j <= half; ++j) {
        const float s = static_cast<float>(score[static_cast<size_t>(j)]);
        const int mode = directionModes_[static_cast<size_t>(j)];
        for (size_t k = 0; k < seeds.size(); ++k) {
            // The histogram folds both signs together, but this test keeps the sign. With mode 32,
            // a cosine of 0.49 gives 31 - 32 = -1 and passes, while -0.5 gives -64 and fails.
            const int g =
                static_cast<int>(dotProduct(normals[k], d[static_cast<size_t>(j)]) * kBins) - mode;
            if (g * g < 2 && values.get(seeds[k]) < s) values.set(seeds[k], s);
        }
        if (j % seedStep == 0) reportFraction(static_cast<float>(0.5 + double(j) / n));
    }
    endReport();
}

// Despite the name, the results come from the mean and the standard deviation: upper from the y
// components, lower from the x components. An empty set or missing vectors gives 0 for both.
void Complex0D_ComponentFinder::meanAndVariance(const BitVector* set, double& upper,
                                                double& lower) {
    const RealPArray* vectors = estimatedNormals();
    double sa = 0.0, sb = 0.0, qa = 0.0, qb = 0.0;
    int count = 0;
    if (set && vectors) {
        set->forEachMember(1, [&](int p) {
            NaxVector v;
            vectors->get(p, v);
            sa += v.x;
            sb += v.y;
            qa += v.x * v.x;
            qb += v.y * v.y;
            ++count;
            return true;
        });
    }
    const double ma = count ? sa / count : 0.0;
    const double mb = count ? sb / count : 0.0;
    // Rounding can push the difference slightly below zero when all values are equal; the clamp
    // keeps the square root defined.
    const double va = count ? std::sqrt(std::max(qa / count - ma * ma, 0.0)) : 0.0;
    const double vb = count ? std::sqrt(std::max(qb / count - mb * mb, 0.0)) : 0.0;
    // Maps a ratio to a fraction, 3 to 0.75 for instance; selectByRatioRange maps fractions back
    // to ratios.
    auto f = [](double x) { return x / (x + 1.0); };
    upper = f(mb + vb);
    lower = f(ma - va);
}

// Divides the octree's points in two: those above the threshold leave setA_, and the rest join it,
// whether or not the mask holds them. Only masked points enter current_. The result is saved in
// setASaved_, from which selectByMeasureKeepingSeeds and findCylinders restart.
void Complex0D_ComponentFinder::selectByMeasure(BitVector* out, double t) {
    const double x = logScale(measureMax_);
    current_->clearAll();
    if (normalOctree_) {
        NaxMM::Array<float>& values = valuesOf(*normalOctree_, pointCount());
        forEachInCellOrder(*normalOctree_, [&](int p) {
            // With a maximum of 99, a cell count of 9 gives log 10 / log 100 = 0.5, so the point
            // passes a threshold of 0.4.
            if (x > 0.0 && values.get(p) / x > t) {
                if (mask_->isSet(p)) current_->set(p);
                setA_.clear(p);
            } else {
                setA_.set(p);
            }
        });
    }
    if (out) *out = *current_;
    setASaved_ = setA_;
}

// Answers a pointer to the member itself, so the next call changes what the caller holds.
// findCylinders reads the same set.
BitVector* Complex0D_ComponentFinder::markDirectionsByMeasure(double t) {
    const double x = logScale(measureMax_);
    if (directionOctree_) {
        NaxMM::Array<float>& scores = valuesOf(*directionOctree_, directions_.size());
        const int n = directionOctree_->pointCount();
        for (int i = 1; i <= n; ++i) {
            if (x > 0.0 && scores.get(i) / x > t) {
                markedDirections_.set(i);
            } else {
                markedDirections_.clear(i);
            }
        }
    }
    return &markedDirections_;
}

// Starts again from the saved set on each call, so trying another threshold does not build on the
// last one. setA_ stays as it was, and setB_ loses just the selected points.
void Complex0D_ComponentFinder::selectByMeasureKeepingSeeds(BitVector* out, double t) {
    const double x = logScale(measureMax_);
    setB_ = setASaved_;
    current_->clearAll();
    if (normalOctree_) {
        NaxMM::Array<float>& values = valuesOf(*normalOctree_, pointCount());
        forEachInCellOrder(*normalOctree_, [&](int p) {
            if (mask_->isSet(p) && x > 0.0 && values.get(p) / x > t) {
                current_->set(p);
                setB_.clear(p);
            }
        });
    }
    if (out) *out = *current_;
}

void Complex0D_ComponentFinder::selectByRatioRange(BitVector* out, double lower, double upper) {
    // The 1.01 keeps the divisor positive when lower is 1, giving a bound of 100. It also loosens
    // the bound a little: 0.75 gives about 2.88, not 3.
    const double lo = lower / (1.01 - lower);
    // An upper of exactly 1 means no practical limit and would otherwise divide by zero.
    const double hi = upper == 1.0 ? 1e50 : upper / (1.0 - upper);
    current_->clearAll();
    const RealPArray* vectors = estimatedNormals();
    if (vectors && workingSelection_) {
        workingSelection_->forEachMember(1, [&](int p) {
            if (!mask_->isSet(p)) return true;
            NaxVector v;
            vectors->get(p, v);
            if (lo < v.x && v.x < hi && lo < v.y && v.y < hi && v.z > 0.25) current_->set(p);
            return true;
        });
    }
    if (out) *out = *current_;
}

void Complex0D_ComponentFinder::selectByValue(BitVector* out, double t) {
    current_->clearAll();
    if (octree_) {
        // Every point the octree indexes, by its point number: the octree
        // counts only the live points, so the numbers run past its count
        // when points are deleted or inactive, and those points are skipped.
        NaxMM::Array<float>& values = field();
        forEachInCellOrder(*octree_, [&](int p) {
            if (values.get(p) > t) current_->set(p);
        });
        // Boundary points are removed last, whatever their value.
        current_->andNot(boundary_);
    }
    if (out) *out = *current_;
}

void Complex0D_ComponentFinder::selectByAxisMeasure(BitVector* out, double t) {
    const double x = logScale(measureMax_);
    current_->clearAll();
    if (axisOctree_) {
        NaxMM::Array<float>& values = valuesOf(*axisOctree_, pointCount());
        forEachInCellOrder(*axisOctree_, [&](int p) {
            if (mask_->isSet(p) && x > 0.0 && values.get(p) / x > t) current_->set(p);
        });
    }
    if (out) *out = *current_;
}
