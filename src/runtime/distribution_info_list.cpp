/*
 * Forwards each value and each reset to the appended collectors, so that a producer feeds several
 * statistics in one pass. A collector appended twice receives each value twice.
 */
#include "runtime/distribution_info_list.h"

#include "frame/query_context.h"

bool DistributionInfoList::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IDistributionInfo*>(this),
                              IDistributionInfo::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IDistributionInfoList*>(this),
                              IDistributionInfoList::kInterfaceName);
}

void DistributionInfoList::append(IDistributionInfo* item) {
    // Null is dropped here, which lets the loops below call through their items unchecked.
    if (item) items_.push(item);
}

void DistributionInfoList::add(double value) {
    // Items are indexed from 1 up to and including count().
    for (int i = 1; i <= items_.count(); ++i)
        items_[i]->add(value);
}

void DistributionInfoList::reset() {
    for (int i = 1; i <= items_.count(); ++i)
        items_[i]->reset();
}
