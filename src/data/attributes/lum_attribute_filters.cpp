/*
 * Applies arithmetic to an attribute's points one index at a time, or prints them. Each apply
 * returns at once when the attribute or a source it depends on is null. Values are read and
 * written through the interface, and a result replaces its input before the next index is visited.
 */
#include "data/attributes/lum_attribute_filters.h"

#include <cfloat>
#include <ostream>

#include "data/attributes/lum_attribute.h"

void LumAttributeAdder::apply(INaxAttribute* attribute) {
    if (!attribute || !other_) return;
    const int n = attribute->size();
    for (int i = 1; i <= n; ++i)
        if (attribute->isSelected(i))
            attribute->setValue(i, attribute->value(i) + other_->value(i));
}

void LumAttributeMultiplier::apply(INaxAttribute* attribute) {
    if (!attribute || !other_) return;
    const int n = attribute->size();
    for (int i = 1; i <= n; ++i)
        if (attribute->isSelected(i))
            attribute->setValue(i, attribute->value(i) * other_->value(i));
}

void LumAttributeNormalizer::apply(INaxAttribute* attribute) {
    if (!attribute) return;
    const int n = attribute->size();
    double min = DBL_MAX;
    double max = -DBL_MAX;
    for (int i = 1; i <= n; ++i) {
        if (!attribute->isSet(i)) continue;
        const double v = attribute->value(i);
        if (v < min) min = v;
        if (v > max) max = v;
    }
    // The minimum and maximum must be complete before the first write, hence a second loop. With
    // low_ 0 and high_ 1, the values 2, 4 and 6 become 0, 0.5 and 1. When all set values are
    // equal, r is 0.5, which gives the middle of the target range and avoids a division by zero.
    for (int i = 1; i <= n; ++i) {
        if (!attribute->isSet(i)) continue;
        const double r = max <= min ? 0.5 : (attribute->value(i) - min) / (max - min);
        attribute->setValue(i, static_cast<float>(low_ + r * (high_ - low_)));
    }
}

void LumAttributeFunction::apply(INaxAttribute* attribute) {
    if (!attribute || !function_) return;
    const int n = attribute->size();
    for (int i = 1; i <= n; ++i)
        if (attribute->isSet(i))
            attribute->setValue(i, static_cast<float>(function_(attribute->value(i))));
}

void LumAttributePrinter::apply(INaxAttribute* attribute) {
    if (!attribute || !stream_) return;
    std::ostream& out = *stream_;
    const int n = attribute->size();
    int set = 0;
    for (int i = 1; i <= n; ++i)
        if (attribute->isSet(i)) ++set;
    out << "attribute size: " << n << std::endl;
    out << " attributes set: " << set << std::endl;
    for (int i = 1; i <= n; ++i)
        if (attribute->isSet(i)) out << "  val[" << i << "] = " << attribute->value(i) << std::endl;
}
