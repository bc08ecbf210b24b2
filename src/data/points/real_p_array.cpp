/*
 * Provides the generic half of a point array: whatever can be built from a few primitives is built
 * here, and the rest reports an assertion and returns a neutral value. The vector and x, y, z
 * forms reduce to getDoubles, setDoubles and appendDoubles, and whole-array work such as bounds,
 * transform, assign and equals loops over points 1..size() through the same virtual calls. Colours
 * live beside the points in an optional store, on which the array holds a reference that
 * dropColors gives back. Colour access goes through colorsInUse(), because a store can exist
 * without colours in use.
 */
#include "data/points/real_p_array.h"

#include <algorithm>
#include <cmath>

#include "data/io/bin_input.h"
#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "geometry/plane.h"
#include "host_api/inax_point_extra_info.h"
#include "host_api/ireal_p_array_factory.h"

namespace {

// The line numbers the generic operations report with their assertion "0":
// fixed numbers, one per operation, so that a report names the operation
// whatever edits this file sees.
constexpr int kLineSize = 51;
constexpr int kLineReserve = 56;
constexpr int kLineAppendFloats = 71;
constexpr int kLineAppendDoubles = 76;
constexpr int kLineSetSize = 86;
constexpr int kLineSetFloats = 96;
constexpr int kLineSetDoubles = 101;
constexpr int kLineCapacity = 368;
constexpr int kLineRemoveLast = 383;
constexpr int kLineRemoveLastN = 388;
constexpr int kLinePermute = 401;
constexpr int kLineWriteSelection = 417;
constexpr int kLineWrite = 422;

}  // namespace

RealPArray::RealPArray() = default;

// Takes over only the base state; copying the points is left to the derived constructor.
RealPArray::RealPArray(const RealPArray& other, bool withColors)
    : scale_(other.scale_), packedColors_(other.packedColors_) {
    if (withColors && other.colorInfo_) {
        INaxPointExtraInfo* store = other.colorInfo_->clone();
        // The array must hold one reference for dropColors to release. A clone that arrives with a
        // count of 0 gets it here; one that already carries a reference is not counted again.
        if (store && store->refCount() == 0) store->addRef();
        colorInfo_ = store;
    }
}

RealPArray::~RealPArray() {
    dropColors();
}

bool RealPArray::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IRealPArray*>(this),
                              IRealPArray::kInterfaceName);
}

bool RealPArray::queryInterface(const char* name, void* context, RealPArray* self, bool) {
    return queryBase(name, context, [&] {
        queryInterfaceClass(name, context, self, kClassName) ||
            matchInterfaceName(name, context, static_cast<IRealPArray*>(self),
                               IRealPArray::kInterfaceName);
    });
}

// The report does not replace a result: each caller that returns a value goes on to answer 0 or
// false.
void RealPArray::unsupported(int line) {
    naxAssert("0", kSource, line);
}

// ---- IRealPArray, generic forms -------------------------------------------

int RealPArray::size() const {
    unsupported(kLineSize);
    return 0;
}

bool RealPArray::reserve(int) {
    unsupported(kLineReserve);
    return false;
}

// Colours come along because copy is asked for them. A class that does not override copy yields
// null here.
IRealPArray* RealPArray::clone() const {
    RealPArray* c = copy(true);
    return c ? static_cast<IRealPArray*>(c) : nullptr;
}

// Overriding appendDoubles is enough to make this form and appendXYZ work; without that override
// both end in the assertion of appendDoubles.
int RealPArray::append(const NaxVector& v) {
    const double p[3] = {v.x, v.y, v.z};
    return appendDoubles(p);
}

int RealPArray::appendFloats(const float*) {
    unsupported(kLineAppendFloats);
    return 0;
}

int RealPArray::appendDoubles(const double*) {
    unsupported(kLineAppendDoubles);
    return 0;
}

int RealPArray::appendXYZ(double x, double y, double z) {
    const double p[3] = {x, y, z};
    return appendDoubles(p);
}

bool RealPArray::setSize(int) {
    unsupported(kLineSetSize);
    return false;
}

bool RealPArray::set(int i, const NaxVector& v) {
    const double p[3] = {v.x, v.y, v.z};
    return setDoubles(i, p);
}

bool RealPArray::setFloats(int, const float*) {
    unsupported(kLineSetFloats);
    return false;
}

bool RealPArray::setDoubles(int, const double*) {
    unsupported(kLineSetDoubles);
    return false;
}

bool RealPArray::setXYZ(int i, double x, double y, double z) {
    const double p[3] = {x, y, z};
    return setDoubles(i, p);
}

// v is overwritten even when getDoubles fails, with zeros if it wrote nothing, so callers must
// test the result rather than look for an unchanged v.
bool RealPArray::get(int i, NaxVector& v) const {
    double p[3] = {0.0, 0.0, 0.0};
    const bool ok = getDoubles(i, p);
    v.set(p[0], p[1], p[2]);
    return ok;
}

bool RealPArray::getFloats(int i, float* p) const {
    double d[3] = {0.0, 0.0, 0.0};
    const bool ok = getDoubles(i, d);
    p[0] = static_cast<float>(d[0]);
    p[1] = static_cast<float>(d[1]);
    p[2] = static_cast<float>(d[2]);
    return ok;
}

bool RealPArray::getXYZ(int i, double& x, double& y, double& z) const {
    double p[3] = {0.0, 0.0, 0.0};
    const bool ok = getDoubles(i, p);
    x = p[0];
    y = p[1];
    z = p[2];
    return ok;
}

// ---- colours ------------------------------------------------------------------

bool RealPArray::colorsInUse() const {
    return colorInfo_ && colorInfo_->isInUse();
}

// Answers whether the state changed: false when the colours are already as asked, and also when no
// store can be obtained.
bool RealPArray::enableColors(bool on) {
    if (colorsInUse() == on) return false;
    if (on) {
        if (!colorInfo_) colorInfo_ = fetchWithReference<INaxPointExtraInfo>();
        if (!colorInfo_) return false;  // the host keeps no colours
        // The store is sized to the points already present, so colours can be switched on after
        // the array has been filled.
        colorInfo_->resize(size());
        return true;
    }
    // The store cannot be null here: on is false and the first test was passed, so colorsInUse()
    // was true.
    colorInfo_->clearColors();
    // A store that still holds something besides the colours is kept; colorsInUse() then decides
    // whether colours are reported.
    if (colorInfo_->isEmpty()) dropColors();
    return true;
}

bool RealPArray::getColorFloats(int i, float* rgb) const {
    if (!colorsInUse()) return false;
    colorInfo_->getColorFloats(i, rgb);
    return true;
}

bool RealPArray::getColorDoubles(int i, double* rgb) const {
    if (!colorsInUse()) return false;
    colorInfo_->getColorDoubles(i, rgb);
    return true;
}

// Without colours r, g and b stay untouched; the grey readers below rely on their own zero start
// values.
bool RealPArray::getColorRGB(int i, double& r, double& g, double& b) const {
    double rgb[3];
    if (!getColorDoubles(i, rgb)) return false;
    r = rgb[0];
    g = rgb[1];
    b = rgb[2];
    return true;
}

bool RealPArray::hasColors() const {
    return colorsInUse();
}

void RealPArray::setColorInfo(INaxPointExtraInfo* store) {
    // The new reference is taken before the old one is released. If the same store is passed in
    // again, releasing first could destroy it.
    if (store) store->addRef();
    dropColors();
    colorInfo_ = store;
}

// No count changes, since the references trade places with the pointers: the caller now owns the
// one this array held.
void RealPArray::swapColorInfo(INaxPointExtraInfo*& store) {
    std::swap(colorInfo_, store);
}

void RealPArray::dropColors() {
    INaxPointExtraInfo* store = colorInfo_;
    // Cleared before the release, so that nothing run by release() can reach the outgoing store
    // through this array.
    colorInfo_ = nullptr;
    if (store) store->release();
}

// Tests for the store itself, not for colours in use, so other data kept in it follows the points
// too. The order must cover the current size().
void RealPArray::permuteColors(const NaxMM::IntArray& order) {
    if (colorInfo_) colorInfo_->permute(order, size());
}

void RealPArray::keepColors(const BitVector& mask) {
    if (colorInfo_) colorInfo_->keep(mask);
}

bool RealPArray::makeColorsGrey() {
    if (!colorsInUse()) return false;
    const int n = size();
    for (int i = 1; i <= n; ++i) {
        float rgb[3];
        colorInfo_->getColorFloats(i, rgb);
        // The weights add up to 1, so greys and white keep their brightness; (1, 0.5, 0) becomes
        // 0.30 + 0.295 = 0.595 in all three channels.
        const float y = 0.30f * rgb[0] + 0.59f * rgb[1] + 0.11f * rgb[2];
        const float grey[3] = {y, y, y};
        colorInfo_->setColorFloats(i, grey);
    }
    return true;
}

// Unlike setColorFloats, this writes without telling the change listener.
bool RealPArray::putColorFloats(int i, const float* rgb) {
    if (!colorsInUse()) return false;
    colorInfo_->setColorFloats(i, rgb);
    return true;
}

bool RealPArray::setColorFloats(int i, const float* rgb) {
    if (!colorsInUse()) return false;
    // The notice precedes the write, so a listener can still read the old colour of point i.
    notifyChanging(i);
    colorInfo_->setColorFloats(i, rgb);
    return true;
}

bool RealPArray::setColorDoubles(int i, const double* rgb) {
    if (!colorsInUse()) return false;
    notifyChanging(i);
    colorInfo_->setColorDoubles(i, rgb);
    return true;
}

bool RealPArray::setColorRGB(int i, double r, double g, double b) {
    const double rgb[3] = {r, g, b};
    return setColorDoubles(i, rgb);
}

bool RealPArray::scaleColors(double f) {
    if (!colorsInUse()) return false;
    // The factor is narrowed to float once, and the products are passed on unclamped: f = 2 turns
    // 0.75 into 1.5.
    const float k = static_cast<float>(f);
    const int count = colorInfo_->count();
    for (int e = 0; e < count; ++e) {
        float rgb[3];
        colorInfo_->getColorFloats(e, rgb);
        const float scaled[3] = {rgb[0] * k, rgb[1] * k, rgb[2] * k};
        colorInfo_->setColorFloats(e, scaled);
    }
    return true;
}

// Alpha is 1 either way. Without colours the answer is false but rgba is still usable, as opaque
// white.
bool RealPArray::colorRGBA(int i, float* rgba) const {
    rgba[3] = 1.0f;
    if (getColorFloats(i, rgba)) return true;
    rgba[0] = rgba[1] = rgba[2] = 1.0f;
    return false;
}

// ---- colour-carrying points ---------------------------------------------------

int RealPArray::appendFloatsWithColor(const ColoredFloatPoint& p) {
    const float xyz[3] = {p.x, p.y, p.z};
    // The value returned by the append doubles as the colour index, so an override of appendFloats
    // must return the index of the new point. The same holds for appendDoubles below.
    const int n = appendFloats(xyz);
    if (colorsInUse()) {
        const float rgb[3] = {p.r, p.g, p.b};
        colorInfo_->setColorFloats(n, rgb);
    }
    return n;
}

int RealPArray::appendDoublesWithColor(const ColoredDoublePoint& p) {
    const double xyz[3] = {p.x, p.y, p.z};
    const int n = appendDoubles(xyz);
    if (colorsInUse()) {
        const double rgb[3] = {p.r, p.g, p.b};
        colorInfo_->setColorDoubles(n, rgb);
    }
    return n;
}

// Answers true even when setFloats answers false, and does not depend on colours being in use.
bool RealPArray::setFloatsWithColor(int i, const ColoredFloatPoint& p) {
    const float xyz[3] = {p.x, p.y, p.z};
    setFloats(i, xyz);
    if (colorsInUse()) {
        const float rgb[3] = {p.r, p.g, p.b};
        colorInfo_->setColorFloats(i, rgb);
    }
    return true;
}

bool RealPArray::setDoublesWithColor(int i, const ColoredDoublePoint& p) {
    const double xyz[3] = {p.x, p.y, p.z};
    setDoubles(i, xyz);
    if (colorsInUse()) {
        const double rgb[3] = {p.r, p.g, p.b};
        colorInfo_->setColorDoubles(i, rgb);
    }
    return true;
}

// The result speaks for the coordinates only. Without colours p.r, p.g and p.b keep their former
// values.
bool RealPArray::getFloatsWithColor(int i, ColoredFloatPoint& p) const {
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    const bool ok = getFloats(i, xyz);
    p.x = xyz[0];
    p.y = xyz[1];
    p.z = xyz[2];
    if (colorsInUse()) {
        float rgb[3];
        colorInfo_->getColorFloats(i, rgb);
        p.r = rgb[0];
        p.g = rgb[1];
        p.b = rgb[2];
    }
    return ok;
}

bool RealPArray::getDoublesWithColor(int i, ColoredDoublePoint& p) const {
    double xyz[3] = {0.0, 0.0, 0.0};
    const bool ok = getDoubles(i, xyz);
    p.x = xyz[0];
    p.y = xyz[1];
    p.z = xyz[2];
    if (colorsInUse()) {
        double rgb[3];
        colorInfo_->getColorDoubles(i, rgb);
        p.r = rgb[0];
        p.g = rgb[1];
        p.b = rgb[2];
    }
    return ok;
}

// The grey value goes into w, and the r, g and b fields are not written. False can mean just that
// there are no colours; the coordinates are filled in all the same.
bool RealPArray::getFloatsWithGrey(int i, ColoredFloatPoint& p) const {
    float xyz[3] = {0.0f, 0.0f, 0.0f};
    const bool ok = getFloats(i, xyz);
    p.x = xyz[0];
    p.y = xyz[1];
    p.z = xyz[2];
    double r = 0.0, g = 0.0, b = 0.0;
    const bool coloured = getColorRGB(i, r, g, b);
    p.w = coloured ? static_cast<float>(0.30 * r + 0.59 * g + 0.11 * b) : 0.0f;
    return ok && coloured;
}

bool RealPArray::getDoublesWithGrey(int i, ColoredDoublePoint& p) const {
    double xyz[3] = {0.0, 0.0, 0.0};
    const bool ok = getDoubles(i, xyz);
    p.x = xyz[0];
    p.y = xyz[1];
    p.z = xyz[2];
    double r = 0.0, g = 0.0, b = 0.0;
    const bool coloured = getColorRGB(i, r, g, b);
    p.w = coloured ? 0.30 * r + 0.59 * g + 0.11 * b : 0.0;
    return ok && coloured;
}

NaxVector RealPArray::point(int i) const {
    double p[3] = {0.0, 0.0, 0.0};
    getDoubles(i, p);
    return {p[0], p[1], p[2]};
}

// ---- own operations ---------------------------------------------------------------

int RealPArray::capacity() const {
    unsupported(kLineCapacity);
    return 0;
}

// Appends zero points until there are m and answers the resulting size; it never shrinks, so an m
// at or below size() changes nothing.
int RealPArray::padTo(int m) {
    static const double kZero[3] = {0.0, 0.0, 0.0};
    while (size() < m) {
        // Progress is measured by size() rather than by the append's result; without this check
        // the loop would not end for a class whose appendDoubles adds nothing.
        const int before = size();
        appendDoubles(kZero);
        if (size() <= before) break;  // an array that cannot grow
    }
    return size();
}

int RealPArray::removeLast() {
    unsupported(kLineRemoveLast);
    return 0;
}

int RealPArray::removeLastN(int) {
    unsupported(kLineRemoveLastN);
    return 0;
}

// Null tells the caller that the class has no copy of its own; clone passes it on.
RealPArray* RealPArray::copy(bool) const {
    return nullptr;
}

RealPArray* RealPArray::newArray(int) const {
    return nullptr;
}

void RealPArray::permute(const NaxMM::IntArray&) {
    unsupported(kLinePermute);
}

void RealPArray::pageIn() {
    if (colorInfo_) colorInfo_->pageIn();
}

void RealPArray::pageOut() {
    if (colorInfo_) colorInfo_->pageOut();
}

// Speaks for the colour store alone: with no store there is nothing to bring in, so the answer is
// true.
bool RealPArray::isResident() const {
    return !colorInfo_ || colorInfo_->isResident();
}

bool RealPArray::writeSelection(BinOutput&, const BitVector*) {
    unsupported(kLineWriteSelection);
    return false;
}

bool RealPArray::write(BinOutput&, int) {
    unsupported(kLineWrite);
    return false;
}

// ---- bounds and transforms ----------------------------------------------------------

bool RealPArray::bounds(NaxVector& min, NaxVector& max) const {
    const int n = size();
    // An empty array gives a zero box and still answers true, so the result cannot be used to
    // detect emptiness.
    if (n <= 0) {
        min.setZero();
        max.setZero();
        return true;
    }
    // The seeds are inverted so that the first point replaces both, for coordinates within 1e42 of
    // zero. Points (1, 5, 0) and (3, 2, 0) give min (1, 2, 0) and max (3, 5, 0). A NaN coordinate
    // fails both comparisons and is passed over.
    min.set(1e42, 1e42, 1e42);
    max.set(-1e42, -1e42, -1e42);
    for (int i = 1; i <= n; ++i) {
        double p[3];
        getXYZ(i, p[0], p[1], p[2]);
        for (int k = 0; k < 3; ++k) {
            if (p[k] < min[k]) min[k] = p[k];
            if (p[k] > max[k]) max[k] = p[k];
        }
    }
    return true;
}

bool RealPArray::transform(const Matrix4& m) {
    // Leaving early also spares the points a rewrite through set, which could round them in a
    // narrower element type.
    if (m.isIdentity()) return true;
    const int n = size();
    // The matrix is classified once, before the loop, and the simplest form that fits is used for
    // each point. The translation sits in column 3: with m[0][3] = 5 and the other two 0, (1, 2,
    // 3) moves to (6, 2, 3).
    const bool translationOnly = m.isTranslationOnly();
    const bool affine = m.isAffine();
    for (int i = 1; i <= n; ++i) {
        NaxVector p;
        get(i, p);
        NaxVector q;
        if (translationOnly)
            q.set(p.x + m.m[0][3], p.y + m.m[1][3], p.z + m.m[2][3]);
        else if (affine)
            q = transformPointAffine(p, m);
        else
            q = m.transformPoint(p);
        set(i, q);
    }
    return true;
}

double RealPArray::maxAbsCoordinate() const {
    // The small floor keeps the result above zero even for an empty or all-zero array, so it can
    // serve as a divisor.
    double largest = 1e-16;
    const int n = size();
    for (int i = 1; i <= n; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        getDoubles(i, p);
        for (double c : p)
            largest = std::max(largest, std::fabs(c));
    }
    return largest;
}

void RealPArray::projectOntoPlane(const Plane& plane) {
    const int n = size();
    for (int i = 1; i <= n; ++i)
        set(i, plane.project(point(i)));
}

// ---- copying --------------------------------------------------------------------------

void RealPArray::assign(const RealPArray& other) {
    // Needed for correctness, not just speed: clear() below would empty the source as well.
    if (&other == this) return;
    // Detached before the points are rewritten, so the former listener hears nothing of the refill
    // and stays detached afterwards.
    changeListener_ = nullptr;
    scale_ = other.scale_;
    clear();
    const int n = other.size();
    reserve(n);
    for (int i = 1; i <= n; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        other.getDoubles(i, p);
        appendDoubles(p);
    }
    // With a store on both sides the existing one is kept and takes over the contents; otherwise
    // this array ends up with a store only if the other has one.
    if (colorInfo_ && other.colorInfo_) {
        colorInfo_->assign(other.colorInfo_);
    } else if (colorInfo_) {
        dropColors();
    } else if (other.colorInfo_) {
        INaxPointExtraInfo* store = other.colorInfo_->clone();
        if (store) store->addRef();
        colorInfo_ = store;
    }
}

// Coordinates are compared exactly as doubles, so arrays of different element types can be equal,
// while a NaN makes an array differ even from itself. A store on one side only counts as a
// difference, even if its colours are not in use. The scale is not compared.
bool RealPArray::equals(const RealPArray& other) const {
    const int n = size();
    if (n != other.size()) return false;
    if ((colorInfo_ != nullptr) != (other.colorInfo_ != nullptr)) return false;
    if (colorInfo_ && !colorInfo_->equals(other.colorInfo_, n)) return false;
    for (int i = 1; i <= n; ++i) {
        double a[3] = {0.0, 0.0, 0.0};
        double b[3] = {0.0, 0.0, 0.0};
        getDoubles(i, a);
        other.getDoubles(i, b);
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) return false;
    }
    return true;
}

// Exchanges state held by the base; the points are left to the derived class. Two stores trade
// contents and stay with their arrays, while a single store changes sides together with its
// reference.
void RealPArray::swap(RealPArray& other) {
    if (&other == this) return;
    if (colorInfo_ && other.colorInfo_)
        colorInfo_->swapContents(other.colorInfo_);
    else
        std::swap(colorInfo_, other.colorInfo_);
    std::swap(scale_, other.scale_);
}

IRealPArray* RealPArray::arrayForStream(BinInput& in) {
    SPtr<IRealPArrayFactory> factory;
    if (!factory) return nullptr;
    // The header word is only peeked at, so the array chosen from it can still read and check it.
    return factory->arrayForWord(in.peekInt(), 1024);
}

// ---- sorting adapters -------------------------------------------------------------------

int RealPArray::Compare::compare(int a, int b) {
    double p[3] = {0.0, 0.0, 0.0};
    double q[3] = {0.0, 0.0, 0.0};
    array_.getDoubles(a, p);
    array_.getDoubles(b, q);
    for (int k = 0; k < 3; ++k) {
        if (p[k] < q[k]) return -1;
        if (p[k] > q[k]) return 1;
    }
    return 0;
}

// Index -1 names the spare slot, which lets a cycle of moves run in place. Exchanging points 1 and
// 2 takes assign(1, -1), assign(2, 1), assign(-1, 2); the spare must be filled before its source
// is overwritten.
void RealPArray::Assign::assign(int src, int dst) {
    double p[3] = {0.0, 0.0, 0.0};
    if (src == -1)
        std::copy(spare_, spare_ + 3, p);
    else
        array_.getDoubles(src, p);
    if (dst == -1)
        std::copy(p, p + 3, spare_);
    else
        array_.setDoubles(dst, p);
}
