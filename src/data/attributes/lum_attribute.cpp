/*
 * Stores one float per point in a paged array and reads or rewrites it in whole blocks or point by
 * point. Walks limited to the selected points go through forEachSelected, which combines the
 * selection with the point count, while a fill without a selection uses fillRange and its block
 * spans. A point without a value is just the marker kUnset in the array, so growth has to write
 * that marker into the new elements. Replacing a selection passes through dropSelection, which
 * gives back a counted reference.
 */
#include "data/attributes/lum_attribute.h"

#include <algorithm>

#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "runtime/bit_vector.h"

namespace {

// The two bands of unusable values, as doubles: around the filler's 3.4e+38
// and around the unset marker (-1.1 to -0.9 times FLT_MAX).
constexpr double kInvalidLow = 3.399e+38;
constexpr double kInvalidHigh = 3.401e+38;
// The lower edge, -1.1 times FLT_MAX, does not fit in a float, so the bands are compared in
// double.
constexpr double kUnsetLow = -1.1 * static_cast<double>(FLT_MAX);
constexpr double kUnsetHigh = -0.9 * static_cast<double>(FLT_MAX);

}  // namespace

LumAttribute::LumAttribute() : values_(1) {}

// Element 0 is unused, hence count + 1 elements: 5 points take 6, and a count of -3 is clamped to
// 0 and takes 1.
LumAttribute::LumAttribute(int count, BitVector* selection)
    : count_(std::max(count, 0)), selection_(selection), values_(std::max(count, 0) + 1) {
    fillRange(1, count_, kUnset);
}

LumAttribute::LumAttribute(const LumAttribute& other)
    : INaxUnknown(other),
      INaxAttribute(other),
      INaxLargeDataFloatAttribute(other),
      count_(other.count_),
      values_(other.values_) {
    if (other.selectionCounted_)
        shareSelection(other.selection_);
    else
        selection_ = other.selection_;
    if (other.name_) name_ = new LumWString(*other.name_);
}

LumAttribute::~LumAttribute() {
    delete name_;
    dropSelection();
}

bool LumAttribute::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxAttribute*>(this),
                              INaxAttribute::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxLargeDataFloatAttribute*>(this),
                              INaxLargeDataFloatAttribute::kInterfaceName);
}

bool LumAttribute::queryInterface(const char* name, void* context, LumAttribute* self, bool) {
    return queryBase(name, context, [&] {
        queryInterfaceClass(name, context, self, kClassName) ||
            matchInterfaceName(name, context, static_cast<INaxAttribute*>(self),
                               INaxAttribute::kInterfaceName) ||
            matchInterfaceName(name, context, static_cast<INaxLargeDataFloatAttribute*>(self),
                               INaxLargeDataFloatAttribute::kInterfaceName);
    });
}

bool LumAttribute::init(int count, BitVector* selection) {
    count_ = std::max(count, 0);
    setSelection(selection);
    values_.setSize(count_ + 1, -1, true);
    fillRange(1, count_, kUnset);
    return true;
}

LumAttribute* LumAttribute::clone() const {
    return new LumAttribute(*this);
}

bool LumAttribute::resize(int n) {
    n = std::max(n, 0);
    values_.setSize(n + 1, -1, true);
    // Only the indices beyond the old count are reset. Going from 10 points to 4 and then to 8
    // unsets 5 to 8, so values from before the shrink do not return.
    if (n > count_) fillRange(count_ + 1, n, kUnset);
    count_ = n;
    return true;
}

void LumAttribute::fillRange(int first, int last, float v) {
    for (int i = first; i <= last;) {
        int n = 0;
        float* span = values_.writeSpan(i, &n);
        if (!span || n <= 0) return;
        // The span may run past last, so it is cut: with i = 9, last = 10 and a span of 8, only 2
        // elements are written.
        n = std::min(n, last - i + 1);
        std::fill(span, span + n, v);
        i += n;
    }
}

template <class F>
bool LumAttribute::forEachSelected(F f) const {
    if (!selection_) {
        for (int i = 1; i <= count_; ++i)
            if (!f(i)) return false;
        return true;
    }
    bool stopped = false;
    selection_->forEachMember(1, [&](int i) {
        // A selection may hold members beyond the point count. With 5 points and members 2, 4 and
        // 9, f sees 2 and 4, and 9 ends the walk without counting as stopped, so the answer is
        // still true.
        if (i > count_) return false;
        if (!f(i)) {
            stopped = true;
            return false;
        }
        return true;
    });
    return !stopped;
}

float LumAttribute::sum(int* countOut) const {
    float total = 0.0f;
    int n = 0;
    forEachSelected([&](int i) {
        const float v = values_.get(i);
        if (v != kUnset) {
            total += v;
            ++n;
        }
        return true;
    });
    if (countOut) *countOut = n;
    return total;
}

void LumAttribute::fill(float v) {
    if (!selection_) {
        fillRange(1, count_, v);
        return;
    }
    FloatValues& values = values_;
    forEachSelected([&](int i) {
        values.set(i, v);
        return true;
    });
}

bool LumAttribute::allSet() const {
    return forEachSelected([&](int i) { return values_.get(i) != kUnset; });
}

bool LumAttribute::isSelected(int i) const {
    return !selection_ || selection_->isSet(i);
}

bool LumAttribute::isUsable(int i) const {
    const double v = values_.get(i);
    if (v >= kInvalidLow && v <= kInvalidHigh) return false;
    if (v >= kUnsetLow && v <= kUnsetHigh) return false;
    return true;
}

void LumAttribute::setSelection(BitVector* selection) {
    dropSelection();
    selection_ = selection;
}

void LumAttribute::shareSelection(BitVector* selection) {
    // The new reference is taken before the old one is dropped, so passing in the counted
    // selection already held cannot free it in between.
    if (selection) selection->addRef();
    dropSelection();
    selection_ = selection;
    selectionCounted_ = selection != nullptr;
}

void LumAttribute::dropSelection() {
    BitVector* held = selectionCounted_ ? selection_ : nullptr;
    selection_ = nullptr;
    selectionCounted_ = false;
    if (held) held->release();
}

void LumAttribute::setName(const LumWString& name) {
    if (!name_) name_ = new LumWString;
    name_->setText(name.text());
}

const LumWString& LumAttribute::name() const {
    return name_ ? *name_ : LumWString::empty();
}
