/*
 * Stores point colours in two forms, floats in rgb_ and 32-bit values in packed_, and
 * packedCurrent_ tells which one holds the truth. Methods that touch the floats first call
 * useFloats, which unpacks when needed; packedColors goes the other way and hands out the array
 * for direct editing. Resizing goes through cover, which fills new entries with white. Reading may
 * unpack under a lock, but changing methods take no lock for their own work, so they must not run
 * beside other calls.
 */
#include "host/points/stand_in_point_extra_info.h"

#include <algorithm>
#include <cmath>

#include "frame/query_context.h"
#include "runtime/bit_vector.h"

namespace {

constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};

int channel(float c) {
    if (!(c > 0.0f)) return 0;  // NaN too
    if (c >= 1.0f) return 255;
    return static_cast<int>(std::lround(c * 255.0f));
}

}  // namespace

StandInPointExtraInfo::StandInPointExtraInfo(const StandInPointExtraInfo& other)
    : INaxUnknown(), INaxPointExtraInfo() {
    // Brings the source's floats up to date first; the copy gets no packed array and makes its own
    // on demand.
    other.useFloats();
    rgb_ = other.rgb_;
    points_ = other.points_;
    inUse_ = other.inUse_;
}

StandInPointExtraInfo::~StandInPointExtraInfo() = default;

bool StandInPointExtraInfo::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxPointExtraInfo*>(this),
                              INaxPointExtraInfo::kInterfaceName);
}

// Example: (1, 0.5, 0) gives the channels 255, 128 (127.5 rounded up) and 0, so 0xFFFF8000.
int StandInPointExtraInfo::pack(const float* rgb) {
    const unsigned v = 0xFF000000u | (unsigned(channel(rgb[0])) << 16) |
                       (unsigned(channel(rgb[1])) << 8) | unsigned(channel(rgb[2]));
    return static_cast<int>(v);
}

void StandInPointExtraInfo::unpack(int packed, float* rgb) {
    const unsigned v = static_cast<unsigned>(packed);
    rgb[0] = static_cast<float>((v >> 16) & 0xFF) / 255.0f;
    rgb[1] = static_cast<float>((v >> 8) & 0xFF) / 255.0f;
    rgb[2] = static_cast<float>(v & 0xFF) / 255.0f;
}

void StandInPointExtraInfo::useFloats() const {
    // The acquire load pairs with the release store at the end: a thread that sees false here also
    // sees the finished floats and needs no lock.
    if (!packedCurrent_.load(std::memory_order_acquire)) return;
    std::lock_guard hold(unpacking_);
    if (!packedCurrent_.load(std::memory_order_relaxed)) return;
    const int entries = static_cast<int>(rgb_.size() / 3);
    for (int i = 0; i < entries; ++i)
        unpack(packed_->get(i), &rgb_[3 * static_cast<size_t>(i)]);
    packedCurrent_.store(false, std::memory_order_release);
}

NaxMM::IntArray& StandInPointExtraInfo::packedColors() {
    const int entries = static_cast<int>(rgb_.size() / 3);
    if (!packed_) packed_ = std::make_unique<NaxMM::IntArray>(entries);
    // When the packed form is already current it is returned untouched, which keeps edits made
    // through an earlier reference. Once a float access has come between, the array is filled
    // anew, so packedColors must be called again before writing more packed values.
    if (!packedCurrent_) {
        packed_->ensure(entries);
        for (int i = 0; i < entries; ++i)
            packed_->set(i, pack(entry(i)));
        packedCurrent_ = true;
    }
    return *packed_;
}

INaxPointExtraInfo* StandInPointExtraInfo::clone() const {
    return new StandInPointExtraInfo(*this);
}

void StandInPointExtraInfo::cover(int m) {
    // Must come before the resize, because unpacking takes the entry count from rgb_ and the
    // packed array matches the old size.
    useFloats();
    points_ = std::max(m, 0);
    rgb_.resize(3 * (static_cast<size_t>(points_) + 1), 1.0f);
}

void StandInPointExtraInfo::resize(int m) {
    cover(m);
    inUse_ = true;
}

void StandInPointExtraInfo::clearColors() {
    rgb_.clear();
    rgb_.shrink_to_fit();
    points_ = 0;
    inUse_ = false;
    packed_.reset();
    packedCurrent_ = false;
}

void StandInPointExtraInfo::setColorFloats(int index, const float* rgb) {
    if (index < 0 || !rgb) return;
    // Without this a later unpack would overwrite the new colour with the old packed one.
    useFloats();
    if (!inUse_ || index > points_) {
        cover(std::max(index, inUse_ ? points_ : 0));
        inUse_ = true;
    }
    std::copy(rgb, rgb + 3, entry(index));
}

void StandInPointExtraInfo::setColorDoubles(int index, const double* rgb) {
    if (!rgb) return;
    const float f[3] = {static_cast<float>(rgb[0]), static_cast<float>(rgb[1]),
                        static_cast<float>(rgb[2])};
    setColorFloats(index, f);
}

void StandInPointExtraInfo::getColorFloats(int index, float* rgb) const {
    useFloats();
    const float* c = (inUse_ && index >= 0 && index <= points_) ? entry(index) : kWhite;
    std::copy(c, c + 3, rgb);
}

void StandInPointExtraInfo::getColorDoubles(int index, double* rgb) const {
    float f[3];
    getColorFloats(index, f);
    rgb[0] = f[0];
    rgb[1] = f[1];
    rgb[2] = f[2];
}

int StandInPointExtraInfo::packedColor(int index) const {
    float rgb[3];
    getColorFloats(index, rgb);
    return pack(rgb);
}

int StandInPointExtraInfo::count() const {
    return inUse_ ? points_ + 1 : 0;
}

bool StandInPointExtraInfo::equals(const INaxPointExtraInfo* other, int m) const {
    if (!other) return false;
    // Points this store does not cover read as white, so they equal a stored white. Entry 0 is not
    // compared.
    for (int i = 1; i <= m; ++i) {
        float a[3];
        float b[3];
        getColorFloats(i, a);
        other->getColorFloats(i, b);
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) return false;
    }
    return true;
}

void StandInPointExtraInfo::copyColor(int dst, int src) {
    float rgb[3];
    getColorFloats(src, rgb);
    setColorFloats(dst, rgb);
}

void StandInPointExtraInfo::setCount(int m) {
    cover(m);
    inUse_ = true;
}

void StandInPointExtraInfo::permute(const NaxMM::IntArray& order, int m) {
    useFloats();
    // order names the source of each entry, so reading from a copy is needed: with order 2, 1 for
    // points 1 and 2, the second step would otherwise read the colour just written.
    const std::vector<float> old = rgb_;
    const int last = std::min({m, points_, order.size() - 1});
    for (int d = 1; d <= last; ++d) {
        const int e = order.get(d);
        if (e >= 1 && e <= points_ && e != d)
            std::copy(&old[3 * static_cast<size_t>(e)], &old[3 * static_cast<size_t>(e)] + 3,
                      entry(d));
    }
}

void StandInPointExtraInfo::permuteRange(const NaxMM::IntArray& order, int first, int last) {
    useFloats();
    const std::vector<float> old = rgb_;
    // Unlike permute, this includes entry 0 and does not check the size of order, which must reach
    // the clamped last.
    last = std::min(last, points_);
    for (int x = std::max(first, 0); x <= last; ++x) {
        const int e = order.get(x);
        if (e >= 0 && e <= points_ && e != x)
            std::copy(&old[3 * static_cast<size_t>(e)], &old[3 * static_cast<size_t>(e)] + 3,
                      entry(x));
    }
}

void StandInPointExtraInfo::keep(const BitVector& mask) {
    useFloats();
    int kept = 0;
    for (int i = 1; i <= points_; ++i) {
        if (!mask.isSet(i)) continue;
        ++kept;
        if (kept != i) std::copy(entry(i), entry(i) + 3, entry(kept));
    }
    cover(kept);
}

void StandInPointExtraInfo::swapContents(INaxPointExtraInfo* other) {
    // A store of another class is left alone. After both have unpacked, both packedCurrent_ flags
    // are false and need no swap.
    auto* o = dynamic_cast<StandInPointExtraInfo*>(other);
    if (!o || o == this) return;
    useFloats();
    o->useFloats();
    std::swap(rgb_, o->rgb_);
    std::swap(points_, o->points_);
    std::swap(inUse_, o->inUse_);
    std::swap(packed_, o->packed_);
}

void StandInPointExtraInfo::assign(const INaxPointExtraInfo* other) {
    if (!other || other == this) return;
    if (!other->isInUse()) {
        clearColors();
        return;
    }
    const int m = other->count() - 1;
    // Comes first because it makes room and ends any packed state, so entry(i) can be written
    // directly.
    resize(m);
    for (int i = 0; i <= m; ++i)
        other->getColorFloats(i, entry(i));
}

void StandInPointExtraInfo::pageIn() {
    // Just the packed array is paged; the floats stay in memory.
    if (packed_) packed_->load();
}

void StandInPointExtraInfo::pageOut() {
    if (packed_) packed_->release();
}

bool StandInPointExtraInfo::isResident() const {
    return !packed_ || packed_->isLoaded();
}

// iface must not be null, as it is written without a test.
INaxUnknown* newStandInPointExtraInfo(void** iface) {
    auto* store = new StandInPointExtraInfo;
    *iface = static_cast<INaxPointExtraInfo*>(store);
    return store;
}
