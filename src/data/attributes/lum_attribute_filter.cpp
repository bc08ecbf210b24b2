/*
 * Runs a chain of filters over one attribute, so each filter works on the values its predecessors
 * left there.
 */
#include "data/attributes/lum_attribute_filter.h"

LumAttributeFilterList::~LumAttributeFilterList() {
    for (int i = filters_.count(); i >= 1; --i)
        delete filters_[i];
}

void LumAttributeFilterList::add(LumAttributeFilter* filter) {
    if (filter) filters_.push(filter);
}

void LumAttributeFilterList::apply(INaxAttribute* attribute) {
    for (int i = 1; i <= filters_.count(); ++i)
        filters_[i]->apply(attribute);
}
