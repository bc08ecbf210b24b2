#pragma once
// Complex0D_Modifier: the common base of every algorithm over an unordered
// point set of the host (IComplex0D). It binds the algorithm to one input
// set and keeps the arrays it reads and writes, builds the working set of
// points (the live points 1..n minus the exclusion set, narrowed by user
// selections), builds and owns the host's neighbourhood search (an IOctree
// and an IComplex0D_Locator), keeps four neighbourhood radii (scale indices
// 0..3), computes a per-point curvature measure, and carries the progress
// part through which the algorithm reports and learns of cancellation.
//
// Registered on its own as "Complex0D_Modifier", so a plain modifier can be
// made by name to get an octree, radii and curvature over a point set.
//
// Ownership: the modifier owns the working selection, the octree, the
// locator and a point set it built from its arrays; host objects are held by
// IPtr and go with it. Arrays, exclusion sets, selections and a given input
// stay the caller's and must outlive the modifier's use of them.
//
// Threads: used by one thread at a time; the workers of runOnPool
// (modifiers/run_on_pool.h) may read its members while the calling thread
// waits for the pool. computeCurvature runs its fits on the thread pool
// itself and gives the same results on any number of threads.

#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "modifiers/icomplex0d_modifier.h"

#include <memory>

class IComplex0D_Locator;
class INaxScanLineArray;
class INbhd;

class Complex0D_Modifier : public virtual INaxProgressObject, public virtual IComplex0D_Modifier {
public:
    static constexpr const char kClassName[] = "Complex0D_Modifier";
    // The source name of the modifiers' assertions.
    static constexpr const char kSource[] = "geometry/mod/modifier";

    // Nothing bound.
    Complex0D_Modifier();
    // Bound to a read-only set (read members only), or to a writable set
    // (read and write members both from its writable getters; null binds
    // nothing); the progress settings taken from the set, the working
    // selection built.
    explicit Complex0D_Modifier(const IComplex0D* input);
    explicit Complex0D_Modifier(IComplex0D* input);
    Complex0D_Modifier(const Complex0D_Modifier&) = delete;
    Complex0D_Modifier& operator=(const Complex0D_Modifier&) = delete;
    ~Complex0D_Modifier() override;

    // Answers "Complex0D_Modifier", "IComplex0D_Modifier", then what the
    // progress part answers ("INaxProgressObject").
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }
    // The helper a derived class's chain calls to include this base.
    static bool queryInterface(const char* name, void* context, Complex0D_Modifier* self,
                               bool flag);

    // ---- IComplex0D_Modifier ------------------------------------------------

    // input := the set, flag := 0, members from its getters (writable form:
    // the write members from the writable getters; read-only form: none),
    // a built set dropped, progress taken, working selection rebuilt. The
    // user selection and the radii stay.
    bool setInput(IComplex0D* input) override;
    bool setInput(const IComplex0D* input) override;
    ProgressCallbackBase* progressCallback() override { return this; }
    // Keeps the pointer, then intersects the working selection with it.
    // Selections accumulate until the working selection is rebuilt.
    bool setSelection(const BitVector* selection) override;
    bool setSelection(BitVector* selection) override;
    const BitVector* selection() const override { return userSelection_; }
    BitVector* workingSelection() const override { return workingSelection_.get(); }
    // Builds a point set from the arrays when none is held, then a new octree
    // over the input (keyBits 25, live points only). True, except that it is
    // false when there is an input and the host gives no octree.
    bool buildOctree() override;
    // computeRadii with the octree's unit scale; false without an octree.
    bool setRadiiFromSpacing(double spacing) override;
    // One IOctree::radiiForCounts over the working selection; true (false
    // only without an octree).
    bool setRadiiFromCounts(int k0, int k1, int k2, int k3) override;
    // setRadiiFromCounts with the usual neighbour counts: 5, 30, 60 and 120.
    bool setUsualRadii() { return setRadiiFromCounts(5, 30, 60, 120); }
    // Fits every working point over the octree's scale-2 neighbourhood and
    // stores the fit values, normalised by the largest (capped) one, in the
    // curvature array and the fitted vectors in the fitted-vector array (and,
    // in mode 3, the octree's normals); answers the scale 99999 / maximum, or
    // 0 without an octree, without a neighbourhood or fitter from the host,
    // or when cancelled (the values written so far stay as fitted). The fits
    // run on the thread pool: the working points split into runs (one on
    // one thread, else four per thread, at most 64), each fitted by its own
    // worker with its own neighbourhood and fitter; progress goes through
    // the pool in this object's range. The results do not depend on the
    // thread count.
    float computeCurvature(int mode) override;
    IOctree* octree() override { return octree_.get(); }
    const IOctree* octree() const override { return octree_.get(); }
    // radii_[0], [1] or [3] for 0, 1, 3; radii_[2] for any other index.
    int radius(int scaleIndex) const override;
    // The octree's arrays; null without an octree.
    RealPArray* octreeNormals() override;
    RealPArray* estimatedNormals() override;
    NaxMM::Array<float>* curvatureValues() override;
    // The octree's own neighbourhood at radius(scaleIndex) (the virtual one,
    // so an override applies); null without an octree.
    IPtNbhd* nbhd(int scaleIndex) override;
    int unlock() override;
    void lock() override;
    bool isLocked() const override;

    // ---- own operations --------------------------------------------------------

    // Rebinds the held input through its read-only getters (read and write
    // members both); nothing without an input.
    void reloadInput();
    // The first binding of an algorithm made by name: keeps the object's
    // "IComplex0D" answer as the input and reloads. False, nothing kept,
    // when an input is held already, for null or for an object that is no
    // point set.
    bool bindInputObject(INaxUnknown* object);
    // A new working selection {1..n} minus the exclusion set (none without a
    // point array); the octree and locator go.
    void updateWorkingSelection();
    // The live points of the input (every point not excluded); null without
    // input points.
    std::unique_ptr<BitVector> livePoints() const;
    // Builds a host point set over the arrays when no input is held: false
    // when one is held or there is no point array (or the host gives none).
    bool buildInput();
    // A new locator over the input, configured for 16 candidates; answers
    // the configure result (false without input or locator).
    bool buildLocator();
    // The four radii from a spacing s and unit scale u: with x = s 1024 u,
    // radii 3, 2, 1, 0 = ceil(x), ceil(x 0.5^(1/3)), ceil(x 0.25^(1/3)),
    // ceil(x (1/12)^(1/3)); the volumes stand as 1 : 1/2 : 1/4 : 1/12.
    // True.
    bool computeRadii(double spacing, double unitScale);
    bool setFlag(int flag) {
        flag_ = flag;
        return true;
    }
    int flag() const { return flag_; }
    // The mean neighbour count (integer division) of the listed points at a
    // radius (integer units); 0 for no points or no octree.
    int meanNeighbourCount(int count, const int* indices, int radius);
    // Fits a vector at `point` (see the source) and stores it in the
    // fitted-vector array; answers the neighbour count when it is 2 or less,
    // else the store's result.
    int fitNormalAt(int point, IPtNbhd* nearNbhd, IPtNbhd* wideNbhd, INbhd* nearFit,
                    INbhd* wideFit);

    IComplex0D* input() const { return input_; }
    IComplex0D_Locator* locator() const { return locator_.get(); }
    INaxScanLineArray* auxiliary() const { return auxiliary_; }

protected:
    // Takes the progress settings of the set when it answers
    // "INaxProgressObject".
    void linkProgress(IComplex0D* set);
    // Drops the octree and the locator, then a point set built on the arrays.
    void dropIndexes();
    void dropBuiltInput();

    RealPArray* inPoints_ = nullptr;
    RealPArray* inNormals_ = nullptr;
    RealPArray* outPoints_ = nullptr;
    RealPArray* outNormals_ = nullptr;
    INaxScanLineArray* auxiliary_ = nullptr;
    const BitVector* inExclusion_ = nullptr;
    BitVector* outExclusion_ = nullptr;
    const BitVector* userSelection_ = nullptr;
    BitVector* outUserSelection_ = nullptr;
    std::unique_ptr<BitVector> workingSelection_;
    IPtr<IOctree> octree_;
    IPtr<IComplex0D_Locator> locator_;
    IComplex0D* input_ = nullptr;
    IPtr<IComplex0D> builtInput_;
    int radii_[4] = {0, 0, 0, 0};
    int flag_ = 0;

private:
    // Which getters fill the read and the write members.
    enum class Binding {
        ReadOnly,       // read: read-only getters; write: none
        Writable,       // read: read-only getters; write: writable getters
        AllWritable,    // read and write: writable getters
        AllReadGetters  // read and write: read-only getters
    };
    void bind(IComplex0D* set, Binding binding);
};
