#include "modifiers/complex0d_modifier.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "host_api/icomplex0d.h"
#include "host_api/icomplex0d_locator.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/host_object.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"
#include "runtime/nax_thread_pool_worker.h"

namespace {

// The octree build parameters every modifier uses: keys below 2^25, live
// points only.
constexpr int kOctreeKeyBits = 25;
constexpr int kOctreeLiveOnly = 0;
// Nearest candidates the locator examines for counterparts.
constexpr int kLocatorCandidates = 16;
// Fitted values above this count as this much for the normalisation.
constexpr float kCurvatureCap = 100000.0f;

// ceil(v) as an int; NaN gives 0 and values beyond the int range the
// nearest int, so that a huge or broken spacing cannot overflow.
int ceilToInt(double v) {
    if (std::isnan(v)) return 0;
    const double c = std::ceil(v);
    if (c >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (c <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(c);
}

// Appends zero entries to an array until it holds n.
void padWithZeros(RealPArray* array, int n) {
    if (!array || array->size() >= n) return;
    if (array->capacity() < n + 1) array->reserve(n);
    array->padTo(n);
}

// Runs (workers) per thread of one curvature pass, and the most runs.
constexpr int kRunsPerThread = 4;
constexpr int kMaxCurvatureWorkers = 64;

// One curvature pass: the working selection split into runs of nearly equal
// size (BitVector::partition), one per worker. Each worker fits its run's
// points with its own neighbourhood and fitter, writes only its own points'
// entries of the arrays (sized before the pool starts) and keeps its own
// running maximum; the calling thread combines the maxima once the pool has
// finished. In mode 2 a fit reads the fitted-vector entry of its centre
// only, which no other worker writes.
struct CurvaturePass {
    struct Share {
        // The list first, so that the fitter bound to it goes before it.
        IPtr<IPtNbhd> list;
        SPtr<INbhd> fitter;
        const RealPArray* data = nullptr;
        float maxValue = 0.0f;
    };

    explicit CurvaturePass(int workers)
        : shares(static_cast<size_t>(workers)),
          first(static_cast<size_t>(workers) + 1, -1),
          ordinal(static_cast<size_t>(workers) + 1, 0) {}

    void run(NaxThreadPoolWorker* worker);

    std::vector<Share> shares;
    std::vector<int> first;    // first member of each run; -1 after the last
    std::vector<int> ordinal;  // ordinal of each run's first member; then the count
    const BitVector* working = nullptr;
    int mode = 0;
    int step = 1;
    RealPArray* vectors = nullptr;
    NaxMM::Array<float>* values = nullptr;
};

// Fits every point of one run; values above the cap count as the cap for
// the maximum, the stored values stay as fitted. Reports the run's fraction
// at every step-th point and stops when the report answers false.
void CurvaturePass::run(NaxThreadPoolWorker* worker) {
    const int k = worker->index();
    const int total = ordinal[k + 1] - ordinal[k];
    if (total <= 0 || first[k] < 0) return;
    Share& share = shares[static_cast<size_t>(k)];
    IPtNbhd* list = share.list.get();
    INbhd* fitter = share.fitter.get();
    float maxValue = 0.0f;
    int done = 0;
    working->forEachMember(first[k], [&](int i) {
        double value = 0.0;
        NaxVector fitted;
        if (list->centre(i) >= 3) {
            value = fitter->fit(fitted, share.data);
            if (mode >= 2 && fitter->check(nullptr) != 1) fitted = NaxVector();
        }
        const float stored = static_cast<float>(value);
        values->set(i, stored);
        if (vectors) vectors->setXYZ(i, fitted.x, fitted.y, fitted.z);
        maxValue = std::max(maxValue, std::min(stored, kCurvatureCap));
        ++done;
        if (done % step == 0 && !worker->reportProgress(done, total)) return false;
        return done < total;
    });
    share.maxValue = maxValue;
}

}  // namespace

Complex0D_Modifier::Complex0D_Modifier() = default;

Complex0D_Modifier::Complex0D_Modifier(const IComplex0D* input) {
    if (!input) return;
    IComplex0D* set = const_cast<IComplex0D*>(input);
    input_ = set;
    bind(set, Binding::ReadOnly);
    linkProgress(set);
    updateWorkingSelection();
}

Complex0D_Modifier::Complex0D_Modifier(IComplex0D* input) {
    if (!input) return;
    input_ = input;
    bind(input, Binding::AllWritable);
    linkProgress(input);
    updateWorkingSelection();
}

Complex0D_Modifier::~Complex0D_Modifier() {
    // What was built over the points goes before the built point set.
    dropIndexes();
    dropBuiltInput();
    workingSelection_.reset();
}

bool Complex0D_Modifier::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_Modifier*>(this),
                              IComplex0D_Modifier::kInterfaceName) ||
           INaxProgressObject::queryInterface(name, context, static_cast<INaxProgressObject*>(this),
                                              flag);
}

bool Complex0D_Modifier::queryInterface(const char* name, void* context, Complex0D_Modifier* self,
                                        bool flag) {
    return queryBase(name, context, [&] {
        queryInterfaceClass(name, context, self, kClassName) ||
            matchInterfaceName(name, context, static_cast<IComplex0D_Modifier*>(self),
                               IComplex0D_Modifier::kInterfaceName) ||
            INaxProgressObject::queryInterface(name, context,
                                               static_cast<INaxProgressObject*>(self), flag);
    });
}

// ---- binding -------------------------------------------------------------------

void Complex0D_Modifier::bind(IComplex0D* set, Binding binding) {
    const IComplex0D* reader = set;
    switch (binding) {
        case Binding::ReadOnly:
        case Binding::Writable:
        case Binding::AllReadGetters:
            inPoints_ = reader->points();
            inNormals_ = reader->normals();
            inExclusion_ = reader->exclusion();
            break;
        case Binding::AllWritable:
            inPoints_ = set->writablePoints();
            inNormals_ = set->writableNormals();
            inExclusion_ = set->writableExclusion();
            break;
    }
    switch (binding) {
        case Binding::ReadOnly:
            outPoints_ = nullptr;
            outNormals_ = nullptr;
            outExclusion_ = nullptr;
            auxiliary_ = reader->scanLines();
            break;
        case Binding::Writable:
        case Binding::AllWritable:
            outPoints_ = set->writablePoints();
            outNormals_ = set->writableNormals();
            outExclusion_ = set->writableExclusion();
            auxiliary_ = set->writableScanLines();
            break;
        case Binding::AllReadGetters:
            outPoints_ = reader->points();
            outNormals_ = reader->normals();
            outExclusion_ = reader->exclusion();
            auxiliary_ = reader->scanLines();
            break;
    }
}

void Complex0D_Modifier::linkProgress(IComplex0D* set) {
    QueryCast<INaxProgressObject> progress(set);
    if (progress) progress->copySettings(static_cast<ProgressCallbackBase*>(this));
}

void Complex0D_Modifier::dropIndexes() {
    octree_.release();
    locator_.release();
}

void Complex0D_Modifier::dropBuiltInput() {
    if (!builtInput_) return;
    if (input_ == builtInput_.get()) input_ = nullptr;
    builtInput_.release();
}

bool Complex0D_Modifier::setInput(IComplex0D* input) {
    if (!input) return false;
    dropIndexes();
    // A set the modifier built stays when it is the one handed in again.
    if (builtInput_.get() != input) dropBuiltInput();
    input_ = input;
    flag_ = 0;
    bind(input, Binding::Writable);
    linkProgress(input);
    updateWorkingSelection();
    return true;
}

bool Complex0D_Modifier::setInput(const IComplex0D* input) {
    if (!input) return false;
    IComplex0D* set = const_cast<IComplex0D*>(input);
    dropIndexes();
    if (builtInput_.get() != set) dropBuiltInput();
    input_ = set;
    flag_ = 0;
    bind(set, Binding::ReadOnly);
    linkProgress(set);
    updateWorkingSelection();
    return true;
}

void Complex0D_Modifier::reloadInput() {
    if (!input_) return;
    IComplex0D* set = input_;
    flag_ = 0;
    bind(set, Binding::AllReadGetters);
    dropIndexes();
    if (builtInput_.get() != set) dropBuiltInput();
    linkProgress(set);
    updateWorkingSelection();
}

bool Complex0D_Modifier::bindInputObject(INaxUnknown* object) {
    if (input_ || !object) return false;
    QueryCast<IComplex0D> set(object);
    if (!set) return false;
    input_ = set.get();
    reloadInput();
    return true;
}

std::unique_ptr<BitVector> Complex0D_Modifier::livePoints() const {
    if (!inPoints_) return nullptr;
    const int n = inPoints_->size();
    auto live = std::make_unique<BitVector>(n);
    live->setAll(n);
    if (inExclusion_) live->andNot(*inExclusion_);
    return live;
}

void Complex0D_Modifier::updateWorkingSelection() {
    workingSelection_ = livePoints();
    dropIndexes();
}

// ---- selections ---------------------------------------------------------------------

bool Complex0D_Modifier::setSelection(const BitVector* selection) {
    userSelection_ = selection;
    outUserSelection_ = nullptr;
    if (!workingSelection_ || !selection || selection->getNumSet() == 0) return false;
    *workingSelection_ &= *selection;
    return true;
}

bool Complex0D_Modifier::setSelection(BitVector* selection) {
    userSelection_ = selection;
    outUserSelection_ = selection;
    if (!workingSelection_ || !selection || selection->getNumSet() == 0) return false;
    *workingSelection_ &= *selection;
    return true;
}

// ---- neighbourhood search -------------------------------------------------------------

bool Complex0D_Modifier::buildInput() {
    if (input_ || !inPoints_) return false;
    IPtr<IComplex0D> set = newHostObject<IComplex0D>();
    if (!set) return false;
    set->init(inPoints_, const_cast<BitVector*>(inExclusion_), inNormals_, 0);
    builtInput_ = set;
    input_ = set.get();
    return true;
}

bool Complex0D_Modifier::buildOctree() {
    if (!input_ && inPoints_) buildInput();
    octree_.release();
    if (!input_) return true;
    octree_ = newHostObject<IOctree>();
    if (!octree_) return false;
    octree_->build(input_, kOctreeKeyBits, kOctreeLiveOnly);
    return true;
}

bool Complex0D_Modifier::buildLocator() {
    locator_.release();
    if (!input_) return false;
    locator_ = newHostObject<IComplex0D_Locator>();
    if (!locator_) return false;
    locator_->bind(input_, nullptr);
    return locator_->configure(kLocatorCandidates);
}

bool Complex0D_Modifier::computeRadii(double spacing, double unitScale) {
    const double x = spacing * 1024.0 * unitScale;
    const double third = 1.0 / 3.0;
    radii_[3] = ceilToInt(x);
    radii_[2] = ceilToInt(x * std::pow(0.5, third));
    radii_[1] = ceilToInt(x * std::pow(0.25, third));
    radii_[0] = ceilToInt(x * std::pow(1.0 / 12.0, third));
    return true;
}

bool Complex0D_Modifier::setRadiiFromSpacing(double spacing) {
    if (!octree_) return false;
    return computeRadii(spacing, octree_->unitScale());
}

bool Complex0D_Modifier::setRadiiFromCounts(int k0, int k1, int k2, int k3) {
    if (!octree_) return false;
    octree_->radiiForCounts(workingSelection_.get(), k0, &radii_[0], k1, &radii_[1], k2, &radii_[2],
                            k3, &radii_[3]);
    return true;
}

int Complex0D_Modifier::radius(int scaleIndex) const {
    switch (scaleIndex) {
        case 0:
            return radii_[0];
        case 1:
            return radii_[1];
        case 3:
            return radii_[3];
        default:
            return radii_[2];
    }
}

IPtNbhd* Complex0D_Modifier::nbhd(int scaleIndex) {
    return octree_ ? octree_->neighbourhood(radius(scaleIndex)) : nullptr;
}

RealPArray* Complex0D_Modifier::octreeNormals() {
    return octree_ ? octree_->normals() : nullptr;
}

RealPArray* Complex0D_Modifier::estimatedNormals() {
    return octree_ ? octree_->vectorArray() : nullptr;
}

NaxMM::Array<float>* Complex0D_Modifier::curvatureValues() {
    return octree_ ? octree_->curvatureArray() : nullptr;
}

// ---- curvature --------------------------------------------------------------------------

float Complex0D_Modifier::computeCurvature(int mode) {
    if (!octree_) return 0.0f;
    const BitVector* working = workingSelection_.get();
    const int count = working ? working->getNumSet() : 0;
    // One worker on one thread; otherwise several runs per thread, so that
    // threads whose runs are quick take further ones while dense parts of
    // the cloud are still being fitted.
    const int threads = lumThreadCount();
    int workers = 1;
    if (threads > 1)
        workers = std::clamp(count, 1, std::min(kRunsPerThread * threads, kMaxCurvatureWorkers));

    // Every worker's own neighbourhood and fitter, made here so that a host
    // that gives none stops the run before anything is written.
    CurvaturePass pass(workers);
    const int nbhdRadius = radius(2);
    for (CurvaturePass::Share& share : pass.shares) {
        share.list = octree_->newPointNeighbourhood(nbhdRadius);
        if (!share.list || !share.fitter) return 0.0f;
        share.fitter->bind(share.list.get());
        const IPtNbhd::FitData* fitData = share.list->fitData();
        share.data = fitData ? fitData->data(mode) : nullptr;
    }

    const RealPArray* points = octree_->points();
    const int n = points ? points->size() : 0;
    RealPArray* vectors = octree_->vectorArray();
    NaxMM::Array<float>* values = octree_->curvatureArray();
    if (!values) return 0.0f;
    padWithZeros(vectors, n);
    values->setSize(n, -1, true);
    // Grown here to hold the last working point, so that no worker grows it.
    if (working) values->ensure(working->prevSet(INT_MAX));

    pass.working = working;
    pass.mode = mode;
    pass.step = std::max(1, count / 100);
    pass.vectors = vectors;
    pass.values = values;
    if (working && !working->partition(workers, pass.first.data(), pass.ordinal.data()))
        return 0.0f;

    // Workers report their share's fraction through the pool, which takes
    // this object's progress range and cancel checking (and reports nothing
    // while this object's reporting is off).
    if (working && count > 0) {
        NaxThreadPool pool(workers, false);
        pool.setProgress(*this);
        for (int k = 0; k < workers; ++k)
            pool.setWorker(k, new NaxThreadMethodWorker<CurvaturePass>(&pass, &CurvaturePass::run));
        pool.run(threads);
        // The pool's end report does not stop it: a cancel that first comes
        // there, when every point is fitted, is seen by the last report of
        // the pass here, as one thread sees it after its last point, and
        // nothing is normalised.
        if (pool.isAborted() || !reportFraction(1.0f)) {
            setAborted(true);
            return 0.0f;
        }
    }

    // The maximum is exact in any order: the workers' own maxima combined.
    float maxValue = 0.0f;
    for (const CurvaturePass::Share& share : pass.shares)
        maxValue = std::max(maxValue, share.maxValue);

    // Normalise: the maximum maps to 1, 0 to 0, one logarithm per point in
    // single precision.
    if (maxValue == 0.0f) maxValue = 1.0f;
    const float scale = 99999.0f / maxValue;
    RealPArray* normals = mode == 3 ? octree_->normals() : nullptr;
    padWithZeros(normals, n);
    if (working) {
        working->forEachMember(1, [&](int i) {
            const float v = values->get(i);
            values->set(i, 0.2f * std::log10(1.0f + scale * v));
            if (normals && vectors) {
                float f[3] = {0.0f, 0.0f, 0.0f};
                vectors->getFloats(i, f);
                normals->setFloats(i, f);
            }
            return true;
        });
    }
    endReport();
    return scale;
}

int Complex0D_Modifier::meanNeighbourCount(int count, const int* indices, int radius) {
    if (!octree_ || count <= 0 || !indices) return 0;
    IPtr<IPtNbhd> list(octree_->newPointNeighbourhood(radius));
    if (!list) return 0;
    long long sum = 0;
    for (int k = 0; k < count; ++k)
        sum += list->centre(indices[k]);
    return static_cast<int>(sum / count);
}

// Fits a vector v at `point` over the near neighbourhood, oriented by the
// octree's normals. When the near fitter judges the patch clean, the wide
// fitter fits again over the wide neighbourhood, and when it judges that
// patch clean too refines its plane at the point: v becomes the refined
// normal, or zero when the refinement fails. v goes into the fitted-vector
// array; a v whose components sum to 0 is replaced by the octree normal.
int Complex0D_Modifier::fitNormalAt(int point, IPtNbhd* nearNbhd, IPtNbhd* wideNbhd, INbhd* nearFit,
                                    INbhd* wideFit) {
    if (!octree_ || !nearNbhd || !nearFit) return 0;
    const int count = nearNbhd->centre(point);
    if (count <= 2) return count;
    RealPArray* normals = octree_->normals();
    RealPArray* vectors = octree_->vectorArray();
    if (!vectors) return 0;
    NaxVector v;
    nearFit->fit(v, normals);
    if (nearFit->check(nullptr) == 1 && wideNbhd && wideFit) {
        wideNbhd->centre(point);
        wideFit->fit(v, normals);
        Plane plane;
        if (wideFit->check(&plane) == 1)
            v = wideFit->refine(plane, point) ? plane.normal() : NaxVector();
    }
    if (v.x + v.y + v.z == 0.0) {
        double p[3] = {0.0, 0.0, 0.0};
        if (normals) normals->getDoubles(point, p);
        return vectors->setDoubles(point, p) ? 1 : 0;
    }
    const double p[3] = {v.x, v.y, v.z};
    return vectors->setDoubles(point, p) ? 1 : 0;
}

// ---- residency ------------------------------------------------------------------------------

void Complex0D_Modifier::lock() {
    if (inPoints_) inPoints_->pageIn();
    if (inNormals_) inNormals_->pageIn();
    if (workingSelection_) workingSelection_->load();
    if (octree_) octree_->makeResident();
}

int Complex0D_Modifier::unlock() {
    int result = 0;
    if (inPoints_) {
        inPoints_->pageOut();
        result = 1;
    }
    if (inNormals_) {
        inNormals_->pageOut();
        result = 1;
    }
    if (workingSelection_) result = workingSelection_->releaseBlocks() ? 1 : 0;
    if (octree_) result = octree_->pageOut();
    return result;
}

bool Complex0D_Modifier::isLocked() const {
    if (inPoints_ && !inPoints_->isResident()) return false;
    if (inNormals_ && !inNormals_->isResident()) return false;
    if (workingSelection_ && !workingSelection_->isLoaded()) return false;
    if (octree_ && !octree_->isResident()) return false;
    return true;
}
