#pragma once
// RealPArray: the abstract base of every point array. It implements
// IRealPArray generically on top of a few element operations that the
// concrete arrays supply (size, getDoubles, setDoubles, appendDoubles, ...),
// and adds:
// - optional per-point colours, kept in a host colour store
//   ("INaxPointExtraInfo") that the array holds with one reference;
// - a scale value carried with the points (copied, swapped and stored, never
//   computed with here);
// - an optional change listener, told a point's index before the point or
//   its colour is overwritten or appended;
// - sorting with duplicate removal, bounds, transforms, keeping a subset;
// - the colour block of the binary form (real_p_array_colors.cpp).
// Every array is a progress object: reading and writing report through it.
//
// A base operation that only subclasses can perform reports the assertion
// "0" (source "realparray") and answers 0, false or null.
//
// Not thread-safe: callers that share an array between threads serialise
// their access themselves.

#include "data/arrays/sorting.h"
#include "data/points/colored_point.h"
#include "data/points/ireal_p_array.h"
#include "data/points/point_change_listener.h"
#include "frame/progress_callback_base.h"
#include "geometry/nax_vector.h"
#include "runtime/nax_mm_int_array.h"

class INaxPointExtraInfo;
class Plane;

class RealPArray : public ProgressCallbackBase, public virtual IRealPArray {
public:
    static constexpr const char kClassName[] = "RealPArray";
    // The source name of the base's assertions.
    static constexpr const char kSource[] = "realparray";

    // Scale 1, no colours, no listener, colours written as floats.
    RealPArray();
    // Copies scale and the packed-colours flag; with withColors and a store
    // in the other array, takes a clone of that store. No listener.
    RealPArray(const RealPArray& other, bool withColors);
    RealPArray(const RealPArray&) = delete;
    RealPArray& operator=(const RealPArray&) = delete;
    // Releases the colour store.
    ~RealPArray() override;

    // Answers "RealPArray" (and "INaxUnknown") and "IRealPArray".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }
    // The helper a subclass's chain calls to include this base.
    static bool queryInterface(const char* name, void* context, RealPArray* self, bool flag);

    // ---- IRealPArray, generic forms ---------------------------------------

    int size() const override;  // asserts
    bool clear() override { return true; }
    bool reserve(int m) override;  // asserts
    // copy(true), as an IRealPArray; null when the class cannot copy.
    IRealPArray* clone() const override;
    int append(const NaxVector& v) override;
    int appendFloats(const float* p) override;    // asserts
    int appendDoubles(const double* p) override;  // asserts
    int appendXYZ(double x, double y, double z) override;
    bool setSize(int m) override;  // asserts
    bool set(int i, const NaxVector& v) override;
    bool setFloats(int i, const float* p) override;    // asserts
    bool setDoubles(int i, const double* p) override;  // asserts
    bool setXYZ(int i, double x, double y, double z) override;
    bool get(int i, NaxVector& v) const override;
    // Each coordinate narrowed to float.
    bool getFloats(int i, float* p) const override;
    bool getDoubles(int i, double* p) const override = 0;
    bool getXYZ(int i, double& x, double& y, double& z) const override;
    bool enableColors(bool on) override;
    bool getColorFloats(int i, float* rgb) const override;
    bool getColorDoubles(int i, double* rgb) const override;
    bool getColorRGB(int i, double& r, double& g, double& b) const override;
    bool hasColors() const override;
    // With no selected point (and n > 0) min stays at +1e42, max at -1e42.
    bool boundsOfSelection(NaxVector& min, NaxVector& max,
                           const BitVector* selection) const override;
    bool bounds(NaxVector& min, NaxVector& max) const override;
    // The identity changes nothing; a pure translation adds the translation;
    // an affine matrix maps without division; otherwise the full projective
    // map with division by w. Points are read with get and written with set.
    bool transform(const Matrix4& m) override;
    bool read(BinInput&) override { return false; }
    bool writeSelection(BinOutput& out, const BitVector* excluded) override;  // asserts
    bool write(BinOutput& out, int m) override;                               // asserts

    // ---- own operations ----------------------------------------------------

    // Storage slots, slot 0 included (asserts in the base).
    virtual int capacity() const;
    // Appends (0, 0, 0) while size < m; answers size.
    virtual int padTo(int m);
    // Appends the point; with colours in use also stores its colour.
    virtual int appendFloatsWithColor(const ColoredFloatPoint& p);
    virtual int appendDoublesWithColor(const ColoredDoublePoint& p);
    // Drop the last point or the last k points (assert in the base).
    virtual int removeLast();
    virtual int removeLastN(int k);
    // Every colour becomes its grey value 0.30 r + 0.59 g + 0.11 b (in float),
    // without telling the listener; false without colours.
    virtual bool makeColorsGrey();
    // Stores a colour without telling the listener; false without colours.
    virtual bool putColorFloats(int i, const float* rgb);
    // Tell the listener i, then store; false without colours.
    virtual bool setColorFloats(int i, const float* rgb);
    virtual bool setColorDoubles(int i, const double* rgb);
    virtual bool setColorRGB(int i, double r, double g, double b);
    // Store the point; with colours in use also its colour. True.
    virtual bool setFloatsWithColor(int i, const ColoredFloatPoint& p);
    virtual bool setDoublesWithColor(int i, const ColoredDoublePoint& p);
    // Point i through getDoubles.
    virtual NaxVector point(int i) const;
    // Red, green and blue of point i with alpha 1; white when the array has
    // no colours (then the answer is false).
    virtual bool colorRGBA(int i, float* rgba) const;
    // The point, and its colour when colours are in use; answer the point
    // getter's result.
    virtual bool getFloatsWithColor(int i, ColoredFloatPoint& p) const;
    virtual bool getDoublesWithColor(int i, ColoredDoublePoint& p) const;
    // The point with the grey value of its colour in w (0 without colours);
    // true only when both were read.
    virtual bool getFloatsWithGrey(int i, ColoredFloatPoint& p) const;
    virtual bool getDoublesWithGrey(int i, ColoredDoublePoint& p) const;
    // Every entry of the colour store times f (as float), unclamped; false
    // without colours.
    virtual bool scaleColors(double f);
    // A new array of the same class, a copy of this one (with its colours
    // when asked); null in the base.
    virtual RealPArray* copy(bool withColors) const;
    virtual int emptyHook() { return 0; }
    // Sorts the points ascending by x, then y, then z (exact), the colours
    // with them; `order` (when given) receives the sorted order: position i
    // holds the old index of the point now at i. With unique, a point equal
    // to its predecessor is dropped and `kept` (when given) receives the
    // sorted positions that stayed; otherwise `kept` becomes {1..n}.
    virtual void sortPoints(bool unique, NaxMM::IntArray* order, BitVector* kept);
    // A new empty array of the same class with room for m points; null here.
    virtual RealPArray* newArray(int m) const;
    virtual double scale() const { return scale_; }
    virtual void setScale(double s) { scale_ = s; }
    virtual void roundToDigits(int) {}
    // The stream tag of the current form; 0 here.
    virtual int typeTag() const { return 0; }
    // Point d becomes the point that was at order[d] (asserts in the base).
    virtual void permute(const NaxMM::IntArray& order);
    // Keeps the points whose bit is set, in order, with their colours.
    virtual void keep(const BitVector& mask);
    // Page the colour store in or out; an array without a store is resident.
    virtual void pageIn();
    virtual void pageOut();
    virtual bool isResident() const;

    // ---- colours -----------------------------------------------------------

    INaxPointExtraInfo* colorInfo() const { return colorInfo_; }
    // Releases the held store and holds `store` with a new reference.
    void setColorInfo(INaxPointExtraInfo* store);
    // Exchanges the held pointer with the caller's, references unchanged.
    void swapColorInfo(INaxPointExtraInfo*& store);
    // Releases the store.
    void dropColors();
    void setPackedColors(bool on) { packedColors_ = on; }
    bool packedColors() const { return packedColors_; }
    // The store's permute (with size) and keep, when there is a store.
    void permuteColors(const NaxMM::IntArray& order);
    void keepColors(const BitVector& mask);
    // The colour block of the binary form. readColors answers false for a
    // short read or a count the input cannot hold (checked before anything
    // grows). writeColors writes entries 0..min(n + 1, count) - 1 except the
    // excluded ones; `kept` is the number of points the caller wrote.
    bool readColors(BinInput& in);
    bool writeColors(BinOutput& out, int n, const BitVector* excluded, int kept);
    // True when colours are present and in use.
    bool colorsInUse() const;

    // ---- listener ----------------------------------------------------------

    bool setChangeListener(PointChangeListener* listener) {
        changeListener_ = listener;
        return true;
    }
    PointChangeListener* changeListener() const { return changeListener_; }

    // ---- helpers -----------------------------------------------------------

    // Becomes a copy of the other array: its points through getDoubles and
    // appendDoubles, its colours, its scale; the listener is dropped.
    void assign(const RealPArray& other);
    // Same size, both with or both without colours, the same colours, every
    // point exactly equal.
    bool equals(const RealPArray& other) const;
    // Exchanges colours and scale with the other array (not the points).
    void swap(RealPArray& other);
    // The largest |x|, |y| or |z| over all points, never below 1e-16.
    double maxAbsCoordinate() const;
    // Every point replaced by its orthogonal projection onto the plane.
    void projectOntoPlane(const Plane& plane);
    // Asks the host's "IRealPArrayFactory" for an array that reads the form
    // starting with the next 32-bit word of the stream (peeked, not
    // consumed); null without the factory or when it knows no such array.
    static IRealPArray* arrayForStream(BinInput& in);

    // Comparison of points i and j for the sorts: by x, then y, then z.
    class Compare : public QuickSort_Compare {
    public:
        explicit Compare(const RealPArray& array) : array_(array) {}
        int compare(int a, int b) override;

    private:
        const RealPArray& array_;
    };
    // Copies points for the permutation routines; index -1 is a spare point.
    class Assign : public QuickSort_Assign {
    public:
        explicit Assign(RealPArray& array) : array_(array) {}
        void assign(int src, int dst) override;

    private:
        RealPArray& array_;
        double spare_[3] = {0.0, 0.0, 0.0};
    };

protected:
    // Reports the base's assertion "0" at `line`.
    static void unsupported(int line);
    // Tells the listener, when there is one, that point i is about to change.
    void notifyChanging(int i) const {
        if (changeListener_) changeListener_->pointChanging(i);
    }
    // The sorts' duplicate removal over sorted points 1..n, with kept marks;
    // answers the number of points that stay.
    int removeSortedDuplicates(int n, BitVector* kept);

    INaxPointExtraInfo* colorInfo_ = nullptr;  // one reference held
    double scale_ = 1.0;
    PointChangeListener* changeListener_ = nullptr;  // not owned
    bool packedColors_ = false;
};

// Point i of `points`, or the origin when i is past the end.
inline NaxVector pointOrOrigin(const RealPArray& points, int i) {
    return i <= points.size() ? points.point(i) : NaxVector();
}
